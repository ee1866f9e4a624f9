/*
 * Turns screen changes and events into Firebase analytics calls and holds them back until Firebase
 * has answered. The manager's calls become closures handed to Core::Run, which runs, queues or
 * discards them, so the screen stack changes when a closure runs and not when the caller asks.
 * InnerInitialize waits for Firebase, sets the flags that Run reads and replays the queue in
 * order. Manager and start-up share the Core, which the start-up holds only weakly while it waits.
 */
#include "Runtime/Services/FirebaseAnalyticsManager.h"

#include <stdexcept>
#include <type_traits>

#include "Engine/Host.h"
#include "Engine/Log.h"
#include "Native/Firebase/App.h"
#include "Runtime/Services/FirebaseManager.h"

namespace Ovra {

namespace {

// Bytes of the UTF-8 sequence starting with `lead` and the 16-bit units it stands for.
std::pair<std::size_t, std::size_t> Utf8Step(unsigned char lead) {
    if (lead < 0x80) return {1, 1};
    if ((lead & 0xE0) == 0xC0) return {2, 1};
    if ((lead & 0xF0) == 0xE0) return {3, 1};
    // Four-byte sequences encode characters beyond U+FFFF, which UTF-16 writes as a surrogate
    // pair, hence two units.
    if ((lead & 0xF8) == 0xF0) return {4, 2};
    return {1, 1};  // a stray byte counts as one unit
}

}  // namespace

FirebaseAnalyticsImpl::FirebaseAnalyticsImpl(std::shared_ptr<Native::Firebase::App> app) : _app(std::move(app)) {
    if (!_app) throw std::runtime_error("Cannot find Firebase.Analytics.FirebaseAnalytics");
    _parameterScreenName = Native::Firebase::Analytics::ParameterScreenName;
    _eventScreenView = Native::Firebase::Analytics::EventScreenView;
}

// Walks whole characters and tests each before counting it, so one that would cross the limit is
// left out entirely. With length 40, a name of 39 ASCII letters and an emoji reaches 39 + 2 = 41,
// and the first 39 bytes are returned.
std::string FirebaseAnalyticsImpl::LimitLength(const std::string& value, std::size_t length) {
    std::size_t units = 0;
    std::size_t i = 0;
    while (i < value.size()) {
        auto [bytes, count] = Utf8Step(static_cast<unsigned char>(value[i]));
        if (units + count > length) return value.substr(0, i);
        units += count;
        i += bytes;
    }
    return value;
}

void FirebaseAnalyticsImpl::SetCurrentScreen(const std::optional<std::string>& screenName) {
    std::string event = _eventScreenView.value_or("");
    if (!screenName) {
        LogEvent(event);
        return;
    }
    LogEvent(event, {{_parameterScreenName.value_or(""), *screenName}});
}

void FirebaseAnalyticsImpl::LogEvent(const std::string& name) { _app->GetAnalytics().LogEvent(name); }

void FirebaseAnalyticsImpl::LogEvent(const std::string& name, const std::vector<AnalyticsParameters::Entry>& parameters) {
    std::vector<Native::Firebase::Parameter> converted;
    converted.reserve(parameters.size());
    for (const auto& [key, value] : parameters) {
        std::string cutName = LimitLength(key, MaxNameLength);
        std::visit(
            [&](const auto& v) {
                using V = std::decay_t<decltype(v)>;
                // Types are compared exactly, so a bool cannot land in the integer branch. An
                // alternative without a branch adds nothing, which can leave `converted` shorter
                // than `parameters`.
                if constexpr (std::is_same_v<V, bool>)
                    converted.push_back({cutName, std::int64_t{v ? 1 : 0}});
                else if constexpr (std::is_same_v<V, std::int64_t>)
                    converted.push_back({cutName, v});
                else if constexpr (std::is_same_v<V, float> || std::is_same_v<V, double>)
                    converted.push_back({cutName, static_cast<double>(v)});
                else if constexpr (std::is_same_v<V, std::string>)
                    converted.push_back({cutName, LimitLength(v, MaxTextLength)});
                // none: left out
            },
            value);
    }
    _app->GetAnalytics().LogEvent(LimitLength(name, MaxNameLength), converted);
}

FirebaseAnalyticsManager::FirebaseAnalyticsManager(std::shared_ptr<FirebaseManager> firebase,
                                                   std::shared_ptr<IFirebaseAnalyticsImpl> impl)
    : _firebase(std::move(firebase)) {
    if (!_firebase) throw std::invalid_argument("FirebaseAnalyticsManager needs the Firebase start-up");
    // The application is needed only when no implementation is passed in; without either, the
    // FirebaseAnalyticsImpl constructor throws.
    _core->impl = impl ? std::move(impl) : std::make_shared<FirebaseAnalyticsImpl>(_firebase->GetApp());
}

// The closure gets the Core as an argument instead of capturing it, so a queued call does not keep
// alive the Core that owns the queue.
void FirebaseAnalyticsManager::Core::Run(std::function<void(Core&)> call) {
    if (initialized.load(std::memory_order_acquire)) {
        call(*this);
        return;
    }
    if (unavailable) return;
    pending.push_back(std::move(call));
    // Checked after the push, so the newest call stays: the 501st pushes out the first, leaving
    // 500 held and `dropped` at 1.
    if (pending.size() > MaxPendingCalls) {
        pending.pop_front();
        ++dropped;
    }
}

void FirebaseAnalyticsManager::PushScreen(const std::string& screenName) {
    _core->Run([screenName](Core& core) {
        core.screens.push_back(screenName);
        core.impl->SetCurrentScreen(screenName);
    });
}

void FirebaseAnalyticsManager::PopScreen() {
    _core->Run([](Core& core) {
        // Tested when the closure runs, so a held pop sees the pushes replayed before it. After
        // pushes of A and B, the first pop reports A, the second reports no screen and a third
        // reports nothing.
        if (core.screens.empty()) return;
        core.screens.pop_back();
        core.impl->SetCurrentScreen(core.screens.empty() ? std::nullopt : std::optional(core.screens.back()));
    });
}

void FirebaseAnalyticsManager::PopAllScreens() {
    _core->Run([](Core& core) {
        core.screens.clear();
        core.impl->SetCurrentScreen(std::nullopt);
    });
}

void FirebaseAnalyticsManager::LogEvent(const std::string& name) {
    _core->Run([name](Core& core) { core.impl->LogEvent(name); });
}

void FirebaseAnalyticsManager::LogEvent(AnalyticsEventPtr analyticsEvent) {
    // Null is turned away here because the closure dereferences the event without a test, possibly
    // much later.
    if (!analyticsEvent) return;
    _core->Run([analyticsEvent](Core& core) {
        auto parameters = analyticsEvent->Parameters();
        std::vector<AnalyticsParameters::Entry> pairs(parameters.begin(), parameters.end());
        core.impl->LogEvent(analyticsEvent->EventName(), pairs);
    });
}

Engine::Task<bool> FirebaseAnalyticsManager::InnerInitialize(std::weak_ptr<Core> weakCore,
                                                             std::shared_ptr<FirebaseManager> firebase) {
    // The manager is moved on, not copied, so that this coroutine's frame does not keep it alive
    // during the wait.
    const bool ready = co_await WhenFirebaseReady(std::move(firebase));
    auto core = weakCore.lock();
    if (!core) co_return ready;
    if (!ready) {
        core->unavailable = true;
        core->pending.clear();
        co_return false;
    }
    // Set before the replay, so the queue can only shrink from here: a call made by a replayed
    // closure runs at once instead of being queued.
    core->initialized.store(true, std::memory_order_release);
    if (core->dropped > 0)
        Engine::Log::Warning("FirebaseAnalyticsManager: " + std::to_string(core->dropped) +
                             " early calls were dropped while Firebase was starting");
    while (!core->pending.empty()) {
        auto call = std::move(core->pending.front());
        core->pending.pop_front();
        call(*core);
    }
    co_return true;
}

Engine::Task<bool> FirebaseAnalyticsManager::Initialize() {
    if (!_initializer.IsValid()) {
        // The inner task is a parameter and not a capture: a coroutine's frame keeps its
        // parameters, while the lambda object is destroyed at the end of this statement. The true
        // it returns says only that the wait is over; IsReady tells whether Firebase came up.
        _initializer = [](Engine::Task<bool> inner) -> Engine::Task<bool> {
            co_await Engine::WhenAny(inner, Engine::Delay(1.0));
            co_return true;
        }(InnerInitialize(_core, _firebase));
    }
    return _initializer;
}

}  // namespace Ovra
