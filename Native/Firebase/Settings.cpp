/*
 * Gives the default settings a host's data directory and tells the time in whole Unix seconds,
 * from unixNow when it is set.
 */
#include "Native/Firebase/Settings.h"

#include <chrono>

#include "Engine/Host.h"

namespace Native::Firebase {

Settings Settings::ForHost(const Engine::Host& host) {
    Settings settings;
    settings.dataDirectory = host.DataDirectory();
    return settings;
}

std::int64_t Settings::Now() const {
    if (unixNow) return unixNow();
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace Native::Firebase
