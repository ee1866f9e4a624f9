/*
 * Turns the live battle into one picture per call: Draw has Collect refill the scene from the
 * level, the fences and the registered entities, then passes it to the renderer with the camera.
 * Collect starts from an empty scene, so nothing carries over from the previous frame. Skeletons,
 * arrows, health bars and floating texts go into separate lists, each filled by its own pass over
 * the hub's live lists. The battle is only read, except that skeleton animators receive their
 * object's current world matrix.
 */
#include "Game/Battle/World/BattleViewPainter.h"

#include <algorithm>

#include "Engine/Object.h"
#include "Game/Battle/World/BattleView.h"
#include "Game/Battle/World/HealthBar.h"
#include "Game/Battle/World/SkeletonAnimHelper.h"
#include "Game/Battle/World/Units/Archer.h"
#include "Game/Battle/World/Units/GoldMine.h"
#include "Game/Battle/World/Units/Miner.h"
#include "Game/Battle/World/Units/Soldier.h"
#include "Game/Data/ConfigManager.h"
#include "Game/Data/LevelConfig.h"

namespace Tolvar {

namespace {

BattlefieldCamera CameraFor(LevelView& view) {
    const IConfigManager* config = view.EntityManager().ConfigManager();
    return config ? BattlefieldCamera::StatueToStatue(*config) : BattlefieldCamera{};
}

BattlefieldLayout LayoutFor(LevelView& view) {
    const IConfigManager* config = view.EntityManager().ConfigManager();
    return config ? BattlefieldLayout::ForStatSheet(*config) : BattlefieldLayout{};
}

}  // namespace

// Camera and layout are worked out once, from the config manager present at construction, or left
// at their defaults without one; Draw rebuilds only the scene.
BattleViewPainter::BattleViewPainter(LevelView& view)
    : _view(view), _camera(CameraFor(view)), _renderer(LayoutFor(view)) {}

void BattleViewPainter::Collect(BattlefieldScene& scene, float time) {
    scene = BattlefieldScene{};
    if (const ILevelConfig* level = _view.LevelConfig()) scene.backdrop = BackdropInput::FromLevel(*level);
    scene.backdrop.time = time;

    // Only the sign of the fence's x scale matters: -0.8 gives a facing of -1, while 0 or 1.2
    // gives 1.
    for (Engine::Object* fence : _view.Fences())
        if (fence && fence->IsActiveInHierarchy())
            scene.fences.push_back({fence->WorldPosition(), fence->LocalScale().x < 0.0f ? -1.0f : 1.0f});

    IEntityManager& manager = _view.EntityManager();
    for (Entity* entity : manager.Entities()) {
        Engine::Object& object = entity->GetObject();
        if (!object.IsActiveInHierarchy()) continue;
        // Every active skeleton of the entity: its own, and those of child looks (the boss's
        // current look, a rain's picture).
        for (SkeletonAnimHelper* helper : object.GetComponentsInChildren<SkeletonAnimHelper>()) {
            Engine::SkeletonAnimator* animator = helper->Animation();
            if (!animator) continue;
            animator->SetObjectMatrix(helper->GetObject().WorldMatrix());
            SkeletonSprite sprite;
            sprite.animator = animator;
            // The order of these tests decides the layer. A soldier is caught first, so its
            // animator's sorting order is not consulted: it keeps the sprite's default layer, and
            // only a statue moves back to -1.
            if (auto* soldier = dynamic_cast<Soldier*>(entity)) {
                const float maximum = Soldier::ValueOf(soldier->MaxHealth());
                // 30 of 120 health gives 0.25, and health above the maximum is held at 1. A
                // maximum of zero or less counts as full, which also avoids the division.
                sprite.health = maximum > 0.0f ? std::clamp(soldier->Health() / maximum, 0.0f, 1.0f) : 1.0f;
                if (soldier->SoldierType() == SoldierType::Statue) sprite.layer = -1;
            } else if (dynamic_cast<GoldMine*>(entity) || animator->SortingOrder() < 0) {
                sprite.layer = -2;  // mines and stains on the ground lie behind the units
            } else {
                sprite.layer = 1;  // shots, blasts and rain in front of them
            }
            scene.skeletons.push_back(sprite);
        }
    }

    for (Arrow* arrow : manager.FindEntities<Arrow>()) {
        Engine::Object& object = arrow->GetObject();
        if (!object.IsActiveInHierarchy()) continue;
        scene.arrows.push_back({.position = object.WorldPosition(),
                                .angle = object.LocalRotation(),
                                .alpha = 1.0f,
                                .flying = arrow->NeedUpdate(),
                                .behindUnits = arrow->SortingOrder < 0});
    }

    for (Soldier* soldier : manager.FindEntities<Soldier>()) {
        HealthBar* bar = soldier->HealthBar();
        if (!bar) continue;
        Engine::Object& object = bar->GetObject();
        if (!object.IsActiveInHierarchy()) continue;
        HealthBarSprite sprite;
        sprite.position = object.WorldPosition();
        sprite.scaleX = object.LocalScale().x;
        const float full = bar->FullWidth();
        // A bar without a positive full width keeps the sprite's default width.
        sprite.width = full > 0.0f ? full : sprite.width;
        // The divisor is at least 1, so 0.25 of a maximum of 0.5 shows as 0.25, not as half.
        // Unlike the skeleton's health above, no maximum means an empty bar.
        sprite.fraction = bar->MaxHealth() > 0.0f ? std::clamp(bar->Health() / std::max(bar->MaxHealth(), 1.0f), 0.0f, 1.0f)
                                                  : 0.0f;
        sprite.fill = bar->Faction() == Faction::Ally ? HealthBarSprite::AllyFill : HealthBarSprite::FoeFill;
        if (DamageLabel* label = bar->Label(); label && label->Alpha > 0.0f) {
            sprite.label = label->Text;
            sprite.labelAlpha = label->Alpha;
            sprite.labelOffset = label->GetObject().LocalPosition();
        }
        // A bar shrunk to zero width is still passed on while its label is visible, so the damage
        // number can finish fading.
        if (sprite.scaleX <= 0.0f && sprite.label.empty()) continue;
        scene.healthBars.push_back(sprite);
    }

    for (EffectMinerCollectGold* effect : manager.FindEntities<EffectMinerCollectGold>()) {
        DamageLabel* label = effect->Label();
        if (!label || !effect->GetObject().IsActiveInHierarchy() || label->Alpha <= 0.0f) continue;
        scene.texts.push_back({.text = label->Text, .position = label->GetObject().WorldPosition(), .alpha = label->Alpha});
    }
}

void BattleViewPainter::Draw(Engine::ICanvas& canvas, float time) {
    // Must precede the renderer's Draw, which reads whatever _scene was last filled with.
    Collect(_scene, time);
    _renderer.Draw(canvas, _camera.Camera(), _scene);
}

}  // namespace Tolvar
