/*
 * Ties the settings to the products built on them and answers the start-up check as those settings
 * say. Each check is counted, then gives a finished task, a task that waits on the engine's timer,
 * or one that stays pending.
 */
#include "Native/Firebase/App.h"

#include "Engine/Host.h"

namespace Native::Firebase {

namespace {
Engine::Task<DependencyStatus> AnswerAfter(double seconds, DependencyStatus status) {
    co_await Engine::Delay(seconds);
    co_return status;
}
}  // namespace

const char* DependencyStatusName(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available: return "Available";
        case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
        case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
        case DependencyStatus::UnavailablePermission: return "UnavailablePermission";
        case DependencyStatus::UnavailableUpdaterequired: return "UnavailableUpdaterequired";
        case DependencyStatus::UnavailableUpdating: return "UnavailableUpdating";
        case DependencyStatus::UnavailableOther: return "UnavailableOther";
    }
    return "UnavailableOther";
}

// Members are initialised in declaration order, so _settings must stay declared before the
// products: analytics and the crash log keep references to it, while remote config copies it.
App::App(Settings settings)
    : _settings(std::move(settings)), _analytics(_settings), _crashlytics(_settings), _remoteConfig(_settings) {}

Engine::Task<DependencyStatus> App::CheckAndFixDependenciesAsync() {
    ++_checks;
    switch (_settings.readiness) {
        case Settings::Readiness::Ready:
            return Engine::FromResult(DependencyStatus::Available);
        case Settings::Readiness::Delayed:
            return AnswerAfter(_settings.readyDelaySeconds, DependencyStatus::Available);
        case Settings::Readiness::Unavailable:
            // A delay of zero or less answers at once, without needing a timer.
            if (_settings.readyDelaySeconds <= 0) return Engine::FromResult(DependencyStatus::UnavailableOther);
            return AnswerAfter(_settings.readyDelaySeconds, DependencyStatus::UnavailableOther);
        case Settings::Readiness::Never:
            break;
    }
    // Unanswered checks take their task from the same held source, which is given no result here.
    return _never.GetTask();
}

}  // namespace Native::Firebase
