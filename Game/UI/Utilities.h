#pragma once
// The internet check and the network-error box shared by the online-only modes.

#include <string>

#include "Engine/Object.h"
#include "Engine/Task.h"

namespace Tolvar {

class Utilities {
public:
    static constexpr const char* ProbeHost = "www.wikipedia.org";
    static constexpr double ProbeTimeOut = 0.8;

    // True when the platform reaches a public web host within 0.8 s.
    static Engine::Task<bool> HasInternetConnection();
    // A message box with the caption "Retry" and the given message.
    static void ShowNetworkError(Engine::Object& canvas, const std::string& content);
};

}  // namespace Tolvar
