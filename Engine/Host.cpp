/*
 * Builds the engine's parts, publishes itself as the current host and drives the parts one frame
 * at a time. The constructor stacks this host over the previous one and the destructor puts that
 * one back, so hosts must be destroyed in the reverse order of their making. Within a frame the
 * clock advances first, then timers and hooks run, input is taken in, the world updates and, given
 * a video back end, is drawn.
 */
#include "Engine/Host.h"

#include <stdexcept>

#include "Engine/Audio/SilentAudio.h"
#include "Engine/Log.h"
#include "Engine/UI/UiKinds.h"
#include "Engine/UI/UiSystem.h"
#include "Engine/Video/Video.h"

namespace Engine {

namespace {
Host* g_current = nullptr;
}

// Members initialise in declaration order: the loop needs _clock and the silent audio needs
// _resources, so both are declared earlier.
Host::Host(HostOptions options)
    : _clock(options.clock ? options.clock : std::make_shared<SystemClock>()),
      _loop(std::make_unique<Loop>(_clock)),
      _random(options.seed),
      _storage(options.storage ? options.storage : std::make_shared<MemoryStore>()),
      _resources(options.assetsRoot.empty() ? Resources::DefaultRoot() : options.assetsRoot),
      _dataDirectory(options.dataDirectory),
      _audio(options.audio ? options.audio : std::make_shared<SilentAudio>(_resources)) {
    _previous = g_current;
    // Set before the world and interface are built, so code they run can already call
    // Host::Current().
    g_current = this;
    _world = std::make_unique<World>(_resources);
    _ui = std::make_unique<UiSystem>();
    RegisterUiKinds(_world->Kinds());
}

Host::~Host() {
    // Pending delays die with the loop, while this host is still current for their coroutines.
    _hooks.clear();
    _hookSnapshot.clear();
    // Objects go first: their OnDestroy may still use the loop, audio and storage.
    _world.reset();
    _ui.reset();
    _loop.reset();
    g_current = _previous;
}

Host& Host::Current() {
    if (!g_current) throw std::logic_error("no engine host");
    return *g_current;
}

void Host::SetAudio(std::shared_ptr<IAudio> audio) {
    _audio = audio ? std::move(audio) : std::make_shared<SilentAudio>(_resources);
}

void Host::SetVideo(std::shared_ptr<IVideo> video) { _video = std::move(video); }

bool Host::HasCurrent() { return g_current != nullptr; }

int Host::AddFrameHook(std::function<void()> hook) {
    int id = _nextHook++;
    _hooks.emplace_back(id, std::make_shared<const std::function<void()>>(std::move(hook)));
    return id;
}

void Host::RemoveFrameHook(int id) {
    std::erase_if(_hooks, [id](const auto& h) { return h.first == id; });
}

void Host::Frame() {
    _loop->BeginFrame();
    _loop->RunTimers();
    // The hooks of the frame's start run, even one removed meanwhile; new ones wait.
    _hookSnapshot.assign(_hooks.begin(), _hooks.end());
    for (size_t i = 0; i < _hookSnapshot.size(); ++i) {
        // A reference of its own keeps the callable alive through the call even if the snapshot
        // changes under it.
        const std::shared_ptr<const std::function<void()>> hook = _hookSnapshot[i].second;
        try {
            (*hook)();
        } catch (...) {
            Log::Exception(std::current_exception());
        }
    }
    _hookSnapshot.clear();
    // Polled before _input.BeginFrame(), so events that come in now count for this frame and not
    // the next.
    if (_video) _video->PollEvents(_input);
    _input.BeginFrame();
    double dt = _loop->DeltaTime();
    _world->ProcessSceneLoads();
    try {
        _ui->ProcessInput(*_world, _input);
    } catch (...) {
        Log::Exception(std::current_exception());
    }
    _world->Update(dt);
    // Tweens take unscaled time, unlike the updates around them, which get dt.
    _ui->UpdateTweens(_loop->UnscaledDeltaTime());
    _world->LateUpdate(dt);
    _world->FlushDestroyed();
    if (_video) {
        _video->BeginFrame();
        _world->Render(*_video);
        _video->Present();
    }
}

}  // namespace Engine
