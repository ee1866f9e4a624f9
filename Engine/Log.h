#pragma once
// The platform log: information, warning, error and exception entries.
// Lines go to stderr and, once a file is opened, to the log file; tests may add sinks.

#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

enum class LogLevel { Info, Warning, Error, Exception };

const char* LogLevelName(LogLevel level);

class Log {
public:
    using Sink = std::function<void(LogLevel, const std::string&)>;

    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    // An exception entry: the failure's type and message (what the platform gives of its trace).
    static void Exception(const std::exception_ptr& error);
    static void Exception(const std::exception& error);
    // From a catch block: an error entry "<context>: <what>" (just the context when the failure
    // is not a std::exception).
    static void CurrentError(std::string_view context);
    static void Write(LogLevel level, std::string_view message);

    // Appends to this file from now on; answers false when it cannot be opened.
    static bool OpenFile(const std::string& path);
    static void CloseFile();
    static void SetStderr(bool enabled);

    static int AddSink(Sink sink);
    static void RemoveSink(int id);
};

// Collects log lines while it lives; for tests.
class LogCapture {
public:
    struct Entry {
        LogLevel level;
        std::string message;
    };
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<Entry> Entries() const;
    bool Contains(std::string_view fragment) const;
    bool Contains(LogLevel level, std::string_view fragment) const;
    size_t Count(LogLevel level) const;
    void Clear();

private:
    int _sink;
    mutable std::mutex _mutex;
    std::vector<Entry> _entries;
};

}  // namespace Engine
