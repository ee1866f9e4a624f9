/*
 * Reads the failure notices of native ads into a code and a message, and shortens payloads for the
 * log. Bad input does not throw from the field checks: each part that cannot be read keeps its
 * unknown default.
 */
#include "Runtime/Ads/NativeMessages.h"

#include <limits>

#include <nlohmann/json.hpp>

#include "Engine/JsonText.h"

namespace Ovra::Internal {

std::string LoggablePayload(std::string_view payload) {
    constexpr std::size_t kMaxLength = 200;
    if (payload.size() <= kMaxLength) return std::string(payload);
    return std::string(payload.substr(0, kMaxLength)) + "...";
}

NativeFailure ReadFailure(const std::string& payload, ILogger& logger, std::string_view context) {
    // The two parts are read independently: {"code": 3} gives code 3 with the unknown message, and
    // is still logged as unreadable.
    NativeFailure failure{kUnknownErrorCode, kUnknownErrorMessage};
    auto json = Engine::ParseJsonTextOrDiscarded(payload);
    bool codeRead = false;
    bool messageRead = false;
    if (json.is_object()) {
        if (auto code = json.find("code"); code != json.end() && code->is_number_integer()) {
            auto value = code->get<std::int64_t>();
            // Read as 64 bits and checked before narrowing: 2147483648 is refused, where a plain
            // cast would wrap it to a negative code.
            if (value >= std::numeric_limits<std::int32_t>::min() && value <= std::numeric_limits<std::int32_t>::max()) {
                failure.code = static_cast<std::int32_t>(value);
                codeRead = true;
            }
        }
        if (auto message = json.find("message"); message != json.end() && message->is_string()) {
            failure.message = message->get<std::string>();
            messageRead = true;
        }
    }
    if (!codeRead || !messageRead) {
        logger.Error(std::string(context) + ": unreadable failure payload, read as an unknown failure: " +
                     LoggablePayload(payload));
    }
    return failure;
}

}  // namespace Ovra::Internal
