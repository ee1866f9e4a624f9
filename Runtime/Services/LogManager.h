#pragma once
// Diagnostic lines that travel with crash reports. Each line names the file, line and member
// that logged it: "{file}:{line}: {member}" followed by ": {message}" when there is a message.
//
//     logManager->Log();                      // the caller's place is filled in
//     logManager->Log("isEnabled = true");

#include <atomic>
#include <cstddef>
#include <deque>
#include <memory>
#include <source_location>
#include <string>
#include <string_view>

#include "Runtime/Core/Service.h"

namespace Native::Firebase {
class App;
}

namespace Ovra {

class FirebaseManager;

class ILogManager : public IService {
public:
    static constexpr const char* ServiceName = "OvraILogManager";

    virtual void Log(const std::string& message, const std::string& memberName, const std::string& sourceFilePath,
                     int sourceLineNumber) = 0;

    // Fills in the caller's member, file and line.
    void Log(std::string_view message = {}, const std::source_location& where = std::source_location::current()) {
        Log(std::string(message), MemberName(where), where.file_name(), static_cast<int>(where.line()));
    }

    // "{0}:{1}: {2}": the file name of the path, the line, the member (": " and the message
    // follow when there is a message).
    static std::string FormatLine(const std::string& message, const std::string& memberName,
                                  const std::string& sourceFilePath, int sourceLineNumber);
    // The bare member name of a place ("OnOkButtonPressed" for "void Ns::Screen::OnOkButtonPressed()").
    static std::string MemberName(const std::source_location& where);
};

// Writes each line to the platform log at information level.
class NullLogManager : public ILogManager {
public:
    using ILogManager::Log;
    void Log(const std::string& message, const std::string& memberName, const std::string& sourceFilePath,
             int sourceLineNumber) override;
    Engine::Task<bool> Initialize() override { return Engine::FromResult(true); }
    void Destroy() override {}
};

class IFirebaseCrashlyticsImpl {
public:
    virtual ~IFirebaseCrashlyticsImpl() = default;
    virtual void Log(const std::string& message) = 0;
};

// The crash-report log of the Firebase stand-in.
class FirebaseCrashlyticsImpl : public IFirebaseCrashlyticsImpl {
public:
    // Throws when Firebase is absent (no application).
    explicit FirebaseCrashlyticsImpl(std::shared_ptr<Native::Firebase::App> app);
    void Log(const std::string& message) override;

private:
    std::shared_ptr<Native::Firebase::App> _app;
};

// Hands each line to the crash-report log once Firebase is ready. Until then lines are held
// (at most MaxPendingCalls, the oldest dropped first) and replayed in order when it is; when
// Firebase answers that it cannot be used, held lines are dropped and no more are held.
class FirebaseLogManager : public ILogManager {
public:
    static constexpr std::size_t MaxPendingCalls = 500;

    explicit FirebaseLogManager(std::shared_ptr<FirebaseManager> firebase,
                                std::shared_ptr<IFirebaseCrashlyticsImpl> impl = nullptr);

    using ILogManager::Log;
    void Log(const std::string& message, const std::string& memberName, const std::string& sourceFilePath,
             int sourceLineNumber) override;
    // Races Firebase's start against 1.0 s; answers true either way. The same task every call.
    Engine::Task<bool> Initialize() override;
    void Destroy() override {}

    bool IsReady() const { return _core->initialized.load(); }
    std::size_t PendingCount() const { return _core->pending.size(); }
    std::size_t DroppedCount() const { return _core->dropped; }

private:
    struct Held {
        std::string message, memberName, sourceFilePath;
        int sourceLineNumber;
    };
    // Shared with the start-up, which may finish after the manager is gone.
    struct Core {
        std::shared_ptr<IFirebaseCrashlyticsImpl> impl;
        std::deque<Held> pending;
        std::atomic<bool> initialized{false};
        bool unavailable = false;
        std::size_t dropped = 0;
        void Write(const Held& held);
    };
    static Engine::Task<bool> InnerInitialize(std::weak_ptr<Core> core, std::shared_ptr<FirebaseManager> firebase);

    std::shared_ptr<FirebaseManager> _firebase;
    std::shared_ptr<Core> _core = std::make_shared<Core>();
    Engine::Task<bool> _initializer;
};

}  // namespace Ovra
