/*
 * Switches an emitter off and, on request, those on its object's descendants.
 */
#include "Game/Battle/World/Aiming/AimVisuals.h"

#include "Engine/Object.h"

namespace Tolvar {

void ParticleEmission::Stop(bool withChildren) {
    _emitting = false;
    ++_stopCount;
    if (!withChildren) return;
    for (Engine::Object* child : GetObject().Children())
        for (ParticleEmission* emitter : child->GetComponentsInChildren<ParticleEmission>(true)) {
            // Fields are set directly, since calling Stop here would walk nested emitters again.
            emitter->_emitting = false;
            ++emitter->_stopCount;
        }
}

}  // namespace Tolvar
