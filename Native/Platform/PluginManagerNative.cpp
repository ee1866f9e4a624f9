/*
 * Holds the plug-in manager's state under one mutex and writes a journal entry for each change
 * requested. Setters update the state in an inner scope and call the journal, which has its own
 * lock, after leaving it, so the two locks are never held together. Getters return copies taken
 * under the mutex.
 */
#include "Native/Platform/PluginManagerNative.h"

#include "Engine/Log.h"

namespace Native {

PluginManagerNative::PluginManagerNative(std::shared_ptr<NativeJournal> journal) : _journal(std::move(journal)) {}

void PluginManagerNative::InitializePlugins(const std::string& version) {
    {
        std::lock_guard guard(_mutex);
        _version = version;
    }
    _journal->Add("PluginManager.initializePlugins(" + version + ")");
}

void PluginManagerNative::SetActivity(std::shared_ptr<Activity> activity) {
    // Read before the pointer is moved away below; a null activity is accepted and journaled with
    // an empty name.
    std::string name = activity ? activity->name : "";
    {
        std::lock_guard guard(_mutex);
        _activity = std::move(activity);
    }
    _journal->Add("PluginManager.setActivity(" + name + ")");
}

std::shared_ptr<Activity> PluginManagerNative::GetActivity() const {
    std::lock_guard guard(_mutex);
    return _activity;
}

void PluginManagerNative::SetLogLevel(int level) {
    {
        std::lock_guard guard(_mutex);
        _logLevel = level;
    }
    _journal->Add("PluginManager.setLogLevel(" + std::to_string(level) + ")");
}

void PluginManagerNative::AddPlugin(const std::string& name) {
    {
        std::lock_guard guard(_mutex);
        // A new name starts at 0 and becomes 1; adding it again raises the count instead of making
        // a second entry.
        ++_plugins[name];
    }
    _journal->Add("PluginManager.addPlugin(" + name + ")");
}

void PluginManagerNative::RemovePlugin(const std::string& name) {
    bool known = false;
    {
        std::lock_guard guard(_mutex);
        if (auto it = _plugins.find(name); it != _plugins.end()) {
            known = true;
            // The entry goes when its count reaches 0, so after two adds and one remove HasPlugin
            // is still true. Erasing at 0 matters because HasPlugin and Plugins test presence, not
            // the count.
            if (--it->second == 0) _plugins.erase(it);
        }
    }
    if (!known) Engine::Log::Warning("Native plug-in manager: removing unknown plug-in " + name);
    // Journaled for an unknown name too, since the journal records requests, not their outcome.
    _journal->Add("PluginManager.removePlugin(" + name + ")");
}

std::string PluginManagerNative::Version() const {
    std::lock_guard guard(_mutex);
    return _version;
}

int PluginManagerNative::LogLevel() const {
    std::lock_guard guard(_mutex);
    return _logLevel;
}

bool PluginManagerNative::HasPlugin(const std::string& name) const {
    std::lock_guard guard(_mutex);
    return _plugins.contains(name);
}

std::vector<std::string> PluginManagerNative::Plugins() const {
    std::lock_guard guard(_mutex);
    std::vector<std::string> names;
    // Names come out in sorted order, once each, however often they were added.
    for (const auto& [name, count] : _plugins) names.push_back(name);
    return names;
}

}  // namespace Native
