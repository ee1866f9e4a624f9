/*
 * Turns the command line into a BattleOptions value or an exit status. CLI11 splits the arguments
 * and checks the mode, while most numbers stay text until Read passes them through NumberOption
 * with their limits. The options are returned only if all those reads succeeded.
 */
#include "BattleOptions.h"

#include <iostream>

#include <CLI/CLI.hpp>

#include "NumberOption.h"

namespace TolvarBattle {

namespace {

constexpr double MaxBattleSeconds = 86400.0;

// The option is taken by value, so setting its name here leaves the caller's limits unchanged and
// one set can serve several options.
std::optional<double> Read(NumberOption option, const char* name, const std::string& text) {
    option.name = name;
    std::string error;
    auto value = option.Read(text, error);
    if (!value) std::cerr << "tolvar-battle: " << error << "\n";
    return value;
}

}  // namespace

std::variant<BattleOptions, int> ReadBattleOptions(int argc, char** argv) {
    CLI::App app{"Runs one battle headless and prints one JSON line about it"};
    BattleOptions options;
    // Numbers are taken as text and read by NumberOption, which refuses what CLI11 would round.
    std::string levelText = "1";
    // The defaults are text as well, so they pass through the same reading as values the user
    // gives.
    std::string maxSecondsText = "900";
    std::string everyText = "10";
    // Empty text stands for an option that was not given, and its optional field then stays unset.
    std::string attackAfterText;
    std::string boostersText;
    app.add_option("--level", levelText, "Level number, from 1")->type_name("INT");
    app.add_option("--mode", options.mode, "Play mode")->check(CLI::IsMember({"campaign", "boss", "zombie"}));
    app.add_option("--seed", options.seed, "Seed of the battle's random source");
    app.add_flag("--both-automatic", options.bothAutomatic, "Let the automatic commander run the left side too");
    app.add_option("--max-seconds", maxSecondsText, "Battle-time limit in seconds, at most 86400")->type_name("SECONDS");
    app.add_option("--screenshots", options.screenshots, "Folder for PNGs of the drawn battle");
    app.add_option("--every", everyText, "Battle seconds between screenshots")->type_name("SECONDS");
    app.add_option("--attack-after", attackAfterText, "Battle seconds after which the left side is ordered to attack")
        ->type_name("SECONDS");
    app.add_option("--boosters", boostersText, "Battle seconds between two boosters used by the left side")
        ->type_name("SECONDS");
    app.add_flag("--verbose", options.verbose, "Write the log to stderr");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Asking for help also arrives here as an exception. CLI11's exit prints the matching text
        // and returns the status to hand on.
        return app.exit(e);
    }

    // Zero is refused because these values also serve as intervals: with 0 the next due time would
    // never move, and a screenshot would be taken on every frame.
    const NumberOption seconds{.low = 0.0, .high = MaxBattleSeconds, .lowIncluded = false, .unit = " of seconds"};
    // Every option is read before refusing, so that one run names all the bad ones.
    const auto level = Read({.low = 1.0, .high = 9999.0, .whole = true}, "--level", levelText);
    const auto maxSeconds = Read(seconds, "--max-seconds", maxSecondsText);
    const auto every = Read(seconds, "--every", everyText);
    bool valid = level && maxSeconds && every;
    if (!attackAfterText.empty()) {
        // Unlike the intervals, this is a single moment, so 0 is accepted and means an attack from
        // the start.
        options.attackAfter =
            Read({.low = 0.0, .high = MaxBattleSeconds, .unit = " of seconds"}, "--attack-after", attackAfterText);
        valid = valid && options.attackAfter;
    }
    if (!boostersText.empty()) {
        options.boostersEvery = Read(seconds, "--boosters", boostersText);
        valid = valid && options.boostersEvery;
    }
    if (!valid) return 1;
    // The value has been held to whole numbers from 1 to 9999, so the cast to int loses nothing.
    options.level = static_cast<int>(*level);
    options.maxSeconds = *maxSeconds;
    options.every = *every;
    return options;
}

}  // namespace TolvarBattle
