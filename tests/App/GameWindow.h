#pragma once
// The real game in a real window: an X server of its own (Xvfb), the `tolvar` executable in it
// with its data folder and its state file, and the mouse driven with xdotool. What the game
// shows is read back from the state file (scene, balances, dialogs, where each button that can
// be pressed stands), so each step waits for what it expects instead of sleeping.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>
#include <sys/types.h>

namespace TolvarTest {

class GameWindow {
public:
    struct Options {
        std::string dataDir;
        int width = 1280;
        int height = 720;
        bool offline = false;
        // Game seconds per real second (the game's --time-scale); the clicks stay real.
        double timeScale = 1.0;
        // The game's random seed; none: a fresh one each run.
        std::optional<std::uint32_t> seed;
        // Where the game writes its last frame when it quits; empty: no picture.
        std::string screenshot;
    };

    // Whether Xvfb and xdotool are on this machine.
    static bool ToolsAvailable();
    // An empty data folder of this test process under the temporary folder.
    static std::string FreshDataDir(const std::string& name);

    explicit GameWindow(Options options);
    // Asks the game to quit (as closing the window does), then ends the X server.
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    bool IsRunning() const;
    // Quits the game as a player closing the window would; answers its exit code.
    int Quit(double timeoutSeconds = 30.0);

    // The last state the game wrote (an empty object before the first).
    nlohmann::json State() const;
    // Polls the state until `done` answers true; false after `timeoutSeconds`.
    bool WaitFor(const std::function<bool(const nlohmann::json&)>& done, double timeoutSeconds = 30.0);
    bool WaitForScene(const std::string& scene, double timeoutSeconds = 30.0);
    // A pressable button whose path ends with `tail` ("Canvas/Play"), or none.
    std::optional<std::string> FindButton(const std::string& tail) const;
    // Waits until a button whose path ends with `tail` can be pressed, then clicks its centre with
    // the real mouse. False when it never became pressable. A test advertisement that comes up
    // meanwhile is closed first, as a player would.
    bool Click(const std::string& tail, double timeoutSeconds = 30.0);
    bool ClickAt(int x, int y);
    // Closes a test advertisement that covers the game, once its close button works; answers
    // whether there was one.
    bool CloseAdIfShown(double timeoutSeconds = 20.0);
    bool Key(const std::string& keyName);
    // The menu's offers to a player (the new player's gift, twice, then the limited offer),
    // closed as they come; true once no dialog stands.
    bool CloseMenuOffers();
    int Balance(const std::string& id) const;
    bool HasOpenDialog(const std::string& name) const;
    // The battle on screen (level, mode, standing, both sides), or an empty object.
    nlohmann::json Battle() const;
    // Where to look when a step fails: the window, the display and the game's output file.
    std::string Describe() const { return "window '" + _window + "' on " + _display + ", output in " + _logFile; }
    const std::string& Log() const { return _logFile; }

private:
    bool Xdotool(const std::string& args) const;
    std::string _display;
    std::string _stateFile;
    std::string _logFile;
    pid_t _xvfb = -1;
    pid_t _game = -1;
    std::string _window;
};

}  // namespace TolvarTest
