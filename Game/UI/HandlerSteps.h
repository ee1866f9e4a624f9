#pragma once
// The steps every button handler of a screen or dialog shares: its log line (the handler's own
// member, file and line), the conversion event if it has one, the click event and the button
// sound.

#include <source_location>
#include <string_view>

namespace Ovra {
class IAnalyticsManager;
class ILogManager;
}  // namespace Ovra

namespace Tolvar {

class ICustomAudioManager;

void RunHandlerSteps(Ovra::ILogManager& log, Ovra::IAnalyticsManager& analytics, ICustomAudioManager& audio,
                     std::string_view click, const char* conversion, const std::source_location& where);

}  // namespace Tolvar
