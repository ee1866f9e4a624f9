// The configured melee kind: its strikes and strike sound from the template over the kind's
// defaults, and a strike drawn only among more than one.

#include <string>
#include <vector>

#include "Engine/Log.h"
#include "Engine/Random.h"
#include "Game/Battle/World/Units/Swordmen.h"
#include "tests/Game/Battle/World/Units/UnitTestKit.h"

namespace Tolvar::UnitTesting {
namespace {

// FromFields writes a small template around a piece of JSON, registers it and instantiates it, so
// each case goes through the same field reading as a real template. Bad values show in two ways:
// the unit keeps its default, and an error naming the class and field is logged. A unit made this
// way is not in the battle until the test adds it to the manager.
class MeleeSoldierTest : public BattleFixture {
protected:
    // A bare unit of that kind made from a template with these fields.
    template <typename T>
    T* FromFields(const std::string& fields) {
        // The counter gives every template its own path, so one test can register many without a
        // clash.
        const std::string path = "Prefabs/Test/Melee" + std::to_string(++_made);
        // The fields text is pasted in unchanged, so it must be a complete JSON object; "{}"
        // leaves all defaults in place.
        const std::string text = R"({"name": "Melee", "components": [{"kind": ")" + T::StaticClass().Name() +
                                 R"(", "fields": )" + fields + "}]}";
        EXPECT_TRUE(world.Templates().Add(path, text)) << text;
        Engine::Object* object = world.Instantiate(path);
        return object ? object->GetComponent<T>() : nullptr;
    }

private:
    int _made = 0;
};

struct StrikeCase {
    const char* fields;
    std::vector<std::pair<std::string, float>> strikes;
    // True when reading the fields must log an error about the strikes.
    bool error;
};

TEST_F(MeleeSoldierTest, TheTemplatesStrikesReplaceTheDefaultsAndAMalformedListKeepsThem) {
    const std::vector<std::pair<std::string, float>> hoplite{{"Attack", 1.4f}};
    // A list is taken whole or not at all: "Thrust" at 1.2 is valid, but the "Jab" at -1 beside it
    // rejects both. A duration of 0 is accepted, while a missing duration, an empty name or an
    // empty list is not.
    const StrikeCase cases[] = {
        {R"({})", hoplite, false},
        {R"({"strikes": [{"animation": "Thrust", "duration": 1.2}, {"animation": "Jab", "duration": 0.5}]})",
         {{"Thrust", 1.2f}, {"Jab", 0.5f}}, false},
        {R"({"strikes": [{"animation": "Thrust", "duration": 0}]})", {{"Thrust", 0.0f}}, false},
        {R"({"strikes": "Thrust"})", hoplite, true},
        {R"({"strikes": []})", hoplite, true},
        {R"({"strikes": [{"animation": "Thrust", "duration": 1.2}, {"animation": "Jab", "duration": -1}]})", hoplite,
         true},
        {R"({"strikes": [{"animation": "Thrust"}]})", hoplite, true},
        {R"({"strikes": [{"animation": "", "duration": 1}]})", hoplite, true},
        {R"({"strikes": [{"animation": 3, "duration": 1}]})", hoplite, true},
        {R"({"strikes": ["Thrust"]})", hoplite, true},
    };
    for (const StrikeCase& c : cases) {
        // A new capture for each case keeps an earlier case's error from counting here.
        Engine::LogCapture log;
        Hoplite* unit = FromFields<Hoplite>(c.fields);
        ASSERT_NE(unit, nullptr) << c.fields;
        std::vector<std::pair<std::string, float>> strikes;
        for (const MeleeStrike& s : unit->Strikes()) strikes.emplace_back(s.animation, s.duration);
        EXPECT_EQ(strikes, c.strikes) << c.fields;
        EXPECT_EQ(log.Contains(Engine::LogLevel::Error, "Hoplite.strikes"), c.error) << c.fields;
    }
}

TEST_F(MeleeSoldierTest, TheStrikeSoundIsNamedInTheTemplateAndAnUnknownNameKeepsTheDefault) {
    {
        // The block ends this capture before the next one starts, so the zero error count covers
        // the valid name alone.
        Engine::LogCapture log;
        Swordmen* unit = FromFields<Swordmen>(R"({"strikeSound": "SpearAttack"})");
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(unit->StrikeSound(), Audio::SpearAttack);
        EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0u);
    }
    Engine::LogCapture log;
    Swordmen* unit = FromFields<Swordmen>(R"({"strikeSound": "Trumpet"})");
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->StrikeSound(), Audio::SwordAttack);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Swordmen.strikeSound"));
}

TEST_F(MeleeSoldierTest, AStrikeIsDrawnOnlyAmongMoreThanOne) {
    struct Case {
        const char* fields;
        bool draws;
    };
    // The default Swordmen have several strikes and so need a draw; a list of one leaves nothing
    // to choose.
    const Case cases[] = {
        {R"({})", true},
        {R"({"strikes": [{"animation": "Attack", "duration": 1}]})", false},
    };
    for (const Case& c : cases) {
        Swordmen* unit = FromFields<Swordmen>(c.fields);
        ASSERT_NE(unit, nullptr);
        manager->AddEntity(*unit);
        // This is a copy, so drawing from it does not move the battle's own sequence.
        Engine::Random before = manager->GetRandom();
        const int index = unit->RandomAttackIndex();
        EXPECT_LT(static_cast<size_t>(index), unit->Strikes().size());
        // The copy is moved on by one draw, to stand where the battle's sequence should be if the
        // unit drew once.
        before.Range(0, 3);
        // The battle's sequence moved on by one draw, or not at all.
        Engine::Random untouched = manager->GetRandom();
        // Equal next values mean that the unit drew exactly once. If it drew nothing, the copy is
        // one draw ahead and the values differ.
        EXPECT_EQ(before.Value() == untouched.Value(), c.draws) << c.fields;
    }
    Hoplite* hoplite = FromFields<Hoplite>("{}");
    ASSERT_NE(hoplite, nullptr);
    manager->AddEntity(*hoplite);
    // This copy is not moved on, so equal next values show here that the Hoplite, with its single
    // strike, drew nothing.
    Engine::Random before = manager->GetRandom();
    EXPECT_EQ(hoplite->RandomAttackIndex(), 0);
    Engine::Random after = manager->GetRandom();
    EXPECT_EQ(before.Value(), after.Value());
}

}  // namespace
}  // namespace Tolvar::UnitTesting
