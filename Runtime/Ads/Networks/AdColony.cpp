/*
 * Sends the AdColony start request over the bridge as JSON and turns the reply into a bool task;
 * Destroy runs the owner's callback.
 */
#include "Runtime/Ads/Networks/AdColony.h"

#include "Runtime/Ads/Networks/AdNetworkCommon.h"
#include "Runtime/Core/Utils.h"

namespace Ovra::Internal {

AdColony::AdColony(std::shared_ptr<IMessageBridge> bridge, std::shared_ptr<ILogger> logger,
                   std::function<void()> destroyer)
    : _bridge(std::move(bridge)), _logger(std::move(logger)), _destroyer(std::move(destroyer)) {
    _logger->Debug("AdColony: constructor");
}

Engine::Task<bool> AdColony::Initialize(const std::string& appId, const std::vector<std::string>& zoneIds) {
    auto request = Json::Serialize(InitializeRequest{appId, std::vector<std::string>(zoneIds.begin(), zoneIds.end())});
    return ReplyIsTrue(_bridge->CallAsync(kInitialize, request));
}

void AdColony::Destroy() {
    // The callback may release the last outside reference, so this one keeps the object alive
    // until RunOnce returns.
    auto self = weak_from_this().lock();
    RunOnce(_destroyer);
}

}  // namespace Internal
