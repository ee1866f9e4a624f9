/*
 * Puts the tag before each message and passes it to the engine log, building the text only when
 * the level lets it through.
 */
#include "Runtime/Bridge/Logger.h"

#include "Engine/Log.h"

namespace Ovra {

std::string Logger::Line(std::string_view message) const {
    std::string line = _tag;
    line += ": ";
    line += message;
    return line;
}

void Logger::Error(std::string_view message) {
    if (Allows(LogLevel::Error)) Engine::Log::Error(Line(message));
}

void Logger::Warn(std::string_view message) {
    if (Allows(LogLevel::Warning)) Engine::Log::Warning(Line(message));
}

void Logger::Debug(std::string_view message) {
    // Debug text goes out at the engine's Info severity.
    if (Allows(LogLevel::Debug)) Engine::Log::Info(Line(message));
}

}  // namespace Ovra
