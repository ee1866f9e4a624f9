// Hostile skeleton files: refused with the source and the field named, never a crash or a
// hang; and a file that fails is read and logged once, not once per unit that uses it.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "Engine/Log.h"
#include "Engine/Resources.h"
#include "Engine/Skeleton/SkeletonData.h"
#include "tests/Engine/EngineTestDir.h"

namespace Engine {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// The cases below change or add one member of this file, reached by its JSON pointer: /bones/1 is
// hip, and /attachments/line/points/1 is the end of the stroke.
Json Valid() {
    return Json::parse(R"({
      "colours": {"ink": "#1d1d24"},
      "bones": [{"name": "root"}, {"name": "hip", "parent": "root", "y": 0.9}],
      "attachments": {
        "line": {"type": "stroke", "points": [[0, 0], [0, 1]], "colour": "ink"},
        "flag": {"type": "polygon", "points": [[0, 0], [1, 0], [0, 1]], "colour": "ink"}
      },
      "slots": [{"name": "body", "bone": "hip", "attachment": "line"}],
      "animations": {"walk": {"duration": 0.6, "bones": {"hip": {"rotate": [[0, 0], [0.6, 10]]}}}}
    })");
}

// The member at the pointer written as raw text, for what a JSON value cannot hold (1e400).
std::string WithRaw(const char* pointer, const std::string& raw) {
    Json json = Valid();
    // A pointer to a member that is not there yet, such as /notes, adds it.
    json[Json::json_pointer(pointer)] = "@raw@";
    std::string text = json.dump();
    // The marker is dumped as a text, so its quotes must go too: 5 characters and 2 quotes make
    // the 7 replaced, which leaves raw as a bare value.
    return text.replace(text.find("\"@raw@\""), 7, raw);
}

std::string WithValue(const char* pointer, Json value) {
    Json json = Valid();
    json[Json::json_pointer(pointer)] = std::move(value);
    return json.dump();
}

TEST(SkeletonHostileTest, HostileFilesAreRefusedNamingTheField) {
    Json manyKeys = Json::object();
    for (int i = 0; i < 2000; ++i) manyKeys["k" + std::to_string(i)] = i;
    // Large numbers fail at two stages. 1e400 does not fit a double, so the JSON parser refuses
    // the whole text and no field can be named; 1e300 is a valid double but far above the largest
    // float, about 3.4e38, so the field that needs a float is named. For slots[0].attachment a
    // number is simply the wrong type. notes is no skeleton field, yet its depth and size still
    // count against the limits.
    const std::vector<std::pair<std::string, std::string>> cases{
        {WithRaw("/bones/1/y", "1e400"), "(file): is not valid JSON"},
        {WithValue("/bones/1/y", 1e300), "bones[1].y: must be a finite number"},
        // Beyond float but within double: no float to become.
        {WithValue("/attachments/line/points/1", Json::array({0, 1e300})), "attachments.line.points[1]: must be finite numbers"},
        {WithValue("/animations/walk/bones/hip/rotate/1", Json::array({0.6, -1e300})),
         "animations.walk.bones.hip.rotate[1]: must hold numbers"},
        {WithRaw("/notes", std::string(100000, '[') + std::string(100000, ']')), "(file): is nested more than 64 deep"},
        {WithValue("/notes", manyKeys), "(file): has an object of more than 1024 members"},
        {WithValue("/notes", Json(std::vector<int>(5000, 1))), "(file): has a list of more than 4096 entries"},
        {WithValue("/slots/0/attachment", 1e300), "slots[0].attachment: must be a text or null"},
    };
    for (const auto& [text, expected] : cases) {
        std::string error;
        EXPECT_FALSE(SkeletonData::Parse(text, "Skeletons/Test.json", &error)) << expected;
        // The whole message must match, so new wording in the parser has to be carried over to the
        // cases.
        EXPECT_EQ(error, "Skeletons/Test.json: " + expected);
    }
}

TEST(SkeletonHostileTest, LimitsLeaveRoomForWhatWeAuthor) {
    Json json = Valid();
    // Both limits are inclusive: exactly 4096 entries here and 1024 members below must pass.
    json["notes"] = Json(std::vector<int>(4096, 1));
    Json keys = Json::object();
    for (int i = 0; i < 1024; ++i) keys["k" + std::to_string(i)] = i;
    json["more"] = keys;
    std::string error;
    EXPECT_TRUE(SkeletonData::Parse(json.dump(), "Skeletons/Test.json", &error)) << error;
}

class SkeletonFailureMemoryTest : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directories(root / "Skeletons"); }
    void Write(const std::string& text) { EngineTest::WriteFile(root / "Skeletons" / "Unit.json", text); }
    EngineTest::TempDir dir{"skeleton_failure"};
    const fs::path& root = dir.Path();
};

TEST_F(SkeletonFailureMemoryTest, ABadFileIsReadAndLoggedOnceUntilItChanges) {
    Write(WithRaw("/bones/1/y", "1e400"));
    Resources resources(root);
    LogCapture log;
    // Each pass stands for one unit asking for the same skeleton. The failure is remembered
    // between calls, so the four later ones add no log line.
    for (int unit = 0; unit < 5; ++unit) EXPECT_FALSE(LoadSkeleton(resources, "Unit"));
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Skeletons/Unit.json: (file): is not valid JSON"));

    // Mended (another size): read again.
    Write(Valid().dump(2));
    EXPECT_TRUE(LoadSkeleton(resources, "Unit"));
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
}

TEST_F(SkeletonFailureMemoryTest, AMissingFileIsLoggedOnceUntilItAppears) {
    Resources resources(root);
    LogCapture log;
    for (int unit = 0; unit < 5; ++unit) EXPECT_FALSE(LoadSkeleton(resources, "Unit"));
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    // The remembered absence must not hide the file once it exists, and removing it later counts
    // as a new failure, hence the second error.
    Write(Valid().dump());
    EXPECT_TRUE(LoadSkeleton(resources, "Unit"));
    fs::remove(root / "Skeletons" / "Unit.json");
    EXPECT_FALSE(LoadSkeleton(resources, "Unit"));
    EXPECT_EQ(log.Count(LogLevel::Error), 2u);
}

TEST_F(SkeletonFailureMemoryTest, AnOversizedFileIsRefusedUnread) {
    // 1 << 20 is 1048576 bytes, and the padding alone is one more. Spaces after the closing brace
    // are valid JSON, so only the size can be the reason for the refusal.
    Write(Valid().dump() + std::string((1u << 20) + 1, ' '));
    Resources resources(root);
    LogCapture log;
    EXPECT_FALSE(LoadSkeleton(resources, "Unit"));
    EXPECT_FALSE(LoadSkeleton(resources, "Unit"));
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "above the limit of 1048576; not read"));
}

}  // namespace
}  // namespace Engine
