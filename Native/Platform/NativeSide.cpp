/*
 * Builds the parts over one shared settings store, journal and user-interface thread, then
 * registers the platform and attribution handlers on the bridge; teardown stops the thread first
 * and then empties the bridge.
 */
#include "Native/Platform/NativeSide.h"

namespace Native {

// Initializers use members built before them, so the declaration order matters: _settings must
// exist before _activity takes its name from it.
NativeSide::NativeSide(NativeSettings settings, std::shared_ptr<Engine::IKeyValueStore> storage)
    : _settings(std::make_shared<SettingsStore>(std::move(settings))),
      _journal(std::make_shared<NativeJournal>()),
      _uiThread(std::make_shared<UiThread>()),
      _activity(std::make_shared<Activity>(Activity{_settings->Get().activityName})),
      _bridge(std::make_shared<MessageBridgeNative>(_uiThread, _settings, _journal)),
      _threadHelper(std::make_shared<ThreadHelperNative>(_uiThread, _journal)),
      _pluginManager(std::make_shared<PluginManagerNative>(_journal)) {
    if (!storage) storage = std::make_shared<Engine::MemoryStore>();
    _platform = std::make_unique<PlatformNative>(_settings, storage);
    _attribution = std::make_unique<AttributionNative>(storage);
    _platform->RegisterHandlers(*_bridge);
    _attribution->RegisterHandlers(*_bridge);
}

NativeSide::~NativeSide() {
    _uiThread->Stop();
    // Handlers refer to parts that go with this object; the bridge may be held a while longer.
    _bridge->ClearHandlers();
}

}  // namespace Native
