// Runs one whole battle headless and prints one JSON line about it:
//
//   tolvar-battle --level 3 --seed 7 [--mode campaign|boss|zombie] [--both-automatic]
//                 [--max-seconds 900] [--attack-after SECONDS] [--boosters SECONDS]
//                 [--screenshots DIR --every 10]
//
// --boosters makes the left side use one booster every SECONDS of battle time, every kind in
// turn; the line then counts the uses that were accepted and refused.
// The battle runs on in-memory storage, battle time advancing by fixed frames of 1/60 s, until
// it is completed (its end wait included) or the time limit is reached. The same arguments give
// the same line, apart from "wall_ms".
//
// Exit status: 0 with the line printed; 1 for a bad argument; 2 when the level or the unit stat
// sheet cannot be loaded (the loader's message on stderr); 3 when the screenshots cannot be
// written.

#include <chrono>
#include <iostream>
#include <optional>
#include <variant>

#include "BattleOptions.h"
#include "BattleReport.h"
#include "BattleRun.h"
#include "BattleScreenshots.h"
#include "Engine/Log.h"

int main(int argc, char** argv) {
    using namespace TolvarBattle;
    auto read = ReadBattleOptions(argc, argv);
    if (const int* status = std::get_if<int>(&read)) return *status;
    const BattleOptions& options = std::get<BattleOptions>(read);

    const auto wallStart = std::chrono::steady_clock::now();
    Engine::Log::SetStderr(options.verbose);
    BattleRun run(options);
    if (!run.Start()) return 2;

    std::optional<BattleScreenshots> screenshots;
    if (!options.screenshots.empty()) {
        screenshots.emplace(options.screenshots, options.every);
        if (!screenshots->Open(run.Host().GetResources(), run.View())) return 3;
        if (!screenshots->TakeIfDue(0.0)) return 3;
    }
    while (!run.Done()) {
        run.Step();
        if (screenshots && !screenshots->TakeIfDue(run.BattleTime())) return 3;
    }
    if (screenshots && !screenshots->Take(run.BattleTime())) return 3;

    const auto wall = std::chrono::steady_clock::now() - wallStart;
    const long long wallMs = std::chrono::duration_cast<std::chrono::milliseconds>(wall).count();
    std::cout << BattleReport(options, run, screenshots ? screenshots->Count() : 0, wallMs).dump() << std::endl;
    return 0;
}
