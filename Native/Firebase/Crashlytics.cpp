/*
 * Appends each message to a log file with its Unix time in front, then keeps the bare message in a
 * bounded queue.
 */
#include "Native/Firebase/Crashlytics.h"

#include <fstream>

#include "Engine/Log.h"

namespace Native::Firebase {

Crashlytics::Crashlytics(const Settings& settings) : _settings(settings) {}

void Crashlytics::Log(const std::string& message) {
    if (!_settings.dataDirectory.empty()) {
        std::ofstream file(_settings.dataDirectory / FileName, std::ios::app);
        if (file) file << _settings.Now() << ' ' << message << '\n';
        // Tests for a failed open as well as a failed write, and warns once per object.
        if (!file && !_writeFailed) {
            _writeFailed = true;
            Engine::Log::Warning(std::string("Firebase crash report: cannot write ") + FileName);
        }
    }
    _recent.push_back(message);
    while (_recent.size() > _settings.memoryLimit) _recent.pop_front();
}

}  // namespace Native::Firebase
