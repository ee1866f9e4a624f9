#pragma once
// What the desktop's stand-in for the phone's native side answers, and how it behaves
// (delays, failures, silence). One object, handed to NativeSide; changeable while running.

#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#ifndef TOLVAR_VERSION
#define TOLVAR_VERSION "0.0.0"
#endif

namespace Native {

struct PixelSize {
    int width = 0;
    int height = 0;
};

struct PixelInset {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
};

struct NativeSettings {
    // Identity of the application.
    std::string applicationId = "com.tolvar.game";
    std::string applicationName = "Tolvar";
    std::string versionName = TOLVAR_VERSION;
    // Empty: worked out from the version name (major * 10000 + minor * 100 + patch).
    std::string versionCode;
    std::vector<std::string> signatures;
    // Other applications reported as installed (the application itself always is).
    std::set<std::string> installedApplications;
    std::string activityName = "TolvarActivity";

    // Device and screen. When set, the view size is read from the live window each time.
    PixelSize viewSize{1280, 720};
    std::function<PixelSize()> viewSizeSource;
    // Zero: the same as the view.
    PixelSize screenSize{0, 0};
    float density = 1.0f;
    bool tablet = false;
    bool instantApp = false;
    PixelInset safeInset;
    bool mailAvailable = false;

    // Connectivity and attribution.
    bool online = true;
    std::string installReferrer = "utm_source=desktop&utm_medium=organic";

    // Behaviour: seconds before the user-interface thread sends an asynchronous answer.
    double answerDelay = 0.0;
    // Asynchronous requests are taken but never answered.
    bool neverAnswer = false;
    // Calls under these tags fail natively (an exception out of `call`).
    std::set<std::string> failingTags;
};

// The settings shared by the parts of the native side; read and written under a lock.
class SettingsStore {
public:
    explicit SettingsStore(NativeSettings settings = {}) : _settings(std::move(settings)) {}
    NativeSettings Get() const {
        std::lock_guard guard(_mutex);
        return _settings;
    }
    void Set(NativeSettings settings) {
        std::lock_guard guard(_mutex);
        _settings = std::move(settings);
    }
    template <typename F>
    void Update(F&& change) {
        std::lock_guard guard(_mutex);
        change(_settings);
    }

private:
    mutable std::mutex _mutex;
    NativeSettings _settings;
};

}  // namespace Native
