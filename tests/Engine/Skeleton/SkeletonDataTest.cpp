/*
 * Checks SkeletonData::Parse on one small valid skeleton, then on copies that each carry one
 * mistake, and LoadSkeleton on the sample assets. A good text gives data in which names have been
 * turned into list indices; a bad one gives nothing and an error made of the source name, the path
 * of the field and the complaint. LoadSkeleton takes a bare name, looks under Skeletons and
 * reports failures to the log instead of through a string.
 */
#include "Engine/Skeleton/SkeletonData.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <string>

#include "Engine/Log.h"
#include "Engine/Resources.h"

using namespace Engine;
using Json = nlohmann::ordered_json;

namespace {

// The tests lean on the order here. ordered_json keeps members as written, so line and dot become
// attachments 0 and 1, and accent becomes colour role 1; sorted by name, dot would come first. The
// two events stand out of time order, and slot mark has no attachment until skin Foe gives it one.
Json Valid() {
    return Json::parse(R"({
      "colours": {"ink": "#1d1d24", "accent": "#2e6bd6"},
      "bones": [{"name": "root"}, {"name": "hip", "parent": "root", "y": 0.9}],
      "attachments": {
        "line": {"type": "stroke", "points": [[0, 0], [0, 1]], "colour": "ink"},
        "dot": {"type": "circle", "radius": 0.2, "colour": "#ff0000"},
        "flag": {"type": "polygon", "points": [[0, 0], [1, 0], [0, 1]], "colour": "accent"}
      },
      "slots": [{"name": "body", "bone": "hip", "attachment": "line"}, {"name": "mark", "bone": "hip"}],
      "skins": {"Foe": {"colours": {"accent": "#c8372d"}, "attachments": {"mark": "dot"}}},
      "animations": {"walk": {"duration": 0.6,
        "bones": {"hip": {"rotate": [[0, 0], [0.6, 10]]}},
        "events": [{"time": 0.4, "name": "b"}, {"time": 0.2, "name": "a"}]}}
    })");
}

}  // namespace

TEST(SkeletonDataTest, ParsesAValidFile) {
    // Filled beforehand, so that the check below proves a successful parse clears the old text.
    std::string error = "x";
    auto data = SkeletonData::Parse(Valid().dump(), "Skeletons/Test.json", &error);
    ASSERT_TRUE(data) << error;
    EXPECT_TRUE(error.empty());
    EXPECT_EQ(data->Bones().size(), 2u);
    EXPECT_EQ(data->Bones()[1].parent, 0);
    EXPECT_FLOAT_EQ(data->Bones()[1].position.y, 0.9f);
    // -1 means no index: mark names no attachment, and further down dot has a literal colour and
    // so no role.
    EXPECT_EQ(data->Slots()[1].attachment, -1);
    EXPECT_FLOAT_EQ(data->Attachments()[0].width, 0.08f) << "the ink stroke by default";
    EXPECT_EQ(data->Attachments()[1].role, -1);
    EXPECT_FLOAT_EQ(data->Attachments()[1].literal.r, 1.0f);
    // The file names one skin, yet two are expected: default comes first at index 0, which moves
    // Foe to 1.
    ASSERT_EQ(data->Skins().size(), 2u);
    EXPECT_EQ(data->Skins()[0].name, "default");
    EXPECT_EQ(data->FindSkin("Foe"), 1);
    // Indexed by slot and holding attachment indices: mark is slot 1 and dot is attachment 1.
    EXPECT_EQ(data->Skins()[1].slotAttachments[1], 1);
    // Foe replaces accent with #c8372d, whose red is 200 / 255, about 0.784.
    EXPECT_NEAR(data->Skins()[1].colours[1].r, 0xc8 / 255.0f, 1e-6f);
    const SkeletonAnimation* walk = data->FindAnimation("walk");
    ASSERT_TRUE(walk);
    ASSERT_EQ(walk->events.size(), 2u);
    EXPECT_EQ(walk->events[0].name, "a") << "events are put in time order";
    EXPECT_EQ(data->FindAnimation("run"), nullptr);
}

TEST(SkeletonDataTest, ErrorsNameTheFileAndTheField) {
    struct Row {
        std::function<void(Json&)> edit;
        // Looked for anywhere in the message, so a row can leave off the wording that follows.
        std::string expected;
    };
    // Each row breaks one thing, so the reported field can only be that one. Indices in the paths
    // count in file order: the event moved to time 2 is events[0] and the one without a name is
    // events[1], although by time they would stand the other way round. Key times must fit the
    // duration of 0.6, so 0.7 falls outside, while 0.5 followed by 0.1 stays inside and fails for
    // going back.
    const Row table[] = {
        {[](Json& j) { j.erase("colours"); }, "colours: missing"},
        {[](Json& j) { j["colours"]["ink"] = "black"; }, "colours.ink: must be a colour"},
        {[](Json& j) { j["bones"] = Json::array(); }, "bones: must be a list of at least one bone"},
        {[](Json& j) { j["bones"][1]["parent"] = "nope"; }, "bones[1].parent: unknown bone \"nope\""},
        {[](Json& j) { j["bones"][1].erase("parent"); }, "bones[1].parent: missing"},
        {[](Json& j) { j["bones"][1]["name"] = "root"; }, "bones[1].name: bone \"root\" is repeated"},
        {[](Json& j) { j["bones"][1]["x"] = "left"; }, "bones[1].x: must be a number"},
        {[](Json& j) { j["attachments"]["line"]["type"] = "spline"; }, "attachments.line.type: must be"},
        {[](Json& j) { j["attachments"]["line"]["points"] = Json::parse("[[0, 0]]"); },
         "attachments.line.points: needs at least 2 points"},
        {[](Json& j) { j["attachments"]["flag"]["points"][1] = Json::parse("[1]"); },
         "attachments.flag.points[1]: must be [x, y]"},
        {[](Json& j) { j["attachments"]["line"]["colour"] = "gold"; },
         "attachments.line.colour: unknown colour role \"gold\""},
        {[](Json& j) { j["attachments"]["dot"].erase("radius"); }, "attachments.dot.radius: missing"},
        {[](Json& j) { j["attachments"]["dot"]["radius"] = 0; }, "attachments.dot.radius: must be positive"},
        {[](Json& j) { j["attachments"]["line"]["width"] = -1; }, "attachments.line.width: must be positive"},
        {[](Json& j) { j["slots"][0]["bone"] = "arm"; }, "slots[0].bone: unknown bone \"arm\""},
        {[](Json& j) { j["slots"][0]["attachment"] = "nope"; }, "slots[0].attachment: unknown attachment"},
        {[](Json& j) { j["skins"]["Foe"]["attachments"]["tail"] = "dot"; },
         "skins.Foe.attachments.tail: unknown slot \"tail\""},
        {[](Json& j) { j["skins"]["Foe"]["colours"]["trim"] = "#ffffff"; },
         "skins.Foe.colours.trim: unknown colour role"},
        {[](Json& j) { j["animations"]["walk"]["duration"] = 0; }, "animations.walk.duration: must be positive"},
        {[](Json& j) { j["animations"]["walk"].erase("duration"); }, "animations.walk.duration: missing"},
        {[](Json& j) { j["animations"]["walk"]["bones"]["hip"]["rotate"][1][0] = 0.7; },
         "animations.walk.bones.hip.rotate[1]: time is outside the animation's duration"},
        {[](Json& j) { j["animations"]["walk"]["bones"]["hip"]["rotate"] = Json::parse("[[0.5, 0], [0.1, 1]]"); },
         "animations.walk.bones.hip.rotate[1]: times must not go back"},
        {[](Json& j) { j["animations"]["walk"]["bones"]["hip"]["rotate"][0] = Json::parse("[0, 1, 2]"); },
         "animations.walk.bones.hip.rotate[0]: must be [time, value]"},
        {[](Json& j) { j["animations"]["walk"]["bones"]["leg"] = Json::object(); },
         "animations.walk.bones.leg: unknown bone \"leg\""},
        {[](Json& j) { j["animations"]["walk"]["bones"]["hip"]["spin"] = Json::array(); },
         "animations.walk.bones.hip.spin: must be \"rotate\""},
        {[](Json& j) { j["animations"]["walk"]["events"][0]["time"] = 2; },
         "animations.walk.events[0].time: is outside the animation's duration"},
        {[](Json& j) { j["animations"]["walk"]["events"][1].erase("name"); },
         "animations.walk.events[1].name: missing"},
    };
    for (const Row& r : table) {
        Json j = Valid();
        r.edit(j);
        std::string error;
        EXPECT_FALSE(SkeletonData::Parse(j.dump(), "Skeletons/Test.json", &error)) << r.expected;
        // rfind with start 0 can match only at the front, so this is a starts-with test.
        EXPECT_EQ(error.rfind("Skeletons/Test.json: ", 0), 0u) << error;
        EXPECT_NE(error.find(r.expected), std::string::npos) << error;
    }
    std::string error;
    EXPECT_FALSE(SkeletonData::Parse("{ not json", "Skeletons/Test.json", &error));
    // (file) takes the place of a field path when the text as a whole is at fault.
    EXPECT_EQ(error, "Skeletons/Test.json: (file): is not valid JSON");
    EXPECT_FALSE(SkeletonData::Parse("[1, 2]", "Skeletons/Test.json", &error));
    EXPECT_NE(error.find("must hold an object"), std::string::npos);
}

TEST(SkeletonDataTest, LoadsTheSampleAndLogsMissingFiles) {
    Resources resources(TOLVAR_TEST_ASSETS);
    auto sample = LoadSkeleton(resources, "Sample");
    ASSERT_TRUE(sample);
    for (const char* name : {"idle", "walk", "attack", "die"}) EXPECT_TRUE(sample->FindAnimation(name)) << name;
    const SkeletonAnimation* attack = sample->FindAnimation("attack");
    ASSERT_EQ(attack->events.size(), 1u);
    EXPECT_EQ(attack->events[0].name, "attack");
    EXPECT_GE(sample->FindBone("weapon"), 0);

    LogCapture log;
    EXPECT_FALSE(LoadSkeleton(resources, "Nobody"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Skeletons/Nobody.json is missing"));
    // A name with .. in it gives no skeleton and logs one error, which makes two together with
    // Nobody.
    EXPECT_FALSE(LoadSkeleton(resources, "../Sample"));
    EXPECT_EQ(log.Count(LogLevel::Error), 2u);
}
