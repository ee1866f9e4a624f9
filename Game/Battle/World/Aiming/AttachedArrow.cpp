/*
 * Ends an arrow's particle effect after a delay, with `_tween` holding the pending timer and 0
 * meaning none.
 */
#include "Game/Battle/World/Aiming/AttachedArrow.h"

#include "Engine/Host.h"
#include "Engine/Object.h"
#include "Game/Battle/World/Aiming/AimVisuals.h"

namespace Tolvar {

void AttachedArrow::SetParticle(ParticleEmission* particle) {
    _particle = particle ? particle->HandleAs<ParticleEmission>() : Engine::ComponentHandle<ParticleEmission>{};
}

void AttachedArrow::Awake() {
    if (_particle.Get()) return;
    if (auto* found = GetObject().GetComponentInChildren<ParticleEmission>(true)) SetParticle(found);
}

ParticleEmission* AttachedArrow::Particle() const { return _particle.Get(); }

void AttachedArrow::StopNow() {
    // The loop can be gone during shutdown, so cancelling needs a current host; the effect is
    // stopped either way.
    if (_tween != 0 && Engine::Host::HasCurrent()) Engine::CurrentLoop().Cancel(_tween);
    _tween = 0;
    if (ParticleEmission* particle = Particle()) particle->Stop(true);
}

void AttachedArrow::Stop(float delay) {
    if (_tween != 0) StopNow();
    // Without a host no timer can run, so the delay is dropped and the effect stops immediately.
    if (!Engine::Host::HasCurrent()) {
        StopNow();
        return;
    }
    _tween = Engine::CurrentLoop().Invoke(
        delay,
        [this] {
            // Cleared first so that StopNow does not cancel the timer that is just firing.
            _tween = 0;
            StopNow();
        },
        Lifetime());
}

void AttachedArrow::OnDestroy() {
    if (_tween != 0) StopNow();
}

}  // namespace Tolvar
