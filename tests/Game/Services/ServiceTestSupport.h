#pragma once
// A host with a hand-stepped clock, preference storage in memory or in an SQLite file, and the
// data manager over it; what the game-service tests build their services on.

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>

#include "Engine/Clock.h"
#include "Engine/Host.h"
#include "Engine/Storage.h"
#include "Engine/Task.h"
#include "Runtime/Core/DataManager.h"

namespace TolvarTest {

// A database file in the temporary folder, removed again at the end.
class TempDatabase {
public:
    TempDatabase() {
        static std::atomic<int> counter{0};
        _path = std::filesystem::temp_directory_path() /
                ("tolvar_services_" + std::to_string(::getpid()) + "_" + std::to_string(counter++) + ".db");
        std::filesystem::remove(_path);
    }
    ~TempDatabase() {
        std::error_code ignored;
        std::filesystem::remove(_path, ignored);
    }
    TempDatabase(const TempDatabase&) = delete;
    TempDatabase& operator=(const TempDatabase&) = delete;
    std::string Path() const { return _path.string(); }

private:
    std::filesystem::path _path;
};

// Storage whose writes can be made to fail, as a full disk would.
class FlakyStore final : public Engine::IKeyValueStore {
public:
    bool failWrites = false;
    std::optional<std::string> GetString(const std::string& key) const override { return _inner.GetString(key); }
    bool SetString(const std::string& key, const std::string& value) override {
        return failWrites ? false : _inner.SetString(key, value);
    }
    bool HasKey(const std::string& key) const override { return _inner.HasKey(key); }
    bool DeleteKey(const std::string& key) override { return _inner.DeleteKey(key); }
    void DeleteAll() override { _inner.DeleteAll(); }

private:
    Engine::MemoryStore _inner;
};

struct ServiceHost {
    explicit ServiceHost(std::shared_ptr<Engine::IKeyValueStore> store = std::make_shared<Engine::MemoryStore>())
        : storage(std::move(store)),
          host(std::make_unique<Engine::Host>(Engine::HostOptions{.clock = clock, .storage = storage})),
          data(std::make_shared<Ovra::DefaultDataManager>(storage)) {}

    // Moves the clock on and runs one frame.
    void Step(double seconds) {
        clock->Advance(seconds);
        host->Frame();
    }
    // Runs frames of `frame` seconds until `seconds` have passed.
    void Run(double seconds, double frame = 0.05) {
        for (double t = 0; t < seconds - 1e-9; t += frame) Step(frame);
    }

    std::string Stored(const std::string& key) const { return storage->GetString(key).value_or(""); }

    std::shared_ptr<Engine::ManualClock> clock = std::make_shared<Engine::ManualClock>();
    std::shared_ptr<Engine::IKeyValueStore> storage;
    std::unique_ptr<Engine::Host> host;
    std::shared_ptr<Ovra::DefaultDataManager> data;
};

// The result of a task that must already have finished.
template <typename T>
T Done(const Engine::Task<T>& task) {
    EXPECT_TRUE(task.IsDone());
    if (!task.IsDone()) throw std::logic_error("task not done");
    return task.Result();
}

}  // namespace TolvarTest
