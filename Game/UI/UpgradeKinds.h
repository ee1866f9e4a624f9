#pragma once
// The upgrade screen's component kinds and their template fields:
//   UpgradeScene:         "layers", "tabs", "itemUpgradeSkills", "displayInfo" (lists of refs),
//                         "txtSoldierType", "txtDescription", "txtSkillName", "txtLevel",
//                         "canvas", "goldBar", "gemBar" (refs)
//   DisplayCharacterInfo: "displayName", "type" (a unit kind's name), "skeletonObj" (ref)
//   SkillLayer:           none
//   SkillSkinTab:         "enableLayer", "disableLayer" (refs), "texts" (list of refs)
//   ItemUpgradeSkill:     "txtProgress", "levelProgress", "txtCost", "highlight", "btnBuy",
//                         "btnWatchAd", "icon", "remainingText", "buttonFreeDisableLayer" (refs),
//                         "skillSprites" (rows {"soldierType", "skillType", "renderer"})
//   SkinLayer:            "mapTypeAnimations", "items" (lists of refs)
//   SoldierSkinItem:      "mapTypeSkins" (list of refs), "costText", "layerOwned",
//                         "layerEquipped", "layerComingSoon", "layerFreeSkin", "layerBuySkin" (refs)
//   MapTypeAnimation:     "animation" (ref to a SkeletonView; none: the one on its object), "type"

#include "Engine/Template.h"

namespace Tolvar {

void RegisterUpgradeKinds(Engine::ComponentKinds& kinds);

}  // namespace Tolvar
