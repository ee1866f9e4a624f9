#pragma once
// Drives a unit's skeleton: play an animation by name on its one track, turn it to face left or
// right, set its skin. The skeleton advances on the battle's fixed step (through the object's
// Updater), so it freezes with a paused battle.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Component.h"
#include "Engine/Skeleton/SkeletonAnimator.h"
#include "Engine/TransformWatcher.h"
#include "Game/Data/BattleEnums.h"

namespace Tolvar {

class SkeletonAnimHelper : public Engine::Component, private Engine::TransformWatcher {
public:
    ~SkeletonAnimHelper() override;

    // The skeleton (the template names it; tests and tools may set one).
    Engine::SkeletonAnimator* Animation() const { return _animation.get(); }
    void SetAnimation(std::shared_ptr<Engine::SkeletonAnimator> animator) { _animation = std::move(animator); }
    // "Skeletons/<name>" is loaded when the object is created, unless an animator was set.
    void SetSkeletonName(std::string name) { _skeletonName = std::move(name); }

    // Replaces what the track plays; `complete` runs at each completion of the entry. None
    // without a skeleton.
    std::shared_ptr<Engine::AnimationEntry> PlayAnimByName(std::string_view anim, bool loop,
                                                           std::function<void()> complete = {});
    // Turns the skeleton only when the facing changes (the first call always turns it).
    void ChangeDirection(SoldierDirection dir);
    SoldierDirection Direction() const { return _direction; }
    void SetSkin(std::string_view skin);
    // Child objects (paths below this object) that turn with the skeleton: their x position and
    // x scale take the facing's sign, so hitboxes held in front of a unit stay in front of it.
    void SetFacingChildren(std::vector<std::string> paths) { _facingChildren = std::move(paths); }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    // Told of every move of the object or its ancestors: the skeleton's matrix is set again.
    void OnTransformChanged() override { _moved = true; }

    std::shared_ptr<Engine::SkeletonAnimator> _animation;
    std::string _skeletonName;
    std::vector<std::string> _facingChildren;
    // 0 at first: neither LEFT nor RIGHT.
    SoldierDirection _direction = static_cast<SoldierDirection>(0);
    // The animator given the object's matrix last, and whether the object moved since.
    const Engine::SkeletonAnimator* _placed = nullptr;
    bool _moved = true;
    bool _watching = false;
};

}  // namespace Tolvar
