/*
 * Tests the JSON layer that turns C++ records into text and back, driven by field lists that a
 * type declares itself or that a free function supplies. Writing goes from a value to a JSON tree
 * to compact text, and reading goes the other way, with type and range checks on each field. The
 * sample types combine numbers, enums, optionals, containers and shared pointers so that one
 * record covers many conversions. Failures are expected as JsonError, mostly with a message that
 * gives the path of the offending field.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "Runtime/Core/Json.h"

using namespace Ovra;

namespace Sample {

enum class Booster : int { TrainingHasty = 0, MiningFast = 1, Heal = 2 };

// The parameter is unnamed because only its type matters: it selects the name table for this enum.
// Mode has no such function, so its map keys are written as numbers.
constexpr auto OvraEnumNames(Booster) {
    return std::to_array<Json::EnumEntry<Booster>>(
        {{Booster::TrainingHasty, "TrainingHasty"}, {Booster::MiningFast, "MiningFast"}, {Booster::Heal, "Heal"}});
}

enum class Mode : int { Campaign = 0, Boss = 1, Zombie = 2 };  // no names: keys as numbers

struct Item {
    std::string id;
    int count = 0;
    bool operator==(const Item&) const = default;
    OVRA_JSON_FIELDS(Item, id, count)
};

struct Progress {
    int currentLevel = 1;
    int currentBossLevel = 1;
    bool music_enabled = true;
    float music_volume = 1.0f;
    double ratio = 0.25;
    std::string name;
    std::optional<std::string> nickname;
    Mode mode = Mode::Campaign;
    std::vector<int> stars;
    std::vector<Item> items;
    std::map<Booster, int> boosters;
    std::map<std::string, float> volumes;
    std::map<int, bool> unlocked;
    std::map<Mode, int> modeCounts;
    std::shared_ptr<Item> featured;
    long long _lastTimePoint = 0;
    // A defaulted comparison would compare the featured pointers by address and fail after each
    // round trip, which allocates a new Item. Here two records match when both pointers are null
    // or both point to equal items. A new member has to be added here and to the field list.
    bool operator==(const Progress& o) const {
        return currentLevel == o.currentLevel && currentBossLevel == o.currentBossLevel &&
               music_enabled == o.music_enabled && music_volume == o.music_volume && ratio == o.ratio &&
               name == o.name && nickname == o.nickname && mode == o.mode && stars == o.stars && items == o.items &&
               boosters == o.boosters && volumes == o.volumes && unlocked == o.unlocked && modeCounts == o.modeCounts &&
               ((!featured && !o.featured) || (featured && o.featured && *featured == *o.featured)) &&
               _lastTimePoint == o._lastTimePoint;
    }
    OVRA_JSON_FIELDS(Progress, currentLevel, currentBossLevel, music_enabled, music_volume, ratio, name, nickname,
                     mode, stars, items, boosters, volumes, unlocked, modeCounts, featured, _lastTimePoint)
};

// A record whose type cannot be changed, listed by a free function.
struct External {
    int a = 5;
    float b = 0.5f;
};
// The pointer parameter only selects the overload by type and is never read. This lets a type be
// serialised without adding the macro to it.
inline auto OvraJsonFields(const External*) {
    return std::make_tuple(Json::MakeField("a", &External::a), Json::MakeField("b", &External::b));
}

// Pairs a 64-bit integer with a float, the fields whose limits are narrower than what a JSON
// number can hold.
struct Wide {
    std::int64_t big = 0;
    float ratio = 0.0f;
    OVRA_JSON_FIELDS(Wide, big, ratio)
};

}  // namespace Sample

using namespace Sample;

// An empty optional and a null pointer are written as null, empty lists as [] and empty maps as
// {}. No member is left out for holding its default.
TEST(Json, WritesEveryFieldInDeclarationOrderCompactly) {
    Progress p;
    EXPECT_EQ(Json::Serialize(p),
              "{\"currentLevel\":1,\"currentBossLevel\":1,\"music_enabled\":true,\"music_volume\":1.0,"
              "\"ratio\":0.25,\"name\":\"\",\"nickname\":null,\"mode\":0,\"stars\":[],\"items\":[],"
              "\"boosters\":{},\"volumes\":{},\"unlocked\":{},\"modeCounts\":{},\"featured\":null,"
              "\"_lastTimePoint\":0}");
}

// The text has just enough digits to give back the same float: two thirds becomes 0.6666667, not
// the longer expansion of its double value. Whole values keep a .0, so they still read as
// floating-point numbers.
TEST(Json, FloatsAreWrittenInTheirShortestForm) {
    struct Case {
        float value;
        const char* text;
    };
    for (auto [value, text] : {Case{0.1f, "0.1"}, Case{1.0f, "1.0"}, Case{0.5f, "0.5"}, Case{2.0f / 3.0f, "0.6666667"},
                               Case{-3.25f, "-3.25"}, Case{1e20f, "1e+20"}, Case{0.0f, "0.0"}}) {
        EXPECT_EQ(Json::Dump(Json::Write(value)), text) << value;
    }
}

TEST(Json, FloatsReadBackToTheSameFloat) {
    // The fixed seed makes a failing value reproducible on the next run.
    std::mt19937 random(7);
    std::uniform_int_distribution<std::uint32_t> bits;
    int checked = 0;
    while (checked < 5000) {
        std::uint32_t raw = bits(random);
        float value;
        // Copying the bytes turns random bits into a float without breaking the aliasing rules, so
        // tiny and huge values are drawn as readily as ordinary ones.
        std::memcpy(&value, &raw, sizeof value);
        // JSON has no form for NaN or infinity. Skipped draws are not counted, so 5000 finite
        // values are still checked.
        if (!std::isfinite(value)) continue;
        float back = 0;
        Json::Read(Json::Parse(Json::Dump(Json::Write(value))), back);
        // Comparing bytes instead of values also catches a lost sign on negative zero, which ==
        // would accept.
        ASSERT_EQ(std::memcmp(&back, &value, sizeof value), 0) << Json::Dump(Json::Write(value));
        ++checked;
    }
}

TEST(Json, RoundTripOfAFullRecord) {
    Progress p;
    p.currentLevel = 12;
    p.music_volume = 0.1f;
    p.ratio = 0.1;
    // Covers a non-ASCII letter and quotation marks that must be escaped in the text.
    p.name = "Zoë \"the\" brave";
    p.nickname = "z";
    p.mode = Mode::Zombie;
    p.stars = {3, 2, 1};
    p.items = {{"gold", 100}, {"gem", 5}};
    p.boosters = {{Booster::Heal, 2}, {Booster::TrainingHasty, 1}};
    p.volumes = {{"music", 0.7f}};
    p.unlocked = {{3, true}, {10, false}};
    p.modeCounts = {{Mode::Boss, 4}};
    p.featured = std::make_shared<Item>(Item{"skin", 1});
    p._lastTimePoint = 1700000000;
    std::string text = Json::Serialize(p);
    // The trailing comma in the pattern matters: without it a longer 0.10000000149 would match
    // too.
    EXPECT_NE(text.find("\"music_volume\":0.1,"), std::string::npos) << text;
    // Heal was inserted first, but the map orders its keys by enum value, so TrainingHasty (0) is
    // written before Heal (2). In the same way the integer key 3 comes before 10, although as text
    // "10" would sort first.
    EXPECT_NE(text.find("\"boosters\":{\"TrainingHasty\":1,\"Heal\":2}"), std::string::npos) << text;
    EXPECT_NE(text.find("\"unlocked\":{\"3\":true,\"10\":false}"), std::string::npos) << text;
    EXPECT_NE(text.find("\"modeCounts\":{\"1\":4}"), std::string::npos) << text;
    EXPECT_NE(text.find("\"mode\":2"), std::string::npos) << text;
    auto back = Json::Deserialize<Progress>(text);
    EXPECT_EQ(back, p);
}

// Both spellings must give the same map: "2" stands for Heal and "1" for MiningFast. This lets a
// record saved with numeric keys still be read once the enum has names.
TEST(Json, EnumKeysReadFromNamesOrNumbersAndValuesFromNumbersOrNames) {
    auto byName = Json::Deserialize<Progress>(R"({"boosters":{"Heal":2,"MiningFast":1}})");
    auto byNumber = Json::Deserialize<Progress>(R"({"boosters":{"2":2,"1":1}})");
    EXPECT_EQ(byName.boosters, byNumber.boosters);
    EXPECT_EQ(byName.boosters.at(Booster::Heal), 2);
    EXPECT_EQ(Json::Deserialize<Progress>(R"({"mode":1})").mode, Mode::Boss);
    std::map<Booster, int> named;
    Json::Read(Json::Parse(R"({"TrainingHasty":3})"), named);
    EXPECT_EQ(named.at(Booster::TrainingHasty), 3);
}

TEST(Json, MissingMembersKeepTheirDefaultsAndUnknownOnesAreIgnored) {
    auto p = Json::Deserialize<Progress>(R"({"currentLevel":7,"somethingNew":[1,2,3]})");
    EXPECT_EQ(p.currentLevel, 7);
    EXPECT_EQ(p.currentBossLevel, 1);
    EXPECT_TRUE(p.music_enabled);
    EXPECT_EQ(p.music_volume, 1.0f);
    External e = Json::Deserialize<External>(R"({"b":0.1})");
    EXPECT_EQ(e.a, 5);
    EXPECT_EQ(e.b, 0.1f);
    EXPECT_EQ(Json::Serialize(External{}), R"({"a":5,"b":0.5})");
}

// A null for a list or a string reads as empty and is not a type error, unlike a value of another
// wrong kind.
TEST(Json, NullsReadAsNone) {
    auto p = Json::Deserialize<Progress>(R"({"nickname":null,"featured":null,"stars":null,"name":null})");
    EXPECT_FALSE(p.nickname);
    EXPECT_FALSE(p.featured);
    EXPECT_TRUE(p.stars.empty());
    EXPECT_EQ(p.name, "");
}

TEST(Json, ValuesOfTheWrongKindAreErrorsNamingTheField) {
    struct Case {
        const char* text;
        const char* where;
    };
    // Nothing is converted silently: 2.5 is not cut to 2, 99999999999 does not wrap around in an
    // int, and 1 is not taken as true. Paths count from zero, so the "x" in [1,"x"] is reported as
    // stars[1]. A map key that cannot be converted is named in the same way, as in unlocked.x.
    for (auto [text, where] : {Case{R"({"currentLevel":"seven"})", "currentLevel"},
                               Case{R"({"currentLevel":2.5})", "currentLevel"},
                               Case{R"({"currentLevel":99999999999})", "currentLevel"},
                               Case{R"({"music_enabled":1})", "music_enabled"},
                               Case{R"({"stars":[1,"x"]})", "stars[1]"},
                               Case{R"({"items":[{"count":"a"}]})", "items[0].count"},
                               Case{R"({"boosters":{"Nope":1}})", "boosters.Nope"},
                               Case{R"({"unlocked":{"x":true}})", "unlocked.x"},
                               Case{R"([1,2])", ""},
                               Case{R"({"name":5})", "name"}}) {
        try {
            Json::Deserialize<Progress>(text);
            ADD_FAILURE() << "no error for " << text;
        } catch (const Json::JsonError& e) {
            EXPECT_NE(std::string(e.what()).find(where), std::string::npos) << e.what();
        }
    }
    EXPECT_THROW(Json::Deserialize<Progress>("{not json"), Json::JsonError);
    EXPECT_THROW(Json::Deserialize<Progress>(""), Json::JsonError);
}

TEST(Json, NumbersBeyondTheirFieldsRangeAreErrorsNamingTheField) {
    struct Case {
        const char* text;
        const char* where;
    };
    // 1e300 fits a double but not a float, whose maximum is about 3.4e38. 9223372036854775808 is
    // 2^63, one more than the largest 64-bit integer, and -9223372036854777856 is the next double
    // below -2^63. The 1e400 case fails while the text is being parsed, so its message speaks of
    // overflow and not of a field.
    for (auto [text, where] : {Case{R"({"ratio":1e300})", "'ratio'"}, Case{R"({"ratio":-1e39})", "'ratio'"},
                               Case{R"({"big":9223372036854775808.0})", "'big'"},
                               Case{R"({"big":-9223372036854777856.0})", "'big'"},
                               Case{R"({"big":1e400})", "number overflow"}}) {
        try {
            Json::Deserialize<Wide>(text);
            ADD_FAILURE() << "no error for " << text;
        } catch (const Json::JsonError& e) {
            EXPECT_NE(std::string(e.what()).find(where), std::string::npos) << e.what();
        }
    }
    // The boundary itself is valid: -2^63 is exactly the smallest 64-bit integer, and 3.4e38 is
    // just inside the float range.
    EXPECT_EQ(Json::Deserialize<Wide>(R"({"big":-9223372036854775808.0,"ratio":3.4e38})").big,
              std::numeric_limits<std::int64_t>::min());
}

// A number with a zero fraction loses nothing as an integer, so 3.0 is accepted where 2.5 is
// refused.
TEST(Json, IntegralFloatsReadAsIntegers) {
    EXPECT_EQ(Json::Deserialize<Progress>(R"({"currentLevel":3.0})").currentLevel, 3);
}

// A value outside the table, or an enum without a table, has no name. KeyText then falls back to
// the number, so 42 can still be written as a map key.
TEST(Json, EnumNameLookups) {
    EXPECT_EQ(Json::EnumName(Booster::MiningFast), "MiningFast");
    EXPECT_FALSE(Json::EnumName(static_cast<Booster>(42)));
    EXPECT_FALSE(Json::EnumName(Mode::Boss));
    EXPECT_EQ(Json::EnumFromName<Booster>("Heal"), Booster::Heal);
    EXPECT_EQ(Json::KeyText(static_cast<Booster>(42)), "42");
}
