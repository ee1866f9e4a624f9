/*
 * Turns the live battle into a flat scene and hands it to the renderer. Draw refills the painter's
 * own scene through Collect, then paints it with whatever the camera holds at that moment; Collect
 * starts from an empty scene and leaves the strokes to CollectEffects. Skeleton sprites point at
 * the entities' animators instead of copying their pose, so a scene should be drawn before the
 * battle moves on. The layers chosen here, from -2 for ground stains to 1 for shots, decide what
 * is painted over what.
 */
#include "Game/Battle/View/BattleViewPainter.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <numbers>

#include "Engine/Object.h"
#include "Game/Battle/LevelView.h"
#include "Game/Battle/World/HealthBar.h"
#include "Game/Battle/World/PresentationComponents.h"
#include "Game/Battle/World/SkeletonAnimHelper.h"
#include "Game/Battle/World/Units/Archer.h"
#include "Game/Battle/World/Units/EffectBloodOnGround.h"
#include "Game/Battle/World/Units/GoldMine.h"
#include "Game/Battle/World/Units/Miner.h"
#include "Game/Battle/World/Units/NightwingWeapon.h"
#include "Game/Battle/World/Units/Soldier.h"
#include "Game/Data/ConfigManager.h"
#include "Game/Data/LevelConfig.h"

namespace Tolvar {

namespace {

constexpr float Pi = std::numbers::pi_v<float>;

// Runs while the painter is being constructed, and asking for the entity manager builds the battle
// world if nothing has built it yet. Without a stat sheet the camera keeps its default numbers.
BattlefieldCamera CameraFor(LevelView& view) {
    const IConfigManager* config = view.EntityManager().ConfigManager();
    if (!config) return BattlefieldCamera{};
    // The towers wait at home, behind the statues: the frame reaches past them.
    const float home = (config->LevelWidth() + 1.9f) * 0.5f;
    // The statue stands 8 in from home, so the margin is 8 + 1.2 = 9.2 at any level width. At
    // width 48, home is 24.95 and the view reaches 26.15 to each side. The home formula is the one
    // in StatueX; change both together.
    const float margin = home - StatueX(*config, Faction::Foe) + BattleViewPainter::TowerHalfWidth;
    return BattlefieldCamera::StatueToStatue(*config, margin);
}

// The share of a one-shot animation played so far (1 without one).
float PlayedShare(const Engine::SkeletonAnimator& animator) {
    // The negated comparison also catches a NaN duration. Returning 1 means "finished", so a stain
    // without a running animation comes out fully faded.
    const auto entry = animator.Current();
    if (!entry || !(entry->Duration() > 0.0f)) return 1.0f;
    return std::clamp(entry->Time() / entry->Duration(), 0.0f, 1.0f);
}

// A repeatable angle for the sparks of one hit (from where it landed and the hit count), so
// they differ from hit to hit and a replay draws the same picture.
float SparkTurn(Engine::Vec2 at, int hit) {
    // Works on the exact bits of the position, so the same spot and count give the same angle on
    // each frame. Only the low 16 bits are kept, which makes the share run from 0 to just under 1
    // and the angle stay below a full turn.
    std::uint32_t x = std::bit_cast<std::uint32_t>(at.x) * 0x9e3779b9U ^ std::bit_cast<std::uint32_t>(at.y);
    x ^= static_cast<std::uint32_t>(hit) * 0x85ebca6bU;
    x ^= x >> 15;
    return static_cast<float>(x & 0xffff) / 65536.0f * 2.0f * Pi;
}

// Appends strokes to a scene's effects layer; a stroke is Begin, its points, End.
class EffectWriter {
public:
    // Strokes are stored as a start index and a count, because effectPoints may move in memory as
    // it grows. One stroke must be ended before the next begins, or their points would run
    // together.
    explicit EffectWriter(BattlefieldScene& scene) : _scene(scene) {}

    void Line(std::initializer_list<Engine::Vec2> points, Engine::Color colour, float width, float alphaFrom,
              float alphaTo) {
        Begin();
        for (Engine::Vec2 p : points) _scene.effectPoints.push_back(p);
        End(colour, width, alphaFrom, alphaTo, false);
    }
    void Disc(Engine::Vec2 centre, float radius, Engine::Color colour, float alpha) {
        Begin();
        constexpr int Corners = 10;
        for (int i = 0; i < Corners; ++i) {
            const float a = 2.0f * Pi * static_cast<float>(i) / Corners;
            _scene.effectPoints.push_back(centre + Engine::Vec2{std::cos(a), std::sin(a)} * radius);
        }
        // A filled stroke takes its strength from alphaFrom; the width plays no part.
        End(colour, 0.0f, alpha, alpha, true);
    }
    void Begin() { _first = _scene.effectPoints.size(); }
    void Point(Engine::Vec2 p) { _scene.effectPoints.push_back(p); }
    void End(Engine::Color colour, float width, float alphaFrom, float alphaTo, bool filled) {
        const size_t count = _scene.effectPoints.size() - _first;
        // A stroke without points leaves no record, which WriteTrail relies on when the whole
        // trail is still under the body.
        if (count == 0) return;
        _scene.effects.push_back({.first = _first,
                                  .count = count,
                                  .colour = colour,
                                  .width = width,
                                  .alphaFrom = alphaFrom,
                                  .alphaTo = alphaTo,
                                  .filled = filled});
    }

private:
    BattlefieldScene& _scene;
    size_t _first = 0;
};

// A trail from just behind the projectile's body back through its kept places, fading out
// towards the oldest one.
template <typename Projectile>
bool WriteTrail(EffectWriter& out, const Projectile& projectile, Engine::Vec2 tip, float behind, Engine::Color colour,
                float width, float alpha) {
    // `behind` is the length of the body measured back from its tip. The direction comes from the
    // last two kept places, so fewer than two give no trail.
    const ProjectileTrail& trail = projectile.Trail();
    if (!projectile.TrailVisible() || trail.Count() < 2) return false;
    const Engine::Vec2 newest = trail.At(trail.Count() - 1).position;
    const Engine::Vec2 heading = newest - trail.At(trail.Count() - 2).position;
    const float length = heading.Length();
    // Two equal places have no direction; the trail then ends at the tip itself, which avoids
    // dividing by zero.
    const Engine::Vec2 start = length > 0.0f ? tip - heading / length * behind : tip;
    out.Begin();
    // Oldest first, stopping at the places the body itself still covers.
    size_t kept = 0;
    for (size_t i = 0; i < trail.Count(); ++i) {
        const Engine::Vec2 p = trail.At(i).position;
        if (Engine::Distance(p, tip) <= behind) break;
        out.Point(p);
        ++kept;
    }
    if (kept == 0) {
        out.End(colour, width, 0.0f, 0.0f, false);  // nothing behind the body yet
        return true;
    }
    // Joins the last kept place to the rear of the body, so no gap shows between the two.
    out.Point(start);
    // The old end gets a fifth of the strength, cut further by its age. For an arrow at 0.55 whose
    // oldest place is at half its lifetime, the line runs from 0.55 * 0.5 * 0.2 = 0.055 up to
    // 0.55.
    const float oldest = 1.0f - std::clamp(trail.At(0).age / ProjectileTrail::LIFETIME, 0.0f, 1.0f);
    out.End(colour, width, alpha * oldest * 0.2f, alpha, false);
    return true;
}

BattlefieldLayout LayoutFor(LevelView& view) {
    const IConfigManager* config = view.EntityManager().ConfigManager();
    return config ? BattlefieldLayout::ForStatSheet(*config) : BattlefieldLayout{};
}

}  // namespace

BattleViewPainter::BattleViewPainter(LevelView& view)
    : _view(view), _camera(CameraFor(view)), _renderer(LayoutFor(view)) {}

// May be called with any scene; what it held before is dropped first, so nothing piles up from
// frame to frame.
void BattleViewPainter::Collect(BattlefieldScene& scene, float time) {
    scene = BattlefieldScene{};
    if (const ILevelConfig* level = _view.LevelConfig()) scene.backdrop = BackdropInput::FromLevel(*level);
    // Must follow FromLevel, whose result replaces the whole backdrop, time included.
    scene.backdrop.time = time;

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
            // The renderer places the skeleton by this matrix and sorts it by the matrix's y, so
            // it has to be fresh before each draw.
            animator->SetObjectMatrix(helper->GetObject().WorldMatrix());
            SkeletonSprite sprite;
            sprite.animator = animator;
            // The order of these cases matters. A soldier is tested first, so a negative sorting
            // order does not push it down to the ground; blood comes before the general ground
            // case because it also needs its fade.
            if (auto* soldier = dynamic_cast<Soldier*>(entity)) {
                const float maximum = Soldier::ValueOf(soldier->MaxHealth());
                // 30 of 120 health gives 0.25. Without a positive maximum the unit counts as
                // unhurt.
                sprite.health = maximum > 0.0f ? std::clamp(soldier->Health() / maximum, 0.0f, 1.0f) : 1.0f;
                if (soldier->SoldierType() == SoldierType::Statue) sprite.layer = -1;
                // A hit flashes the body white for a moment.
                if (auto* hit = soldier->GetComponent<HasBeAttackedAnimation>(); hit && hit->IsPlaying())
                    sprite.flash = 0.85f * (1.0f - hit->Progress());
            } else if (dynamic_cast<EffectBloodOnGround*>(entity)) {
                sprite.layer = -2;
                const float played = PlayedShare(*animator);
                // Full strength up to 0.6 of the animation, then an even fade to nothing: at 0.8
                // played it is 1 - 0.2 / 0.4 = 0.5.
                sprite.alpha = played <= BloodFadeFrom ? 1.0f : 1.0f - (played - BloodFadeFrom) / (1.0f - BloodFadeFrom);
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
        // The short streak of a flying arrow stands in until the trail has two kept places, the
        // number WriteTrail needs to draw a real one.
        scene.arrows.push_back({.position = object.WorldPosition(),
                                .angle = object.LocalRotation(),
                                .alpha = 1.0f,
                                .flying = arrow->NeedUpdate() && arrow->Trail().Count() < 2,
                                .behindUnits = arrow->SortingOrder < 0});
    }
    CollectEffects(scene);

    for (Soldier* soldier : manager.FindEntities<Soldier>()) {
        HealthBar* bar = soldier->HealthBar();
        if (!bar) continue;
        Engine::Object& object = bar->GetObject();
        if (!object.IsActiveInHierarchy()) continue;
        HealthBarSprite sprite;
        sprite.position = object.WorldPosition();
        sprite.scaleX = object.LocalScale().x;
        const float full = bar->FullWidth();
        // A bar that reports no width keeps the sprite's default.
        sprite.width = full > 0.0f ? full : sprite.width;
        // Without a positive maximum the bar is empty, unlike the body above, which then counts as
        // unhurt. A maximum under 1 is divided as 1.
        sprite.fraction = bar->MaxHealth() > 0.0f ? std::clamp(bar->Health() / std::max(bar->MaxHealth(), 1.0f), 0.0f, 1.0f)
                                                  : 0.0f;
        sprite.fill = bar->Faction() == Faction::Ally ? HealthBarSprite::AllyFill : HealthBarSprite::FoeFill;
        if (DamageLabel* label = bar->Label(); label && label->Alpha > 0.0f) {
            sprite.label = label->Text;
            sprite.labelAlpha = label->Alpha;
            sprite.labelOffset = label->GetObject().LocalPosition();
        }
        // A bar shrunk to nothing is still passed on while its label shows, since the renderer
        // draws the label without the bar.
        if (sprite.scaleX <= 0.0f && sprite.label.empty()) continue;
        scene.healthBars.push_back(sprite);
    }

    for (EffectMinerCollectGold* effect : manager.FindEntities<EffectMinerCollectGold>()) {
        DamageLabel* label = effect->Label();
        if (!label || !effect->GetObject().IsActiveInHierarchy() || label->Alpha <= 0.0f) continue;
        scene.texts.push_back({.text = label->Text, .position = label->GetObject().WorldPosition(), .alpha = label->Alpha});
    }
}

void BattleViewPainter::CollectEffects(BattlefieldScene& scene) {
    IEntityManager& manager = _view.EntityManager();
    EffectWriter out(scene);
    const Engine::Color white{255, 255, 255, 255};

    for (Soldier* soldier : manager.FindEntities<Soldier>()) {
        if (!soldier->GetObject().IsActiveInHierarchy()) continue;
        // Sparks of a hit: a white burst and short rays flying apart.
        if (auto* hit = soldier->GetComponent<HasBeAttackedAnimation>(); hit && hit->IsPlaying()) {
            const float p = std::clamp(hit->Progress(), 0.0f, 1.0f);
            const Engine::Vec2 at = hit->Particle() ? hit->Particle()->WorldPosition() : soldier->Position() + soldier->CenterPos();
            // The burst shrinks from radius 0.26 to 0.04 while it fades.
            out.Disc(at, 0.22f * (1.0f - p) + 0.04f, white, 0.9f * (1.0f - p));
            const float turn = SparkTurn(at, hit->PlayCount());
            constexpr int Rays = 6;
            for (int i = 0; i < Rays; ++i) {
                const float a = turn + 2.0f * Pi * static_cast<float>(i) / Rays;
                const Engine::Vec2 d{std::cos(a), std::sin(a)};
                // Each ray moves outwards and gets shorter: from 0.12..0.38 at the start to
                // 0.52..0.56 at the end.
                const float inner = 0.12f + 0.4f * p, outer = inner + 0.22f * (1.0f - p) + 0.04f;
                out.Line({at + d * inner, at + d * outer}, white, 0.05f, 1.0f - p, 1.0f - p);
            }
        }
        // Heal: small green crosses rising from the body and fading.
        if (auto* heal = soldier->GetComponent<HasHealAnimation>(); heal && heal->IsShowing()) {
            const float p = std::clamp(heal->Progress(), 0.0f, 1.0f);
            const Engine::Vec2 feet = soldier->Position();
            const Engine::Color green = Engine::Color::Hex("#4caf50");
            // Each cross has a sideways offset and a phase; half the phase is its head start in
            // the climb.
            const float offsets[][2] = {{-0.35f, 0.0f}, {0.3f, 0.25f}, {0.0f, 0.5f}};
            for (const auto& o : offsets) {
                // The climb wraps round, and the sine makes a cross invisible at both ends, so the
                // jump back down is not seen. At p = 0.8 the third cross is at 0.8 + 0.25 = 1.05,
                // which wraps to 0.05, just above its lowest point.
                const float rise = std::fmod(p + o[1] * 0.5f, 1.0f);
                const float alpha = std::sin(rise * Pi);
                const Engine::Vec2 c = feet + Engine::Vec2{o[0], 0.4f + 1.5f * rise};
                out.Line({c - Engine::Vec2{0.12f, 0}, c + Engine::Vec2{0.12f, 0}}, green, 0.07f, alpha, alpha);
                out.Line({c - Engine::Vec2{0, 0.12f}, c + Engine::Vec2{0, 0.12f}}, green, 0.07f, alpha, alpha);
            }
        }
    }

    // 0.74 is the arrow's length from tip to tail in DrawArrow, so the trail begins where the
    // drawn shaft ends. Change the two together.
    for (Arrow* arrow : manager.FindEntities<Arrow>())
        if (arrow->GetObject().IsActiveInHierarchy())
            WriteTrail(out, *arrow, arrow->GetObject().WorldPosition(), 0.74f, white, 0.035f, 0.55f);
    for (NightwingWeapon* fireball : manager.FindEntities<NightwingWeapon>())
        if (fireball->GetObject().IsActiveInHierarchy())
            WriteTrail(out, *fireball, fireball->GetObject().WorldPosition(), 0.18f, Engine::Color::Hex("#ffb347"), 0.09f,
                       0.7f);
}

void BattleViewPainter::Draw(Engine::ICanvas& canvas, float time) {
    // The scene is a member and is refilled on each call, so the picture follows the battle even
    // while it is paused.
    Collect(_scene, time);
    _renderer.Draw(canvas, _camera.Camera(), _scene);
}

}  // namespace Tolvar
