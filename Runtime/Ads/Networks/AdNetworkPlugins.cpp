/*
 * Registers one row per ad network with the plug-in manager, keyed by the native class's kTag and
 * typed by its interface. A row carries two factories, and neither creates anything until the
 * manager calls it.
 */
#include "Runtime/Ads/Networks/AdNetworkPlugins.h"

#include "Runtime/Bridge/PluginManager.h"

namespace Ovra {

namespace {

// The lambdas capture nothing; the types come from the template arguments. Their return type is
// spelled out because make_shared would otherwise give a pointer to the concrete class instead of
// IPlugin.
template <typename Interface, typename NativeT, typename EditorT>
void Row(const char* name) {
    PluginManager::RegisterPlugin<Interface>(
        name,
        [](std::shared_ptr<IMessageBridge> bridge, std::shared_ptr<ILogger> logger,
           PluginManager::Destroyer destroyer) -> std::shared_ptr<IPlugin> {
            return std::make_shared<NativeT>(std::move(bridge), std::move(logger), std::move(destroyer));
        },
        []() -> std::shared_ptr<IPlugin> { return std::make_shared<EditorT>(); });
}

}  // namespace

void RegisterAdNetworkPlugins() {
    Row<IAdColony, Internal::AdColony, Internal::AdColonyImplEditor>(Internal::AdColony::kTag);
    Row<IAdMob, Internal::AdMob, Internal::AdMobImplEditor>(Internal::AdMob::kTag);
    Row<IFacebookAds, Internal::FacebookAds, Internal::FacebookAdsImplEditor>(Internal::FacebookAds::kTag);
    Row<IIronSource, Internal::IronSource, Internal::IronSourceImplEditor>(Internal::IronSource::kTag);
    Row<IUnityAds, Internal::UnityAds, Internal::UnityAdsImplEditor>(Internal::UnityAds::kTag);
}

}  // namespace Ovra
