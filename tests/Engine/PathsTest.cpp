/*
 * Checks which folder is chosen for game data and how folders are created on disk. The first test
 * swaps XDG_DATA_HOME and HOME through a scoped guard, one pair of values per case, and compares
 * the folder that comes back. The second walks an ordered list of paths inside a temporary folder,
 * where later cases depend on what earlier ones left there.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "EngineTestDir.h"
#include "Engine/Paths.h"

using namespace Engine;
using EngineTest::TempDir;

namespace {

// Sets or clears an environment variable for the test's length and restores the old value after.
class EnvVar {
public:
    EnvVar(const char* name, std::optional<std::string> value) : _name(name) {
        // The old text is copied before Apply runs, because setenv may invalidate the pointer
        // getenv returned. A variable that was unset leaves _old empty, so the destructor removes
        // it again instead of setting it to an empty string.
        if (const char* old = std::getenv(name)) _old = old;
        Apply(value);
    }
    ~EnvVar() { Apply(_old); }
    EnvVar(const EnvVar&) = delete;
    EnvVar& operator=(const EnvVar&) = delete;

private:
    void Apply(const std::optional<std::string>& value) {
        if (value)
            ::setenv(_name, value->c_str(), 1);
        else
            ::unsetenv(_name);
    }
    // Just the pointer is kept, so the name must outlive the guard; the string literals used here
    // do.
    const char* _name;
    std::optional<std::string> _old;
};

}  // namespace

TEST(PathsTest, DataDirectoryFollowsXdgDataHomeElseHome) {
    const std::optional<std::string> none;
    struct Case {
        const char* name;
        std::optional<std::string> xdg;
        std::optional<std::string> home;
        std::filesystem::path expected;  // empty: under the current folder
    };
    const Case cases[] = {
        {"XDG_DATA_HOME set", "/srv/xdg data", "/home/player", "/srv/xdg data/tolvar"},
        {"XDG_DATA_HOME with a trailing slash", "/srv/xdg/", "/home/player", "/srv/xdg/tolvar"},
        {"XDG_DATA_HOME empty", "", "/home/player", "/home/player/.local/share/tolvar"},
        {"XDG_DATA_HOME unset", none, "/home/player", "/home/player/.local/share/tolvar"},
        // Relative values are not valid base directories and are ignored.
        {"XDG_DATA_HOME relative", "relative/data", "/home/player", "/home/player/.local/share/tolvar"},
        {"neither set", none, none, ""},
        {"HOME empty", none, "", ""},
    };
    auto read = [](const char* name) {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    };
    const auto xdgBefore = read("XDG_DATA_HOME");
    const auto homeBefore = read("HOME");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both guards live for one pass of the loop and are undone before the next case, so no
        // case sees the values of another.
        EnvVar xdg("XDG_DATA_HOME", c.xdg);
        EnvVar home("HOME", c.home);
        auto expected = c.expected.empty() ? std::filesystem::current_path() / "tolvar-data" : c.expected;
        EXPECT_EQ(DefaultDataDirectory().lexically_normal(), expected.lexically_normal());
    }
    // The environment is the test process's own again.
    EXPECT_EQ(read("XDG_DATA_HOME"), xdgBefore);
    EXPECT_EQ(read("HOME"), homeBefore);
}

TEST(PathsTest, EnsureDirectoryCreatesNestedFoldersAndRefusesAPathUnderAFile) {
    TempDir dir("paths");
    EngineTest::WriteFile(dir / "file", "keep me");

    struct Case {
        const char* name;
        std::filesystem::path path;
        bool expected;
    };
    // Order matters: the second case repeats the first path to find it already made, and the third
    // needs the folder "a" to exist.
    const Case cases[] = {
        {"nested, none existing", dir / "a" / "b" / "c", true},
        {"already there", dir / "a" / "b" / "c", true},
        {"beside an existing one", dir / "a" / "d", true},
        {"under a regular file", dir / "file" / "sub", false},
        {"deep under a regular file", dir / "file" / "sub" / "deeper", false},
        {"the regular file itself", dir / "file", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EnsureDirectory(c.path), c.expected);
        EXPECT_EQ(std::filesystem::is_directory(c.path), c.expected);
    }
    // The three refused calls must not have replaced or emptied the file that stood in their way.
    EXPECT_TRUE(std::filesystem::is_regular_file(dir / "file"));
    EXPECT_EQ(EngineTest::ReadFile(dir / "file"), "keep me");
}
