// Targets held across a timer or a walk are held with the life they had, so a body that died and
// came back from the pool as another unit is never struck or chased for the old one; a unit with
// nothing to do polls for work at its retry pace instead of making a timer every step; and the
// summoned demon hunts whatever its side's order.

#include <functional>
#include <string>
#include <vector>

#include "Game/Battle/World/Units/Archer.h"
#include "Game/Battle/World/Units/ArcherTower.h"
#include "Game/Battle/World/Units/Bombardier.h"
#include "Game/Battle/World/Units/BombardierZombie.h"
#include "Game/Battle/World/Units/Boss.h"
#include "Game/Battle/World/Units/Giant.h"
#include "Game/Battle/World/Units/GiantZombie.h"
#include "Game/Battle/World/Units/MeleeZombie.h"
#include "Game/Battle/World/Units/NightwingWeapon.h"
#include "Game/Battle/World/Units/Swordmen.h"
#include "Game/Battle/World/Units/Wizard.h"
#include "tests/Game/Battle/World/Units/ZombieBossKit.h"

namespace Tolvar::UnitTesting {
namespace {

using State = Soldier::State;

class TargetLivesTest : public ZombieBossFixture {
public:
    // For the tables of kinds.
    using ZombieBossFixture::Spawn;
    using ZombieBossFixture::Summon;

protected:
    // Timer keys handed out while the battle runs for `seconds` (keys are never reused).
    int KeysUsedOver(float seconds) {
        const int before = Probe();
        Run(seconds);
        return Probe() - before - 1;
    }
    int Probe() {
        const int key = scheduler->ScheduleOnce(1000.0f, [] {});
        scheduler->Clear(key);
        return key;
    }
    // Kills `unit` and takes the next one of its kind from the pool for `side` at `at`: the pool
    // hands back the same object, now in its next life.
    template <typename T>
    T* DieAndComeBack(T* unit, Side& side, Engine::Vec2 at, UnitStats stats = {}) {
        unit->Kill();
        T* next = Spawn<T>(side, at, stats);
        EXPECT_EQ(next, unit) << "the pool gave another object";
        return next;
    }
};

struct MeleeCase {
    std::string kind;
    std::function<Soldier*(TargetLivesTest&, Side&, Engine::Vec2)> spawn;
};

TEST_F(TargetLivesTest, AStrikeScheduledAgainstAUnitThatDiedAndCameBackAsAnotherHitsNobody) {
    const std::vector<MeleeCase> cases{
        {"swordsman", [](TargetLivesTest& t, Side& s, Engine::Vec2 at) { return t.Spawn<Swordmen>(s, at); }},
        {"hoplite", [](TargetLivesTest& t, Side& s, Engine::Vec2 at) { return t.Spawn<Hoplite>(s, at); }},
    };
    for (const MeleeCase& c : cases) {
        SCOPED_TRACE(c.kind);
        foe->SetMode(AttackMode::RETREAT);
        Soldier* unit = c.spawn(*this, *ally, {0, 0});
        auto* target = Spawn<Swordmen>(*foe, {0.8f, 0}, {.hp = 100});
        unit->SetRandomDistanceForTest(0.0f);
        unit->DoSpecificAttack(target);
        ASSERT_EQ(unit->CurState(), State::ATTACK);

        Swordmen* next = DieAndComeBack(target, *foe, {0.8f, 0}, {.hp = 100});
        Run(0.3f);
        EXPECT_FLOAT_EQ(next->Health(), 100.0f) << "the armed hitbox struck the body's next life";
        EXPECT_NE(unit->Target(), next);
        unit->Kill();
        next->Kill();
    }
}

TEST_F(TargetLivesTest, AnArrowIsNotLoosedAtAUnitThatDiedAndCameBackDuringTheDraw) {
    foe->SetMode(AttackMode::RETREAT);
    ally->SetMode(AttackMode::RETREAT);  // the archer's new search finds nothing
    auto* archer = Spawn<Archer>(*ally, {0, 0}, {.distance = 6.0f});
    auto* target = Spawn<Swordmen>(*foe, {4.0f, 0});
    archer->DoSpecificAttack(target);
    ASSERT_EQ(archer->CurState(), State::ATTACK);
    DieAndComeBack(target, *ally, {4.0f, 0});  // now on the archer's own side
    Run(Archer::DUR_ANIM_ATTACK + 0.1f);
    EXPECT_EQ(archer->LastArrow(), nullptr);
    EXPECT_EQ(archer->Target(), nullptr);
}

TEST_F(TargetLivesTest, AUnitClosingInOnAnEnemyThatCameBackAsAnAllyDropsIt) {
    auto* chaser = Spawn<Swordmen>(*ally, {-6.0f, 0});
    auto* prey = Spawn<Swordmen>(*foe, {6.0f, 0});
    chaser->Attack(prey);
    ASSERT_EQ(chaser->CurState(), State::MOVE_CLOSER_TO_TARGET);
    ASSERT_EQ(chaser->Target(), prey);
    Swordmen* friendNow = DieAndComeBack(prey, *ally, {6.0f, 0});
    EXPECT_EQ(chaser->Target(), nullptr) << "a target is held with its life";
    Run(0.04f);
    EXPECT_NE(chaser->CurState(), State::MOVE_CLOSER_TO_TARGET);
    EXPECT_NE(chaser->Target(), friendNow);
}

TEST_F(TargetLivesTest, InDefenceTheDemonHuntsAnEnemyOutsideItsSidesHalf) {
    ally->SetMode(AttackMode::DEFENSE);
    Nightwing* demon = Summon(*ally, {-12.0f, 0}, 25.0f, 1.5f, 8.0f, 3.0f);
    demon->SetRandomDistanceForTest(0.0f);
    auto* enemy = Spawn<Swordmen>(*foe, {8.0f, 0}, {.hp = 10000});
    foe->SetMode(AttackMode::RETREAT);
    enemy->SetCurState(State::IDLE);
    Run(0.1f);
    demon->DefenseMode();
    const int keys = KeysUsedOver(8.0f);
    EXPECT_EQ(demon->Target(), enemy);
    EXPECT_GT(demon->Position().x, -4.0f) << "it flew towards its prey";
    EXPECT_GE(audio->Count(Audio::NightwingAttack), 1) << "and shot at it";
    EXPECT_LT(keys, 40) << "timers made over 8 s";
}

struct IdleCase {
    std::string kind;
    std::function<Soldier*(TargetLivesTest&, Side&, Engine::Vec2)> spawn;
};

// Every kind, on the left side, with every order, and either no enemy at all or one that the
// order gives it no business with (at its home, or in its own half while the left side defends).
TEST_F(TargetLivesTest, AUnitWithNothingToDoMakesNoTimerEveryStep) {
    auto kind = [](auto tag) {
        using T = typename decltype(tag)::type;
        return [](TargetLivesTest& t, Side& s, Engine::Vec2 at) -> Soldier* { return t.Spawn<T>(s, at); };
    };
    const std::vector<IdleCase> kinds{
        {"swordsman", kind(std::type_identity<Swordmen>{})},
        {"hoplite", kind(std::type_identity<Hoplite>{})},
        {"archer", kind(std::type_identity<Archer>{})},
        {"bombardier", kind(std::type_identity<Bombardier>{})},
        {"giant", kind(std::type_identity<Giant>{})},
        {"wizard", kind(std::type_identity<Wizard>{})},
        {"archer tower", kind(std::type_identity<ArcherTower>{})},
        {"walker zombie", kind(std::type_identity<WalkerZombie>{})},
        {"giant zombie", kind(std::type_identity<GiantZombie>{})},
        {"bombardier zombie", kind(std::type_identity<BombardierZombie>{})},
        {"demon", [](TargetLivesTest& t, Side& s, Engine::Vec2 at) -> Soldier* { return t.Summon(s, at); }},
    };
    const std::pair<AttackMode, const char*> modes[] = {
        {AttackMode::ATTACK, "attack"}, {AttackMode::DEFENSE, "defence"}, {AttackMode::RETREAT, "retreat"}};
    const float foeHome = foe->HomePos().x;
    const std::vector<std::pair<std::string, std::vector<float>>> enemies{
        {"no enemy", {}}, {"an enemy at its home", {foeHome - 1.0f}}, {"an enemy in the other half", {6.0f}}};
    for (const IdleCase& k : kinds) {
        for (const auto& [mode, order] : modes) {
            for (const auto& [name, at] : enemies) {
                SCOPED_TRACE(k.kind + ", " + order + ", " + name);
                ally->SetMode(mode);
                foe->SetMode(AttackMode::RETREAT);
                std::vector<Soldier*> made;
                for (float x : at) {
                    auto* enemy = Spawn<Swordmen>(*foe, {x, 0}, {.hp = 100000});
                    enemy->SetCurState(State::IDLE);
                    made.push_back(enemy);
                }
                Soldier* unit = k.spawn(*this, *ally, {-6.0f, 0});
                ASSERT_NE(unit, nullptr);
                made.push_back(unit);
                Run(0.5f);
                if (mode == AttackMode::ATTACK) unit->AttackMode();
                if (mode == AttackMode::DEFENSE) unit->DefenseMode();
                if (mode == AttackMode::RETREAT) unit->RetreatMode();
                // The busiest legitimate poll is a defender's search at its slot every 0.35 s; a
                // timer every step would be 300.
                EXPECT_LE(KeysUsedOver(6.0f), 24);
                for (Soldier* s : made) s->Kill();
                scheduler->ClearAll();
            }
        }
    }
}

}  // namespace
}  // namespace Tolvar::UnitTesting
