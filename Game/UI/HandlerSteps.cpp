/*
 * Runs the shared steps of a button press in a fixed order: log, optional conversion event, click
 * event, sound.
 */
#include "Game/UI/HandlerSteps.h"

#include <string>

#include "Game/Services/Audio.h"
#include "Game/Services/PlayEvents.h"
#include "Runtime/Services/AnalyticsManager.h"
#include "Runtime/Services/LogManager.h"

namespace Tolvar {

void RunHandlerSteps(Ovra::ILogManager& log, Ovra::IAnalyticsManager& analytics, ICustomAudioManager& audio,
                     std::string_view click, const char* conversion, const std::source_location& where) {
    log.Log({}, where);
    // Null means no conversion event; building a string from it would be undefined behaviour.
    if (conversion) analytics.LogEvent(std::string(conversion));
    ClickEvent event;
    event.Button = std::string(click);
    analytics.LogEvent(std::move(event));
    audio.PlaySound(Audio::Button);
}

}  // namespace Tolvar
