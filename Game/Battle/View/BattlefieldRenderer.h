#pragma once
// Draws a battle frame from a BattlefieldScene: layered backdrop per level theme, ground details,
// blood, fences and skeletons sorted by depth, arrows, falling snow, health bars and texts.
// Drawing reads the scene only; it never advances an animation. The backdrop and the ground's
// details are kept by the canvas (ICanvas::BeginKept) and drawn again only when the camera, the
// theme or the sun moves.
//
// Use from the battle view, once per frame:
//   BattlefieldScene scene;                      // filled from the entities
//   scene.backdrop = BackdropInput::FromLevel(level);
//   scene.skeletons.push_back({&unit.Animator(), unit.HealthFraction()});
//   renderer.Draw(canvas, camera.Camera(), scene);

#include <vector>

#include "Engine/Skeleton/SkeletonRenderer.h"
#include "Engine/Video/Canvas.h"
#include "Game/Battle/View/BattlefieldScene.h"

namespace Tolvar {

class IConfigManager;

// Heights of the backdrop in world units.
struct BattlefieldLayout {
    float groundTopY = 2.1f;        // where the ground band meets the near hills
    float nearHillsHeight = 1.3f;   // mean rise of the near hills above the ground
    float farHillsHeight = 2.6f;    // mean rise of the far hills above the ground

    // The ground's edge half a unit above the highest walking line.
    static BattlefieldLayout ForStatSheet(const IConfigManager& config);
};

class BattlefieldRenderer {
public:
    explicit BattlefieldRenderer(BattlefieldLayout layout = {});
    BattlefieldRenderer(const BattlefieldRenderer&) = delete;
    BattlefieldRenderer& operator=(const BattlefieldRenderer&) = delete;

    const BattlefieldLayout& Layout() const { return _layout; }

    void Draw(Engine::ICanvas& canvas, const Engine::Camera2D& camera, const BattlefieldScene& scene);

    // The layers, each usable alone.
    void DrawBackdrop(Engine::ICanvas& canvas, const Engine::Camera2D& camera, const BackdropInput& backdrop);
    void DrawSnowfall(Engine::ICanvas& canvas, const Engine::Camera2D& camera, const BackdropInput& backdrop);
    void DrawFencePost(Engine::ICanvas& canvas, const Engine::Camera2D& camera, const FenceSprite& fence, int post);
    void DrawArrow(Engine::ICanvas& canvas, const Engine::Camera2D& camera, const ArrowSprite& arrow);
    void DrawBlood(Engine::ICanvas& canvas, const Engine::Camera2D& camera, const BloodSprite& blood);
    void DrawEffect(Engine::ICanvas& canvas, const Engine::Camera2D& camera, const BattlefieldScene& scene,
                    const EffectStroke& effect);
    void DrawHealthBar(Engine::ICanvas& canvas, const Engine::Camera2D& camera, const HealthBarSprite& bar);
    void DrawText(Engine::ICanvas& canvas, const Engine::Camera2D& camera, const WorldText& text);

    // Posts per fence, and where post i stands (its foot).
    static constexpr int FencePosts = 5;
    static Engine::Vec2 FencePostFoot(const FenceSprite& fence, int post);

private:
    struct Item {
        int layer;
        float depth;
        int kind;   // 0 skeleton, 1 fence post
        int index;  // into the scene's list (fence posts: fence * FencePosts + post)
    };

    void DrawGroundDetails(Engine::ICanvas& canvas, const Engine::Camera2D& camera, const BackdropInput& backdrop);

    BattlefieldLayout _layout;
    Engine::SkeletonRenderer _skeletons;
    std::vector<Item> _items;
    std::vector<Engine::Vec2> _points;
};

}  // namespace Tolvar
