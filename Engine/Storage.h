#pragma once
// Key-value preference storage. Every set is durable when it returns.

#include <map>
#include <memory>
#include <optional>
#include <string>

struct sqlite3;

namespace Engine {

class IKeyValueStore {
public:
    virtual ~IKeyValueStore() = default;
    virtual std::optional<std::string> GetString(const std::string& key) const = 0;
    virtual bool SetString(const std::string& key, const std::string& value) = 0;
    virtual bool HasKey(const std::string& key) const = 0;
    virtual bool DeleteKey(const std::string& key) = 0;
    virtual void DeleteAll() = 0;
    // Why the last operation that failed did so; empty when none has.
    virtual std::string LastError() const { return {}; }

    int GetInt(const std::string& key, int fallback = 0) const;
    bool SetInt(const std::string& key, int value);
    float GetFloat(const std::string& key, float fallback = 0.0f) const;
    bool SetFloat(const std::string& key, float value);
    std::string GetStringOr(const std::string& key, const std::string& fallback = "") const;
};

class MemoryStore final : public IKeyValueStore {
public:
    std::optional<std::string> GetString(const std::string& key) const override;
    bool SetString(const std::string& key, const std::string& value) override;
    bool HasKey(const std::string& key) const override;
    bool DeleteKey(const std::string& key) override;
    void DeleteAll() override;

private:
    std::map<std::string, std::string> _values;
};

// An SQLite database file; each set is its own transaction. Every failure is logged with
// SQLite's own message, which LastError() answers too.
class SqliteStore final : public IKeyValueStore {
public:
    // Throws std::runtime_error when the database cannot be opened or prepared, or when its
    // table "prefs" has other columns than (key TEXT PRIMARY KEY, value TEXT).
    explicit SqliteStore(const std::string& path);
    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    std::optional<std::string> GetString(const std::string& key) const override;
    bool SetString(const std::string& key, const std::string& value) override;
    bool HasKey(const std::string& key) const override;
    bool DeleteKey(const std::string& key) override;
    void DeleteAll() override;
    std::string LastError() const override { return _lastError; }
    const std::string& Path() const { return _path; }

private:
    bool Exec(const char* sql);
    // Empty when the table has the columns this store reads and writes; what is wrong otherwise.
    std::string SchemaProblem();
    void Fail(const std::string& what) const;
    std::string _path;
    sqlite3* _db = nullptr;
    mutable std::string _lastError;
};

}  // namespace Engine
