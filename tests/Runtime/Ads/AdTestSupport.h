/*
 * Gives the ad tests parts they can drive by hand. Each fake counts or notes its calls, then
 * either answers at once from a preset value or queues a task source that the test resolves later,
 * oldest first. Fakes given the same journal write into one list, so the order of calls across
 * several ads can be compared. ClockHost supplies the loop and the time, and PlatformScope puts
 * the fake platform in place for as long as it lives.
 */
#pragma once
// Test doubles of the ad interfaces, a platform stand-in and a host on a hand-stepped clock.

#include <deque>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "Engine/Host.h"
#include "Runtime/Ads/IAd.h"
#include "Runtime/Bridge/Platform.h"
#include "Runtime/Services/AnalyticsManager.h"

namespace AdTest {

using Engine::TaskCompletionSource;
using Engine::Vec2;
using Ovra::AdResult;

// Default stream formatting drops trailing zeros, so {0.5, 1} becomes "(0.5,1)". Journal
// expectations depend on that form.
inline std::string Text(Vec2 v) {
    std::ostringstream out;
    out << "(" << v.x << "," << v.y << ")";
    return out.str();
}

// A host whose loop runs on a manual clock; Run steps frames of `step` seconds.
struct ClockHost {
    // Declared before the host, because members are built in this order and the host is given the
    // clock.
    std::shared_ptr<Engine::ManualClock> clock = std::make_shared<Engine::ManualClock>();
    Engine::Host host{Engine::HostOptions{.clock = clock}};

    // One frame runs before any time passes, so tests begin with a loop that has already turned
    // once.
    ClockHost() { host.Frame(); }
    void Run(double seconds, double step = 0.01) {
        // Adding 0.5 rounds to the nearest frame count. 0.3 / 0.1 comes out just under 3 in binary
        // and would be cut to 2 frames; with the half added it gives 3. The step must be above
        // zero.
        int frames = static_cast<int>(seconds / step + 0.5);
        for (int i = 0; i < frames; ++i) {
            // Time moves first, so the frame already sees the new time.
            clock->Advance(step);
            host.Frame();
        }
    }
    double Now() { return host.GetLoop().RealTime(); }
};

// Answers loads and shows either at once (when an answer is set) or when resolved by hand.
template <typename Interface>
class FakeAdBase : public Ovra::ObserverManager<Ovra::AdObserver>, public virtual Interface {
public:
    // Without a journal the fake still counts its calls and merely notes nothing. The name starts
    // each of its journal lines.
    explicit FakeAdBase(std::string name = "ad", std::shared_ptr<std::vector<std::string>> journal = nullptr)
        : name(std::move(name)), journal(std::move(journal)) {}

    // Leaves the loaded flag and the pending tasks as they are, so a test can still answer a load
    // after the ad was destroyed.
    void Destroy() override {
        ++destroyCalls;
        Note("destroy");
    }
    bool IsLoaded() const override { return loaded; }
    Engine::Task<bool> Load() override {
        ++loadCalls;
        // Falls back to 0 when no host is current, which lets the fake work in tests without a
        // loop.
        loadTimes.push_back(Engine::Host::HasCurrent() ? Engine::CurrentLoop().RealTime() : 0.0);
        Note("load");
        // Tests whether an answer is set, not what it is: an answer of false fails the load at
        // once, while no answer leaves it pending.
        if (loadAnswer) {
            loaded = *loadAnswer;
            return Engine::FromResult(*loadAnswer);
        }
        pendingLoads.emplace_back();
        return pendingLoads.back().GetTask();
    }
    // Answers the oldest pending load.
    void ResolveLoad(bool result) {
        // The source leaves the queue and the flag is set before the task is answered, because
        // code waiting on it may run inside TrySetResult and call Load again or read IsLoaded. At
        // least one load must be pending.
        auto source = pendingLoads.front();
        pendingLoads.pop_front();
        loaded = result;
        source.TrySetResult(result);
    }
    // The three Raise calls send only the event and leave the loaded flag alone; a test that needs
    // both sets the flag itself.
    void RaiseLoaded() { Ovra::DispatchLoaded(*this); }
    void RaiseClicked() { Ovra::DispatchClicked(*this); }
    void RaiseLoadResult(const Ovra::AdLoadResult& result) { Ovra::DispatchLoadResult(*this, result); }

    void Note(const std::string& what) {
        if (journal) journal->push_back(name + " " + what);
    }

    std::string name;
    std::shared_ptr<std::vector<std::string>> journal;
    bool loaded = false;
    std::optional<bool> loadAnswer;
    int loadCalls = 0;
    int destroyCalls = 0;
    // Loop time of each load, one entry per call, for checking retry pauses and load intervals.
    std::vector<double> loadTimes;
    std::deque<TaskCompletionSource<bool>> pendingLoads;
};

class FakeFullScreenAd final : public FakeAdBase<Ovra::IFullScreenAd> {
public:
    using FakeAdBase::FakeAdBase;
    // Does not look at the loaded flag, so a test can see a show that was sent without a loaded
    // ad. Answering a show uses the ad up.
    Engine::Task<AdResult> Show() override {
        ++showCalls;
        Note("show");
        if (showAnswer) {
            loaded = false;
            return Engine::FromResult(*showAnswer);
        }
        pendingShows.emplace_back();
        return pendingShows.back().GetTask();
    }
    void ResolveShow(AdResult result) {
        auto source = pendingShows.front();
        pendingShows.pop_front();
        loaded = false;
        source.TrySetResult(result);
    }
    // Ends the oldest show with an exception instead of a result. Unlike ResolveShow it leaves the
    // loaded flag as it was.
    void FailShow() {
        auto source = pendingShows.front();
        pendingShows.pop_front();
        source.TrySetException(std::make_exception_ptr(std::runtime_error("show broke")));
    }

    std::optional<AdResult> showAnswer;
    int showCalls = 0;
    std::deque<TaskCompletionSource<AdResult>> pendingShows;
};

class FakeBannerAd final : public FakeAdBase<Ovra::IBannerAd> {
public:
    using FakeAdBase::FakeAdBase;
    bool IsVisible() const override { return visible; }
    // Setters store the value for the getters and note it, as in "ad visible=true" or "ad
    // size=(320,50)".
    void SetVisible(bool value) override {
        visible = value;
        Note(std::string("visible=") + (value ? "true" : "false"));
    }
    Vec2 Anchor() const override { return anchor; }
    void SetAnchor(Vec2 value) override {
        anchor = value;
        Note("anchor=" + Text(value));
    }
    Vec2 Position() const override { return position; }
    void SetPosition(Vec2 value) override {
        position = value;
        Note("position=" + Text(value));
    }
    Vec2 Size() const override { return size; }
    void SetSize(Vec2 value) override {
        size = value;
        Note("size=" + Text(value));
    }

    bool visible = false;
    Vec2 anchor{};
    Vec2 position{};
    Vec2 size{};
};

// Counts how often each observer callback ran.
struct EventCounter {
    int loaded = 0;
    int loadResults = 0;
    int clicked = 0;
    // Points at the object handed to the callback, with no copy made, so read it only while the
    // sender still keeps that object.
    const Ovra::AdLoadResult* lastResult = nullptr;
    // The callbacks hold this counter's address, so it must neither move nor end while the
    // observer can still be called.
    Ovra::AdObserver Observer() {
        return Ovra::AdObserver{[this] { ++loaded; },
                                [this](const Ovra::AdLoadResult& r) {
                                    ++loadResults;
                                    lastResult = &r;
                                },
                                [this] { ++clicked; }};
    }
};

// The platform's screen values and a connectivity probe answered at once or by hand.
class FakePlatform final : public Ovra::Internal::IPlatformImpl {
public:
    bool IsApplicationInstalled(const std::string&) override { return false; }
    bool OpenApplication(const std::string&) override { return false; }
    std::string GetApplicationId() override { return "test"; }
    std::string GetApplicationName() override { return "test"; }
    std::string GetVersionName() override { return "1.0.0"; }
    std::string GetVersionCode() override { return "10000"; }
    std::vector<std::string> GetApplicationSignatures(const std::string&) override { return {}; }
    std::string GetSha1Signature() override { return ""; }
    bool IsInstantApp() override { return false; }
    bool IsTablet() override { return false; }
    float GetDensity() override { return density; }
    Ovra::PixelPair GetViewSize() override { return viewSize; }
    Ovra::PixelPair GetScreenSize() override { return viewSize; }
    Engine::Task<std::string> GetDeviceId() override { return Engine::FromResult(std::string()); }
    Ovra::SafeInset GetSafeInset() override { return {}; }
    bool SendMail(const std::string&, const std::string&, const std::string&) override { return false; }
    Engine::Task<bool> TestConnection(const std::string& host, float timeOut) override {
        // The call is recorded before it is answered, so a probe still pending is counted as well.
        ++probes;
        lastHost = host;
        lastTimeOut = timeOut;
        if (online) return Engine::FromResult(*online);
        pendingProbes.emplace_back();
        return pendingProbes.back().GetTask();
    }
    void ResolveProbe(bool value) {
        auto source = pendingProbes.front();
        pendingProbes.pop_front();
        source.TrySetResult(value);
    }
    Engine::Task<Ovra::InstallReferrer> GetInstallReferrer() override {
        return Engine::FromResult(Ovra::InstallReferrer{});
    }
    Engine::Task<Ovra::AuthorizationStatus> RequestTrackingAuthorization() override {
        return Engine::FromResult(Ovra::AuthorizationStatus::Other);
    }

    Ovra::PixelPair viewSize{1080, 1920};
    float density = 1.0f;
    // On-line unless a test says otherwise. Emptying it makes probes wait for ResolveProbe, while
    // false answers at once that there is no connection.
    std::optional<bool> online = true;
    int probes = 0;
    std::string lastHost;
    float lastTimeOut = 0;
    std::deque<TaskCompletionSource<bool>> pendingProbes;
};

// Installs a FakePlatform for the scope.
struct PlatformScope {
    std::shared_ptr<FakePlatform> platform = std::make_shared<FakePlatform>();
    PlatformScope() { Ovra::Platform::SetImpl(platform); }
    // The scope saves no earlier platform, so it is meant to be used one at a time.
    ~PlatformScope() { Ovra::Platform::Reset(); }
};

// Keeps every event it is given as "name key=value ...".
class RecordingAnalytics final : public Ovra::IAnalyticsManager {
public:
    void PushScreen(const std::string&) override {}
    void PopScreen() override {}
    void PopAllScreens() override {}
    void LogEvent(const std::string& name) override { events.push_back(name); }
    void LogEvent(Ovra::AnalyticsEventPtr e) override {
        std::string text = e->EventName();
        // Parameters follow the name in the order the event gives them: an event "show" with
        // format set to banner becomes "show format=banner".
        for (const auto& [key, value] : e->Parameters()) text += " " + key + "=" + Ovra::AnalyticsValueText(value);
        events.push_back(text);
    }
    Engine::Task<bool> Initialize() override { return Engine::FromResult(true); }
    void Destroy() override {}

    std::vector<std::string> events;
};

}  // namespace AdTest
