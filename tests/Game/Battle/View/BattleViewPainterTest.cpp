// What the battle drawing collects from a running battle: mines and ground stains behind the
// units, the statue behind the army, and shots, blasts and rain in front of everyone.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "Game/Battle/View/BattleViewPainter.h"
#include "Game/Battle/World/SkeletonAnimHelper.h"
#include "Game/Battle/World/Units/DamageBooster.h"
#include "Game/Battle/World/Units/GoldMine.h"
#include "Game/Battle/World/Units/Statue.h"
#include "Game/Battle/World/Units/Swordmen.h"
#include "tests/Game/Battle/Control/ControlTestKit.h"

namespace Tolvar {
namespace {

TEST(BattleViewPainterTest, LayersPutEffectsInFrontAndMinesBehindTheUnits) {
    Testing::BattleScene scene;
    scene.view->LoadLevel(3);
    ASSERT_NE(scene.Left().Spawn(SoldierType::Swordmen), nullptr);
    ASSERT_TRUE(scene.Left().BoosterManager()->Use(BoosterType::ToxicRain, 1));
    // The strikes fall one after another; a few seconds bring some of them down.
    bool raining = false;
    for (int i = 0; i < 250 && !raining; ++i) {
        scene.Frames(1);
        raining = !scene.Manager().FindEntities<DamageBooster>().empty();
    }
    ASSERT_TRUE(raining);

    // Which kind of entity owns each skeleton.
    std::map<const Engine::SkeletonAnimator*, std::string> owner;
    for (Entity* entity : scene.Manager().Entities()) {
        std::string kind = dynamic_cast<GoldMine*>(entity)       ? "mine"
                           : dynamic_cast<Statue*>(entity)       ? "statue"
                           : dynamic_cast<Swordmen*>(entity)     ? "swordsman"
                           : dynamic_cast<DamageBooster*>(entity) ? "rain"
                                                                  : "other";
        for (SkeletonAnimHelper* helper : entity->GetObject().GetComponentsInChildren<SkeletonAnimHelper>())
            if (helper->Animation()) owner[helper->Animation()] = kind;
    }

    BattleViewPainter painter(*scene.view);
    BattlefieldScene drawn;
    painter.Collect(drawn, 0.0f);
    const std::map<std::string, int> expected = {{"mine", -2}, {"statue", -1}, {"swordsman", 0}, {"rain", 1}};
    std::map<std::string, int> seen;
    for (const SkeletonSprite& sprite : drawn.skeletons) {
        auto it = owner.find(sprite.animator);
        ASSERT_NE(it, owner.end());
        auto want = expected.find(it->second);
        if (want == expected.end()) continue;
        EXPECT_EQ(sprite.layer, want->second) << it->second;
        ++seen[it->second];
    }
    for (const auto& [kind, layer] : expected) EXPECT_GT(seen[kind], 0) << kind << " not drawn";
}

}  // namespace
}  // namespace Tolvar
