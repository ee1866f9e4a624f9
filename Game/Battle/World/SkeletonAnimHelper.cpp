#include "Game/Battle/World/SkeletonAnimHelper.h"

#include "Engine/Host.h"
#include "Engine/Object.h"
#include "Engine/Skeleton/SkeletonData.h"
#include "Game/Battle/World/Updater.h"

namespace Tolvar {

void SkeletonAnimHelper::Awake() {
    if (!_animation && !_skeletonName.empty() && Engine::Host::HasCurrent())
        _animation = std::make_shared<Engine::SkeletonAnimator>(
            Engine::LoadSkeleton(Engine::Host::Current().GetResources(), _skeletonName));
    if (auto* updater = GetComponent<Updater>()) {
        updater->OnUpdate([this](float delta) {
            if (!_animation) return;
            _animation->SetObjectMatrix(GetObject().WorldMatrix());
            _animation->Advance(delta);
        });
    }
}

std::shared_ptr<Engine::AnimationEntry> SkeletonAnimHelper::PlayAnimByName(std::string_view anim, bool loop,
                                                                           std::function<void()> complete) {
    if (!_animation) return nullptr;
    auto entry = _animation->Play(anim, loop);
    if (entry && complete) entry->OnComplete(std::move(complete));
    return entry;
}

void SkeletonAnimHelper::ChangeDirection(SoldierDirection dir) {
    if (dir == _direction) return;
    _direction = dir;
    if (_animation) _animation->SetScaleX(static_cast<float>(static_cast<int>(dir)));
}

void SkeletonAnimHelper::SetSkin(std::string_view skin) {
    if (_animation) _animation->SetSkin(skin);
}

}  // namespace Tolvar
