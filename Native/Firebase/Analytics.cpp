/*
 * Turns each logged event into one JSON line appended to a file and keeps the newest events in
 * memory. Both LogEvent forms stamp the time and pass through Record, which writes first and then
 * moves the event into the queue. The settings are held by reference, so they must outlive this
 * object.
 */
#include "Native/Firebase/Analytics.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "Engine/Log.h"

namespace Native::Firebase {

Analytics::Analytics(const Settings& settings) : _settings(settings) {}

void Analytics::LogEvent(const std::string& name) { Record(Event{name, {}, _settings.Now()}); }

void Analytics::LogEvent(const std::string& name, const std::vector<Parameter>& parameters) {
    Record(Event{name, parameters, _settings.Now()});
}

std::string Analytics::ToJsonLine(const Event& event) {
    nlohmann::ordered_json line;
    line["time"] = event.time;
    line["name"] = event.name;
    auto parameters = nlohmann::ordered_json::object();
    for (const auto& parameter : event.parameters) {
        std::visit([&](const auto& value) { parameters[parameter.name] = value; }, parameter.value);
    }
    line["parameters"] = std::move(parameters);
    // Compact output escapes line breaks inside texts, so an event stays on one line; invalid
    // UTF-8 is replaced instead of throwing.
    return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void Analytics::Record(Event event) {
    if (!_settings.dataDirectory.empty()) {
        std::ofstream file(_settings.dataDirectory / FileName, std::ios::app);
        if (file) file << ToJsonLine(event) << '\n';
        // Warns once per object, though later events still try the file.
        if (!file && !_writeFailed) {
            _writeFailed = true;
            Engine::Log::Warning(std::string("Firebase analytics: cannot write ") + FileName);
        }
    }
    _recent.push_back(std::move(event));
    while (_recent.size() > _settings.memoryLimit) _recent.pop_front();
}

}  // namespace Native::Firebase
