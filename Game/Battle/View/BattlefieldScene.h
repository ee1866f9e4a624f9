#pragma once
// What the battlefield renderer draws, as plain values that the battle view fills each frame from
// its entities. Nothing here refers to the battle's own classes, so the renderer can be tested
// (and used by menus and tools) without a battle.
//
// World frame: x to the right (the Ally side on the left, x = 0 in the middle), y up, world units.

#include <optional>
#include <string>
#include <vector>

#include "Engine/Skeleton/SkeletonAnimator.h"
#include "Engine/Transform.h"
#include "Engine/Video/Canvas.h"

namespace Tolvar {

class ILevelConfig;

enum class BackdropTheme { Grass, Snow, Desert };

// The level's backdrop: sky, far hills, near hills, ground band, an optional sun and snowfall.
struct BackdropInput {
    BackdropTheme theme = BackdropTheme::Grass;
    bool hasSun = false;
    // The sun's place in the backdrop, which travels with the camera: x from the middle of the
    // view and y in world units, the frame of the level's sun-rise points.
    Engine::Vec2 sunPosition{4.0f, 6.5f};
    // Seconds, for the falling snow (any clock that moves while the battle shows).
    float time = 0.0f;

    // Theme from the level's snow and desert flags (snow wins when both are set), the sun where
    // its rise ends.
    static BackdropInput FromLevel(const ILevelConfig& level);
};

// Where a level's sun stands `elapsed` seconds into a rise of `duration` seconds from `from` to
// `to` (eased out; a duration of 0 or less puts it at `to`).
Engine::Vec2 SunRisePosition(Engine::Vec2 from, Engine::Vec2 to, float elapsed, float duration);

// A posed skeleton: a unit, a statue or a gold mine. The animator's object matrix places it.
struct SkeletonSprite {
    const Engine::SkeletonAnimator* animator = nullptr;
    float health = 1.0f;  // health left, 0..1: a statue's cracks
    float flash = 0.0f;   // 0..1 towards white: a hit
    float alpha = 1.0f;
    // Back to front: lower layers first; within a layer the farther (higher) depth first.
    int layer = 0;
    // The depth used for the order; by default the object's y.
    std::optional<float> depth;
};

// A wooden fence: a line of posts running into the field's depth from `position`; `facing` −1
// mirrors it (the right side's fence).
struct FenceSprite {
    Engine::Vec2 position;
    float facing = 1.0f;
};

// An arrow: `position` is its tip, `angle` its heading in degrees (0 along +x).
struct ArrowSprite {
    Engine::Vec2 position;
    float angle = 0.0f;
    float alpha = 1.0f;
    bool flying = true;        // draws a faint streak behind it
    bool behindUnits = false;  // lodged in a body: drawn before the units
};

// A blood stain on the ground, fading with alpha.
struct BloodSprite {
    Engine::Vec2 position;
    float size = 0.35f;  // world units across
    float alpha = 1.0f;
    unsigned seed = 0;   // picks the splash's shape
};

// A stroke of the effects layer, in front of the units and behind the health bars: hit sparks,
// heal glows, projectile trails. Its points are the scene's effectPoints[first, first + count),
// world units. A line's alpha runs from alphaFrom at its first point to alphaTo at its last; a
// filled stroke is a polygon at alphaFrom.
struct EffectStroke {
    size_t first = 0;
    size_t count = 0;
    Engine::Color colour{255, 255, 255, 255};
    float width = 0.05f;  // world units
    float alphaFrom = 1.0f;
    float alphaTo = 1.0f;
    bool filled = false;
};

// A health bar above a unit: a dark track, a fill of `fraction` aligned on its left end, and an
// optional label (a damage number or a statue's health) above it.
struct HealthBarSprite {
    static constexpr Engine::Color AllyFill{0, 255, 0, 255};
    static constexpr Engine::Color FoeFill{255, 0, 0, 255};

    Engine::Vec2 position;  // the bar's centre
    float width = 0.9f;     // world units
    float height = 0.12f;
    float scaleX = 1.0f;    // 0 hides the bar (the label may still show)
    float fraction = 1.0f;
    Engine::Color fill = AllyFill;
    std::string label;
    Engine::Vec2 labelOffset;  // world units from just above the bar
    float labelAlpha = 1.0f;
    float labelSize = 0.34f;   // world units
};

// A text in the world ("+30" over a miner's drop point).
struct WorldText {
    std::string text;
    Engine::Vec2 position;  // centre
    float size = 0.5f;      // world units
    Engine::Color colour{242, 193, 78, 255};
    float alpha = 1.0f;
    bool bold = true;
};

// Everything of one frame, in the order it is drawn: backdrop, ground details, blood, fences and
// skeletons by depth, arrows, effects, falling snow, health bars, texts.
struct BattlefieldScene {
    BackdropInput backdrop;
    std::vector<FenceSprite> fences;
    std::vector<BloodSprite> blood;
    std::vector<SkeletonSprite> skeletons;
    std::vector<ArrowSprite> arrows;
    std::vector<Engine::Vec2> effectPoints;
    std::vector<EffectStroke> effects;
    std::vector<HealthBarSprite> healthBars;
    std::vector<WorldText> texts;
};

}  // namespace Tolvar
