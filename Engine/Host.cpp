#include "Engine/Host.h"

#include <stdexcept>

#include "Engine/Log.h"

namespace Engine {

namespace {
Host* g_current = nullptr;
}

Host::Host(HostOptions options)
    : _clock(options.clock ? options.clock : std::make_shared<SystemClock>()),
      _loop(std::make_unique<Loop>(_clock)),
      _random(options.seed),
      _storage(options.storage ? options.storage : std::make_shared<MemoryStore>()),
      _resources(options.assetsRoot.empty() ? Resources::DefaultRoot() : options.assetsRoot),
      _dataDirectory(options.dataDirectory) {
    _previous = g_current;
    g_current = this;
}

Host::~Host() {
    // Pending delays die with the loop, while this host is still current for their coroutines.
    _hooks.clear();
    _loop.reset();
    g_current = _previous;
}

Host& Host::Current() {
    if (!g_current) throw std::logic_error("no engine host");
    return *g_current;
}

bool Host::HasCurrent() { return g_current != nullptr; }

int Host::AddFrameHook(std::function<void()> hook) {
    int id = _nextHook++;
    _hooks.emplace_back(id, std::move(hook));
    return id;
}

void Host::RemoveFrameHook(int id) {
    std::erase_if(_hooks, [id](const auto& h) { return h.first == id; });
}

void Host::Frame() {
    _loop->BeginFrame();
    _loop->RunTimers();
    auto hooks = _hooks;
    for (auto& [id, hook] : hooks) {
        try {
            hook();
        } catch (...) {
            Log::Exception(std::current_exception());
        }
    }
}

}  // namespace Engine
