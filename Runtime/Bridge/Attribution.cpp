/*
 * Sends each plug-in operation over the bridge under its own tag: initialisation as a JSON object,
 * flags as text, push and event tokens unchanged. Replies come back as the bridge gives them, with
 * no checking or caching. Destroy sends nothing to the native side; it only runs the creator's
 * callback.
 */
#include "Runtime/Bridge/Attribution.h"

#include <nlohmann/json.hpp>

#include "Runtime/Core/Utils.h"

namespace Ovra::Internal {

namespace {

// An indent of -1 keeps the text on one line, and the ordered type keeps keys in the order they
// were added. Invalid UTF-8 is replaced, where the default handler would throw.
std::string Compact(const nlohmann::ordered_json& json) {
    return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Run from a local: the destroyer may release the last hold on the plug-in.
void RunDestroyer(std::function<void()>& destroyer) {
    auto run = std::move(destroyer);
    // A moved-from std::function has an unspecified value, so it is emptied by hand; a second
    // Destroy then finds nothing to run.
    destroyer = nullptr;
    if (run) run();
}

}  // namespace

AppsFlyer::AppsFlyer(std::shared_ptr<IMessageBridge> bridge, std::shared_ptr<ILogger> logger,
                     std::function<void()> destroyer)
    : _bridge(std::move(bridge)), _logger(std::move(logger)), _destroyer(std::move(destroyer)) {
    if (_logger) _logger->Debug("AppsFlyer: constructor");
}

void AppsFlyer::Initialize(const std::string& devKey, const std::string& iosAppId) {
    nlohmann::ordered_json request;
    request["devKey"] = devKey;
    request["iosAppId"] = iosAppId;
    _bridge->Call(kInitialize, Compact(request));
}

void AppsFlyer::StartTracking() { _bridge->Call(kStartTracking, ""); }
std::string AppsFlyer::GetDeviceId() { return _bridge->Call(kGetDeviceId, ""); }
void AppsFlyer::SetDebugEnabled(bool enabled) { _bridge->Call(kSetDebugEnabled, Utils::ToString(enabled)); }
void AppsFlyer::SetStopTracking(bool enabled) { _bridge->Call(kSetStopTracking, Utils::ToString(enabled)); }
void AppsFlyer::Destroy() { RunDestroyer(_destroyer); }

Adjust::Adjust(std::shared_ptr<IMessageBridge> bridge, std::shared_ptr<ILogger> logger, std::function<void()> destroyer)
    : _bridge(std::move(bridge)), _logger(std::move(logger)), _destroyer(std::move(destroyer)) {
    if (_logger) _logger->Debug("Adjust: constructor");
}

std::string Adjust::InitializeRequest(const AdjustConfig& config) {
    nlohmann::ordered_json request;
    // A token that was never set travels as null, while one set to the empty text travels as "". A
    // default config gives
    // {"token":null,"environment":0,"logLevel":0,"eventBufferingEnabled":false}.
    request["token"] = config.Token() ? nlohmann::ordered_json(*config.Token()) : nlohmann::ordered_json(nullptr);
    request["environment"] = static_cast<int>(config.Environment());
    request["logLevel"] = static_cast<int>(config.GetLogLevel());
    request["eventBufferingEnabled"] = config.EventBufferingEnabled();
    return Compact(request);
}

void Adjust::Initialize(const AdjustConfig& config) { _bridge->Call(kInitialize, InitializeRequest(config)); }
void Adjust::SetEnabled(bool enabled) { _bridge->Call(kSetEnabled, Utils::ToString(enabled)); }
// Unlike the other calls, this one returns before the answer is there; the bridge finishes the
// task when the reply arrives.
Engine::Task<std::string> Adjust::GetAdvertisingIdentifier() { return _bridge->CallAsync(kGetAdvertisingIdentifier, ""); }
std::string Adjust::GetDeviceIdentifier() { return _bridge->Call(kGetDeviceIdentifier, ""); }
void Adjust::SetPushToken(const std::string& token) { _bridge->Call(kSetPushToken, token); }
void Adjust::TrackEvent(const std::string& token) { _bridge->Call(kTrackEvent, token); }
void Adjust::Destroy() { RunDestroyer(_destroyer); }

}  // namespace Ovra::Internal
