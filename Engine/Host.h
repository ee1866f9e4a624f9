#pragma once
// The engine's process context: clock and loop, random source, preference storage,
// resources and data folder. One Host is current at a time (tests make their own);
// code that needs the engine reaches it through Host::Current().

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Clock.h"
#include "Engine/Loop.h"
#include "Engine/Random.h"
#include "Engine/Resources.h"
#include "Engine/Storage.h"

namespace Engine {

struct HostOptions {
    // None: the real clock.
    std::shared_ptr<IClock> clock;
    // None: an in-memory store.
    std::shared_ptr<IKeyValueStore> storage;
    // Empty: the build's assets folder.
    std::filesystem::path assetsRoot;
    // Empty: nothing is written to disk (no log file).
    std::filesystem::path dataDirectory;
    std::uint32_t seed = 12345u;
};

class Host {
public:
    explicit Host(HostOptions options = {});
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // The current host; throws std::logic_error when none exists.
    static Host& Current();
    static bool HasCurrent();

    Loop& GetLoop() { return *_loop; }
    Random& GetRandom() { return _random; }
    IKeyValueStore& Storage() { return *_storage; }
    Resources& GetResources() { return _resources; }
    const std::filesystem::path& DataDirectory() const { return _dataDirectory; }

    // Called every frame after the timers, before objects update (the runtime's dispatcher).
    int AddFrameHook(std::function<void()> hook);
    void RemoveFrameHook(int id);

    // One frame: clock, timers, frame hooks.
    void Frame();

private:
    std::shared_ptr<IClock> _clock;
    std::unique_ptr<Loop> _loop;
    Random _random;
    std::shared_ptr<IKeyValueStore> _storage;
    Resources _resources;
    std::filesystem::path _dataDirectory;
    std::vector<std::pair<int, std::function<void()>>> _hooks;
    int _nextHook = 1;
    Host* _previous = nullptr;
};

// Shorthands for the current host's parts.
inline Loop& CurrentLoop() { return Host::Current().GetLoop(); }
inline Random& CurrentRandom() { return Host::Current().GetRandom(); }
inline Task<void> Delay(double seconds) { return CurrentLoop().Delay(seconds); }

}  // namespace Engine
