#pragma once
// The stand-in Firebase application: its start-up dependency check and its three products
// (analytics, crash-report log, remote configuration), all local to this machine.

#include <memory>

#include "Engine/Task.h"
#include "Native/Firebase/Analytics.h"
#include "Native/Firebase/Crashlytics.h"
#include "Native/Firebase/RemoteConfig.h"
#include "Native/Firebase/Settings.h"

namespace Native::Firebase {

enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdaterequired,
    UnavailableUpdating,
    UnavailableOther,
};

const char* DependencyStatusName(DependencyStatus status);

class App {
public:
    explicit App(Settings settings = {});
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    const Settings& GetSettings() const { return _settings; }

    // Answers as the settings say (at once, later, or never); uses the current host's timers.
    Engine::Task<DependencyStatus> CheckAndFixDependenciesAsync();
    int DependencyChecks() const { return _checks; }

    // Made on first use, like the platform's default application object.
    void TouchDefaultInstance() { _defaultInstanceMade = true; }
    bool IsDefaultInstanceMade() const { return _defaultInstanceMade; }

    Analytics& GetAnalytics() { return _analytics; }
    Crashlytics& GetCrashlytics() { return _crashlytics; }
    RemoteConfig& GetRemoteConfig() { return _remoteConfig; }

private:
    Settings _settings;
    int _checks = 0;
    bool _defaultInstanceMade = false;
    // Held so that a check that never answers stays pending instead of being abandoned.
    Engine::TaskCompletionSource<DependencyStatus> _never;
    Analytics _analytics;
    Crashlytics _crashlytics;
    RemoteConfig _remoteConfig;
};

}  // namespace Native::Firebase
