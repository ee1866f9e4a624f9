#pragma once
// An arrow stuck where it landed, trailing a particle effect that is stopped after a delay.

#include "Engine/Component.h"
#include "Engine/Loop.h"

namespace Tolvar {

class ParticleEmission;

class AttachedArrow : public Engine::Component {
public:
    // The effect; when none is given, the first one on this object or below it.
    void SetParticle(ParticleEmission* particle);

    // Carries out at once a stop still pending, then stops the effect (and its children) after
    // `delay` seconds of game time.
    void Stop(float delay);
    bool IsStopPending() const { return _tween != 0; }

protected:
    void Awake() override;
    // A pending stop is carried out at once, so no effect keeps emitting on its own.
    void OnDestroy() override;

private:
    void StopNow();
    ParticleEmission* Particle() const;

    Engine::ComponentHandle<ParticleEmission> _particle;
    Engine::TimerId _tween = 0;
};

}  // namespace Tolvar
