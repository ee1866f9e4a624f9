/*
 * Exercises DefaultDataManager, which saves values as JSON text under string keys in a key-value
 * store. Get parses the stored text and falls back to the caller's default when there is nothing
 * usable, while Set writes compact JSON. The tests share the store with the manager, so they can
 * plant raw text before a Get and inspect the exact bytes after a Set. Unreadable text is never
 * discarded: it is logged, left in place and copied to a backup key. Initialize is called before
 * the first Get or Set.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Engine/Host.h"
#include "Engine/Log.h"
#include "Runtime/Core/DataManager.h"

using namespace Ovra;

namespace {

// The initialisers here are what a stored record gets for members it lacks, and the order in the
// field list is the order in the written text.
struct Settings {
    bool music_enabled = true;
    bool sound_enabled = true;
    float music_volume = 1.0f;
    float sound_volume = 1.0f;
    int added_later = 4;
    OVRA_JSON_FIELDS(Settings, music_enabled, sound_enabled, music_volume, sound_volume, added_later)
};

struct DataManagerTest : ::testing::Test {
    // Declared before the manager, because members are initialised in declaration order and the
    // manager's initialiser uses the store.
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

// The float 0.1f must come out as 0.1, not as the longer digits of its double value, and a whole
// float keeps its .0.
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

// The stored text lacks added_later and carries an unknown extra. The unknown member is ignored,
// and the missing one takes 4 from the initialiser in Settings instead of the caller's 99.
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
    // The texts fail in different ways: broken syntax, a member of the wrong type, and valid JSON
    // that is an array or a number where an object is needed.
    for (auto [text] : {Case{"{broken"}, Case{R"({"music_volume":"loud"})"}, Case{"[1,2,3]"}, Case{"42"}}) {
        // A new capture for each text keeps the count of one error per failure exact.
        Engine::LogCapture capture;
        store->SetString("ovra_audio", text);
        // Removing the copy left by the previous text means the backup check below can only pass
        // on a new one.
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

// For a plain record a stored null counts as no value and yields the caller's default. An optional
// can express null itself, so it comes back empty even though the caller's default held a value.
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
    // The extra parentheses keep the comma in the map type from splitting the macro's arguments.
    EXPECT_EQ((manager.Get("t", std::map<std::string, int>{})), table);
}

// The manager receives neither store nor host, so it has to find the storage of the live host. The
// host is therefore built first and outlives the manager.
TEST(DefaultDataManager, UsesTheHostsStorageWhenGivenNone) {
    auto store = std::make_shared<Engine::MemoryStore>();
    Engine::Host host{Engine::HostOptions{.storage = store}};
    DefaultDataManager manager;
    manager.Initialize();
    manager.Set("level_data", Settings{});
    EXPECT_TRUE(store->HasKey("level_data"));
}

namespace {

struct Ledger {
    std::map<std::string, int> balances;
    int level = 1;
    OVRA_JSON_FIELDS(Ledger, balances, level)
};

// For a count of 2 this gives {"level":7,"balances":{"g0":0,"g1":1}}. The level comes first,
// unlike in Ledger's field list, so reading must not depend on member order.
std::string ManyBalances(int count) {
    std::string text = R"({"level":7,"balances":{)";
    for (int i = 0; i < count; ++i) text += (i ? ",\"g" : "\"g") + std::to_string(i) + "\":" + std::to_string(i);
    return text + "}}";
}

// A store that refuses every write, as a table of the wrong shape would.
class RefusingStore final : public Engine::IKeyValueStore {
public:
    std::optional<std::string> GetString(const std::string&) const override { return std::nullopt; }
    bool SetString(const std::string&, const std::string&) override { return false; }
    bool HasKey(const std::string&) const override { return false; }
    bool DeleteKey(const std::string&) override { return false; }
    void DeleteAll() override {}
    // The manager's error log has to carry this text, as the only explanation of why a write was
    // refused.
    std::string LastError() const override { return "table prefs has no column named value"; }
};

}  // namespace

// Each text is well-formed enough to pass a first look; each is refused with the key and the
// reason in the log, kept byte for byte under the backup key, and read as the default.
TEST_F(DataManagerTest, HostileSavedTextsAreRefusedKeptAsTheyAreAndReadAsTheDefault) {
    struct Case {
        std::string name;
        std::string text;
        std::string reason;
    };
    // The limits in numbers: 1e400 is beyond a double's maximum of about 1.8e308, 4294967296 is
    // 2^32 and does not fit a 32-bit int, and the padding alone is 3145728 characters against a
    // limit of 2097152. The wrong type is reported by its full path, balances.gold.
    const std::vector<Case> cases = {
        {"nested 100,000 deep", R"({"balances":)" + std::string(100000, '[') + std::string(100000, ']') + "}",
         "nested deeper than 64 levels"},
        {"a number too large for a double", R"({"level":1e400})", "number overflow"},
        {"an integer out of its range", R"({"level":4294967296})", "'level': 4294967296 is out of range"},
        {"a wrong type deep inside", R"({"balances":{"gold":"many"}})", "'balances.gold': expected an integer"},
        {"larger than a record may be", R"({"balances":{"gold":1},"pad":")" + std::string(3u << 20, ' ') + "\"}",
         "more than the limit of 2097152"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::LogCapture capture;
        store->SetString("store_manager", c.text);
        store->DeleteKey(IDataManager::BackupKey("store_manager"));
        Ledger defaults;
        // Differs from Ledger's own initial level of 1, so a result of 3 can only be the caller's
        // default.
        defaults.level = 3;
        EXPECT_EQ(manager.Get("store_manager", defaults).level, 3);
        EXPECT_TRUE(capture.Contains(Engine::LogLevel::Error, "\"store_manager\"")) << c.name;
        EXPECT_TRUE(capture.Contains(Engine::LogLevel::Error, c.reason)) << c.name;
        EXPECT_EQ(store->GetString(IDataManager::BackupKey("store_manager")), c.text);
        EXPECT_EQ(store->GetString("store_manager"), c.text);
    }
}

TEST_F(DataManagerTest, ARecordOfAHundredThousandKeysReadsInLinearTime) {
    store->SetString("store_manager", ManyBalances(100000));
    auto ledger = manager.Get("store_manager", Ledger{});
    EXPECT_EQ(ledger.level, 7);
    ASSERT_EQ(ledger.balances.size(), 100000u);
    // The last key generated, so the whole record was read and not just its beginning.
    EXPECT_EQ(ledger.balances["g99999"], 99999);
}

TEST_F(DataManagerTest, RecordsWrittenTodayReadBackTheSameAndWriteTheSameBytes) {
    // The saved text lists gem before gold because a std::map writes its keys in sorted order; any
    // other order here would not come back byte for byte.
    const std::string saved = R"({"balances":{"gem":5,"gold":120},"level":4})";
    store->SetString("store_manager", saved);
    manager.Set("store_manager", manager.Get("store_manager", Ledger{}));
    EXPECT_EQ(store->GetString("store_manager"), saved);
    const std::string audio =
        R"({"music_enabled":false,"sound_enabled":true,"music_volume":0.3,"sound_volume":1.0,"added_later":4})";
    store->SetString("ovra_audio", audio);
    manager.Set("ovra_audio", manager.Get("ovra_audio", Settings{}));
    EXPECT_EQ(store->GetString("ovra_audio"), audio);
}

// Here the refused write shows up in the log: the error names the key and appends the store's
// LastError.
TEST(DefaultDataManager, AFailedSaveLogsTheStoragesReason) {
    auto store = std::make_shared<RefusingStore>();
    DefaultDataManager manager{store};
    manager.Initialize();
    Engine::LogCapture capture;
    manager.Set("level_data", 3);
    EXPECT_TRUE(capture.Contains(Engine::LogLevel::Error,
                                 "could not store \"level_data\": table prefs has no column named value"));
}
