/*
 * Declares the AdColony plug-in interface with two implementations: one that talks to the native
 * side over the message bridge, and one that answers by itself without a bridge.
 */
#pragma once
// The AdColony plug-in: starts the network with the app id and the zones the app will use.
// It makes no ads.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Task.h"
#include "Runtime/Bridge/Logger.h"
#include "Runtime/Bridge/MessageBridge.h"
#include "Runtime/Bridge/Plugin.h"
#include "Runtime/Core/Json.h"

namespace Ovra {

class IAdColony : public IPlugin {
public:
    // Answers whether the network started; the zone ids are handed over once, with the app id.
    virtual Engine::Task<bool> Initialize(const std::string& appId, const std::vector<std::string>& zoneIds) = 0;
};

namespace Internal {

// Must be owned by a shared_ptr for Destroy to hold on to it while the destroyer runs; otherwise
// the lock there yields null and protects nothing.
class AdColony final : public IAdColony, public std::enable_shared_from_this<AdColony> {
public:
    static constexpr const char* kTag = "AdColony";
    static constexpr const char* kPrefix = "AdColonyBridge";
    static constexpr const char* kInitialize = "AdColonyBridgeInitialize";

    // The body of the start message, serialized to text before it is sent.
    struct InitializeRequest {
        std::string appId;
        std::vector<std::string> zoneIds;
        OVRA_JSON_FIELDS(InitializeRequest, appId, zoneIds)
    };

    AdColony(std::shared_ptr<IMessageBridge> bridge, std::shared_ptr<ILogger> logger, std::function<void()> destroyer);

    Engine::Task<bool> Initialize(const std::string& appId, const std::vector<std::string>& zoneIds) override;
    void Destroy() override;

private:
    std::shared_ptr<IMessageBridge> _bridge;
    std::shared_ptr<ILogger> _logger;
    std::function<void()> _destroyer;
};

// Sends nothing and reports a successful start at once, whatever ids it is given.
class AdColonyImplEditor final : public IAdColony {
public:
    AdColonyImplEditor() = default;
    Engine::Task<bool> Initialize(const std::string&, const std::vector<std::string>&) override {
        return Engine::FromResult(true);
    }
    void Destroy() override {}
};

}  // namespace Internal
}  // namespace Ovra
