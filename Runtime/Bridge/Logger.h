#pragma once
// The library's tagged logger handed to every native plug-in.

#include <string>
#include <string_view>

namespace Ovra {

enum class LogLevel { Verbose = 0, Debug = 1, Info = 2, Warning = 3, Error = 4 };

class ILogger {
public:
    virtual ~ILogger() = default;
    virtual void Error(std::string_view message) = 0;
    virtual void Warn(std::string_view message) = 0;
    virtual void Debug(std::string_view message) = 0;
};

// Writes "<tag>: <message>" to the engine log when the level allows it.
class Logger final : public ILogger {
public:
    explicit Logger(std::string tag) : _tag(std::move(tag)) {}

    void Error(std::string_view message) override;
    void Warn(std::string_view message) override;
    // Written only at Debug level or below.
    void Debug(std::string_view message) override;

    const std::string& Tag() const { return _tag; }
    Ovra::LogLevel GetLogLevel() const { return _logLevel; }
    void SetLogLevel(Ovra::LogLevel level) { _logLevel = level; }

private:
    bool Allows(Ovra::LogLevel level) const { return static_cast<int>(_logLevel) <= static_cast<int>(level); }
    std::string Line(std::string_view message) const;

    std::string _tag;
    Ovra::LogLevel _logLevel = Ovra::LogLevel::Verbose;
};

}  // namespace Ovra
