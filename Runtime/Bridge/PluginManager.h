#pragma once
// Starts the library's native side and creates its native plug-ins on first request.
//
// Start-up order: logger, native plug-in manager (activity, then library version), message
// bridge, thread hand-over, platform queries. Plug-ins come from a table keyed by interface;
// the attribution plug-ins are in it from the start, other subsystems add rows (the ad
// networks) with RegisterPlugin before asking for them.

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>

#include "Runtime/Bridge/Logger.h"
#include "Runtime/Bridge/MessageBridge.h"
#include "Runtime/Bridge/Plugin.h"

namespace Native {
class NativeSide;
class PluginManagerNative;
struct Activity;
}  // namespace Native

namespace Ovra {

namespace Internal {

class IPluginManagerImpl {
public:
    virtual ~IPluginManagerImpl() = default;
    virtual void InitializePlugins(const std::string& version) = 0;
    virtual void SetLogLevel(LogLevel level) = 0;
    virtual std::shared_ptr<Native::Activity> GetActivity() = 0;
    virtual void SetActivity(std::shared_ptr<Native::Activity> activity) = 0;
    virtual void AddPlugin(const std::string& name) = 0;
    virtual void RemovePlugin(const std::string& name) = 0;
};

class PluginManagerImplNative final : public IPluginManagerImpl {
public:
    // `currentActivity` answers the engine's current activity.
    PluginManagerImplNative(std::shared_ptr<Native::PluginManagerNative> native,
                            std::function<std::shared_ptr<Native::Activity>()> currentActivity);
    // Hands over the current activity first, then starts the native plug-ins with the version.
    void InitializePlugins(const std::string& version) override;
    void SetLogLevel(LogLevel level) override;
    std::shared_ptr<Native::Activity> GetActivity() override;
    void SetActivity(std::shared_ptr<Native::Activity> activity) override;
    void AddPlugin(const std::string& name) override;
    void RemovePlugin(const std::string& name) override;

private:
    std::shared_ptr<Native::PluginManagerNative> _native;
    std::function<std::shared_ptr<Native::Activity>()> _currentActivity;
};

class PluginManagerImplEditor final : public IPluginManagerImpl {
public:
    void InitializePlugins(const std::string&) override {}
    void SetLogLevel(LogLevel) override {}
    std::shared_ptr<Native::Activity> GetActivity() override { return nullptr; }
    void SetActivity(std::shared_ptr<Native::Activity>) override {}
    void AddPlugin(const std::string&) override {}
    void RemovePlugin(const std::string&) override {}
};

}  // namespace Internal

class PluginManager {
public:
    PluginManager() = delete;

    static constexpr const char* kLibraryVersion = "2.10.3";
    static constexpr const char* kLoggerTag = "ovra";

    using Destroyer = std::function<void()>;
    using NativeFactory =
        std::function<std::shared_ptr<IPlugin>(std::shared_ptr<IMessageBridge>, std::shared_ptr<ILogger>, Destroyer)>;
    using EditorFactory = std::function<std::shared_ptr<IPlugin>()>;

    // The start-up, once, on the engine thread. Without a native side every part is its
    // editor variant (nothing native, the bridge answers empty texts).
    static void InitializePlugins(std::shared_ptr<Native::NativeSide> native);
    static bool IsInitialized();
    // Releases everything the start-up made (plug-ins are dropped, not destroyed), the thread
    // hand-over and the platform queries included; the table keeps its rows.
    static void Shutdown();

    // The plug-in for interface T, made on first request. Throws std::out_of_range for an
    // interface without a row and std::logic_error before start-up.
    template <typename T>
    static std::shared_ptr<T> CreatePlugin() {
        auto plugin = std::dynamic_pointer_cast<T>(CreatePlugin(std::type_index(typeid(T))));
        if (!plugin) throw std::bad_cast();
        return plugin;
    }

    // Adds or replaces the row of interface T.
    template <typename T>
    static void RegisterPlugin(std::string name, NativeFactory nativeFactory, EditorFactory editorFactory) {
        RegisterPlugin(std::type_index(typeid(T)), std::move(name), std::move(nativeFactory), std::move(editorFactory));
    }
    template <typename T>
    static bool HasPlugin() {
        return HasPlugin(std::type_index(typeid(T)));
    }

    static void SetLogLevel(LogLevel level);
    static std::shared_ptr<Native::Activity> GetActivity();
    static void SetActivity(std::shared_ptr<Native::Activity> activity);

    // The one bridge and logger (none before start-up).
    static std::shared_ptr<Internal::MessageBridge> GetBridge();
    static std::shared_ptr<Logger> GetLogger();

private:
    static std::shared_ptr<IPlugin> CreatePlugin(std::type_index type);
    static void RegisterPlugin(std::type_index type, std::string name, NativeFactory nativeFactory,
                               EditorFactory editorFactory);
    static bool HasPlugin(std::type_index type);
};

}  // namespace Ovra
