/*
 * Routes the game's events to a back end. The wrapping manager asks its parser for a list, which
 * is either the mapped form of a library event or the same pointer untouched, and forwards the
 * entries in order. The logging back end drops calls until a shared flag is set, which happens
 * when the log service's start-up task completes, even if callers stopped waiting earlier.
 */
#include "Runtime/Services/AnalyticsManager.h"

#include "Engine/Host.h"
#include "Engine/Log.h"
#include "Runtime/Services/LogManager.h"

namespace Ovra {

DefaultAnalyticsParser::DefaultAnalyticsParser(const std::string& configJson)
    : _config(AnalyticsConfig::Parse(configJson)) {}

std::vector<AnalyticsEventPtr> DefaultAnalyticsParser::Parse(const AnalyticsEventPtr& analyticsEvent) const {
    if (AnalyticsUtils::IsLibraryEvent(analyticsEvent->EventName())) return _config.Map(*analyticsEvent);
    return {analyticsEvent};
}

std::vector<AnalyticsEventPtr> NullAnalyticsParser::Parse(const AnalyticsEventPtr& analyticsEvent) const {
    if (AnalyticsUtils::IsLibraryEvent(analyticsEvent->EventName())) return {};
    return {analyticsEvent};
}

DefaultAnalyticsManager::DefaultAnalyticsManager(std::shared_ptr<IAnalyticsManager> analyticsManager,
                                                 const std::string& configJson)
    : _analyticsManager(std::move(analyticsManager)) {
    // Checked once here because the forwarding methods use the back end without a test.
    if (!_analyticsManager) throw std::invalid_argument("DefaultAnalyticsManager needs a back end");
    try {
        _parser = std::make_unique<DefaultAnalyticsParser>(configJson);
    } catch (const AnalyticsConfigError& e) {
        Engine::Log::Error(std::string("DefaultAnalyticsManager: ") + e.what() +
                           "; library events will not be sent");
        // The fallback leaves a usable parser behind, which LogEvent relies on without checking.
        _parser = std::make_unique<DefaultAnalyticsParser>(AnalyticsConfig());
    }
}

void DefaultAnalyticsManager::LogEvent(AnalyticsEventPtr analyticsEvent) {
    if (!analyticsEvent) return;
    std::vector<AnalyticsEventPtr> events;
    try {
        events = _parser->Parse(analyticsEvent);
    } catch (const AnalyticsMappingError& e) {
        Engine::Log::Error(std::string("DefaultAnalyticsManager: \"") + analyticsEvent->EventName() +
                           "\" not sent: " + e.what());
        return;
    }
    // This loop is outside the try block, so an exception thrown by the back end reaches the
    // caller.
    for (auto& event : events) _analyticsManager->LogEvent(std::move(event));
}

NullAnalyticsManager::NullAnalyticsManager(std::shared_ptr<ILogManager> logManager)
    : _logManager(std::move(logManager)) {
    if (!_logManager) throw std::invalid_argument("NullAnalyticsManager needs a log service");
}

Engine::Task<bool> NullAnalyticsManager::Initialize() {
    if (!_initializer.IsValid()) {
        // Both coroutines take what they need as parameters, which are copied into the coroutine
        // frame. Captures would belong to the temporary lambda and be gone after the first
        // suspension.
        auto inner = [](std::shared_ptr<ILogManager> log, std::weak_ptr<Flag> weakFlag) -> Engine::Task<void> {
            auto ready = log->Initialize();
            // The reference is dropped before the wait, so this coroutine does not keep the log
            // service alive while suspended.
            log.reset();
            co_await ready;
            // The weak pointer yields nothing once the manager is destroyed, and the late
            // completion then writes nowhere.
            if (auto flag = weakFlag.lock()) flag->initialized = true;
        }(_logManager, _flag);
        _initializer = [](Engine::Task<void> inner) -> Engine::Task<bool> {
            // If the log service takes 3.0 s, the caller goes on after 1.0 s with true, and calls
            // made in between are still dropped.
            co_await Engine::WhenAny(inner, Engine::Delay(1.0));
            co_return true;
        }(inner);
    }
    return _initializer;
}

void NullAnalyticsManager::PushScreen(const std::string& screenName) {
    if (!_flag->initialized) return;
    _screens.push_back(screenName);
    _logManager->Log("current_screen = " + screenName);
}

void NullAnalyticsManager::PopScreen() {
    // With "menu" and "shop" pushed, the first pop logs "menu" and the second logs "null"; a
    // further pop logs nothing.
    if (!_flag->initialized || _screens.empty()) return;
    _screens.pop_back();
    _logManager->Log(_screens.empty() ? std::string("current_screen = null") : "current_screen = " + _screens.back());
}

void NullAnalyticsManager::PopAllScreens() {
    if (!_flag->initialized) return;
    _screens.clear();
    _logManager->Log("current_screen = null");
}

void NullAnalyticsManager::LogEvent(const std::string& name) {
    if (!_flag->initialized) return;
    _logManager->Log("[" + name + "]");
}

void NullAnalyticsManager::LogEvent(AnalyticsEventPtr analyticsEvent) {
    if (!_flag->initialized || !analyticsEvent) return;
    std::string line = "[" + analyticsEvent->EventName() + "]";
    // An event "level_up" with level 3 becomes "[level_up] [level=3]".
    for (const auto& [name, value] : analyticsEvent->Parameters())
        line += " [" + name + "=" + AnalyticsValueText(value) + "]";
    _logManager->Log(line);
}

}  // namespace Ovra
