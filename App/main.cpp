// tolvar: the game's executable. Opens the player's data folder, the preferences and the log,
// starts the video and audio back ends and the platform the game's services stand on, and runs
// the frame loop from the splash scene on.

#include <SDL.h>

#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>

#include "App/AdOverlay.h"
#include "App/StateFile.h"
#include "Engine/Audio/SdlAudio.h"
#include "Engine/Audio/SilentAudio.h"
#include "Engine/Host.h"
#include "Engine/Log.h"
#include "Engine/Paths.h"
#include "Engine/UI/UiSystem.h"
#include "Engine/Video/Video.h"
#include "Game/Services/GamePlatform.h"
#include "Game/Services/ServiceUtils.h"
#include "Game/UI/GameUi.h"
#include "Game/UI/SplashScene.h"

namespace {

struct Options {
    bool headless = false;
    long frames = -1;  // -1: until the window closes
    std::string screenshot;
    std::string dataDir;
    std::string stateFile;
    int width = 1280;
    int height = 720;
    bool offline = false;
    std::optional<std::uint32_t> seed;
    // Game seconds per real second (automation only); the battle still steps in its fixed steps.
    double timeScale = 1.0;
};

bool HasDisplay() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

// True when there is nowhere to show a window. SDL would otherwise fall back to a driver that
// shows nothing (offscreen, dummy) and the game would run unseen; an SDL_VIDEODRIVER chosen by
// the user is taken as meant.
bool NowhereToShow() {
    if (HasDisplay()) return false;
    if (const char* chosen = std::getenv("SDL_VIDEODRIVER"); chosen && *chosen) return false;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return true;
    std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return driver == "offscreen" || driver == "dummy";
}

std::shared_ptr<Engine::IKeyValueStore> OpenStore(const std::filesystem::path& file) {
    try {
        return std::make_shared<Engine::SqliteStore>(file.string());
    } catch (const std::exception& e) {
        // The file is left alone so nothing saved is lost; this run keeps its settings in memory.
        Engine::Log::Error(std::string("preferences unavailable, not saving this run: ") + e.what());
        return std::make_shared<Engine::MemoryStore>();
    }
}

// When the file was last written; none when it is not a file.
std::optional<std::filesystem::file_time_type> WrittenAt(const std::string& path) {
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    auto time = std::filesystem::last_write_time(path, ec);
    return ec ? std::nullopt : std::optional(time);
}

// A file left from an earlier run does not count as this run's picture.
bool ScreenshotWritten(const std::string& path, const std::optional<std::filesystem::file_time_type>& before) {
    const auto after = WrittenAt(path);
    return after && (!before || *after != *before);
}

constexpr long MaxFrames = 10'000'000;

// --frames as a whole number from 1 to MaxFrames, or none with a message on stderr.
std::optional<long> ReadFrames(const std::string& text) {
    long frames = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), frames);
    if (ec == std::errc() && end == text.data() + text.size() && frames >= 1 && frames <= MaxFrames) return frames;
    std::fprintf(stderr, "tolvar: --frames must be a whole number from 1 to %ld, not '%s'\n", MaxFrames, text.c_str());
    return std::nullopt;
}

int Run(const Options& options) {
    std::filesystem::path dataDir =
        options.dataDir.empty() ? Engine::DefaultDataDirectory() : std::filesystem::path(options.dataDir);
    if (!Engine::EnsureDirectory(dataDir)) {
        std::fprintf(stderr, "tolvar: cannot create the data folder %s\n", dataDir.string().c_str());
        return 1;
    }
    if (!Engine::Log::OpenFile((dataDir / "tolvar.log").string()))
        Engine::Log::Warning("cannot open the log file in " + dataDir.string());
    Engine::Log::Info("Tolvar " TOLVAR_VERSION " starting; data in " + dataDir.string());

    Engine::Resources resources(Engine::Resources::DefaultRoot());
    std::shared_ptr<Engine::IVideo> video;
    if (options.headless) {
        video = Engine::CreateHeadlessVideo(resources, {.width = 1920, .height = 1080});
        if (!video) return 1;
    } else {
        std::string error = "no display found (DISPLAY and WAYLAND_DISPLAY are not set)";
        if (!NowhereToShow())
            video = Engine::CreateWindowVideo(resources, {.width = options.width, .height = options.height}, &error);
        if (!video) {
            std::fprintf(stderr, "tolvar: %s\n", error.c_str());
            std::fprintf(stderr, "tolvar: use --headless, or run under a display / xvfb-run\n");
            return 2;
        }
    }

    Engine::HostOptions hostOptions;
    hostOptions.storage = OpenStore(dataDir / "prefs.sqlite3");
    hostOptions.dataDirectory = dataDir;
    hostOptions.assetsRoot = resources.Root();
    hostOptions.seed = options.seed ? *options.seed : std::random_device{}();
    // Headless runs are for automation and have no one to listen.
    hostOptions.audio = options.headless ? std::make_shared<Engine::SilentAudio>(resources)
                                         : Engine::CreateAudio(resources);
    Engine::Host host(hostOptions);
    host.SetVideo(video);
    host.GetLoop().SetTimeScale(options.timeScale);

    Tolvar::RegisterGameUi(host.GetWorld());
    // The platform goes before the host does: the services composed over it leave the registry first.
    std::unique_ptr<Tolvar::GamePlatform> platform;
    try {
        platform = std::make_unique<Tolvar::GamePlatform>(
            host, Tolvar::GamePlatformOptions{.online = !options.offline,
                                              .storage = hostOptions.storage,
                                              .view = {video->PixelWidth(), video->PixelHeight()}});
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tolvar: the platform could not start: %s\n", e.what());
        Engine::Log::Error(std::string("the platform could not start: ") + e.what());
        return 1;
    }
    Tolvar::GamePlatform& game = *platform;
    Tolvar::SplashScene::SetStartUp([&game] { return Tolvar::ServiceUtils::StartUp(game); });
    Tolvar::AdOverlay& overlay = Tolvar::AddAdOverlay(host.GetWorld(), game.Networks(), game.ViewSize());
    if (!options.stateFile.empty()) Tolvar::AddStateFile(host.GetWorld(), options.stateFile);
    host.GetWorld().LoadScene("SplashScene");

    const std::optional<std::filesystem::file_time_type> shotBefore = WrittenAt(options.screenshot);
    bool shotTaken = false;
    for (long frame = 0; options.frames < 0 || frame < options.frames; ++frame) {
        Uint64 start = SDL_GetTicks64();
        if (!options.screenshot.empty() && frame == options.frames - 1) {
            video->RequestScreenshot(options.screenshot);
            shotTaken = true;
        }
        host.Frame();
        auto& input = host.GetInput();
        // Escape is the back key: it quits only where nothing on screen takes it (the menu), and
        // never while a full-screen ad is up (that closes with its button).
        bool backTaken = host.GetUi().BackTakenThisFrame() || overlay.IsShowingFullScreen();
        if (input.QuitRequested() || (input.KeyPressed(SDLK_ESCAPE) && !backTaken)) break;
        if (!video->IsHeadless()) {
            int fps = host.GetLoop().TargetFrameRate();
            Uint64 budget = fps > 0 ? 1000u / static_cast<Uint64>(fps) : 0;
            Uint64 spent = SDL_GetTicks64() - start;
            if (spent < budget) SDL_Delay(static_cast<Uint32>(budget - spent));
        }
    }
    if (!options.screenshot.empty() && !shotTaken) {
        // Quit before the last planned frame: draw one more for the picture.
        video->RequestScreenshot(options.screenshot);
        host.Frame();
    }
    bool shotOk = options.screenshot.empty() || ScreenshotWritten(options.screenshot, shotBefore);
    if (!shotOk) std::fprintf(stderr, "tolvar: the screenshot %s was not written\n", options.screenshot.c_str());
    // A start-up still under way is let finish (briefly), so that what it built is taken down in
    // order with the platform instead of being dropped mid-way.
    for (int frame = 0; frame < 600; ++frame) {
        auto* splash = host.GetWorld().FindComponent<Tolvar::SplashScene>();
        if (!splash || !splash->IsRunning() || game.IsStartedUp()) break;
        host.Frame();
        SDL_Delay(5);
    }
    Engine::Log::Info("Tolvar stopping");
    Tolvar::SplashScene::SetStartUp({});
    platform.reset();
    return shotOk ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Tolvar, a 2D real-time strategy game"};
    Options options;
    std::uint32_t seed = 0;
    std::string framesText;
    app.add_flag("--headless", options.headless, "Run without a window (off-screen drawing, no sound)");
    auto* framesOption =
        app.add_option("--frames", framesText, "Run this many frames (1 to 10000000), then exit")->type_name("INT");
    app.add_option("--screenshot", options.screenshot, "Write the last frame as a PNG file");
    auto* dataDirOption = app.add_option("--data-dir", options.dataDir,
                   "Folder for preferences and the log (default $XDG_DATA_HOME/tolvar or ~/.local/share/tolvar)");
    auto* seedOption = app.add_option("--seed", seed, "Seed of the random source");
    app.add_option("--state-file", options.stateFile,
                   "Write what the game shows (scene, balances, dialogs, pressable buttons) to this JSON file");
    app.add_option("--width", options.width, "Window width in pixels")->check(CLI::Range(320, 7680));
    app.add_option("--height", options.height, "Window height in pixels")->check(CLI::Range(240, 4320));
    app.add_flag("--offline", options.offline, "Start as if the device had no internet connection");
    app.add_option("--time-scale", options.timeScale,
                   "Run the game's clock this many times faster (1 to 20; for automated tests)")
        ->check(CLI::Range(1.0, 20.0));
    CLI11_PARSE(app, argc, argv);
    if (*seedOption) options.seed = seed;
    if (*framesOption) {
        auto frames = ReadFrames(framesText);
        if (!frames) return 2;
        options.frames = *frames;
    }
    // CLI11's ranges let NaN through: every comparison with it is false.
    if (!std::isfinite(options.timeScale)) {
        std::fprintf(stderr, "tolvar: --time-scale must be a number from 1 to 20\n");
        return 2;
    }
    if (*dataDirOption && options.dataDir.empty()) {
        std::fprintf(stderr, "tolvar: --data-dir must name a folder; leave it out for the default one\n");
        return 2;
    }
    if (std::error_code ec; !options.screenshot.empty() && std::filesystem::is_directory(options.screenshot, ec)) {
        std::fprintf(stderr, "tolvar: --screenshot must name a PNG file, and %s is a folder\n",
                     options.screenshot.c_str());
        return 2;
    }

    int rc = Run(options);
    Engine::Log::CloseFile();
    SDL_Quit();
    return rc;
}
