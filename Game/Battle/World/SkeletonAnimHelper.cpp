/*
 * Connects a skeleton animator to its object: Awake loads it if needed and registers an update
 * that hands over the object's matrix when stale, then advances the animation. The transform
 * watcher only raises _moved, so several moves between updates cost one matrix. The update reads
 * _animation afresh, so an animator set later is picked up as well.
 */
#include "Game/Battle/World/SkeletonAnimHelper.h"

#include <cmath>

#include "Engine/Host.h"
#include "Engine/Object.h"
#include "Engine/Skeleton/SkeletonData.h"
#include "Game/Battle/World/FastTransform.h"
#include "Game/Battle/World/Updater.h"

namespace Tolvar {

void SkeletonAnimHelper::Awake() {
    if (!_animation && !_skeletonName.empty() && Engine::Host::HasCurrent())
        _animation = std::make_shared<Engine::SkeletonAnimator>(
            Engine::LoadSkeleton(Engine::Host::Current().GetResources(), _skeletonName));
    GetObject().AddTransformWatcher(this);
    _watching = true;
    _moved = true;
    if (auto* updater = GetComponent<Updater>()) {
        updater->OnUpdate([this](float delta) {
            if (!_animation) return;
            // Only when the object has moved (others set the same matrix, if any). The same
            // numbers as Object::WorldMatrix, without the sine and cosine of no rotation.
            if (_placed != _animation.get() || _moved) {
                _animation->SetObjectMatrix(FastTransform::WorldMatrix(GetObject()));
                _placed = _animation.get();
                _moved = false;
            }
            _animation->Advance(delta);
        });
    }
}

// Also from the destructor while the object is torn down: its watcher list outlives its
// components.
SkeletonAnimHelper::~SkeletonAnimHelper() { SkeletonAnimHelper::OnDestroy(); }

void SkeletonAnimHelper::OnDestroy() {
    // The flag lets the destructor repeat this call harmlessly, and skips the object when Awake
    // never ran.
    if (_watching) GetObject().RemoveTransformWatcher(this);
    _watching = false;
}

std::shared_ptr<Engine::AnimationEntry> SkeletonAnimHelper::PlayAnimByName(std::string_view anim, bool loop,
                                                                           std::function<void()> complete) {
    if (!_animation) return nullptr;
    auto entry = _animation->Play(anim, loop);
    if (entry && complete) entry->OnComplete(std::move(complete));
    return entry;
}

// The enum's numeric value serves as the sign.
void SkeletonAnimHelper::ChangeDirection(SoldierDirection dir) {
    if (dir == _direction) return;
    _direction = dir;
    const float sign = static_cast<float>(static_cast<int>(dir));
    if (_animation) _animation->SetScaleX(sign);
    // A zero sign would collapse the children to x 0 and scale 0.
    if (sign == 0.0f) return;
    for (const auto& path : _facingChildren) {
        Engine::Object* child = GetObject().Find(path);
        if (!child) continue;
        Engine::Vec2 position = child->LocalPosition();
        Engine::Vec2 scale = child->LocalScale();
        // Taking the absolute value first makes the result independent of the present side: with
        // sign -1, both 2 and -2 become -2.
        position.x = std::fabs(position.x) * sign;
        scale.x = std::fabs(scale.x) * sign;
        child->SetLocalPosition(position);
        child->SetLocalScale(scale);
    }
}

void SkeletonAnimHelper::SetSkin(std::string_view skin) {
    if (_animation) _animation->SetSkin(skin);
}

}  // namespace Tolvar
