/*
 * Builds the JSON record of a finished battle from its options, the run's counters and both sides'
 * unit counts. The ordered JSON type keeps the keys in the order they are assigned, so the
 * statements below also set the layout of the printed line. Values with no answer are written as
 * null, while unit kinds with a count of zero are left out.
 */
#include "BattleReport.h"

#include <cmath>
#include <string>

#include "Game/Battle/Control/FactionManager.h"

namespace TolvarBattle {

using namespace Tolvar;

namespace {

// A missing side gives an empty object, not null, so a reader can treat both sides alike.
nlohmann::ordered_json Trained(const DefaultFactionManager* side) {
    nlohmann::ordered_json kinds = nlohmann::ordered_json::object();
    if (!side) return kinds;
    for (SoldierType type : DefaultBuySoldierManager::TrainableKinds)
        if (int n = side->TrainedCount(type)) kinds[std::string(*EnumText(type))] = n;
    return kinds;
}

// Every kind the side brought into the battle (trained, initial, booster, reinforcement, boss).
nlohmann::ordered_json Spawned(const DefaultFactionManager* side) {
    nlohmann::ordered_json kinds = nlohmann::ordered_json::object();
    if (!side) return kinds;
    for (const auto& entry : OvraEnumNames(SoldierType{}))
        if (int n = side->SpawnedCount(entry.value)) kinds[std::string(entry.name)] = n;
    return kinds;
}

// Keeps three decimals, so 12.34567 becomes 12.346 and the noise of adding up sixtieths of a
// second stays out of the output.
double Rounded(double value) { return std::round(value * 1000.0) / 1000.0; }

}  // namespace

nlohmann::ordered_json BattleReport(const BattleOptions& options, const BattleRun& run, int screenshots,
                                    long long wallMs) {
    LevelView& view = run.View();
    const auto winner = run.Winner();
    const auto reason = run.Reason();
    nlohmann::ordered_json line;
    line["level"] = options.level;
    line["mode"] = options.mode;
    line["seed"] = options.seed;
    line["both_automatic"] = options.bothAutomatic;
    // A default-built JSON value is null, so the key is present even when no attack was scheduled.
    line["attack_after"] = options.attackAfter ? nlohmann::ordered_json(*options.attackAfter) : nlohmann::ordered_json();
    line["winner"] = winner ? nlohmann::ordered_json(std::string(*EnumText(*winner))) : nlohmann::ordered_json();
    // The reason is set when the battle completes. Without one, the run stopped at its time limit.
    line["reason"] = reason ? std::string(*EnumText(*reason)) : std::string("TimeLimit");
    line["battle_seconds"] = Rounded(run.BattleTime());
    line["frames"] = run.Frames();
    line["steps"] = run.Steps();
    line["trained"] = {{"Ally", Trained(view.LeftSide())}, {"Foe", Trained(view.RightSide())}};
    line["spawned"] = {{"Ally", Spawned(view.LeftSide())}, {"Foe", Spawned(view.RightSide())}};
    // The key appears only when boosters were asked for, which sets "none requested" apart from
    // "none accepted".
    if (options.boostersEvery)
        line["boosters"] = {{"accepted", run.BoostersAccepted()}, {"refused", run.BoostersRefused()}};
    line["screenshots"] = screenshots;
    line["wall_ms"] = wallMs;
    return line;
}

}  // namespace TolvarBattle
