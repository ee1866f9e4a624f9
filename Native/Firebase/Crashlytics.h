#pragma once
// The stand-in crash-report log: custom log lines appended to crash_report.log in the data
// directory; the most recent lines are also kept in memory.

#include <deque>
#include <string>

#include "Native/Firebase/Settings.h"

namespace Native::Firebase {

class Crashlytics {
public:
    static constexpr const char* FileName = "crash_report.log";

    explicit Crashlytics(const Settings& settings);

    void Log(const std::string& message);
    const std::deque<std::string>& RecentLines() const { return _recent; }

private:
    const Settings& _settings;
    std::deque<std::string> _recent;
    bool _writeFailed = false;
};

}  // namespace Native::Firebase
