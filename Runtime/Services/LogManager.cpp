/*
 * Builds lines that name their place in the source and passes them to the platform log or to the
 * Firebase crash-report log. For the latter, Log packs its arguments into a Held, which is
 * written, queued or discarded according to two flags in the shared Core. InnerInitialize sets
 * those flags once Firebase answers and replays the queue in order. Text is formatted only on
 * writing, so a line that is dropped costs no formatting.
 */
#include "Runtime/Services/LogManager.h"

#include <stdexcept>

#include "Engine/Host.h"
#include "Engine/Log.h"
#include "Native/Firebase/App.h"
#include "Runtime/Services/FirebaseManager.h"

namespace Ovra {

namespace {

// Accepts both separators, whichever comes last; a path without one is returned whole.
std::string FileNameOf(const std::string& path) {
    auto slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::string ILogManager::FormatLine(const std::string& message, const std::string& memberName,
                                    const std::string& sourceFilePath, int sourceLineNumber) {
    std::string tail = message.empty() ? memberName : memberName + ": " + message;
    return FileNameOf(sourceFilePath) + ":" + std::to_string(sourceLineNumber) + ": " + tail;
}

// Works in two scans: the first cuts the signature at its parameter list, the second finds where
// the last component starts. "void Ns::Cls::Member(int)" becomes "void Ns::Cls::Member", then
// `start` moves past the space and each "::" until "Member" is left.
std::string ILogManager::MemberName(const std::source_location& where) {
    std::string_view name = where.function_name();
    // "void Ns::Cls::Member(int) [with T = int]", "Ns::Cls::Member()::<lambda()>"
    int depth = 0;
    size_t end = name.size();
    for (size_t i = 0; i < name.size(); ++i) {
        char c = name[i];
        if (c == '<') ++depth;
        // The depth test keeps an unmatched '>', as in "operator->", from driving the count below
        // zero.
        if (c == '>' && depth > 0) --depth;
        // A parenthesis inside template arguments does not count: in "std::function<void(int)>
        // Cls::Get()" the cut falls after "Get".
        if (c == '(' && depth == 0) {
            end = i;
            break;
        }
    }
    std::string_view head = name.substr(0, end);
    // The last qualified component, skipping a return type and template arguments.
    depth = 0;
    size_t start = 0;
    for (size_t i = 0; i < head.size(); ++i) {
        char c = head[i];
        if (c == '<') ++depth;
        if (c == '>' && depth > 0) --depth;
        if (depth == 0 && (c == ' ' || (c == ':' && i + 1 < head.size() && head[i + 1] == ':'))) {
            start = (c == ' ') ? i + 1 : i + 2;
            if (c == ':') ++i;
        }
    }
    std::string member(head.substr(start));
    // Drops template arguments, so "Get<int>" gives "Get". A name that begins with '<', such as a
    // lambda's, would be left empty and is kept whole, as are operators, whose own name may
    // contain '<'.
    if (auto angle = member.find('<'); angle != std::string::npos && angle > 0 && member.rfind("operator", 0) != 0)
        member.erase(angle);
    return member;
}

void NullLogManager::Log(const std::string& message, const std::string& memberName, const std::string& sourceFilePath,
                         int sourceLineNumber) {
    Engine::Log::Info(FormatLine(message, memberName, sourceFilePath, sourceLineNumber));
}

FirebaseCrashlyticsImpl::FirebaseCrashlyticsImpl(std::shared_ptr<Native::Firebase::App> app) : _app(std::move(app)) {
    if (!_app) throw std::runtime_error("Cannot find Firebase.Crashlytics.Crashlytics");
}

void FirebaseCrashlyticsImpl::Log(const std::string& message) { _app->GetCrashlytics().Log(message); }

FirebaseLogManager::FirebaseLogManager(std::shared_ptr<FirebaseManager> firebase,
                                       std::shared_ptr<IFirebaseCrashlyticsImpl> impl)
    : _firebase(std::move(firebase)) {
    if (!_firebase) throw std::invalid_argument("FirebaseLogManager needs the Firebase start-up");
    _core->impl = impl ? std::move(impl) : std::make_shared<FirebaseCrashlyticsImpl>(_firebase->GetApp());
}

void FirebaseLogManager::Core::Write(const Held& held) {
    impl->Log(FormatLine(held.message, held.memberName, held.sourceFilePath, held.sourceLineNumber));
}

void FirebaseLogManager::Log(const std::string& message, const std::string& memberName,
                             const std::string& sourceFilePath, int sourceLineNumber) {
    // Copies the strings, since a held line outlives the caller's arguments.
    Held held{message, memberName, sourceFilePath, sourceLineNumber};
    if (_core->initialized.load(std::memory_order_acquire)) {
        _core->Write(held);
        return;
    }
    if (_core->unavailable) return;
    _core->pending.push_back(std::move(held));
    // With 502 lines logged before Firebase answers, the first two are gone, 500 are held and
    // `dropped` is 2.
    if (_core->pending.size() > MaxPendingCalls) {
        _core->pending.pop_front();
        ++_core->dropped;
    }
}

Engine::Task<bool> FirebaseLogManager::InnerInitialize(std::weak_ptr<Core> weakCore,
                                                       std::shared_ptr<FirebaseManager> firebase) {
    const bool ready = co_await WhenFirebaseReady(std::move(firebase));
    auto core = weakCore.lock();
    // The manager was destroyed during the wait and its held lines went with the Core, so only the
    // answer is passed on.
    if (!core) co_return ready;
    if (!ready) {
        core->unavailable = true;
        core->pending.clear();
        co_return false;
    }
    // Raised before the replay so that no further line joins the queue; the release store pairs
    // with the acquire load in Log.
    core->initialized.store(true, std::memory_order_release);
    if (core->dropped > 0)
        Engine::Log::Warning("FirebaseLogManager: " + std::to_string(core->dropped) +
                             " early lines were dropped while Firebase was starting");
    while (!core->pending.empty()) {
        Held held = std::move(core->pending.front());
        // Taken off the queue before it is written, so a line whose write throws is not left at
        // the front.
        core->pending.pop_front();
        core->Write(held);
    }
    co_return true;
}

Engine::Task<bool> FirebaseLogManager::Initialize() {
    // The task is made once and kept, so repeated calls share one start-up and one replay.
    if (!_initializer.IsValid()) {
        _initializer = [](Engine::Task<bool> inner) -> Engine::Task<bool> {
            co_await Engine::WhenAny(inner, Engine::Delay(1.0));
            co_return true;
        }(InnerInitialize(_core, _firebase));
    }
    return _initializer;
}

}  // namespace Ovra
