/*
 * Keeps the process-wide state of the plug-in system: the table of factories, the plug-ins made so
 * far, and the bridge, logger and native side they share. Start-up builds those parts,
 * CreatePlugin makes and caches one plug-in per interface, and Shutdown takes everything down
 * while keeping the table. Each native plug-in receives a destroyer that unregisters it and drops
 * its cache entry. An epoch and a serial number keep a late destroyer from touching a later run or
 * a newer plug-in. Nothing here takes a lock.
 */
#include "Runtime/Bridge/PluginManager.h"

#include <map>
#include <stdexcept>

#include "Engine/Log.h"
#include "Native/Platform/NativeSide.h"
#include "Runtime/Bridge/Attribution.h"
#include "Runtime/Bridge/Platform.h"
#include "Runtime/Bridge/Thread.h"
#include "Runtime/Bridge/ThreadImplNative.h"

namespace Ovra {

namespace Internal {

PluginManagerImplNative::PluginManagerImplNative(std::shared_ptr<Native::PluginManagerNative> native,
                                                 std::function<std::shared_ptr<Native::Activity>()> currentActivity)
    : _native(std::move(native)), _currentActivity(std::move(currentActivity)) {}

void PluginManagerImplNative::InitializePlugins(const std::string& version) {
    {
        // An unset function counts as no activity. The inner scope ends this local reference
        // before the native start-up runs.
        auto activity = _currentActivity ? _currentActivity() : nullptr;
        _native->SetActivity(std::move(activity));
    }
    _native->InitializePlugins(version);
}

// The level crosses as a plain integer, so the numeric values of LogLevel are part of the contract
// with the native side.
void PluginManagerImplNative::SetLogLevel(LogLevel level) { _native->SetLogLevel(static_cast<int>(level)); }
std::shared_ptr<Native::Activity> PluginManagerImplNative::GetActivity() { return _native->GetActivity(); }
void PluginManagerImplNative::SetActivity(std::shared_ptr<Native::Activity> activity) {
    _native->SetActivity(std::move(activity));
}
void PluginManagerImplNative::AddPlugin(const std::string& name) { _native->AddPlugin(name); }
void PluginManagerImplNative::RemovePlugin(const std::string& name) { _native->RemovePlugin(name); }

}  // namespace Internal

namespace {

struct PluginInfo {
    std::string name;
    PluginManager::NativeFactory nativeFactory;
    // May be empty; without a native side CreatePlugin then finds nothing made and throws.
    PluginManager::EditorFactory editorFactory;
};

struct CachedPlugin {
    std::shared_ptr<IPlugin> plugin;
    // Tells this plug-in from an earlier or later one under the same interface.
    std::uint64_t serial = 0;
};

struct ManagerState {
    // Outlives Shutdown, so added rows need not be registered again for the next start-up.
    std::map<std::type_index, PluginInfo> pluginInfo;
    std::shared_ptr<Internal::IPluginManagerImpl> impl;
    std::map<std::type_index, CachedPlugin> plugins;
    std::shared_ptr<Logger> logger;
    std::shared_ptr<Internal::MessageBridge> bridge;
    std::shared_ptr<Native::NativeSide> native;
    // Destroyers made before a shutdown do nothing after it.
    std::uint64_t epoch = 1;
    // Not reset by Shutdown, so a serial is not reused in a later run.
    std::uint64_t nextSerial = 1;
};

// Builds a table row from two types: NativeT must be constructible from bridge, logger and
// destroyer, EditorT from nothing.
template <typename NativeT, typename EditorT>
PluginInfo Row(const char* name) {
    return PluginInfo{
        name,
        [](std::shared_ptr<IMessageBridge> bridge, std::shared_ptr<ILogger> logger, PluginManager::Destroyer destroyer)
            -> std::shared_ptr<IPlugin> {
            return std::make_shared<NativeT>(std::move(bridge), std::move(logger), std::move(destroyer));
        },
        []() -> std::shared_ptr<IPlugin> { return std::make_shared<EditorT>(); }};
}

ManagerState& State() {
    static ManagerState state = [] {
        ManagerState s;
        s.pluginInfo.emplace(std::type_index(typeid(IAdjust)), Row<Internal::Adjust, Internal::AdjustImplEditor>("Adjust"));
        s.pluginInfo.emplace(std::type_index(typeid(IAppsFlyer)),
                             Row<Internal::AppsFlyer, Internal::AppsFlyerImplEditor>("AppsFlyer"));
        return s;
    }();
    return state;
}

// Guards calls that need a started manager; the implementation exists from start-up until
// Shutdown.
Internal::IPluginManagerImpl& Impl() {
    auto& s = State();
    if (!s.impl) throw std::logic_error("Plug-in manager used before its start-up");
    return *s.impl;
}

}  // namespace

void PluginManager::InitializePlugins(std::shared_ptr<Native::NativeSide> native) {
    auto& s = State();
    // The bridge is the mark of a finished start-up. It is set only after the native plug-ins have
    // started, so if that step throws, another attempt is not refused here.
    if (s.bridge) {
        Engine::Log::Warning("Plug-in manager: already started");
        return;
    }
    s.native = native;
    s.logger = std::make_shared<Logger>(kLoggerTag);
    if (native) {
        // Held weakly so that the callback does not prolong the native side's life; once that is
        // gone, the answer is no activity.
        std::weak_ptr<Native::NativeSide> weak = native;
        s.impl = std::make_shared<Internal::PluginManagerImplNative>(native->PluginManager(), [weak] {
            auto side = weak.lock();
            return side ? side->CurrentActivity() : nullptr;
        });
    } else {
        s.impl = std::make_shared<Internal::PluginManagerImplEditor>();
    }
    s.impl->InitializePlugins(kLibraryVersion);
    s.bridge = std::make_shared<Internal::MessageBridge>(native ? native->MessageBridge() : nullptr);
    if (native) {
        Thread::SetImpl(std::make_shared<Internal::ThreadImplNative>(native->ThreadHelper()));
    } else {
        Thread::SetImpl(nullptr);
    }
    // Comes after SetImpl in both cases, so the hand-over starts with the implementation chosen
    // for this run.
    Thread::Initialize();
    if (native) {
        Platform::Initialize(s.bridge);
    } else {
        Platform::SetImpl(std::make_shared<Internal::PlatformImplEditor>());
    }
}

bool PluginManager::IsInitialized() { return State().bridge != nullptr; }

void PluginManager::Shutdown() {
    auto& s = State();
    // While everything is still up, requests still waiting get the answer of a run without a
    // native side, so that their callers finish instead of waiting for good.
    if (s.bridge) s.bridge->AnswerPendingCalls();
    // Advanced before any plug-in is released, so a destroyer called from a plug-in's destructor
    // finds a different epoch and returns.
    ++s.epoch;
    Platform::Reset();
    Thread::Shutdown();
    Thread::SetImpl(nullptr);
    // The parts are moved into locals first, so code run by their destructors sees a manager that
    // is already empty. Plug-ins that callers still hold live on beyond this call.
    auto plugins = std::move(s.plugins);
    s.plugins.clear();
    auto bridge = std::move(s.bridge);
    auto native = std::move(s.native);
    s.bridge.reset();
    s.logger.reset();
    s.impl.reset();
    s.native.reset();
    // Plug-ins first (they hold the bridge), then the bridge, then the native side. Handlers
    // left (notices) may hold callers that hold plug-ins: dropping them frees the lot.
    plugins.clear();
    if (bridge) bridge->DropHandlers();
    bridge.reset();
    native.reset();
}

// A cached plug-in is returned without running a factory. The row is looked up before the start-up
// check, so an unknown interface throws std::out_of_range even when nothing has been started.
std::shared_ptr<IPlugin> PluginManager::CreatePlugin(std::type_index type) {
    auto& s = State();
    if (auto cached = s.plugins.find(type); cached != s.plugins.end()) return cached->second.plugin;
    auto row = s.pluginInfo.find(type);
    if (row == s.pluginInfo.end()) throw std::out_of_range(std::string("No plug-in for ") + type.name());
    auto& impl = Impl();
    // A copy, because the factory may replace the row while it runs; the name removed later must
    // be the one added here.
    const PluginInfo info = row->second;
    const std::uint64_t epoch = s.epoch;
    const std::uint64_t serial = s.nextSerial++;
    impl.AddPlugin(info.name);
    // std::function copies its captures, so the flag sits behind a shared pointer: whichever copy
    // of the destroyer runs first disarms them all.
    auto destroyed = std::make_shared<bool>(false);
    Destroyer destroyer = [type, name = info.name, epoch, serial, destroyed] {
        auto& state = State();
        if (*destroyed || state.epoch != epoch) return;
        *destroyed = true;
        if (state.impl) state.impl->RemovePlugin(name);
        // Only this plug-in's own entry; a newer one of the same interface stays.
        std::shared_ptr<IPlugin> released;
        if (auto it = state.plugins.find(type); it != state.plugins.end() && it->second.serial == serial) {
            // Moved out before the erase, so the plug-in's destructor, if this was the last
            // reference, runs after the map is consistent again.
            released = std::move(it->second.plugin);
            state.plugins.erase(it);
        }
    };
    std::shared_ptr<IPlugin> plugin;
    if (s.native) {
        plugin = info.nativeFactory(s.bridge, s.logger, destroyer);
    } else {
        plugin = info.editorFactory ? info.editorFactory() : nullptr;
    }
    if (!plugin) {
        // Undo the registration: nothing was made.
        impl.RemovePlugin(info.name);
        throw std::runtime_error("Plug-in factory made nothing for " + info.name);
    }
    s.plugins[type] = CachedPlugin{plugin, serial};
    return plugin;
}

// Affects later creations only: a plug-in already cached for this interface keeps being returned
// until it is destroyed.
void PluginManager::RegisterPlugin(std::type_index type, std::string name, NativeFactory nativeFactory,
                                   EditorFactory editorFactory) {
    State().pluginInfo.insert_or_assign(type, PluginInfo{std::move(name), std::move(nativeFactory), std::move(editorFactory)});
}

// Looks at plug-ins made, not at the table: a registered interface that has not been requested yet
// gives false.
bool PluginManager::HasPlugin(std::type_index type) { return State().plugins.contains(type); }

// Sets both the shared logger and the native side. Before start-up there is no logger and Impl
// throws.
void PluginManager::SetLogLevel(LogLevel level) {
    auto& s = State();
    if (s.logger) s.logger->SetLogLevel(level);
    Impl().SetLogLevel(level);
}

std::shared_ptr<Native::Activity> PluginManager::GetActivity() { return Impl().GetActivity(); }
void PluginManager::SetActivity(std::shared_ptr<Native::Activity> activity) { Impl().SetActivity(std::move(activity)); }

// Null before start-up and after Shutdown; unlike the activity calls above, this and GetLogger do
// not throw.
std::shared_ptr<Internal::MessageBridge> PluginManager::GetBridge() { return State().bridge; }
std::shared_ptr<Logger> PluginManager::GetLogger() { return State().logger; }

}  // namespace Ovra
