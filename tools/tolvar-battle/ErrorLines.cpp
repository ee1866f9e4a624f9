/*
 * Collects error and exception messages through a log sink that is registered for as long as the
 * object lives.
 */
#include "ErrorLines.h"

#include <iostream>

#include "Engine/Log.h"

namespace TolvarBattle {

ErrorLines::ErrorLines()
    : _sink(Engine::Log::AddSink([this](Engine::LogLevel level, const std::string& message) {
          if (level == Engine::LogLevel::Error || level == Engine::LogLevel::Exception) _lines.push_back(message);
      })) {}

// The sink captures this, so it must be removed before _lines is destroyed.
ErrorLines::~ErrorLines() { Engine::Log::RemoveSink(_sink); }

void ErrorLines::Report(std::size_t mark, const std::string& fallback) const {
    if (_lines.size() <= mark) std::cerr << "tolvar-battle: " << fallback << "\n";
    // With mark 2 and five lines held, indexes 2 to 4 are printed.
    for (std::size_t i = mark; i < _lines.size(); ++i) std::cerr << "tolvar-battle: " << _lines[i] << "\n";
}

}  // namespace TolvarBattle
