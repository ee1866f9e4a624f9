/*
 * Keeps one text per key in the storage and supplies the converter behind the Get and Set
 * templates. Get reads the text, converts it and passes what it cannot read to KeepUnreadable.
 * Failed writes are logged rather than thrown, so the caller of Set is not told.
 */
#include "Runtime/Core/DataManager.h"

#include "Engine/Host.h"
#include "Engine/Log.h"

namespace Ovra {

namespace {
// Enough of a bad text to recognise it in the log; the whole of it is in the backup key.
constexpr size_t LoggedTextLimit = 200;

std::string Reason(const Engine::IKeyValueStore& store) {
    std::string reason = store.LastError();
    return reason.empty() ? std::string("the storage refused it") : reason;
}
}  // namespace

DefaultDataManager::DefaultDataManager(std::shared_ptr<Engine::IKeyValueStore> store) : _store(std::move(store)) {}

Engine::IKeyValueStore& DefaultDataManager::Store() {
    return _store ? *_store : Engine::Host::Current().Storage();
}

Engine::Task<bool> DefaultDataManager::Initialize() {
    Converter();
    return Engine::FromResult(_impl != nullptr);
}

const IJsonConverter& DefaultDataManager::Converter() {
    // Made on first use, so Get and Set work even before Initialize has been called.
    if (!_impl) {
        auto general = std::make_unique<JsonGeneralConverter>();
        if (general->Initialize()) _impl = std::move(general);
    }
    if (!_impl) throw std::logic_error("DefaultDataManager: no JSON converter can work");
    return *_impl;
}

std::string DefaultDataManager::GetText(const std::string& key) {
    // An absent key and a stored empty text look the same here, and Get answers the default for
    // both.
    return Store().GetString(key).value_or(std::string());
}

void DefaultDataManager::SetText(const std::string& key, const std::string& text) {
    auto& store = Store();
    if (!store.SetString(key, text))
        Engine::Log::Error("DefaultDataManager: could not store \"" + key + "\": " + Reason(store));
}

void DefaultDataManager::KeepUnreadable(const std::string& key, const std::string& text, const std::string& reason) {
    std::string backup = BackupKey(key);
    // A text of 250 bytes is logged as its first 200 followed by "...".
    std::string shown = text.size() > LoggedTextLimit ? text.substr(0, LoggedTextLimit) + "..." : text;
    Engine::Log::Error("DefaultDataManager: the saved \"" + key + "\" cannot be read (" + reason +
                       "); using its defaults. The text is kept under \"" + backup + "\": " + shown);
    auto& store = Store();
    // A bad text stays under its own key and is met again on each read, so an identical backup is
    // not rewritten. A different bad text replaces the earlier backup.
    if (store.GetString(backup) == text) return;
    if (!store.SetString(backup, text))
        Engine::Log::Error("DefaultDataManager: could not store \"" + backup + "\": " + Reason(store));
}

}  // namespace Ovra
