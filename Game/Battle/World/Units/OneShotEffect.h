#pragma once
// The shared life of the battle's one-shot effects (damage-rain strikes, blood stains, the rock
// a ground zombie leaves): play one skeleton animation once, then go back to the pool.
//
// An effect whose look or animation is missing cannot end on its animation; it is removed at
// its next step instead, so it never lingers in the battle unseen.

#include <string_view>

#include "Game/Battle/World/Entity.h"

namespace Tolvar {

class SkeletonAnimHelper;

class OneShotEffect : public Entity {
public:
    // Whether the effect is waiting to be removed at its next step (nothing could play).
    bool IsRemovalPending() const { return _removeAtNextStep; }
    // The look being played, or none.
    SkeletonAnimHelper* Playing() const { return _playing; }

protected:
    // Registers the effect's step on its Updater; call once from the creation hook.
    void RegisterStep();
    // Plays `anim` once on `helper` and removes the effect when it completes.
    void PlayOnceThenRemove(SkeletonAnimHelper* helper, std::string_view anim);

private:
    void EffectStep(float delta);

    SkeletonAnimHelper* _playing = nullptr;
    bool _removeAtNextStep = false;
};

// Advances a skeleton that lies on a child object of an entity: only the entity's own Updater
// is ticked by the battle, so the entity moves the look's skeleton on with its own step.
// A skeleton on the entity's own object advances by itself and is left alone.
void AdvanceChildSkeleton(const Entity& owner, SkeletonAnimHelper* helper, float delta);

}  // namespace Tolvar
