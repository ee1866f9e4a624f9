#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "Engine/Host.h"
#include "Engine/Log.h"
#include "Runtime/Core/DataManager.h"

using namespace Ovra;

namespace {

struct Settings {
    bool music_enabled = true;
    bool sound_enabled = true;
    float music_volume = 1.0f;
    float sound_volume = 1.0f;
    int added_later = 4;
    OVRA_JSON_FIELDS(Settings, music_enabled, sound_enabled, music_volume, sound_volume, added_later)
};

struct DataManagerTest : ::testing::Test {
    std::shared_ptr<Engine::MemoryStore> store = std::make_shared<Engine::MemoryStore>();
    DefaultDataManager manager{store};
    DataManagerTest() { EXPECT_TRUE(manager.Initialize().Result()); }
};

}  // namespace

TEST_F(DataManagerTest, AbsentOrEmptyKeyGivesTheCallersDefault) {
    Settings defaults;
    defaults.music_volume = 0.3f;
    EXPECT_EQ(manager.Get("ovra_audio", defaults).music_volume, 0.3f);
    store->SetString("ovra_audio", "");
    EXPECT_EQ(manager.Get("ovra_audio", defaults).music_volume, 0.3f);
}

TEST_F(DataManagerTest, SetWritesCompactJsonAndGetReadsItBack) {
    Settings s;
    s.music_enabled = false;
    s.sound_volume = 0.1f;
    manager.Set("ovra_audio", s);
    EXPECT_EQ(store->GetString("ovra_audio"),
              R"({"music_enabled":false,"sound_enabled":true,"music_volume":1.0,"sound_volume":0.1,"added_later":4})");
    auto back = manager.Get("ovra_audio", Settings{});
    EXPECT_FALSE(back.music_enabled);
    EXPECT_EQ(back.sound_volume, 0.1f);
}

TEST_F(DataManagerTest, AFieldNewerThanTheStoredTextReadsWithItsDefault) {
    store->SetString("ovra_audio", R"({"music_enabled":false,"extra":1})");
    Settings defaults;
    defaults.added_later = 99;  // the caller's default is not used for a stored record
    auto s = manager.Get("ovra_audio", defaults);
    EXPECT_FALSE(s.music_enabled);
    EXPECT_EQ(s.added_later, 4);
}

TEST_F(DataManagerTest, UnreadableTextIsLoggedKeptAndReadAsTheDefault) {
    struct Case {
        const char* text;
    };
    for (auto [text] : {Case{"{broken"}, Case{R"({"music_volume":"loud"})"}, Case{"[1,2,3]"}, Case{"42"}}) {
        Engine::LogCapture capture;
        store->SetString("ovra_audio", text);
        store->DeleteKey(IDataManager::BackupKey("ovra_audio"));
        Settings defaults;
        defaults.music_volume = 0.25f;
        auto s = manager.Get("ovra_audio", defaults);
        EXPECT_EQ(s.music_volume, 0.25f) << text;
        EXPECT_EQ(capture.Count(Engine::LogLevel::Error), 1u) << text;
        EXPECT_TRUE(capture.Contains("ovra_audio")) << text;
        // Nothing is lost: the bad text stays where it was and is copied aside.
        EXPECT_EQ(store->GetString("ovra_audio"), text);
        EXPECT_EQ(store->GetString("ovra_audio.unreadable"), text);
    }
}

TEST_F(DataManagerTest, StoredNullReadsAsNone) {
    store->SetString("k", "null");
    Settings defaults;
    defaults.added_later = 8;
    EXPECT_EQ(manager.Get("k", defaults).added_later, 8);
    EXPECT_FALSE(manager.Get("k", std::optional<Settings>(Settings{})).has_value());
}

TEST_F(DataManagerTest, PlainValuesAndTablesPersistToo) {
    manager.Set("fetch", 17);
    EXPECT_EQ(store->GetString("fetch"), "17");
    EXPECT_EQ(manager.Get("fetch", 0), 17);
    std::map<std::string, int> table{{"gold", 3}};
    manager.Set("t", table);
    EXPECT_EQ((manager.Get("t", std::map<std::string, int>{})), table);
}

TEST(DefaultDataManager, UsesTheHostsStorageWhenGivenNone) {
    auto store = std::make_shared<Engine::MemoryStore>();
    Engine::Host host{Engine::HostOptions{.storage = store}};
    DefaultDataManager manager;
    manager.Initialize();
    manager.Set("level_data", Settings{});
    EXPECT_TRUE(store->HasKey("level_data"));
}
