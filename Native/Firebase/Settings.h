#pragma once
// How the stand-in Firebase back ends behave in this run: when their start-up check answers,
// how long a remote-configuration fetch takes, and where their files live.

#include <cstdint>
#include <filesystem>
#include <functional>

namespace Engine {
class Host;
}

namespace Native::Firebase {

struct Settings {
    enum class Readiness {
        Ready,        // the dependency check answers "Available" at once
        Delayed,      // it answers "Available" after readyDelaySeconds
        Unavailable,  // it answers a status other than "Available" (after readyDelaySeconds)
        Never,        // it never answers
    };

    Readiness readiness = Readiness::Ready;
    double readyDelaySeconds = 0.0;
    // Seconds of unscaled engine time that one remote-configuration fetch takes.
    double fetchDelaySeconds = 0.0;
    // Where the back ends read and write their files; empty keeps everything in memory.
    std::filesystem::path dataDirectory;
    // The device clock in Unix seconds; none means the system clock.
    std::function<std::int64_t()> unixNow;
    // How many recent events and crash-report lines each back end keeps in memory.
    std::size_t memoryLimit = 1000;

    // Ready at once, with the host's data directory.
    static Settings ForHost(const Engine::Host& host);
    std::int64_t Now() const;
};

}  // namespace Native::Firebase
