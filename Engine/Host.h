#pragma once
// The engine's process context: clock and loop, random source, preference storage,
// resources and data folder. One Host is current at a time (tests make their own);
// code that needs the engine reaches it through Host::Current().

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Audio.h"
#include "Engine/Clock.h"
#include "Engine/Input.h"
#include "Engine/Loop.h"
#include "Engine/Random.h"
#include "Engine/Resources.h"
#include "Engine/Storage.h"
#include "Engine/World.h"

namespace Engine {

class IVideo;
class UiSystem;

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
    // None: a SilentAudio over the host's resources.
    std::shared_ptr<IAudio> audio;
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
    IAudio& GetAudio() { return *_audio; }
    // Replaces the audio back end (the app sets the mixer one at start-up); none restores silence.
    void SetAudio(std::shared_ptr<IAudio> audio);
    // The objects and scenes.
    World& GetWorld() { return *_world; }
    Input& GetInput() { return _input; }
    // The interface's input dispatch and tweens.
    UiSystem& GetUi() { return *_ui; }
    bool HasUi() const { return _ui != nullptr; }
    // The video back end, or none (tests without a picture): then nothing is drawn.
    IVideo* GetVideo() const { return _video.get(); }
    void SetVideo(std::shared_ptr<IVideo> video);

    // Called every frame after the timers, before objects update (the runtime's dispatcher).
    int AddFrameHook(std::function<void()> hook);
    void RemoveFrameHook(int id);

    // One frame: clock, timers, frame hooks, input, scene loads, interface input, object
    // updates, interface tweens, late updates, deferred destruction, drawing.
    void Frame();

private:
    std::shared_ptr<IClock> _clock;
    std::unique_ptr<Loop> _loop;
    Random _random;
    std::shared_ptr<IKeyValueStore> _storage;
    Resources _resources;
    std::filesystem::path _dataDirectory;
    std::shared_ptr<IAudio> _audio;
    Input _input;
    std::shared_ptr<IVideo> _video;
    std::unique_ptr<World> _world;
    std::unique_ptr<UiSystem> _ui;
    // Shared so that the frame's snapshot of them copies pointers, not the callables.
    using Hook = std::pair<int, std::shared_ptr<const std::function<void()>>>;
    std::vector<Hook> _hooks;
    std::vector<Hook> _hookSnapshot;
    int _nextHook = 1;
    Host* _previous = nullptr;
};

// Shorthands for the current host's parts.
inline Loop& CurrentLoop() { return Host::Current().GetLoop(); }
inline Random& CurrentRandom() { return Host::Current().GetRandom(); }
inline World& CurrentWorld() { return Host::Current().GetWorld(); }
inline IAudio& CurrentAudio() { return Host::Current().GetAudio(); }
inline Task<void> Delay(double seconds) { return CurrentLoop().Delay(seconds); }

}  // namespace Engine
