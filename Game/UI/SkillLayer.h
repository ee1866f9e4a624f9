#pragma once
// The skills tab's layer. The rows it holds are driven by the upgrade screen.

#include "Game/UI/UpgradeLayer.h"

namespace Tolvar {

class SkillLayer : public UpgradeLayer {
public:
    SkillLayer() : UpgradeLayer(UpgradeTabType::Skill) {}
};

}  // namespace Tolvar
