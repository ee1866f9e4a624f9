/*
 * Formats a message and hands it to stderr, an optional file and the registered sinks, all kept in
 * one process-wide state behind a mutex. The level shorthands and exception helpers end in
 * Log::Write, which does the output. LogCapture is built on a sink that records entries under its
 * own mutex for later queries.
 */
#include "Engine/Log.h"

#include <cstdio>
#include <ctime>
#include <fstream>
#include <map>
#include <typeinfo>
#include <vector>

#include <cxxabi.h>

namespace Engine {

namespace {

struct LogState {
    std::mutex mutex;
    std::ofstream file;
    bool toStderr = true;
    int nextSink = 1;
    std::map<int, Log::Sink> sinks;
};

LogState& State() {
    // Built on first use, so logging works even from the initialisers of other static objects.
    static LogState state;
    return state;
}

std::string Demangle(const char* name) {
    int status = 0;
    char* out = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    std::string result = (status == 0 && out) ? out : name;
    // __cxa_demangle allocates with malloc, so the buffer is ours to free; on failure it is null,
    // which free accepts.
    std::free(out);
    return result;
}

}  // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
        case LogLevel::Exception: return "exception";
    }
    return "info";
}

void Log::Info(std::string_view message) { Write(LogLevel::Info, message); }
void Log::Warning(std::string_view message) { Write(LogLevel::Warning, message); }
void Log::Error(std::string_view message) { Write(LogLevel::Error, message); }

void Log::Exception(const std::exception& error) {
    // typeid on a polymorphic reference gives the dynamic type, so a std::runtime_error passed as
    // std::exception logs as "std::runtime_error: reason".
    Write(LogLevel::Exception, Demangle(typeid(error).name()) + ": " + error.what());
}

void Log::Exception(const std::exception_ptr& error) {
    if (!error) return;
    try {
        // Rethrowing is how the object behind an exception_ptr is reached.
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        Exception(e);
    } catch (...) {
        Write(LogLevel::Exception, "unknown exception");
    }
}

void Log::CurrentError(std::string_view context) {
    try {
        // Rethrows the exception being handled, so call this only from within a catch block;
        // elsewhere the bare throw ends the program.
        throw;
    } catch (const std::exception& e) {
        Error(std::string(context) + ": " + e.what());
    } catch (...) {
        Error(context);
    }
}

void Log::Write(LogLevel level, std::string_view message) {
    std::vector<Sink> sinks;
    {
        auto& s = State();
        std::lock_guard lock(s.mutex);
        std::string line = std::string("[") + LogLevelName(level) + "] " + std::string(message);
        if (s.toStderr) std::fprintf(stderr, "%s\n", line.c_str());
        if (s.file.is_open()) {
            std::time_t now = std::time(nullptr);
            char stamp[32];
            std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", std::localtime(&now));
            s.file << stamp << ' ' << line << '\n';
            // Flushed per line, so lines already written survive a crash of the process.
            s.file.flush();
        }
        // Copies, so the calls below do not depend on the map, which a sink may change by adding
        // or removing sinks.
        for (auto& [id, sink] : s.sinks) sinks.push_back(sink);
    }
    // Sinks run outside the lock so that one may log again.
    std::string text(message);
    // Sinks get the bare text: Warning("x") prints "[warning] x" but passes on "x" and the level.
    for (auto& sink : sinks) sink(level, text);
}

bool Log::OpenFile(const std::string& path) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // An open stream refuses a second open, so the old file is closed first.
    s.file.close();
    s.file.open(path, std::ios::app);
    return s.file.is_open();
}

void Log::CloseFile() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.file.close();
}

void Log::SetStderr(bool enabled) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.toStderr = enabled;
}

int Log::AddSink(Sink sink) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // Ids count up from 1 and are not reused after a removal.
    int id = s.nextSink++;
    s.sinks.emplace(id, std::move(sink));
    return id;
}

void Log::RemoveSink(int id) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.sinks.erase(id);
}

LogCapture::LogCapture() {
    _sink = Log::AddSink([this](LogLevel level, const std::string& message) {
        std::lock_guard lock(_mutex);
        _entries.push_back({level, message});
    });
}

// Unregistered before the members go, as the sink's lambda uses them through this.
LogCapture::~LogCapture() { Log::RemoveSink(_sink); }

std::vector<LogCapture::Entry> LogCapture::Entries() const {
    std::lock_guard lock(_mutex);
    // Returns a copy, so the caller can read it while other threads keep logging.
    return _entries;
}

bool LogCapture::Contains(std::string_view fragment) const {
    std::lock_guard lock(_mutex);
    for (auto& e : _entries)
        if (e.message.find(fragment) != std::string::npos) return true;
    return false;
}

bool LogCapture::Contains(LogLevel level, std::string_view fragment) const {
    std::lock_guard lock(_mutex);
    for (auto& e : _entries)
        if (e.level == level && e.message.find(fragment) != std::string::npos) return true;
    return false;
}

size_t LogCapture::Count(LogLevel level) const {
    std::lock_guard lock(_mutex);
    size_t n = 0;
    for (auto& e : _entries)
        if (e.level == level) ++n;
    return n;
}

void LogCapture::Clear() {
    std::lock_guard lock(_mutex);
    _entries.clear();
}

}  // namespace Engine
