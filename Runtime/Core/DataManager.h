#pragma once
// Persisted state: one JSON text per key of the preference storage.
//
// Get<M>(key, default) answers the caller's default when nothing is stored; otherwise a new M
// (its own defaults, overwritten by the stored members). A stored text that cannot be read is
// logged, copied under BackupKey(key) so it is not lost, and read as the default: a corrupt
// save never stops the start-up. A text larger or deeper than Json::RecordLimits is refused
// the same way, unread.

#include <memory>
#include <string>

#include "Engine/Storage.h"
#include "Runtime/Core/Json.h"
#include "Runtime/Core/Service.h"

namespace Ovra {

class IJsonConverter {
public:
    virtual ~IJsonConverter() = default;
    // Whether the converter can work.
    virtual bool Initialize() = 0;
    // Throws Json::JsonError when the text is not JSON.
    virtual Json::Value Deserialize(const std::string& text) const = 0;
    virtual std::string Serialize(const Json::Value& value) const = 0;
};

// The full JSON reader and writer (always present in this build).
class JsonGeneralConverter final : public IJsonConverter {
public:
    bool Initialize() override { return true; }
    Json::Value Deserialize(const std::string& text) const override { return Json::Parse(text); }
    std::string Serialize(const Json::Value& value) const override { return Json::Dump(value); }
};

class IDataManager : public IService {
public:
    static constexpr const char* ServiceName = "OvraIDataManager";

    // Where an unreadable text of `key` is kept.
    static std::string BackupKey(const std::string& key) { return key + ".unreadable"; }

    template <typename M>
    M Get(const std::string& key, M defaultValue) {
        std::string text = GetText(key);
        if (text.empty()) return defaultValue;
        try {
            Json::Value json = Converter().Deserialize(text);
            if constexpr (!Json::Detail::IsOptional<M>::value && !Json::Detail::IsSharedPtr<M>::value) {
                // A stored null holds no record: the caller's default stands in for it.
                if (json.is_null()) return defaultValue;
            }
            M result{};
            Json::Read(json, result);
            return result;
        } catch (const std::exception& e) {
            // Whatever the text holds (bad syntax, a wrong type, a number out of range, too
            // large or too deep), the reader's error names the key and the field.
            KeepUnreadable(key, text, e.what());
            return defaultValue;
        }
    }

    template <typename M>
    void Set(const std::string& key, const M& value) {
        SetText(key, Converter().Serialize(Json::Write(value)));
    }

    // The stored text, empty when the key is absent.
    virtual std::string GetText(const std::string& key) = 0;
    virtual void SetText(const std::string& key, const std::string& text) = 0;
    virtual const IJsonConverter& Converter() = 0;
    // Logs an unreadable stored text and keeps a copy under BackupKey(key).
    virtual void KeepUnreadable(const std::string& key, const std::string& text, const std::string& reason) = 0;
};

class DefaultDataManager : public IDataManager {
public:
    // Without a store, the current host's preference storage (looked up on each use).
    explicit DefaultDataManager(std::shared_ptr<Engine::IKeyValueStore> store = nullptr);

    // Chooses the converter; answers true at once.
    Engine::Task<bool> Initialize() override;
    void Destroy() override {}

    std::string GetText(const std::string& key) override;
    void SetText(const std::string& key, const std::string& text) override;
    const IJsonConverter& Converter() override;
    void KeepUnreadable(const std::string& key, const std::string& text, const std::string& reason) override;

private:
    Engine::IKeyValueStore& Store();

    std::shared_ptr<Engine::IKeyValueStore> _store;
    std::unique_ptr<IJsonConverter> _impl;
};

}  // namespace Ovra
