#pragma once
// The real game in a real window: an X server of its own (Xvfb), the `tolvar` executable in it
// with its data folder and its state file, and the mouse driven with xdotool. What the game
// shows is read back from the state file (scene, balances, dialogs, where each button that can
// be pressed stands), so each step waits for what it expects instead of sleeping.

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
    };

    // Whether Xvfb and xdotool are on this machine.
    static bool ToolsAvailable();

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
    // the real mouse. False when it never became pressable.
    bool Click(const std::string& tail, double timeoutSeconds = 30.0);
    bool ClickAt(int x, int y);
    // Closes a test advertisement that covers the game, once its close button works; answers
    // whether there was one.
    bool CloseAdIfShown(double timeoutSeconds = 20.0);
    bool Key(const std::string& keyName);
    int Balance(const std::string& id) const;
    bool HasOpenDialog(const std::string& name) const;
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
