#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include <sqlite3.h>

#include "EngineTestDir.h"
#include "Engine/Log.h"
#include "Engine/Storage.h"

using namespace Engine;
using namespace std::string_literals;
using EngineTest::TempDir;

namespace {

// One step of the shared table: an operation on a key and the answer it must give, written as text
// ("true", "false", "none", a quoted value, a number) so that every operation fits one column.
enum class Op { Set, Get, Has, Delete, DeleteAll, GetOr, SetInt, GetInt, SetFloat, GetFloat };

struct Step {
    Op op;
    std::string key;
    std::string arg;
    std::string expected;
};

std::string Flag(bool value) { return value ? "true" : "false"; }

std::string Apply(IKeyValueStore& store, const Step& step) {
    switch (step.op) {
        case Op::Set: return Flag(store.SetString(step.key, step.arg));
        case Op::Get: {
            auto value = store.GetString(step.key);
            return value ? "'" + *value + "'" : "none";
        }
        case Op::Has: return Flag(store.HasKey(step.key));
        case Op::Delete: return Flag(store.DeleteKey(step.key));
        case Op::DeleteAll: store.DeleteAll(); return "";
        case Op::GetOr: return "'" + store.GetStringOr(step.key, step.arg) + "'";
        case Op::SetInt: return Flag(store.SetInt(step.key, std::stoi(step.arg)));
        case Op::GetInt: return std::to_string(store.GetInt(step.key, -1));
        case Op::SetFloat: return Flag(store.SetFloat(step.key, std::stof(step.arg)));
        case Op::GetFloat: {
            char text[64];
            std::snprintf(text, sizeof text, "%.9g", store.GetFloat(step.key, -1.0f));
            return text;
        }
    }
    return "?";
}

const std::vector<Step>& Table() {
    static const std::vector<Step> steps = {
        // An empty store answers none and refuses to delete.
        {Op::Get, "a", "", "none"},
        {Op::Has, "a", "", "false"},
        {Op::Delete, "a", "", "false"},
        {Op::GetOr, "a", "fallback", "'fallback'"},
        {Op::GetInt, "a", "", "-1"},
        {Op::GetFloat, "a", "", "-1"},
        // Set, read back, overwrite.
        {Op::Set, "a", "1", "true"},
        {Op::Get, "a", "", "'1'"},
        {Op::Has, "a", "", "true"},
        {Op::Set, "a", "2", "true"},
        {Op::Get, "a", "", "'2'"},
        {Op::GetInt, "a", "", "2"},
        // Keys are case-sensitive; the empty key and the empty value are ordinary.
        {Op::Has, "A", "", "false"},
        {Op::Set, "", "empty key", "true"},
        {Op::Get, "", "", "'empty key'"},
        {Op::Set, "empty", "", "true"},
        {Op::Has, "empty", "", "true"},
        {Op::Get, "empty", "", "''"},
        {Op::GetOr, "empty", "fallback", "''"},
        // JSON, non-ASCII text and an embedded NUL come back byte for byte.
        {Op::Set, "json", R"({"k":[1,2],"s":"a \"q\" ü ✓"})", "true"},
        {Op::Get, "json", "", R"('{"k":[1,2],"s":"a \"q\" ü ✓"}')"},
        {Op::Set, "nul", "a\0b"s, "true"},
        {Op::Get, "nul", "", "'a\0b'"s},
        // Numbers: round trips, and text that is not wholly a number gives the fallback.
        {Op::SetInt, "n", "-2147483648", "true"},
        {Op::GetInt, "n", "", "-2147483648"},
        {Op::Get, "n", "", "'-2147483648'"},
        {Op::GetInt, "json", "", "-1"},
        {Op::Set, "n", "12abc", "true"},
        {Op::GetInt, "n", "", "-1"},
        {Op::Set, "n", "99999999999", "true"},
        {Op::GetInt, "n", "", "-1"},
        {Op::SetFloat, "f", "0.1", "true"},
        {Op::GetFloat, "f", "", "0.100000001"},
        {Op::SetFloat, "f", "-3.5e-7", "true"},
        {Op::GetFloat, "f", "", "-3.49999993e-07"},  // the float nearest -3.5e-7, exactly
        {Op::Set, "f", "1.5x", "true"},
        {Op::GetFloat, "f", "", "-1"},
        // Deleting removes exactly one key, once.
        {Op::Delete, "a", "", "true"},
        {Op::Delete, "a", "", "false"},
        {Op::Get, "a", "", "none"},
        {Op::Has, "json", "", "true"},
        // Deleting everything, then the store works again.
        {Op::DeleteAll, "", "", ""},
        {Op::Has, "json", "", "false"},
        {Op::Has, "", "", "false"},
        {Op::Get, "empty", "", "none"},
        {Op::Delete, "nul", "", "false"},
        {Op::Set, "a", "again", "true"},
        {Op::Get, "a", "", "'again'"},
    };
    return steps;
}

enum class Backend { Memory, Sqlite, SqliteReopenedEveryStep };

std::string BackendName(const ::testing::TestParamInfo<Backend>& info) {
    switch (info.param) {
        case Backend::Memory: return "Memory";
        case Backend::Sqlite: return "Sqlite";
        case Backend::SqliteReopenedEveryStep: return "SqliteReopenedEveryStep";
    }
    return "Unknown";
}

struct StoreTable : ::testing::TestWithParam<Backend> {};

}  // namespace

// The same table of operations and answers holds for the memory store, the database store, and the
// database store closed and opened again on the same file before every step (so each step's effect
// is read back from the file).
TEST_P(StoreTable, AnswersTheSharedTable) {
    TempDir dir("store_table");
    const auto file = (dir / "prefs.db").string();
    std::unique_ptr<IKeyValueStore> store;
    if (GetParam() == Backend::Memory)
        store = std::make_unique<MemoryStore>();
    else
        store = std::make_unique<SqliteStore>(file);

    LogCapture log;
    for (size_t i = 0; i < Table().size(); ++i) {
        if (GetParam() == Backend::SqliteReopenedEveryStep) {
            store.reset();
            store = std::make_unique<SqliteStore>(file);
        }
        const auto& step = Table()[i];
        EXPECT_EQ(Apply(*store, step), step.expected) << "step " << i << " key '" << step.key << "'";
    }
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

INSTANTIATE_TEST_SUITE_P(Backends, StoreTable,
                         ::testing::Values(Backend::Memory, Backend::Sqlite, Backend::SqliteReopenedEveryStep),
                         BackendName);

// A set is committed when it returns: a process that sets values and then ends abruptly, without
// closing the database or running any destructor, leaves them for the next opener.
TEST(SqliteStoreTest, SetIsDurableWhenItReturnsEvenIfTheProcessThenDies) {
    TempDir dir("store_durable");
    const auto file = (dir / "prefs.db").string();
    {
        SqliteStore seed(file);
        ASSERT_TRUE(seed.SetString("kept", "old"));
        ASSERT_TRUE(seed.SetString("dropped", "x"));
    }

    pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        bool ok = false;
        try {
            auto* store = new SqliteStore(file);  // never closed
            ok = store->SetString("kept", "new") && store->SetInt("count", 7) && store->DeleteKey("dropped");
        } catch (...) {
        }
        std::_Exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << "the child could not write";

    SqliteStore reopened(file);
    EXPECT_EQ(reopened.GetString("kept"), "new");
    EXPECT_EQ(reopened.GetInt("count"), 7);
    EXPECT_FALSE(reopened.HasKey("dropped"));
    EXPECT_EQ(reopened.Path(), file);
}

// A path that cannot hold the database makes the constructor throw std::runtime_error naming the
// path, and what was there is left as it was: same entries in the folder, same bytes in the file.
TEST(SqliteStoreTest, UnopenablePathThrowsAndLeavesTheFileAlone) {
    struct Case {
        const char* name;
        // Prepares the folder and answers the path to open.
        std::filesystem::path (*prepare)(const std::filesystem::path& root);
    };
    const Case cases[] = {
        {"a directory",
         [](const std::filesystem::path& root) {
             std::filesystem::create_directories(root / "prefs.db" / "inner");
             return root / "prefs.db";
         }},
        {"a short text file",
         [](const std::filesystem::path& root) {
             EngineTest::WriteFile(root / "prefs.db", "not a database\n");
             return root / "prefs.db";
         }},
        {"a JSON file of several pages",
         [](const std::filesystem::path& root) {
             std::string json = "{\"values\":[";
             for (int i = 0; i < 2000; ++i) json += std::to_string(i) + ",";
             json += "0]}\n";
             EngineTest::WriteFile(root / "prefs.json", json);
             return root / "prefs.json";
         }},
        {"a file under a missing folder",
         [](const std::filesystem::path& root) { return root / "missing" / "prefs.db"; }},
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir("store_bad");
        const auto path = c.prepare(dir.Path());

        auto snapshot = [&] {
            std::vector<std::pair<std::string, std::string>> entries;
            for (auto& entry : std::filesystem::recursive_directory_iterator(dir.Path()))
                entries.emplace_back(entry.path().string(),
                                     entry.is_regular_file() ? EngineTest::ReadFile(entry.path()) : "<dir>");
            std::sort(entries.begin(), entries.end());
            return entries;
        };
        const auto before = snapshot();

        try {
            SqliteStore store(path.string());
            ADD_FAILURE() << "opened " << path;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(path.string()), std::string::npos) << e.what();
        } catch (...) {
            ADD_FAILURE() << "threw something other than std::runtime_error";
        }

        EXPECT_EQ(snapshot(), before);
    }
}

namespace {

// Runs SQL on the file through a connection of its own, as another program would.
void RunSql(const std::string& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << message;
}

}  // namespace

// A table "prefs" that another program made with other columns would fail every later save:
// opening refuses it with what was found, and leaves its rows alone.
TEST(SqliteStoreTest, APreferenceTableWithTheWrongColumnsIsRefusedWhenOpened) {
    struct Case {
        const char* table;
        const char* found;
    };
    const Case cases[] = {
        {"CREATE TABLE prefs (k TEXT PRIMARY KEY, v TEXT)", "(k TEXT, v TEXT)"},
        {"CREATE TABLE prefs (key TEXT, value TEXT)", "(key TEXT, value TEXT)"},
        {"CREATE TABLE prefs (key TEXT PRIMARY KEY, value INTEGER)", "(key TEXT, value INTEGER)"},
        {"CREATE TABLE prefs (key TEXT PRIMARY KEY, value TEXT, extra INTEGER NOT NULL)",
         "(key TEXT, value TEXT, extra INTEGER)"},
        {"CREATE TABLE prefs (value TEXT, key TEXT PRIMARY KEY)", "(value TEXT, key TEXT)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        TempDir dir("store_schema");
        const auto file = (dir / "prefs.db").string();
        RunSql(file, std::string(c.table) + "; INSERT INTO prefs VALUES ('a', 'b'" +
                         (std::string(c.table).find("extra") != std::string::npos ? ", 1" : "") + ")");
        try {
            SqliteStore store(file);
            ADD_FAILURE() << "opened";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.found), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(file), std::string::npos) << e.what();
        }
        RunSql(file, "SELECT count(*) FROM prefs");
    }
}

TEST(SqliteStoreTest, TheTableThisStoreMakesOpensAgain) {
    TempDir dir("store_schema_ok");
    const auto file = (dir / "prefs.db").string();
    RunSql(file, "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL);"
                 "INSERT INTO prefs VALUES ('store_manager', '{\"balances\":{\"gold\":5}}')");
    SqliteStore store(file);
    EXPECT_EQ(store.GetString("store_manager"), "{\"balances\":{\"gold\":5}}");
    EXPECT_EQ(store.LastError(), "");
}

// A table changed under an open store: every failure says why, in the log and in LastError().
TEST(SqliteStoreTest, EveryStorageErrorCarriesSqlitesMessage) {
    TempDir dir("store_errors");
    const auto file = (dir / "prefs.db").string();
    SqliteStore store(file);
    ASSERT_TRUE(store.SetString("kept", "1"));
    RunSql(file, "DROP TABLE prefs; CREATE TABLE prefs (a TEXT, b TEXT)");

    struct Case {
        const char* name;
        std::function<bool()> fails;
        const char* what;
    };
    const Case cases[] = {
        {"set", [&] { return !store.SetString("kept", "2"); }, "cannot save key kept: "},
        {"get", [&] { return !store.GetString("kept").has_value(); }, "cannot read key kept: "},
        {"delete", [&] { return !store.DeleteKey("kept"); }, "cannot delete key kept: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        EXPECT_TRUE(c.fails());
        EXPECT_NE(store.LastError().find(c.what), std::string::npos) << store.LastError();
        // SQLite's own words: "no such column: value", "table prefs has no column named key".
        EXPECT_NE(store.LastError().find("column"), std::string::npos) << store.LastError();
        EXPECT_TRUE(log.Contains(LogLevel::Error, store.LastError()));
    }
}
