/*
 * Turns the typed text into a level number, saves it as the current campaign level and starts the
 * switch to that level. Bad input is logged before anything is saved; a failed switch is logged
 * after the save, so the saved level stays changed.
 */
#include "Game/UI/TestLayer.h"

#include <algorithm>
#include <charconv>
#include <exception>
#include <optional>
#include <string>

#include "Engine/Log.h"
#include "Game/Services/LevelManager.h"
#include "Game/UI/SceneSwitch.h"
#include "Runtime/Core/Service.h"
#include "Runtime/Core/Utils.h"

namespace Tolvar {

namespace {

// A whole number with optional sign and surrounding spaces; none for anything else (a fraction,
// words, a number past the int range).
std::optional<int> ParseWhole(const std::string& text) {
    auto begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos) return std::nullopt;
    auto end = text.find_last_not_of(" \t") + 1;
    const char* first = text.data() + begin;
    const char* last = text.data() + end;
    // from_chars accepts a minus but no plus, so the plus is skipped by hand.
    if (*first == '+') ++first;
    int value = 0;
    auto [ptr, ec] = std::from_chars(first, last, value);
    // Both checks are needed: "3.5" parses as 3 but stops at the point, while "99999999999" gives
    // an out-of-range error.
    if (ec != std::errc{} || ptr != last) return std::nullopt;
    return value;
}

}  // namespace

TestLayer::TestLayer() { BindHandler("OnSelectLevel", [this] { OnSelectLevel(); }); }

void TestLayer::OnSelectLevel() {
    Engine::InputField* field = inputField.Get();
    if (!field) {
        Engine::Log::Error("TestLayer has no input field");
        return;
    }
    std::optional<int> number = ParseWhole(field->Text());
    if (!number) {
        Engine::Log::Error("TestLayer: '" + field->Text() + "' is not a level number");
        return;
    }
    // Zero and negative numbers become 1; no upper limit is applied here.
    int level = std::max(*number, 1);
    auto levelManager = Ovra::ServiceLocator::Resolve<ILevelManager>();
    levelManager->SetCurrentCampaignLevel(level);
    Ovra::Utils::NoAwait([level] { return GoToLevelScene(level); });
}

// Static, with the level taken by value, so the switch does not depend on this layer staying
// alive.
Engine::Task<void> TestLayer::GoToLevelScene(int level) {
    try {
        co_await SceneSwitch::ToLevel(level, FadeSeconds);
    } catch (const std::exception& e) {
        // A developer's switch that fails leaves the game where it stood.
        Engine::Log::Error(std::string("TestLayer: the switch to level ") + std::to_string(level) + " failed: " + e.what());
    } catch (...) {
        Engine::Log::Error("TestLayer: the switch to level " + std::to_string(level) + " failed");
    }
}

}  // namespace Tolvar
