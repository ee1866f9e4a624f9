#pragma once
// Adds the ad networks' rows to the plug-in manager's table: AdColony, AdMob, FacebookAds,
// IronSource and UnityAds, each with its native factory and its offline variant. Call once
// before the first CreatePlugin of an ad network; calling again changes nothing.

#include "Runtime/Ads/Networks/AdColony.h"
#include "Runtime/Ads/Networks/AdMob.h"
#include "Runtime/Ads/Networks/FacebookAds.h"
#include "Runtime/Ads/Networks/IronSource.h"
#include "Runtime/Ads/Networks/UnityAds.h"

namespace Ovra {

void RegisterAdNetworkPlugins();

}  // namespace Ovra
