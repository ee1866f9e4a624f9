/*
 * Answers questions about the app and its device by sending a named text message over the bridge
 * and turning the text reply into a typed value. The static facade at the end forwards each query
 * to the one implementation in a shared slot, which must be filled first; a query on an empty slot
 * throws. Most queries read the reply of Call on the spot, while the connection test and the
 * install referrer wrap CallAsync in small coroutines that parse once the reply arrives. A reply
 * that should be an object but is not degrades to zeros or an empty list, whereas an unreadable
 * density throws.
 */
#include "Runtime/Bridge/Platform.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "Engine/Host.h"
#include "Engine/JsonText.h"
#include "Engine/Log.h"
#include "Runtime/Core/Utils.h"

namespace Ovra {

namespace Internal {

namespace {

// A reply that should be a JSON object; anything else is logged and read as empty.
nlohmann::json ReadObject(const std::string& tag, const std::string& reply) {
    auto json = Engine::ParseJsonTextOrDiscarded(reply);
    if (json.is_object()) return json;
    // Enough of the reply to recognise it; a hostile one may be megabytes.
    constexpr std::size_t shown = 200;
    Engine::Log::Error("Platform: the reply to " + tag + " is not a JSON object: " + reply.substr(0, shown) +
                       (reply.size() > shown ? "..." : ""));
    // An empty object lets callers look up members without a check of their own: each lookup
    // misses and yields its default.
    return nlohmann::json::object();
}

// A missing or null member quietly reads as 0, while one of the wrong kind is logged first and
// then reads as 0. A fraction counts as the wrong kind even when it is whole: 3.0 is stored as
// floating point, so it gives 0, not 3. The argument must be a JSON object, which ReadObject
// ensures.
std::int32_t IntMember(const nlohmann::json& json, const char* key) {
    auto it = json.find(key);
    if (it == json.end() || it->is_null()) return 0;
    if (it->is_number_integer()) {
        auto value = it->get<std::int64_t>();
        // The range is checked at 64 bits before narrowing; 2147483648 is one past the maximum and
        // would otherwise turn negative in the cast.
        if (value >= std::numeric_limits<std::int32_t>::min() && value <= std::numeric_limits<std::int32_t>::max()) {
            return static_cast<std::int32_t>(value);
        }
    }
    Engine::Log::Error(std::string("Platform: member ") + key + " is not a 32-bit integer");
    return 0;
}

PixelPair ReadSize(const std::string& tag, const std::string& reply) {
    auto json = ReadObject(tag, reply);
    return {IntMember(json, "width"), IntMember(json, "height")};
}

// The float as the shortest decimal that reads back as it, so 0.1f travels as 0.1.
double ShortestDouble(float value) {
    // 32 characters are ample for the shortest form of a float.
    std::array<char, 32> buffer{};
    auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    // The plain widening is the fallback if formatting fails. Widening alone would put
    // 0.10000000149011612 in the JSON for 0.1f, as the digits lost in the float become visible in
    // a double.
    double result = value;
    if (error == std::errc()) std::from_chars(buffer.data(), end, result);
    return result;
}

Engine::Task<bool> FalseAfter(double seconds) {
    co_await Engine::Delay(seconds);
    co_return false;
}

// The task is taken by value so that the coroutine frame owns it while suspended; a reference
// could dangle once the caller returns. ReadReferrer and RaceConnection rely on the same thing.
Engine::Task<bool> IsTrue(Engine::Task<std::string> answer) { co_return Utils::ToBool(co_await answer); }

Engine::Task<bool> RaceConnection(Engine::Task<bool> delay, Engine::Task<bool> request) {
    // WhenAny gives the position of the task that finished first, so the argument order matters: 0
    // is the delay, 1 the request.
    int first = co_await Engine::WhenAny(delay, request);
    co_return first == 0 ? delay.Result() : request.Result();
}

Engine::Task<InstallReferrer> ReadReferrer(Engine::Task<std::string> answer) {
    co_return ParseInstallReferrer(co_await answer);
}

// Returns 0 to 15 for a hex digit of either case and -1 for anything else, which PercentDecode
// takes as a malformed sequence. For example 'b' gives 11.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string PercentDecode(std::string_view text) {
    std::string decoded;
    // Decoding only ever shortens the text, so this one reservation is enough.
    decoded.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Both digits must exist before they are read: in "100%" or "%4" the sign is too close to
        // the end and is copied as an ordinary character.
        if (text[i] == '%' && i + 2 < text.size()) {
            int high = HexValue(text[i + 1]);
            int low = HexValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                // "%4a" gives 4 * 16 + 10 = 74, the letter J. The result is a raw byte, so a
                // multi-byte UTF-8 character is rebuilt from several sequences.
                decoded += static_cast<char>(high * 16 + low);
                // Skips the two digits; the loop's own increment skips the percent sign. Output is
                // not scanned again, so "%2541" becomes "%41" and not "A".
                i += 2;
                continue;
            }
        }
        decoded += text[i];
    }
    return decoded;
}

InstallReferrer ParseInstallReferrer(const std::string& text) {
    std::map<std::string, std::string> values;
    size_t start = 0;
    // The bound includes the text's size so that an empty last part, as after a trailing "&", is
    // still visited; it has no "=" and is skipped. The last part sets start to size + 1, which
    // ends the loop.
    while (start <= text.size()) {
        size_t end = text.find('&', start);
        if (end == std::string::npos) end = text.size();
        std::string_view part(text.data() + start, end - start);
        if (auto equals = part.find('='); equals != std::string_view::npos) {
            // Splitting comes before decoding, so an encoded separator stays inside its value:
            // "utm_source=a%26b" yields "a&b" rather than two parts.
            values[PercentDecode(part.substr(0, equals))] = PercentDecode(part.substr(equals + 1));
        }
        start = end + 1;
    }
    auto get = [&](const char* key) {
        auto it = values.find(key);
        return it == values.end() ? std::string() : it->second;
    };
    // The first field keeps the whole text undecoded, which also preserves keys that have no field
    // here. An absent key and an empty value both end up as an empty string.
    return InstallReferrer{text, get("utm_source"), get("utm_medium"), get("utm_term"), get("utm_content"),
                           get("utm_campaign")};
}

// Rejecting a null bridge here is what lets the queries below use _bridge without checking it.
PlatformImplNative::PlatformImplNative(std::shared_ptr<IMessageBridge> bridge) : _bridge(std::move(bridge)) {
    if (!_bridge) throw std::invalid_argument("Platform queries need a message bridge");
}

bool PlatformImplNative::IsApplicationInstalled(const std::string& applicationId) {
    return Utils::ToBool(_bridge->Call(kIsApplicationInstalled, applicationId));
}

bool PlatformImplNative::OpenApplication(const std::string& applicationId) {
    return Utils::ToBool(_bridge->Call(kOpenApplication, applicationId));
}

std::string PlatformImplNative::GetApplicationId() { return _bridge->Call(kGetApplicationId, ""); }
std::string PlatformImplNative::GetApplicationName() { return _bridge->Call(kGetApplicationName, ""); }
std::string PlatformImplNative::GetVersionName() { return _bridge->Call(kGetVersionName, ""); }
std::string PlatformImplNative::GetVersionCode() { return _bridge->Call(kGetVersionCode, ""); }

std::vector<std::string> PlatformImplNative::GetApplicationSignatures(const std::string& algorithm) {
    // The ordered variant writes keys in the order they are added, so the request text is
    // predictable.
    nlohmann::ordered_json request;
    request["algorithm"] = algorithm;
    auto reply = ReadObject(kGetApplicationSignatures,
                            _bridge->Call(kGetApplicationSignatures,
                                          request.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)));
    std::vector<std::string> signatures;
    auto it = reply.find("signatures");
    // A missing or mistyped list is treated as no signatures and is not logged here.
    if (it == reply.end() || !it->is_array()) return signatures;
    for (const auto& entry : *it) {
        // Entries that are not strings are dropped and the rest keep their order, so ["A", 5, "B"]
        // gives A and B.
        if (entry.is_string()) signatures.push_back(entry.get<std::string>());
    }
    return signatures;
}

// Takes the first entry when the app has several signatures, and an empty string when there are
// none.
std::string PlatformImplNative::GetSha1Signature() {
    auto signatures = GetApplicationSignatures("SHA1");
    return signatures.empty() ? std::string() : signatures.front();
}

bool PlatformImplNative::IsInstantApp() { return Utils::ToBool(_bridge->Call(kIsInstantApp, "")); }
bool PlatformImplNative::IsTablet() { return Utils::ToBool(_bridge->Call(kIsTablet, "")); }

float PlatformImplNative::GetDensity() {
    std::string reply = _bridge->Call(kGetDensity, "");
    std::string_view text(reply);
    // std::from_chars accepts neither leading white space nor a plus sign, so both are trimmed
    // first: " +1.5\n" is read as 1.5.
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && space(text.front())) text.remove_prefix(1);
    while (!text.empty() && space(text.back())) text.remove_suffix(1);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    float value = 0.0f;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be consumed, otherwise "2.0x" would pass as 2. Parsing ignores the
    // locale, so the decimal separator has to be a point.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        throw std::invalid_argument("Density is not a number: \"" + reply + "\"");
    }
    return value;
}

PixelPair PlatformImplNative::GetViewSize() { return ReadSize(kGetViewSize, _bridge->Call(kGetViewSize, "")); }
PixelPair PlatformImplNative::GetScreenSize() { return ReadSize(kGetScreenSize, _bridge->Call(kGetScreenSize, "")); }

Engine::Task<std::string> PlatformImplNative::GetDeviceId() { return _bridge->CallAsync(kGetDeviceId, ""); }

SafeInset PlatformImplNative::GetSafeInset() {
    auto json = ReadObject(kGetSafeInset, _bridge->Call(kGetSafeInset, ""));
    return SafeInset{IntMember(json, "left"), IntMember(json, "right"), IntMember(json, "top"),
                     IntMember(json, "bottom")};
}

bool PlatformImplNative::SendMail(const std::string& recipient, const std::string& subject, const std::string& body) {
    nlohmann::ordered_json request;
    request["recipient"] = recipient;
    request["subject"] = subject;
    request["body"] = body;
    return Utils::ToBool(_bridge->Call(kSendMail, request.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)));
}

Engine::Task<bool> PlatformImplNative::TestConnection(const std::string& hostName, float timeOut) {
    // The delay in whole milliseconds, as the native side is told in seconds.
    double milliseconds = std::trunc(static_cast<double>(timeOut) * 1000.0);
    // Truncation drops fractions of a millisecond: 0.0015 seconds becomes 1.5, then 1, so the
    // delay is 0.001 seconds. The request below still carries the time-out untruncated.
    auto delay = FalseAfter(milliseconds / 1000.0);
    nlohmann::ordered_json request;
    request["host_name"] = hostName;
    request["time_out"] = ShortestDouble(timeOut);
    Engine::Task<bool> answer;
    try {
        // An exception thrown while the request is written or sent is turned into a failed task,
        // so the caller meets it when awaiting the result.
        answer = IsTrue(_bridge->CallAsync(kTestConnection,
                                           request.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)));
    } catch (...) {
        return Engine::Task<bool>::FromError(std::current_exception());
    }
    return RaceConnection(delay, answer);
}

Engine::Task<InstallReferrer> PlatformImplNative::GetInstallReferrer() {
    try {
        return ReadReferrer(_bridge->CallAsync(kGetInstallReferrer, ""));
    } catch (...) {
        return Engine::Task<InstallReferrer>::FromError(std::current_exception());
    }
}

Engine::Task<AuthorizationStatus> PlatformImplNative::RequestTrackingAuthorization() {
    // Sends no message: the task already holds its answer.
    return Engine::FromResult(AuthorizationStatus::Other);
}

PlatformImplEditor::PlatformImplEditor(Native::NativeSettings settings) : _settings(std::move(settings)) {}

PixelPair PlatformImplEditor::GetViewSize() {
    // The source, when set, is asked on every call, so a changing window size is followed; the
    // fixed size serves only without one.
    auto size = _settings.viewSizeSource ? _settings.viewSizeSource() : _settings.viewSize;
    return {size.width, size.height};
}

}  // namespace Internal

namespace {
// A function-local static is built on first use, so the slot also works when called during the
// start-up of other globals.
std::shared_ptr<Internal::IPlatformImpl>& ImplSlot() {
    static std::shared_ptr<Internal::IPlatformImpl> impl;
    return impl;
}
}  // namespace

void Platform::Initialize(std::shared_ptr<IMessageBridge> bridge) {
    // The new implementation is built before the slot is assigned, so a null bridge throws and
    // leaves the earlier implementation in place.
    ImplSlot() = std::make_shared<Internal::PlatformImplNative>(std::move(bridge));
}

void Platform::SetImpl(std::shared_ptr<Internal::IPlatformImpl> impl) { ImplSlot() = std::move(impl); }
bool Platform::IsInitialized() { return ImplSlot() != nullptr; }
void Platform::Reset() { ImplSlot().reset(); }

// The reference does not keep the implementation alive. Use it for one call and don't store it,
// since SetImpl or Reset may release the object behind it.
Internal::IPlatformImpl& Platform::Impl() {
    auto& impl = ImplSlot();
    if (!impl) throw std::logic_error("Platform queries used before the plug-in manager's start-up");
    return *impl;
}

bool Platform::IsApplicationInstalled(const std::string& applicationId) { return Impl().IsApplicationInstalled(applicationId); }
bool Platform::OpenApplication(const std::string& applicationId) { return Impl().OpenApplication(applicationId); }
std::string Platform::GetApplicationId() { return Impl().GetApplicationId(); }
std::string Platform::GetApplicationName() { return Impl().GetApplicationName(); }
std::string Platform::GetVersionName() { return Impl().GetVersionName(); }
std::string Platform::GetVersionCode() { return Impl().GetVersionCode(); }
std::vector<std::string> Platform::GetApplicationSignatures(const std::string& algorithm) {
    return Impl().GetApplicationSignatures(algorithm);
}
std::string Platform::GetSha1Signature() { return Impl().GetSha1Signature(); }
bool Platform::IsInstantApp() { return Impl().IsInstantApp(); }
bool Platform::IsTablet() { return Impl().IsTablet(); }
float Platform::GetDensity() { return Impl().GetDensity(); }
PixelPair Platform::GetViewSize() { return Impl().GetViewSize(); }
PixelPair Platform::GetScreenSize() { return Impl().GetScreenSize(); }
Engine::Task<std::string> Platform::GetDeviceId() { return Impl().GetDeviceId(); }
SafeInset Platform::GetSafeInset() { return Impl().GetSafeInset(); }
bool Platform::SendMail(const std::string& recipient, const std::string& subject, const std::string& body) {
    return Impl().SendMail(recipient, subject, body);
}
Engine::Task<bool> Platform::TestConnection(const std::string& hostName, float timeOut) {
    return Impl().TestConnection(hostName, timeOut);
}
Engine::Task<InstallReferrer> Platform::GetInstallReferrer() { return Impl().GetInstallReferrer(); }
Engine::Task<AuthorizationStatus> Platform::RequestTrackingAuthorization() {
    return Impl().RequestTrackingAuthorization();
}

}  // namespace Ovra
