#include "Runtime/Ads/AdsConfig.h"

namespace Ovra::Internal {

std::shared_ptr<INetworkConfig> CreateNetworkConfig(const NetworkEntry&) {
    return std::make_shared<NullNetworkConfig>();
}

}  // namespace Ovra::Internal
