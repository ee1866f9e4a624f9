#pragma once
// The analytics back end over the Firebase stand-in: a stack of screens reported as screen
// views, and events with their parameters converted to Firebase's kinds and cut to its
// lengths. Calls made before Firebase is ready are held (at most MaxPendingCalls, the oldest
// dropped first) and replayed in order once it is; when Firebase answers that it cannot be
// used, held calls are dropped and no more are held.

#include <atomic>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Services/AnalyticsManager.h"

namespace Native::Firebase {
class App;
}

namespace Ovra {

class FirebaseManager;

class IFirebaseAnalyticsImpl {
public:
    virtual ~IFirebaseAnalyticsImpl() = default;
    // None reports that no screen is showing.
    virtual void SetCurrentScreen(const std::optional<std::string>& screenName) = 0;
    virtual void LogEvent(const std::string& name) = 0;
    virtual void LogEvent(const std::string& name, const std::vector<AnalyticsParameters::Entry>& parameters) = 0;
};

class FirebaseAnalyticsImpl : public IFirebaseAnalyticsImpl {
public:
    static constexpr std::size_t MaxNameLength = 40;
    static constexpr std::size_t MaxTextLength = 100;

    // Throws when Firebase is absent (no application).
    explicit FirebaseAnalyticsImpl(std::shared_ptr<Native::Firebase::App> app);

    void SetCurrentScreen(const std::optional<std::string>& screenName) override;
    void LogEvent(const std::string& name) override;
    // Names cut to 40 and texts to 100 units; booleans become 1 or 0; a parameter that is none
    // is left out.
    void LogEvent(const std::string& name, const std::vector<AnalyticsParameters::Entry>& parameters) override;

    // The first `length` 16-bit text units of a UTF-8 text (never splitting a character).
    static std::string LimitLength(const std::string& value, std::size_t length);

private:
    std::shared_ptr<Native::Firebase::App> _app;
    std::optional<std::string> _parameterScreenName;
    std::optional<std::string> _eventScreenView;
};

class FirebaseAnalyticsManager : public IAnalyticsManager {
public:
    static constexpr std::size_t MaxPendingCalls = 500;

    explicit FirebaseAnalyticsManager(std::shared_ptr<FirebaseManager> firebase,
                                      std::shared_ptr<IFirebaseAnalyticsImpl> impl = nullptr);

    void PushScreen(const std::string& screenName) override;
    void PopScreen() override;
    void PopAllScreens() override;
    void LogEvent(const std::string& name) override;
    // A held event's parameters are read when it is replayed.
    void LogEvent(AnalyticsEventPtr analyticsEvent) override;
    // Races Firebase's start against 1.0 s; answers true either way. The same task every call.
    Engine::Task<bool> Initialize() override;
    void Destroy() override {}

    bool IsReady() const { return _core->initialized.load(); }
    std::size_t PendingCount() const { return _core->pending.size(); }
    std::size_t DroppedCount() const { return _core->dropped; }
    const std::vector<std::string>& Screens() const { return _core->screens; }

private:
    struct Core {
        std::shared_ptr<IFirebaseAnalyticsImpl> impl;
        std::vector<std::string> screens;
        std::deque<std::function<void(Core&)>> pending;
        std::atomic<bool> initialized{false};
        bool unavailable = false;
        std::size_t dropped = 0;
        // Runs the call now when ready, else holds it.
        void Run(std::function<void(Core&)> call);
    };
    static Engine::Task<bool> InnerInitialize(std::weak_ptr<Core> core, std::shared_ptr<FirebaseManager> firebase);

    std::shared_ptr<FirebaseManager> _firebase;
    std::shared_ptr<Core> _core = std::make_shared<Core>();
    Engine::Task<bool> _initializer;
};

}  // namespace Ovra
