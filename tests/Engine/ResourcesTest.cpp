#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "EngineTestDir.h"
#include "Engine/Log.h"
#include "Engine/Resources.h"

using namespace Engine;
using EngineTest::TempDir;

namespace {

struct ResourcesTest : ::testing::Test {
    TempDir dir{"resources"};
    std::filesystem::path root = dir / "Assets";
    Resources resources{root};

    void SetUp() override {
        EngineTest::WriteFile(root / "Configs" / "both.txt", "text wins");
        EngineTest::WriteFile(root / "Configs" / "both.json", "{\"json\":true}");
        EngineTest::WriteFile(root / "Configs" / "only_json.json", "{\"only\":1}");
        EngineTest::WriteFile(root / "Configs" / "bare", "no extension");
        EngineTest::WriteFile(root / "Configs" / "Deep" / "nested.txt", "nested");
        EngineTest::WriteFile(root / "Configs" / "image.png", "not text");
        std::filesystem::create_directories(root / "Configs" / "folder.txt");
        // Beside the assets folder, where no resource path may reach.
        EngineTest::WriteFile(dir / "secret.txt", "outside");
        EngineTest::WriteFile(dir / "Other" / "secret.json", "outside");
    }
};

}  // namespace

TEST_F(ResourcesTest, TextResourceByPathWithoutExtensionOrNone) {
    struct Case {
        std::string path;
        std::optional<std::string> text;
    };
    const Case cases[] = {
        {"Configs/both", "text wins"},  // .txt before .json
        {"Configs/only_json", "{\"only\":1}"},
        {"Configs/bare", "no extension"},
        {"Configs/Deep/nested", "nested"},
        {"Configs/only_json.json", "{\"only\":1}"},  // the bare name, when it is the file's whole name
        // Missing resources answer none.
        {"Configs/missing", std::nullopt},
        {"Configs/image", std::nullopt},   // not a text extension
        {"Configs/folder", std::nullopt},  // a folder, not a file
        {"Configs", std::nullopt},
        {"", std::nullopt},
        {"configs/both", std::nullopt},  // case matters
        // Nothing outside the assets folder is reachable.
        {"../secret", std::nullopt},
        {"Configs/../../secret", std::nullopt},
        {"../Other/secret", std::nullopt},
        {"Configs/../../Assets/Configs/both", std::nullopt},
        {(dir / "secret").string(), std::nullopt},  // absolute
    };
    LogCapture log;
    for (const auto& c : cases) {
        SCOPED_TRACE("'" + c.path + "'");
        std::optional<std::string> text;
        EXPECT_NO_THROW(text = resources.LoadText(c.path));
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(resources.Find(c.path, {".txt", ".json", ""}).has_value(), c.text.has_value());
    }
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);

    // Find answers the file itself, trying the extensions in the order given.
    EXPECT_EQ(resources.Find("Configs/both", {".json", ".txt"}), root / "Configs" / "both.json");
    EXPECT_EQ(resources.Find("Configs/image", {".png"}), root / "Configs" / "image.png");
    EXPECT_EQ(resources.Find("Configs/image", {}), std::nullopt);
}

TEST_F(ResourcesTest, ListNamesResourcesUnderAFolderAndNeverOutside) {
    EXPECT_EQ(resources.List("Configs", ".txt"), (std::vector<std::string>{"Configs/Deep/nested", "Configs/both"}));
    EXPECT_EQ(resources.List("Configs", ".json"),
              (std::vector<std::string>{"Configs/both", "Configs/only_json"}));
    EXPECT_TRUE(resources.List("Missing", "").empty());
    EXPECT_TRUE(resources.List("..", "").empty());
    EXPECT_TRUE(resources.List("Configs/../..", ".txt").empty());
    EXPECT_TRUE(resources.List(dir.Path().string(), ".txt").empty());
}

// The build's own assets: the start-up's text resources are found by path without extension, and
// the repository's files next to the assets folder stay out of reach.
TEST(ResourcesBuildAssetsTest, StartupResourcesFoundAndTheRepositoryOutOfReach) {
    Resources resources(TOLVAR_TEST_ASSETS);
    ASSERT_TRUE(std::filesystem::is_regular_file(resources.Root() / ".." / "CMakeLists.txt"));
    for (const char* path : {"Configs/ads_config_android", "Configs/level_config_999", "Configs/analytics_config"}) {
        SCOPED_TRACE(path);
        auto text = resources.LoadText(path);
        ASSERT_TRUE(text.has_value());
        EXPECT_EQ(text->front(), '{');
    }
    EXPECT_EQ(resources.LoadText("Configs/no_such_config"), std::nullopt);
    EXPECT_EQ(resources.LoadText("../CMakeLists"), std::nullopt);
    EXPECT_EQ(resources.Find("../CMakeLists", {".txt"}), std::nullopt);
    EXPECT_EQ(resources.LoadText("Configs/../../CMakeLists"), std::nullopt);
}
