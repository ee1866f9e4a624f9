/*
 * Draws the battle at regular battle times and saves each picture as a numbered PNG. Open must
 * succeed first, because it creates the video and the painter that Take uses. TakeIfDue is meant
 * to be called as time advances and hands over to Take when a picture is due.
 */
#include "BattleScreenshots.h"

#include <cstdio>
#include <iostream>
#include <system_error>

namespace TolvarBattle {

namespace {

// Battle time is a sum of frames: a shot is due within this much.
constexpr double Slack = 1e-9;

}  // namespace

BattleScreenshots::BattleScreenshots(std::filesystem::path folder, double every)
    : _folder(std::move(folder)), _every(every) {}

bool BattleScreenshots::Open(Engine::Resources& resources, Tolvar::LevelView& view) {
    std::error_code ec;
    std::filesystem::create_directories(_folder, ec);
    // Asks whether the folder is there instead of relying on the error code, so one that already
    // exists is accepted.
    if (!std::filesystem::is_directory(_folder)) {
        std::cerr << "tolvar-battle: cannot make the screenshot folder " << _folder.string()
                  << (ec ? " (" + ec.message() + ")" : std::string()) << "\n";
        return false;
    }
    _video = Engine::CreateHeadlessVideo(resources, Engine::VideoOptions{.width = 1280, .height = 720});
    if (!_video) {
        std::cerr << "tolvar-battle: the headless video cannot start\n";
        return false;
    }
    _painter = std::make_unique<Tolvar::BattleViewPainter>(view);
    return true;
}

bool BattleScreenshots::TakeIfDue(double battleTime) {
    // True here means that nothing failed, not that a picture was taken.
    if (battleTime + Slack < _next) return true;
    // Steps from the planned time, not the actual one, so a late frame doesn't shift later shots:
    // with 10 they stay at 0, 10, 20.
    _next += _every;
    return Take(battleTime);
}

bool BattleScreenshots::Take(double battleTime) {
    _video->BeginFrame();
    _painter->Draw(*_video, static_cast<float>(battleTime));
    char name[64];
    std::snprintf(name, sizeof name, "battle-%04d.png", _count);
    const std::filesystem::path file = _folder / name;
    const bool saved = _video->SaveScreenshot(file);
    _video->Present();
    if (!saved) {
        std::cerr << "tolvar-battle: the screenshot " << file.string() << " cannot be written\n";
        return false;
    }
    // The number moves on only after a successful save, so the files have no gaps and Count gives
    // the pictures written.
    ++_count;
    return true;
}

}  // namespace TolvarBattle
