/*
 * Keeps preferences as text under string keys, either in a map in memory or in a SQLite table.
 * Numbers are converted to and from text in the shared base class, so both stores get them through
 * their own GetString and SetString. The SQLite store opens the database, creates the table and
 * checks its columns in the constructor, which throws if a step fails. Later failures don't throw:
 * they are logged, kept in _lastError and, except in DeleteAll, reported through the return value.
 */
#include "Engine/Storage.h"

#include <charconv>
#include <cstdio>
#include <stdexcept>

#include <sqlite3.h>

#include "Engine/Log.h"

namespace Engine {

// The whole text must be a number that fits an int: "12" gives 12, while "12px", " 12", an empty
// text and "99999999999" give the fallback.
int IKeyValueStore::GetInt(const std::string& key, int fallback) const {
    auto text = GetString(key);
    if (!text) return fallback;
    int value = 0;
    auto [ptr, ec] = std::from_chars(text->data(), text->data() + text->size(), value);
    if (ec != std::errc() || ptr != text->data() + text->size()) return fallback;
    return value;
}

bool IKeyValueStore::SetInt(const std::string& key, int value) { return SetString(key, std::to_string(value)); }

float IKeyValueStore::GetFloat(const std::string& key, float fallback) const {
    auto text = GetString(key);
    if (!text) return fallback;
    // std::stof throws on text with no number and on values out of range; both end in the
    // fallback. Comparing the count of characters used rejects trailing text such as "1.5x".
    try {
        size_t used = 0;
        float value = std::stof(*text, &used);
        return used == text->size() ? value : fallback;
    } catch (...) {
        return fallback;
    }
}

bool IKeyValueStore::SetFloat(const std::string& key, float value) {
    char buffer[64];
    // Nine significant digits are enough for any finite float to read back as the same value.
    std::snprintf(buffer, sizeof buffer, "%.9g", value);
    return SetString(key, buffer);
}

std::string IKeyValueStore::GetStringOr(const std::string& key, const std::string& fallback) const {
    auto text = GetString(key);
    return text ? *text : fallback;
}

std::optional<std::string> MemoryStore::GetString(const std::string& key) const {
    auto it = _values.find(key);
    if (it == _values.end()) return std::nullopt;
    return it->second;
}

bool MemoryStore::SetString(const std::string& key, const std::string& value) {
    _values[key] = value;
    return true;
}

bool MemoryStore::HasKey(const std::string& key) const { return _values.count(key) != 0; }

bool MemoryStore::DeleteKey(const std::string& key) { return _values.erase(key) != 0; }

void MemoryStore::DeleteAll() { _values.clear(); }

namespace {
// Owns one prepared statement for the length of a scope. When preparing fails stmt stays null, so
// callers check it before binding or stepping.
struct Statement {
    sqlite3_stmt* stmt = nullptr;
    Statement(sqlite3* db, const char* sql) {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
            sqlite3_finalize(stmt);
            stmt = nullptr;
        }
    }
    ~Statement() { sqlite3_finalize(stmt); }
    void Bind(int index, const std::string& text) {
        // Parameters count from 1. SQLITE_TRANSIENT makes SQLite take its own copy, so the text
        // need not outlive the call.
        sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
};
}  // namespace

SqliteStore::SqliteStore(const std::string& path) : _path(path) {
    if (sqlite3_open_v2(path.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        // A failed open usually still yields a handle, which holds the message and must be closed;
        // it is null only when SQLite couldn't allocate it. The message is copied before the
        // close, and the close happens here because a constructor that throws never reaches the
        // destructor.
        std::string message = _db ? sqlite3_errmsg(_db) : "out of memory";
        sqlite3_close(_db);
        _db = nullptr;
        throw std::runtime_error("cannot open preferences database " + path + ": " + message);
    }
    // Waits up to two seconds for a lock held by another connection before a call fails as busy.
    sqlite3_busy_timeout(_db, 2000);
    std::string problem;
    if (!Exec("PRAGMA journal_mode=WAL") ||
        !Exec("CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)"))
        problem = sqlite3_errmsg(_db);
    else
        problem = SchemaProblem();
    if (!problem.empty()) {
        sqlite3_close(_db);
        _db = nullptr;
        throw std::runtime_error("cannot prepare preferences database " + path + ": " + problem);
    }
}

// Returns an empty text when the table fits, otherwise the reason it doesn't.
std::string SqliteStore::SchemaProblem() {
    // A table made by someone else would fail every later save; say so now, while the file
    // can still be left alone.
    Statement s(_db, "SELECT name, upper(type), pk FROM pragma_table_info('prefs') ORDER BY cid");
    if (!s.stmt) return sqlite3_errmsg(_db);
    std::string found;
    bool keyIsPrimary = false;
    int count = 0;
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(s.stmt)) == SQLITE_ROW) {
        auto text = [&](int column) {
            const unsigned char* value = sqlite3_column_text(s.stmt, column);
            return std::string(value ? reinterpret_cast<const char*>(value) : "");
        };
        std::string column = text(0) + " " + text(1);
        // The third column, pk, is the 1-based place in the primary key, or 0 for a column outside
        // it.
        if (count == 0 && column == "key TEXT" && sqlite3_column_int(s.stmt, 2) == 1) keyIsPrimary = true;
        if (count == 1 && column != "value TEXT") keyIsPrimary = false;
        found += (count++ ? ", " : "") + column;
    }
    // The loop also ends on an error, and then the columns gathered so far prove nothing.
    if (step != SQLITE_DONE) return sqlite3_errmsg(_db);
    if (count == 2 && keyIsPrimary) return {};
    return "table prefs has the columns (" + found + "), not (key TEXT PRIMARY KEY, value TEXT)";
}

// sqlite3_errmsg describes the connection's latest call, so this must run right after the one that
// failed.
void SqliteStore::Fail(const std::string& what) const {
    _lastError = what + ": " + sqlite3_errmsg(_db);
    Log::Error("preferences: " + _lastError);
}

SqliteStore::~SqliteStore() { sqlite3_close(_db); }

bool SqliteStore::Exec(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(_db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        _lastError = std::string(error ? error : sqlite3_errmsg(_db)) + " in " + sql;
        Log::Error("preferences: " + _lastError);
        // SQLite allocated this text, so it goes back through sqlite3_free, after _lastError has
        // its copy.
        sqlite3_free(error);
        return false;
    }
    return true;
}

std::optional<std::string> SqliteStore::GetString(const std::string& key) const {
    Statement s(_db, "SELECT value FROM prefs WHERE key = ?1");
    if (!s.stmt) {
        Fail("cannot read key " + key);
        return std::nullopt;
    }
    s.Bind(1, key);
    int step = sqlite3_step(s.stmt);
    if (step != SQLITE_ROW) {
        // SQLITE_DONE means the key isn't there, which is a normal answer and isn't logged.
        if (step != SQLITE_DONE) Fail("cannot read key " + key);
        return std::nullopt;
    }
    auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s.stmt, 0));
    int size = sqlite3_column_bytes(s.stmt, 0);
    // The explicit size keeps any zero bytes inside the value. The copy is made before s is
    // finalized, which ends the life of SQLite's buffer.
    return std::string(text ? text : "", static_cast<size_t>(size));
}

bool SqliteStore::SetString(const std::string& key, const std::string& value) {
    // One statement in autocommit mode is its own transaction: durable on return.
    Statement s(_db, "INSERT INTO prefs (key, value) VALUES (?1, ?2) "
                     "ON CONFLICT(key) DO UPDATE SET value = excluded.value");
    if (!s.stmt) {
        Fail("cannot save key " + key);
        return false;
    }
    s.Bind(1, key);
    s.Bind(2, value);
    if (sqlite3_step(s.stmt) != SQLITE_DONE) {
        Fail("cannot save key " + key);
        return false;
    }
    return true;
}

// A failed read also answers false, after GetString has logged it.
bool SqliteStore::HasKey(const std::string& key) const { return GetString(key).has_value(); }

bool SqliteStore::DeleteKey(const std::string& key) {
    Statement s(_db, "DELETE FROM prefs WHERE key = ?1");
    if (!s.stmt) {
        Fail("cannot delete key " + key);
        return false;
    }
    s.Bind(1, key);
    if (sqlite3_step(s.stmt) != SQLITE_DONE) {
        Fail("cannot delete key " + key);
        return false;
    }
    // Deleting an absent key succeeds in SQL but changes no rows, so it answers false without
    // logging an error.
    return sqlite3_changes(_db) > 0;
}

void SqliteStore::DeleteAll() { Exec("DELETE FROM prefs"); }

}  // namespace Engine
