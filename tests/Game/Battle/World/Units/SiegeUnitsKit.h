/*
 * Runs unit tests of these kinds in a battle whose sounds can be counted and whose animation
 * lengths are known beforehand. The fixture builds one entity creator over an extended list of
 * prefabs and gives it to both the manager and a fresh pool, so direct spawns and pooled weapons
 * or effects come from the same source. What the battle plays lands in the recorder, which a test
 * reads afterwards. The camera hook is shared beyond a single fixture, so it is set on
 * construction and emptied on destruction. Effects have to be prewarmed before the battle takes
 * them from the pool.
 */
#pragma once
// The unit test battle with the archer tower, bombardier, giant and wizard kinds, a sound
// recorder for the battle's audio, and test skeletons for the kinds whose timing comes from
// their animations.

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Engine/Skeleton/SkeletonAnimator.h"
#include "Engine/Skeleton/SkeletonData.h"
#include "Engine/Task.h"
#include "Game/Battle/World/Collider2D.h"
#include "Game/Battle/World/SkeletonAnimHelper.h"
#include "Game/Services/Audio.h"
#include "Game/Services/AudioHelper.h"
#include "tests/Game/Battle/World/Units/UnitTestKit.h"

namespace Tolvar::UnitTesting {

// Keeps every sound the battle plays.
class RecordingAudio final : public ICustomAudioManager {
public:
    Engine::Task<bool> Initialize() override { return Engine::FromResult(true); }
    void Destroy() override {}
    bool IsMusicEnabled() const override { return true; }
    void SetMusicEnabled(bool) override {}
    // Sound reads as enabled at full volume whatever the setters are given, so a settings check
    // gives no reason to drop a sound before it is recorded.
    bool IsSoundEnabled() const override { return true; }
    void SetSoundEnabled(bool) override {}
    float MusicVolume() const override { return 1.0f; }
    void SetMusicVolume(float) override {}
    float SoundVolume() const override { return 1.0f; }
    void SetSoundVolume(float) override {}
    // Music is not kept, so Count speaks of sounds alone.
    void PlayMusic(Audio) override {}
    void PlaySound(Audio id) override { played.push_back(id); }
    // The volume is dropped, so a quiet sound counts the same as a loud one.
    void PlaySound(Audio id, float) override { played.push_back(id); }

    int Count(Audio id) const {
        int n = 0;
        for (Audio a : played) n += a == id ? 1 : 0;
        return n;
    }
    std::vector<Audio> played;
};

// The list is built once, on the first call: the basic kit's prefabs first, then the ones added
// here. The reference stays valid for later calls because the vector is static.
inline const std::vector<std::string>& SiegeUnitTemplates() {
    static const std::vector<std::string> paths = [] {
        std::vector<std::string> p = UnitTemplates();
        for (const char* more :
             {"Prefabs/Battle/ArcherTower", "Prefabs/Battle/Bombardier", "Prefabs/Battle/Bomb",
              "Prefabs/Battle/BombardierWeapon", "Prefabs/Battle/EffectBombWeapon", "Prefabs/Battle/Giant",
              "Prefabs/Battle/GiantWeapon", "Prefabs/Battle/Wizard", "Prefabs/Battle/WizardWeapon",
              "Prefabs/Battle/EffectWizardWeapon"})
            p.emplace_back(more);
        return p;
    }();
    return paths;
}

// A skeleton of one bone whose animations are (name, duration, events at times).
struct TestAnimation {
    std::string name;
    float duration;
    std::vector<std::pair<float, std::string>> events;
};

// Writes a small JSON document and sends it through the engine's own parser, so tests use the same
// loading path as real skeleton data. For example, {"FLY", 0.6f, {}} becomes an entry "FLY" with
// duration 0.6 and an empty event list. Skins are empty objects, enough to be selected by name.
// Animation names must differ, since a later one replaces an earlier one of the same name.
inline std::shared_ptr<Engine::SkeletonAnimator> TestSkeleton(const std::vector<TestAnimation>& animations,
                                                             const std::vector<std::string>& skins = {}) {
    nlohmann::json doc = nlohmann::json::object();
    doc["colours"] = nlohmann::json::object({{"ink", "#000000"}});
    doc["bones"] = nlohmann::json::array({nlohmann::json::object({{"name", "root"}})});
    doc["attachments"] = nlohmann::json::object();
    doc["slots"] = nlohmann::json::array();
    doc["skins"] = nlohmann::json::object();
    doc["animations"] = nlohmann::json::object();
    for (const std::string& skin : skins) doc["skins"][skin] = nlohmann::json::object();
    for (const TestAnimation& a : animations) {
        nlohmann::json events = nlohmann::json::array();
        for (const auto& [time, name] : a.events) events.push_back(nlohmann::json::object({{"time", time}, {"name", name}}));
        nlohmann::json animation = nlohmann::json::object();
        animation["duration"] = a.duration;
        animation["events"] = events;
        doc["animations"][a.name] = animation;
    }
    std::string error;
    auto data = Engine::SkeletonData::Parse(doc.dump(), "test skeleton", &error);
    EXPECT_TRUE(data) << error;
    return std::make_shared<Engine::SkeletonAnimator>(data);
}

class SiegeUnitsFixture : public BattleFixture {
protected:
    SiegeUnitsFixture() {
        auto creator = DefaultEntityCreator::FromPaths(world, SiegeUnitTemplates());
        manager->SetEntityCreator(creator);
        manager->SetPoolManager(std::make_shared<DefaultPoolManager>(creator));
        manager->SetAudioManager(audio);
        AudioHelper::MainCamera() = [] { return std::optional<Engine::Vec2>(Engine::Vec2{0.0f, 0.0f}); };
    }
    // The hook outlives the fixture, so without this the next test would still see this one's
    // camera.
    ~SiegeUnitsFixture() override { AudioHelper::MainCamera() = {}; }

    // Puts `count` pooled effects of class E to rest with a skeleton that plays `animation` for
    // `seconds`, so the next ones the battle takes end on their animation.
    template <typename E>
    void PrewarmEffects(std::string_view animation, float seconds, int count = 6) {
        // All the effects are taken before the first is given back. Returned one by one, the pool
        // could hand out the same object again, and fewer than `count` would be prepared.
        std::vector<E*> made;
        for (int i = 0; i < count; ++i) {
            E* effect = manager->PoolManager()->Create<E>();
            ASSERT_NE(effect, nullptr);
            ASSERT_NE(effect->AnimHelper(), nullptr);
            effect->AnimHelper()->SetAnimation(TestSkeleton({{std::string(animation), seconds, {}}}));
            made.push_back(effect);
        }
        for (E* effect : made) manager->PoolManager()->Destroy(*effect);
    }

    // The unit's prefab must have a child of this name that carries a collider, since the result
    // of Find is used directly.
    static Collider2D* FeetOf(Soldier* s) { return s->GetObject().Find("Feet")->GetComponent<Collider2D>(); }
    static Collider2D* BodyOf(Soldier* s) { return s->GetObject().Find("Body")->GetComponent<Collider2D>(); }

    std::shared_ptr<RecordingAudio> audio = std::make_shared<RecordingAudio>();
};

}  // namespace Tolvar::UnitTesting
