#pragma once
// The analytics service: screen changes and events. DefaultAnalyticsManager wraps a back end
// and maps every library event ("ovra_...") through the analytics configuration; everything
// else passes through unchanged. NullAnalyticsManager is a back end that writes lines to a
// log service.

#include <concepts>
#include <memory>
#include <type_traits>
#include <utility>
#include <string>
#include <vector>

#include "Runtime/Core/Service.h"
#include "Runtime/Services/AnalyticsConfig.h"
#include "Runtime/Services/AnalyticsEvent.h"

namespace Ovra {

class ILogManager;

class IAnalyticsManager : public IService {
public:
    static constexpr const char* ServiceName = "OvraIAnalyticsManager";

    virtual void PushScreen(const std::string& screenName) = 0;
    virtual void PopScreen() = 0;
    virtual void PopAllScreens() = 0;
    // A bare name, never mapped.
    virtual void LogEvent(const std::string& name) = 0;
    virtual void LogEvent(AnalyticsEventPtr analyticsEvent) = 0;

    // An event object by value (`analytics->LogEvent(ClickEvent{...})`), kept alive until sent.
    template <typename E>
        requires std::derived_from<std::decay_t<E>, IAnalyticsEvent>
    void LogEvent(E&& analyticsEvent) {
        LogEvent(AnalyticsEventPtr(std::make_shared<std::decay_t<E>>(std::forward<E>(analyticsEvent))));
    }
};

class IAnalyticsParser {
public:
    virtual ~IAnalyticsParser() = default;
    virtual std::vector<AnalyticsEventPtr> Parse(const AnalyticsEventPtr& analyticsEvent) const = 0;
};

// Library events as the configuration maps them; other events as they are.
class DefaultAnalyticsParser : public IAnalyticsParser {
public:
    // Throws AnalyticsConfigError for a document that breaks the format.
    explicit DefaultAnalyticsParser(const std::string& configJson);
    explicit DefaultAnalyticsParser(AnalyticsConfig config) : _config(std::move(config)) {}
    std::vector<AnalyticsEventPtr> Parse(const AnalyticsEventPtr& analyticsEvent) const override;

private:
    AnalyticsConfig _config;
};

// Library events to nothing; other events as they are.
class NullAnalyticsParser : public IAnalyticsParser {
public:
    std::vector<AnalyticsEventPtr> Parse(const AnalyticsEventPtr& analyticsEvent) const override;
};

class DefaultAnalyticsManager : public IAnalyticsManager {
public:
    // A configuration that cannot be read is logged as an error and replaced by an empty one
    // (library events then map to nothing), so the start-up goes on.
    DefaultAnalyticsManager(std::shared_ptr<IAnalyticsManager> analyticsManager, const std::string& configJson);

    void PushScreen(const std::string& screenName) override { _analyticsManager->PushScreen(screenName); }
    void PopScreen() override { _analyticsManager->PopScreen(); }
    void PopAllScreens() override { _analyticsManager->PopAllScreens(); }
    void LogEvent(const std::string& name) override { _analyticsManager->LogEvent(name); }
    // The whole list is made before the first is sent: a mapping failure sends nothing of
    // this call and is logged as an error.
    void LogEvent(AnalyticsEventPtr analyticsEvent) override;
    Engine::Task<bool> Initialize() override { return _analyticsManager->Initialize(); }
    void Destroy() override { _analyticsManager->Destroy(); }

private:
    std::shared_ptr<IAnalyticsManager> _analyticsManager;
    std::unique_ptr<IAnalyticsParser> _parser;
};

// Writes screen changes and events as lines through a log service; sends nothing anywhere.
class NullAnalyticsManager : public IAnalyticsManager {
public:
    explicit NullAnalyticsManager(std::shared_ptr<ILogManager> logManager);

    void PushScreen(const std::string& screenName) override;
    void PopScreen() override;
    void PopAllScreens() override;
    void LogEvent(const std::string& name) override;
    void LogEvent(AnalyticsEventPtr analyticsEvent) override;
    // Waits for the log service (at most 1.0 s); calls made before are dropped.
    Engine::Task<bool> Initialize() override;
    void Destroy() override {}

    const std::vector<std::string>& Screens() const { return _screens; }

private:
    struct Flag {
        bool initialized = false;
    };
    std::shared_ptr<ILogManager> _logManager;
    std::vector<std::string> _screens;
    Engine::Task<bool> _initializer;
    std::shared_ptr<Flag> _flag = std::make_shared<Flag>();
};

}  // namespace Ovra
