#pragma once
// The stand-in analytics back end: each event becomes one JSON line of analytics.jsonl in the
// data directory; the most recent events are also kept in memory (all of them, up to the
// settings' limit, when there is no data directory).

#include <cstdint>
#include <deque>
#include <string>
#include <variant>
#include <vector>

#include "Native/Firebase/Settings.h"

namespace Native::Firebase {

struct Parameter {
    std::string name;
    std::variant<std::int64_t, double, std::string> value;

    bool operator==(const Parameter&) const = default;
};

struct Event {
    std::string name;
    std::vector<Parameter> parameters;
    std::int64_t time = 0;
};

class Analytics {
public:
    static constexpr const char* EventScreenView = "screen_view";
    static constexpr const char* ParameterScreenName = "screen_name";
    static constexpr const char* FileName = "analytics.jsonl";

    explicit Analytics(const Settings& settings);

    void LogEvent(const std::string& name);
    void LogEvent(const std::string& name, const std::vector<Parameter>& parameters);

    const std::deque<Event>& RecentEvents() const { return _recent; }
    // The line an event is written as.
    static std::string ToJsonLine(const Event& event);

private:
    void Record(Event event);

    const Settings& _settings;
    std::deque<Event> _recent;
    bool _writeFailed = false;
};

}  // namespace Native::Firebase
