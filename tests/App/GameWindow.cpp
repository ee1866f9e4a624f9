/*
 * Runs the game as a child process on a private virtual X display and plays it from outside, for
 * the tests. Control goes in through xdotool, as mouse and key input for the window whose id the
 * constructor looked up. Knowledge comes back through the JSON state file, which is read afresh
 * for each question, so two calls in a row may see different moments. Click and the other waiting
 * calls therefore poll through WaitFor instead of trusting one reading. Quit collects the exit
 * code, and the destructor ends whatever still runs.
 */
#include "tests/App/GameWindow.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

extern char** environ;

namespace TolvarTest {

namespace {

using Clock = std::chrono::steady_clock;

// Starts a program found through PATH and returns its pid, or -1 if it could not be started.
// Standard output and error are both appended to the output file, which lets the display server
// and the game share one log.
pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv, const std::string& output) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // The extra settings replace inherited ones of the same name (the tests' own SDL drivers).
    std::vector<std::string> envStore;
    for (char** e = environ; *e; ++e) {
        std::string entry(*e);
        // Whole names are compared, so "DISPLAY=:135" replaces an inherited DISPLAY but leaves a
        // longer name that merely begins the same way.
        std::string name = entry.substr(0, entry.find('='));
        bool replaced = false;
        for (const auto& x : extraEnv) replaced = replaced || x.substr(0, x.find('=')) == name;
        if (!replaced) envStore.push_back(std::move(entry));
    }
    for (const auto& e : extraEnv) envStore.push_back(e);
    std::vector<char*> envp;
    // The pointers are taken only once envStore is complete, since a later push_back could move
    // the strings they point into.
    for (auto& e : envStore) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!output.empty()) {
        posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
    }
    // A test run in the background of a shell inherits an ignored interrupt; the game must get
    // it back, or it never hears the quit that Quit sends.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGTERM);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    // Without this flag the signal set above would be ignored.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    if (posix_spawnp(&pid, args[0].c_str(), &actions, &attributes, argv.data(), envp.data()) != 0) pid = -1;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Asks without blocking, and collects the child if it has ended. A death by signal is reported as
// 128 plus the signal, so SIGKILL (9) gives 137.
bool Exited(pid_t pid, int* code = nullptr) {
    int status = 0;
    pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid) {
        if (code) *code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return true;
    }
    // Zero means still running. An error means there is no such child to wait for, for instance
    // because IsRunning already collected it; code then keeps the caller's value.
    return r < 0;
}

// Returns the command's output without trailing newlines and spaces, so that a window id can be
// put straight into the next command line.
std::string Run(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[256];
        while (fgets(buf, sizeof buf, p)) out += buf;
        pclose(p);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    return out;
}

}  // namespace

bool GameWindow::ToolsAvailable() {
    return std::system("command -v Xvfb >/dev/null 2>&1 && command -v xdotool >/dev/null 2>&1") == 0;
}

// Empties the directory but does not create it; the constructor does. A test that restarts the
// game must keep the returned path, because a second call with the same name would wipe the saved
// data.
std::string GameWindow::FreshDataDir(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() / ("tolvar-e2e-" + name + "-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    return dir.string();
}

GameWindow::GameWindow(Options options) {
    std::filesystem::create_directories(options.dataDir);
    _stateFile = options.dataDir + "/state.json";
    _logFile = options.dataDir + "/e2e-output.log";
    // A state file left by an earlier run in this directory would otherwise answer the first waits
    // with old scenes and balances.
    std::filesystem::remove(_stateFile);
    // A display number nobody holds.
    for (int n = 90 + static_cast<int>(getpid() % 100); n < 400; ++n) {
        // The search begins at a number derived from the pid, which spreads out test processes
        // running side by side: pid 12345 starts at 90 + 45 = 135 and looks for /tmp/.X135-lock.
        if (std::filesystem::exists("/tmp/.X" + std::to_string(n) + "-lock")) continue;
        _display = ":" + std::to_string(n);
        break;
    }
    std::string screen = std::to_string(options.width) + "x" + std::to_string(options.height) + "x24";
    _xvfb = Spawn({"Xvfb", _display, "-screen", "0", screen, "-nolisten", "tcp"}, {}, _logFile);
    auto start = Clock::now();
    std::string socket = "/tmp/.X11-unix/X" + _display.substr(1);
    // The game can connect only once the server's socket exists.
    while (!std::filesystem::exists(socket) && Clock::now() - start < std::chrono::seconds(15))
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::vector<std::string> args{TOLVAR_BINARY, "--data-dir", options.dataDir, "--state-file", _stateFile,
                                  "--width", std::to_string(options.width), "--height", std::to_string(options.height)};
    if (options.offline) args.push_back("--offline");
    if (options.timeScale != 1.0) {
        args.push_back("--time-scale");
        args.push_back(std::to_string(options.timeScale));
    }
    if (options.seed) {
        args.push_back("--seed");
        args.push_back(std::to_string(*options.seed));
    }
    if (!options.screenshot.empty()) {
        args.push_back("--screenshot");
        args.push_back(options.screenshot);
    }
    _game = Spawn(args,
                  // The desktop's GL and D-Bus libraries keep memory to the end; leaks of our own
                  // are the unit tests' to find.
                  {"DISPLAY=" + _display, "SDL_AUDIODRIVER=dummy", "SDL_VIDEODRIVER=x11",
                   "ASAN_OPTIONS=detect_leaks=0"},
                  _logFile);
    // The window, once it is there.
    start = Clock::now();
    while (_window.empty() && Clock::now() - start < std::chrono::seconds(30) && IsRunning()) {
        // The pattern is anchored to match the exact title. If no window turns up, the id stays
        // empty and every click or key press returns false.
        _window = Run("DISPLAY=" + _display + " xdotool search --name '^Tolvar$' 2>/dev/null | head -n 1");
        if (_window.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

GameWindow::~GameWindow() {
    if (IsRunning()) Quit(10.0);
    if (_game > 0 && !Exited(_game)) {
        kill(_game, SIGKILL);
        waitpid(_game, nullptr, 0);
    }
    // The display goes last, because the game is its client until it ends. The data directory
    // stays, so another GameWindow can open it.
    if (_xvfb > 0) {
        kill(_xvfb, SIGTERM);
        waitpid(_xvfb, nullptr, 0);
    }
}

// This also collects a game that has ended by itself; a later Quit then returns -1, not the exit
// code.
bool GameWindow::IsRunning() const { return _game > 0 && waitpid(_game, nullptr, WNOHANG) == 0; }

// Returns the game's exit code, -1 if there was none to collect, or -2 if the game outlasted the
// timeout and was killed.
int GameWindow::Quit(double timeoutSeconds) {
    if (_game <= 0) return -1;
    // SDL turns the interrupt into the quit event that closing the window sends.
    kill(_game, SIGINT);
    auto start = Clock::now();
    int code = -1;
    while (!Exited(_game, &code)) {
        if (Clock::now() - start > std::chrono::duration<double>(timeoutSeconds)) {
            kill(_game, SIGKILL);
            waitpid(_game, nullptr, 0);
            code = -2;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    _game = -1;
    return code;
}

nlohmann::json GameWindow::State() const {
    std::ifstream in(_stateFile);
    if (!in) return nlohmann::json::object();
    // Parsing without exceptions turns a half-written file into an empty object, which a polling
    // caller simply reads again.
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    return j.is_discarded() ? nlohmann::json::object() : j;
}

// The condition is tested before the deadline and the process, so it runs at least once, and a
// state written just before the game ended still counts. Timeouts are real seconds, whatever the
// game's time scale.
bool GameWindow::WaitFor(const std::function<bool(const nlohmann::json&)>& done, double timeoutSeconds) {
    auto start = Clock::now();
    for (;;) {
        if (done(State())) return true;
        if (!IsRunning() || Clock::now() - start > std::chrono::duration<double>(timeoutSeconds)) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

bool GameWindow::WaitForScene(const std::string& scene, double timeoutSeconds) {
    return WaitFor([&](const nlohmann::json& s) { return s.value("scene", "") == scene; }, timeoutSeconds);
}

std::optional<std::string> GameWindow::FindButton(const std::string& tail) const {
    nlohmann::json state = State();
    if (!state.contains("buttons")) return std::nullopt;
    for (auto& [path, at] : state["buttons"].items()) {
        // The tail must begin at a path component: "Pack0" fits "GemLayer/Pack0" because the
        // character before it, at index 14 - 5 - 1 = 8, is a slash.
        if (path == tail || (path.size() > tail.size() && path.compare(path.size() - tail.size(), tail.size(), tail) == 0 &&
                             path[path.size() - tail.size() - 1] == '/'))
            return path;
    }
    return std::nullopt;
}

bool GameWindow::Click(const std::string& tail, double timeoutSeconds) {
    std::optional<std::string> path;
    auto pressable = [&](const nlohmann::json& state) {
        // An advertisement is closed first; FindButton then reads the state again, as the one
        // passed in is outdated by then.
        if (state.contains("ad")) CloseAdIfShown();
        return (path = FindButton(tail)).has_value();
    };
    if (!WaitFor(pressable, timeoutSeconds)) return false;
    // Still where it was, and pressable, a moment later (not mid-animation).
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    nlohmann::json state = State();
    // If the button has gone meanwhile, the search restarts with half the time: 60 seconds, then
    // 30, then 15.
    if (!state["buttons"].contains(*path)) return Click(tail, timeoutSeconds / 2);
    auto at = state["buttons"][*path];
    return ClickAt(at[0].get<int>(), at[1].get<int>());
}

bool GameWindow::ClickAt(int x, int y) {
    // Coordinates are relative to the window. The pauses let the pointer's arrival, the press and
    // the release fall into different frames.
    return Xdotool("mousemove --window " + _window + " " + std::to_string(x) + " " + std::to_string(y) +
                   " sleep 0.1 mousedown 1 sleep 0.15 mouseup 1");
}

// Returns whether an advertisement was showing at the start, not whether it is gone: true also
// follows a timeout.
bool GameWindow::CloseAdIfShown(double timeoutSeconds) {
    if (!State().contains("ad")) return false;
    auto start = Clock::now();
    while (State().contains("ad") && Clock::now() - start < std::chrono::duration<double>(timeoutSeconds)) {
        nlohmann::json at = State()["ad"]["close"];
        // Without a position there is nothing to click yet, so the loop just waits. The same holds
        // if the advertisement vanished between the two readings, as the lookup then yields null.
        if (at.is_array()) ClickAt(at[0].get<int>(), at[1].get<int>());
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
    }
    return true;
}

// Only the bare display server is started here, with no window manager to hand out focus, so the
// focus is set before each key.
bool GameWindow::Key(const std::string& keyName) {
    // Keys sent to a window directly are marked as synthetic and ignored: type into the focus.
    return Xdotool("windowfocus " + _window + " sleep 0.2 key " + keyName);
}

bool GameWindow::CloseMenuOffers() {
    for (const char* dialog : {"NewUserGiftDialog", "LimitedOfferDialog"}) {
        // An offer that does not appear within four seconds is skipped; one that appears but
        // cannot be closed is a failure.
        if (!WaitFor([&](const nlohmann::json&) { return HasOpenDialog(dialog); }, 4)) continue;
        if (!Click(std::string(dialog) + "/Panel/Close")) return false;
    }
    return WaitFor([](const nlohmann::json& s) { return s.contains("dialogs") && s["dialogs"].empty(); });
}

// Gives -1 when the balance is not in the state, which keeps "unknown" apart from an empty purse.
int GameWindow::Balance(const std::string& id) const {
    nlohmann::json state = State();
    if (!state.contains("balances") || !state["balances"].contains(id)) return -1;
    return state["balances"][id].get<int>();
}

bool GameWindow::HasOpenDialog(const std::string& name) const {
    nlohmann::json state = State();
    if (!state.contains("dialogs")) return false;
    for (const auto& d : state["dialogs"])
        if (d.value("name", "") == name && d.value("open", false)) return true;
    return false;
}

nlohmann::json GameWindow::Battle() const {
    nlohmann::json state = State();
    return state.contains("battle") ? state["battle"] : nlohmann::json::object();
}

bool GameWindow::Xdotool(const std::string& args) const {
    if (_window.empty()) return false;
    // Success means that xdotool ran without error, not that the game reacted; callers wait for
    // the effect themselves.
    return std::system(("DISPLAY=" + _display + " xdotool " + args + " >/dev/null 2>&1").c_str()) == 0;
}

}  // namespace TolvarTest
