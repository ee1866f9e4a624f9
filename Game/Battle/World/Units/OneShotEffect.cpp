/*
 * Plays one animation and removes the effect when it completes, or at the next step if nothing
 * could play. Each step also moves on a skeleton that lies on a child object.
 */
#include "Game/Battle/World/Units/OneShotEffect.h"

#include "Engine/Object.h"
#include "Engine/Skeleton/SkeletonAnimator.h"
#include "Game/Battle/World/SkeletonAnimHelper.h"
#include "Game/Battle/World/Updater.h"

namespace Tolvar {

void OneShotEffect::RegisterStep() {
    if (Updater* updater = GetUpdater()) updater->OnUpdate([this](float delta) { EffectStep(delta); });
}

void OneShotEffect::PlayOnceThenRemove(SkeletonAnimHelper* helper, std::string_view anim) {
    _playing = helper;
    std::shared_ptr<Engine::AnimationEntry> entry;
    if (helper) {
        // The handle lets a late completion pass without effect once the effect is gone.
        entry = helper->PlayAnimByName(anim, false, [handle = HandleAs<OneShotEffect>()] {
            if (OneShotEffect* self = handle.Get()) self->Kill();
        });
    }
    // Not removed here: this runs inside the registration, before the entity is fully listed.
    _removeAtNextStep = !entry || !entry->IsCurrent();
}

void OneShotEffect::EffectStep(float delta) {
    if (_removeAtNextStep) {
        // Cleared before the removal, so that a reused effect does not start its next life already
        // marked.
        _removeAtNextStep = false;
        Kill();
        return;
    }
    AdvanceChildSkeleton(*this, _playing, delta);
}

void AdvanceChildSkeleton(const Entity& owner, SkeletonAnimHelper* helper, float delta) {
    if (!helper || &helper->GetObject() == &owner.GetObject()) return;
    Engine::SkeletonAnimator* animator = helper->Animation();
    if (!animator || !helper->GetObject().IsActiveInHierarchy()) return;
    // The skeleton gets its object's current place before it advances, so the new pose follows an
    // owner that has moved.
    animator->SetObjectMatrix(helper->GetObject().WorldMatrix());
    animator->Advance(delta);
}

}  // namespace Tolvar
