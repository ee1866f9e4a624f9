#pragma once
// Draws what a battle view holds: gathers the battle's entities into the battlefield renderer's
// plain scene (backdrop, fences, skeletons, arrows, health bars, delivery labels, and the effects:
// hit flashes and sparks, fading blood stains, heal glows, projectile trails) and draws it.
// Drawing never advances the battle.

#include "Engine/Video/Canvas.h"
#include "Game/Battle/View/BattlefieldCamera.h"
#include "Game/Battle/View/BattlefieldRenderer.h"
#include "Game/Battle/View/BattlefieldScene.h"

namespace Tolvar {

class LevelView;

class BattleViewPainter {
public:
    // Frames the whole field, from one side's home (where its archer towers wait) to the other's,
    // unless a camera is given later.
    explicit BattleViewPainter(LevelView& view);
    BattleViewPainter(const BattleViewPainter&) = delete;
    BattleViewPainter& operator=(const BattleViewPainter&) = delete;

    BattlefieldCamera& Camera() { return _camera; }
    // Fills `scene` from the view's battle; `time` drives the backdrop's own motion (snow).
    void Collect(BattlefieldScene& scene, float time);
    void Draw(Engine::ICanvas& canvas, float time);

    // Half the width of an archer tower's platform, which the default frame keeps in view.
    static constexpr float TowerHalfWidth = 1.2f;
    // How long a blood stain stays at full strength before it fades out, as a share of its
    // animation.
    static constexpr float BloodFadeFrom = 0.6f;

private:
    void CollectEffects(BattlefieldScene& scene);
    LevelView& _view;
    BattlefieldCamera _camera;
    BattlefieldRenderer _renderer;
    BattlefieldScene _scene;
};

}  // namespace Tolvar
