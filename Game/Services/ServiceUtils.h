#pragma once
// The game's start-up composition: builds every long-lived service over the platform in a
// fixed order, awaits each initialisation in turn, then registers all fifteen with the service
// registry. Nothing else builds these services; screens resolve them by interface afterwards.
//
// The splash scene runs StartUp (fire and forget); its own steps after it (resolving the scene
// loader, the fades and the switch to the menu) stay with the scene:
//
//     GamePlatform platform(host, {.view = {width, height}, .storage = prefs});
//     Ovra::Utils::NoAwait([&] { return ServiceUtils::StartUp(platform); });

#include <stdexcept>
#include <string>

#include "Engine/Resources.h"
#include "Engine/Task.h"
#include "Game/Services/GamePlatform.h"
#include "Runtime/Services/RemoteConfigManager.h"

namespace Tolvar {

// A start-up step that cannot be carried out (a text resource missing from the install, the
// platform taken down while waiting).
class StartUpError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ServiceUtils {
public:
    static constexpr const char* AdsConfigResource = "Configs/ads_config_android";
    static constexpr const char* LevelConfig999Resource = "Configs/level_config_999";
    static constexpr const char* AnalyticsConfigResource = "Configs/analytics_config";
    static constexpr const char* AdsConfigKey = "ads_config";
    static constexpr const char* LevelConfig999Key = "level_config_999";

    ServiceUtils() = delete;

    // What the splash scene starts: the library's native side (GamePlatform::StartPlugins,
    // once per platform), the tracking-authorisation query (awaited, its answer unused), then
    // Initialize. Fails as they do; calling it again after a failure retries.
    static Engine::Task<void> StartUp(GamePlatform& platform);

    // Builds, initialises and registers the fifteen services; the platform must outlive the
    // task. It fails with the exception of the first step that throws: then nothing is
    // registered, what was built is released and a later call starts afresh. While one runs,
    // a call answers that same task; once one has completed, a call changes nothing.
    static Engine::Task<void> Initialize(GamePlatform& platform);

    // The remote configuration's defaults: the ads configuration and the level-999 override,
    // each the whole text of its resource. Throws StartUpError for a missing resource.
    static Ovra::RemoteDefaults CreateRemoteDefaults(const Engine::Resources& resources);
    // The whole text of a text resource; throws StartUpError when it is missing.
    static std::string ReadText(const Engine::Resources& resources, const std::string& path);

private:
    static Engine::Task<void> Compose(GamePlatform& platform);
    static Engine::Task<void> BuildAndInitialize(GamePlatform& platform, GameServices& services,
                                                 std::weak_ptr<const int> alive);
};

}  // namespace Tolvar
