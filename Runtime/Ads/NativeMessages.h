#pragma once
// Names of the bridge messages that belong to one native ad (prefix + verb + ad id), and the
// reading of the failure notices the native side sends for it.

#include <cstdint>
#include <string>
#include <string_view>

#include "Runtime/Bridge/Logger.h"

namespace Ovra::Internal {

class MessageHelper {
public:
    MessageHelper(std::string prefix, std::string adId) : _prefix(std::move(prefix)), _adId(std::move(adId)) {}

    std::string IsLoaded() const { return Name("_isLoaded_"); }
    std::string Load() const { return Name("_load_"); }
    std::string OnLoaded() const { return Name("_onLoaded_"); }
    std::string OnFailedToLoad() const { return Name("_onFailedToLoad_"); }
    std::string Show() const { return Name("_show_"); }
    std::string OnFailedToShow() const { return Name("_onFailedToShow_"); }
    std::string OnOpened() const { return Name("_onOpened_"); }
    std::string OnClicked() const { return Name("_onClicked_"); }
    std::string OnClosed() const { return Name("_onClosed_"); }
    std::string GetPosition() const { return Name("_getPosition_"); }
    std::string SetPosition() const { return Name("_setPosition_"); }
    std::string GetSize() const { return Name("_getSize_"); }
    std::string SetSize() const { return Name("_setSize_"); }
    std::string IsVisible() const { return Name("_isVisible_"); }
    std::string SetVisible() const { return Name("_setVisible_"); }
    std::string CreateInternalAd() const { return Name("_createInternalAd_"); }
    std::string DestroyInternalAd() const { return Name("_destroyInternalAd_"); }

private:
    std::string Name(std::string_view verb) const { return _prefix + std::string(verb) + _adId; }

    std::string _prefix;
    std::string _adId;
};

// A failure the native side reported: {"code": integer, "message": text}.
struct NativeFailure {
    std::int32_t code = 0;
    std::string message;
};

// What a failure reads as when its payload cannot be read.
inline constexpr std::int32_t kUnknownErrorCode = -1;
inline constexpr const char* kUnknownErrorMessage = "Unknown error";

// Reads a failure payload. One that is not a JSON object with an integer "code" and a text
// "message" is logged as an error (naming `context`); the parts that cannot be read become the
// unknown code and message.
NativeFailure ReadFailure(const std::string& payload, ILogger& logger, std::string_view context);

// A payload as it may go into a log line: cut short, so a runaway native text stays readable.
std::string LoggablePayload(std::string_view payload);

// "True" or "False", as the ads' debug lines write their flags.
inline const char* FlagText(bool value) { return value ? "True" : "False"; }

}  // namespace Ovra::Internal
