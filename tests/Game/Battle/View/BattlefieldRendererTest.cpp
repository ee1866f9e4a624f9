/*
 * Draws hand-built battle scenes into an off-screen video, reads single pixels back and compares
 * their colours with expected ones; the camera and backdrop rules are checked by numbers alone. A
 * SampleBattle owns the animators and fills a scene that points at them, Render draws that scene
 * through a BattlefieldCamera and returns the video with the camera used, and PixelAt reads from
 * it. Probe points come from the bones' own matrices, so they follow the posed art. Assets and
 * stat sheet are loaded once and shared by the tests. Some tests rely on the order in which
 * SampleBattle adds its units.
 */
#include "Game/Battle/View/BattlefieldRenderer.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Resources.h"
#include "Engine/Skeleton/SkeletonData.h"
#include "Engine/Video/Video.h"
#include "Game/Battle/View/BattlefieldCamera.h"
#include "Game/Data/ConfigManager.h"
#include "Game/Data/LevelConfig.h"

namespace Tolvar {
namespace {

using Engine::Affine2D;
using Engine::Color;
using Engine::SkeletonAnimator;
using Engine::Vec2;

const Engine::Resources& Assets() {
    static Engine::Resources resources(TOLVAR_TEST_ASSETS);
    return resources;
}

// Loaded on the first call. That call finishes building the resources before the config, so at
// exit the config is destroyed first.
const IConfigManager& StatSheet() {
    static auto config = DefaultConfigManager::Load(Assets());
    return *config;
}

// Where art for a person to look at goes: TOLVAR_ART_DIR when set, else a temporary folder.
std::filesystem::path ArtDir() {
    // An empty variable counts as unset. A folder named by the variable is returned as it is and
    // not created here; the temporary one is created, with the process id in its name so that test
    // runs side by side don't overwrite each other's pictures.
    if (const char* dir = std::getenv("TOLVAR_ART_DIR"); dir && *dir) return dir;
    auto dir = std::filesystem::temp_directory_path() / ("tolvar-art-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir;
}

// Sum of the three channel differences, alpha left out. The grass theme's sky #5c9fdc and ground
// #5a9148 are 2 + 14 + 148 = 164 apart, so the limits of 20 to 60 used below tell such colours
// apart while leaving room for blending.
int Distance(Color a, Color b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

// A small battle: both armies' kinds near the player's end, a statue, mines, a fence, arrows.
struct SampleBattle {
    // Owns what scene.skeletons points at, so it has to live as long as the scene is drawn. Each
    // animator sits in its own allocation, so growing the vector leaves those pointers, and the
    // references Add returned, valid.
    std::vector<std::unique_ptr<SkeletonAnimator>> animators;
    BattlefieldScene scene;

    // Loads, places and poses one unit, then lists it in the scene. An empty skin leaves the
    // loaded look, and a null animation leaves the animator unplayed and ignores the time. Units
    // get consecutive indexes, the same in animators and in scene.skeletons, and tests use these
    // numbers.
    SkeletonAnimator& Add(const std::string& file, Vec2 at, Faction side, const std::string& skin, const char* animation,
                          bool loop, float time, float health = 1.0f) {
        auto animator = std::make_unique<SkeletonAnimator>(Engine::LoadSkeleton(Assets(), file));
        animator->SetObjectMatrix(Affine2D::Translation(at));
        // Foes are mirrored to face left; callers that need another facing override this through
        // the returned reference.
        animator->SetScaleX(side == Faction::Ally ? 1.0f : -1.0f);
        if (!skin.empty()) animator->SetSkin(skin);
        if (animation) {
            animator->Play(animation, loop);
            animator->Advance(time);
        }
        // The raw pointer is taken before the move on the next line, which leaves the local
        // animator null.
        scene.skeletons.push_back({animator.get(), health});
        animators.push_back(std::move(animator));
        return *animators.back();
    }

    // Needs a unit with a "head" bone that is already posed, since the bar hangs 0.7 above the
    // head's current height. The fraction is given apart from the health passed to Add, so the two
    // need not agree.
    void Bar(const SkeletonAnimator& unit, float fraction, Faction side, std::string label = {}) {
        const Vec2 head = *unit.BoneWorldPosition("head");
        HealthBarSprite bar;
        // Across, the bar follows the unit's standing point and not the head, so a leaning pose
        // doesn't push it sideways.
        bar.position = {unit.ObjectMatrix().tx, head.y + 0.7f};
        bar.fraction = fraction;
        bar.fill = side == Faction::Ally ? HealthBarSprite::AllyFill : HealthBarSprite::FoeFill;
        bar.label = std::move(label);
        scene.healthBars.push_back(bar);
    }

    explicit SampleBattle(BackdropTheme theme) {
        const IConfigManager& config = StatSheet();
        // Middle of the walkable band when the limits lie on either side of zero: a maximum of 1
        // and a minimum of -3 give (1 - 3) * 0.5 = -1.
        const float homeY = (std::abs(config.LimitMaxY()) - std::abs(config.LimitMinY())) * 0.5f;
        // The player's end of the field; a level width of 40 gives -20.95. The statue, mines and
        // fence are placed from here, while the fighters stand at fixed world positions.
        const float homeX = -(config.LevelWidth() + 1.9f) * 0.5f;
        scene.backdrop.theme = theme;
        scene.backdrop.hasSun = true;
        scene.backdrop.sunPosition = {5.0f, 6.2f};
        scene.backdrop.time = 3.0f;
        scene.fences.push_back({{homeX + 1.6f + 2.1f, homeY + 0.5f}, 1.0f});
        // Has to stay the first unit added: the crack test keeps skeleton 0 and drops the rest. It
        // plays no animation, so its pose is the same in each frame.
        Add("Statue", {StatueX(config, Faction::Ally), homeY - 0.2f}, Faction::Ally, "Spear/Spear Blue", nullptr, false, 0,
            0.45f);
        const float mines[4][2] = {{11.3f, -1.2f}, {13.0f, 0.8f}, {16.0f, -0.1f}, {19.0f, -1.1f}};
        for (const auto& m : mines) Add("GoldMine", {homeX + m[0], homeY + m[1]}, Faction::Ally, "", "Idle", true, 0.3f);
        // Stands 1.25 left of the first mine and faces right, towards it. The next miner stands
        // 1.3 right of the second mine and is mirrored to face it.
        Add("Miner", {homeX + 11.3f - 1.25f, homeY - 1.2f}, Faction::Ally, "Skin_default", "Dao_vang", true, 0.5f);
        Add("Miner", {homeX + 13.0f + 1.3f, homeY + 0.75f}, Faction::Ally, "", "Dao_vang", true, 0.2f)
            .SetScaleX(-1.0f);
        auto& carrier = Add("Miner", {-17.5f, -1.9f}, Faction::Ally, "Skin Miner 3", "Di_xuong2", true, 0.2f);
        carrier.SetScaleX(-1.0f);
        auto& archer = Add("Archer", {-13.0f, 0.2f}, Faction::Ally, "Skin_default", "shot", false, 0.7f);
        auto& sword = Add("Swordsman", {-9.2f, -1.5f}, Faction::Ally, "Skin_default", "Attack", false, 0.3f);
        // This is unit 10, after the statue (0), four mines (1 to 4), three miners (5 to 7), the
        // archer (8) and the swordsman (9). The theme test reads animators[10], so a unit added
        // earlier would shift it.
        auto& hoplite = Add("Hoplite", {-10.8f, -0.4f}, Faction::Ally, "Skin Spear 2", "Run", true, 0.2f);
        auto& foeSword = Add("Swordsman", {-7.8f, -1.45f}, Faction::Foe, "Skin_enemy", "Attack2", false, 0.36f);
        auto& foeHoplite = Add("Hoplite", {-6.2f, 0.1f}, Faction::Foe, "Skin_enemy", "Attack", false, 0.7f);
        Add("Archer", {-8.6f, -2.5f}, Faction::Foe, "Skin_enemy", "die", false, 2.0f);
        auto& foeArcher = Add("Archer", {-4.8f, -0.9f}, Faction::Foe, "Skin_enemy 1", "Runn", true, 0.1f);
        Bar(sword, 0.7f, Faction::Ally, "14");
        Bar(foeSword, 0.35f, Faction::Foe);
        Bar(hoplite, 1.0f, Faction::Ally);
        Bar(foeHoplite, 0.6f, Faction::Foe, "17");
        Bar(foeArcher, 0.9f, Faction::Foe);
        Bar(archer, 0.5f, Faction::Ally);
        scene.arrows.push_back({{-9.0f, 1.4f}, -8.0f});
        scene.arrows.push_back({{-6.9f, 1.2f}, 190.0f});
        scene.arrows.push_back({{-10.2f, -2.35f}, -60.0f, 1.0f, false});
        // Lies by the feet of the dying archer, who stands at (-8.6, -2.5).
        scene.blood.push_back({{-8.7f, -2.6f}, 0.5f, 0.9f, 3});
        scene.texts.push_back({"+30", {homeX + 1.6f + 2.0f, homeY + 2.3f}, 0.55f});
    }
};

// Keeps the video alive after drawing so that its pixels can be read, together with the camera
// that maps world points onto them. The video is null when it could not be created.
struct Frame {
    std::unique_ptr<Engine::IVideo> video;
    Engine::Camera2D camera;
};

// A missing video is reported and an empty frame returned, because gtest's ASSERT macros can't be
// used in a function that returns a value. Callers assert on frame.video before they read pixels.
Frame Render(SampleBattle& battle, const BattlefieldCamera& view, int width, int height) {
    Frame frame{Engine::CreateHeadlessVideo(Assets(), {.width = width, .height = height}), view.Camera()};
    EXPECT_NE(frame.video, nullptr);
    if (!frame.video) return frame;
    BattlefieldRenderer renderer(BattlefieldLayout::ForStatSheet(StatSheet()));
    frame.video->BeginFrame();
    renderer.Draw(*frame.video, frame.camera, battle.scene);
    frame.video->Present();
    return frame;
}

// Reference pixels to output pixels.
std::optional<Color> PixelAt(const Frame& frame, Vec2 reference) {
    // One scale serves both axes, so the output has to keep the 16:9 shape of the reference
    // screen. At 1280 wide it is 2/3: reference point (1900, 1076) reads pixel (1266, 717), just
    // inside a 720-line picture.
    const float s = static_cast<float>(frame.video->PixelWidth()) / Engine::ICanvas::ReferenceWidth;
    return frame.video->ReadPixel(static_cast<int>(reference.x * s), static_cast<int>(reference.y * s));
}

TEST(BattlefieldCameraTest, PansWithinTheMapAndFramesStatueToStatue) {
    BattlefieldCamera camera;  // a map of 48, a view of 20: the middle pans from -14 to 14
    struct Case {
        float focus;
        float expected;
    };
    // The limit is half the map less half the view: 24 - 10 = 14. NAN has a case of its own
    // because comparisons with it are false, so an ordinary clamp could let it through.
    const Case cases[] = {{0, 0}, {-30, -14}, {14, 14}, {99, 14}, {NAN, 0}};
    for (const auto& c : cases) {
        camera.focusX = c.focus;
        EXPECT_FLOAT_EQ(camera.Camera().center.x, c.expected) << c.focus;
    }
    EXPECT_FLOAT_EQ(camera.Camera().pixelsPerUnit, 96.0f);
    EXPECT_FLOAT_EQ(camera.Camera().ScreenToWorld({0, 1080}).y, -3.6f) << "the bottom edge";

    // The map's left end is at -5 and the view is 20 wide, so its middle lands at -5 + 10 = 5,
    // whatever the focus.
    BattlefieldCamera narrow{.mapWidth = 10, .viewWidth = 20, .focusX = 3};
    EXPECT_FLOAT_EQ(narrow.Camera().center.x, 5.0f) << "a map narrower than the view keeps the left end";

    const IConfigManager& config = StatSheet();
    EXPECT_FLOAT_EQ(StatueX(config, Faction::Ally), -(config.LevelWidth() + 1.9f) / 2 + 8);
    EXPECT_FLOAT_EQ(StatueX(config, Faction::Foe), (config.LevelWidth() + 1.9f) / 2 - 8);
    // The second argument is the margin left outside each statue, so the screen's left and right
    // edges lie 2 units beyond them.
    const auto whole = BattlefieldCamera::StatueToStatue(config, 2.0f).Camera();
    EXPECT_NEAR(whole.ScreenToWorld({0, 0}).x, StatueX(config, Faction::Ally) - 2.0f, 1e-3f);
    EXPECT_NEAR(whole.ScreenToWorld({1920, 0}).x, StatueX(config, Faction::Foe) + 2.0f, 1e-3f);
    const auto start = BattlefieldCamera::ForStatSheet(config).Camera();
    EXPECT_FLOAT_EQ(start.ScreenToWorld({0, 0}).x, -config.LevelWidth() / 2) << "a battle starts at the player's end";
    EXPECT_FLOAT_EQ(start.ScreenToWorld({0, 1080}).y, config.LimitMinY() - 0.8f);
}

TEST(BattlefieldBackdropTest, ThemesAndSunComeFromTheLevel) {
    struct Case {
        const char* level;
        BackdropTheme theme;
    };
    for (const Case& c : {Case{"Levels/LevelConfig1", BackdropTheme::Grass}, Case{"Levels/LevelConfigTest", BackdropTheme::Grass}}) {
        auto level = LevelConfig::Load(Assets(), c.level);
        ASSERT_NE(level, nullptr) << c.level;
        const BackdropInput input = BackdropInput::FromLevel(*level);
        // Snow wins over desert when a level sets both flags; a level with neither gets grass.
        const BackdropTheme expected =
            level->HasSnow() ? BackdropTheme::Snow : level->HasDesert() ? BackdropTheme::Desert : BackdropTheme::Grass;
        EXPECT_EQ(input.theme, expected) << c.level;
        EXPECT_EQ(input.hasSun, level->HasSun());
        EXPECT_EQ(input.sunPosition, level->SunRiseTo());
    }
    // Every shipped level's flags pick a theme whose name its backdrop images carry.
    for (const auto& path : Assets().List("Levels", ".json")) {
        auto level = LevelConfig::Load(Assets(), path);
        ASSERT_NE(level, nullptr) << path;
        // Indexed by the theme's numeric value, so the names have to stand in the enumeration's
        // order.
        const char* folder[] = {"/Grass/", "/Snow/", "/Desert/"};
        EXPECT_NE(level->Bg1().find(folder[static_cast<int>(BackdropInput::FromLevel(*level).theme)]), std::string::npos)
            << path << " " << level->Bg1();
    }

    const Vec2 from{9, 1}, to{4, 6.5f};
    EXPECT_EQ(SunRisePosition(from, to, 0, 10), from);
    EXPECT_EQ(SunRisePosition(from, to, 10, 10), to);
    EXPECT_EQ(SunRisePosition(from, to, 25, 10), to);
    EXPECT_EQ(SunRisePosition(from, to, 3, 0), to) << "no rise time: the sun stands at its end";
    // Half of the rise time gives 1 - 0.5 * 0.5 = 0.75 of the way, so y is 1 + 5.5 * 0.75 = 5.125;
    // a steady rise would be at 3.75.
    const Vec2 half = SunRisePosition(from, to, 5, 10);
    EXPECT_NEAR(half.y, 1 + 5.5f * 0.75f, 1e-4f) << "eased out: three quarters of the way at half time";
}

TEST(BattlefieldRendererTest, DrawsASampleBattleWithEachThemeAndWritesIt) {
    const IConfigManager& config = StatSheet();
    BattlefieldCamera view = BattlefieldCamera::ForStatSheet(config);
    view.focusX = -13.0f;
    const Engine::Camera2D camera = view.Camera();
    struct Case {
        BackdropTheme theme;
        const char* name;
        Color sky;
        Color ground;
    };
    const Case cases[] = {
        {BackdropTheme::Grass, "grass", Color::Hex("#5c9fdc"), Color::Hex("#5a9148")},
        {BackdropTheme::Snow, "snow", Color::Hex("#8fb2d3"), Color::Hex("#d9e3ec")},
        {BackdropTheme::Desert, "desert", Color::Hex("#6fb3e3"), Color::Hex("#d4b476")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SampleBattle battle(c.theme);
        Frame frame = Render(battle, view, 1280, 720);
        ASSERT_NE(frame.video, nullptr);
        const auto file = ArtDir() / (std::string("battle_art_") + c.name + ".png");
        ASSERT_TRUE(frame.video->SaveScreenshot(file));
        EXPECT_TRUE(std::filesystem::exists(file));

        // Sky at the top (left of the sun), ground near the bottom, ink on a unit's head.
        const auto sky = PixelAt(frame, {300, 4});
        ASSERT_TRUE(sky.has_value());
        // The limit has to stay below the gap between two themes' skies. The closest pair, grass
        // and desert, differ by 19 + 20 + 7 = 46, so the wrong theme's sky fails at 30.
        EXPECT_LT(Distance(*sky, c.sky), 30) << "sky";
        const auto ground = PixelAt(frame, {1900, 1076});
        ASSERT_TRUE(ground.has_value());
        EXPECT_LT(Distance(*ground, c.ground), 30) << "ground band";
        const SkeletonAnimator& hoplite = *battle.animators[10];
        // A point in the torso bone's own coordinates, carried to the world by its matrix, so it
        // stays on the neck in the running pose.
        const Vec2 neck = (*hoplite.BoneWorldMatrix("torso")).Apply({0.005f, 0.5f});
        const auto ink = PixelAt(frame, camera.WorldToScreen(neck));
        ASSERT_TRUE(ink.has_value());
        EXPECT_LT(Distance(*ink, Color::Hex("#1d1d24")), 40) << "the hoplite's neck";
    }
    // The look to check by eye: the grass scene, larger, where the lead expects it.
    SampleBattle battle(BackdropTheme::Grass);
    Frame frame = Render(battle, view, 1920, 1080);
    ASSERT_NE(frame.video, nullptr);
    EXPECT_TRUE(frame.video->SaveScreenshot(ArtDir() / "battle_art.png"));
}

TEST(BattlefieldRendererTest, ShowsTheSunAndTheStatuesCracksByHealth) {
    const IConfigManager& config = StatSheet();
    BattlefieldCamera view = BattlefieldCamera::ForStatSheet(config);
    view.focusX = -13.0f;
    SampleBattle battle(BackdropTheme::Grass);
    // The other animators stay alive in the battle but are no longer drawn, so nothing can cover
    // the probed points.
    battle.scene.skeletons.resize(1);  // the statue alone
    battle.scene.healthBars.clear();
    battle.scene.arrows.clear();
    battle.scene.texts.clear();
    battle.scene.fences.clear();
    battle.scene.blood.clear();

    Frame lit = Render(battle, view, 960, 540);
    ASSERT_NE(lit.video, nullptr);
    // Across, the sun is placed from the middle of the screen and not on the map, so x skips the
    // camera's position: at 96 pixels per unit it is 960 + 480 = 1440. Its height is an ordinary
    // world height.
    const Vec2 sun{960 + 5.0f * lit.camera.pixelsPerUnit, lit.camera.WorldToScreen({0, 6.2f}).y};
    EXPECT_LT(Distance(*PixelAt(lit, sun), Color::Hex("#ffd45e")), 20) << "the sun's disc";
    battle.scene.backdrop.hasSun = false;
    Frame unlit = Render(battle, view, 960, 540);
    EXPECT_GT(Distance(*PixelAt(unlit, sun), Color::Hex("#ffd45e")), 100) << "no sun in a sunless level";

    // A crack of the plinth shows at 45 % health and not at full health.
    const SkeletonAnimator& statue = *battle.animators[0];
    const Vec2 crack = (*statue.BoneWorldMatrix("plinth")).Apply({-0.8f, 0.7f});
    // Health belongs to the scene's sprite and not to the animator, so one pose serves both frames
    // and the crack is the sole difference at the probe.
    battle.scene.skeletons[0].health = 1.0f;
    Frame whole = Render(battle, view, 1920, 1080);
    battle.scene.skeletons[0].health = 0.45f;
    Frame cracked = Render(battle, view, 1920, 1080);
    const Vec2 at = whole.camera.WorldToScreen(crack);
    EXPECT_GT(Distance(*PixelAt(whole, at), Color::Hex("#1d1d24")), 150) << "smooth stone";
    EXPECT_LT(Distance(*PixelAt(cracked, at), Color::Hex("#1d1d24")), 60) << "a crack";
}

TEST(BattlefieldRendererTest, SortsFarThingsBehindNearOnes) {
    // Two swordsmen overlapping on screen: the nearer (lower) one covers the farther.
    SampleBattle battle(BackdropTheme::Grass);
    // The new scene drops the old pointers too; clearing the animators alone would leave the scene
    // pointing at destroyed ones.
    battle.scene = BattlefieldScene{};
    battle.animators.clear();
    battle.Add("Swordsman", {0.0f, 0.1f}, Faction::Ally, "Skin_default", "Idle", true, 0);
    auto& near = battle.Add("Swordsman", {0.0f, 0.0f}, Faction::Foe, "Skin_enemy", "Idle", true, 0);
    // Swaps the sprites and not the animators. A renderer that kept the given order would now draw
    // the far one last and cover the sash.
    std::swap(battle.scene.skeletons[0], battle.scene.skeletons[1]);  // given near first
    // Six units across give 1920 / 6 = 320 reference pixels per unit, so the 0.1 between the two
    // men is 32 pixels. The lowered bottom edge keeps their feet in view.
    BattlefieldCamera view{.viewWidth = 6, .focusX = 0};
    view.bottomY = -1.0f;
    Frame frame = Render(battle, view, 960, 540);
    ASSERT_NE(frame.video, nullptr);
    // The far one's torso line crosses the near one's red sash; drawn in order, the sash stays on top.
    const Vec2 sash = (*near.BoneWorldMatrix("torso")).Apply({0.0f, 0.27f});
    const auto pixel = PixelAt(frame, frame.camera.WorldToScreen(sash));
    ASSERT_TRUE(pixel.has_value());
    EXPECT_LT(Distance(*pixel, Color::Hex("#c8372d")), 60) << "the near one is drawn last";
}

// Contact sheets of every animation, for a person checking the art (only with TOLVAR_ART_DIR).
TEST(BattlefieldRendererTest, WritesContactSheetsWhenAskedTo) {
    const char* dir = std::getenv("TOLVAR_ART_DIR");
    if (!dir || !*dir) GTEST_SKIP() << "set TOLVAR_ART_DIR to write contact sheets";
    for (const char* file : {"Miner", "Swordsman", "Hoplite", "Archer", "Statue", "GoldMine"}) {
        auto data = Engine::LoadSkeleton(Assets(), file);
        ASSERT_NE(data, nullptr);
        const bool big = std::string(file) == "Statue";
        const int columns = 8;
        const float cell = big ? 8.0f : 2.6f;
        const auto rows = static_cast<float>(data->Animations().size());
        auto video = Engine::CreateHeadlessVideo(Assets(), {.width = 1920, .height = 1080});
        ASSERT_NE(video, nullptr);
        // Wide enough for the columns and, through 16:9, high enough for the rows. With cells of
        // 2.6 the columns need 20.8; four rows need 19.4, so the columns decide, while five rows
        // need 24.0 and take over.
        const float width = std::max(cell * columns, (rows + 0.2f) * cell * 16.0f / 9.0f);
        Engine::Camera2D camera{{cell * columns / 2 - cell * 0.5f, rows * cell / 2 - cell * 0.3f}, 1920.0f / width};
        video->BeginFrame();
        video->Clear(Color::Hex("#e8e4d8"));
        Engine::SkeletonRenderer renderer;
        int row = 0;
        for (const auto& animation : data->Animations()) {
            for (int column = 0; column < columns; ++column) {
                SkeletonAnimator animator(data);
                if (std::string(file) == "Swordsman" || std::string(file) == "Miner") animator.SetSkin("Skin_default");
                // World y grows upwards, so the first animation gets the highest row.
                animator.SetObjectMatrix(Affine2D::Translation({column * cell, (rows - 1 - row) * cell}));
                animator.Play(animation.name, false);
                animator.Advance(animation.duration * static_cast<float>(column) / (columns - 1) - 1e-4f);
                const Vec2 base = camera.WorldToScreen({column * cell - cell * 0.4f, (rows - 1 - row) * cell});
                video->Line(base, {base.x + cell * 0.8f * camera.pixelsPerUnit, base.y}, Color::Hex("#8a8378"), 2);
                // Health falls from 1 in the first column to 0.125 in the last, which brings out
                // damage art such as the statue's cracks.
                renderer.Draw(*video, camera, animator, {.health = 1.0f - static_cast<float>(column) / columns});
            }
            Engine::TextStyle style;
            style.size = 18;
            style.color = Color::Hex("#1d1d24");
            video->Text(animation.name, camera.WorldToScreen({-cell * 0.45f, (rows - 1 - row) * cell + cell * 0.7f}), style);
            ++row;
        }
        video->Present();
        EXPECT_TRUE(video->SaveScreenshot(std::filesystem::path(dir) / (std::string("sheet_") + file + ".png")));
    }
}

}  // namespace
}  // namespace Tolvar
