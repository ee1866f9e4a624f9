#pragma once
// The native plug-in manager: keeps the activity, the library version, the log level and the
// names of the plug-ins the managed side created.

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Native/Platform/NativeJournal.h"

namespace Native {

// The window the application runs in, as the native side sees it.
struct Activity {
    std::string name;
};

class PluginManagerNative {
public:
    explicit PluginManagerNative(std::shared_ptr<NativeJournal> journal);

    void InitializePlugins(const std::string& version);
    void SetActivity(std::shared_ptr<Activity> activity);
    std::shared_ptr<Activity> GetActivity() const;
    void SetLogLevel(int level);
    void AddPlugin(const std::string& name);
    // Undoes one AddPlugin of the name.
    void RemovePlugin(const std::string& name);

    std::string Version() const;
    int LogLevel() const;
    bool HasPlugin(const std::string& name) const;
    std::vector<std::string> Plugins() const;

private:
    std::shared_ptr<NativeJournal> _journal;
    mutable std::mutex _mutex;
    std::shared_ptr<Activity> _activity;
    std::string _version;
    int _logLevel = 0;
    std::map<std::string, int> _plugins;
};

}  // namespace Native
