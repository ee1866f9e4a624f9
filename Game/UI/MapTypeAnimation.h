#pragma once
// Which unit kind a skeletal preview shows (template data of the skin tab and its items): the
// tab shows only the previews of the kind it has selected.

#include "Engine/Object.h"
#include "Engine/UI/SkeletonView.h"
#include "Game/Data/BattleEnums.h"

namespace Tolvar {

class MapTypeAnimation : public Engine::Component {
public:
    // The preview; none: the one on this object.
    Engine::ComponentHandle<Engine::SkeletonView> animation;
    SoldierType type = SoldierType::Miner;

    Engine::SkeletonView* Animation() const {
        if (auto* view = animation.Get()) return view;
        return GetComponent<Engine::SkeletonView>();
    }
};

}  // namespace Tolvar
