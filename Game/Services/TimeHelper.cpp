#include "Game/Services/TimeHelper.h"

#include <cstdio>

namespace Tolvar {

namespace {
// At least two digits, as "{0:00}" writes them (a negative value keeps its sign in front).
std::string TwoDigits(long long value) {
    char text[32];
    if (value < 0)
        std::snprintf(text, sizeof text, "-%02lld", -value);
    else
        std::snprintf(text, sizeof text, "%02lld", value);
    return text;
}
}  // namespace

std::string TimeHelper::GetTimeString(int seconds) {
    // A duration's components truncate toward zero, so a negative span gives negative parts.
    long long total = seconds;
    // Whole hours, days included: a two-day offer reads 48:00:00, not 00:00.
    long long hours = total / 3600;
    long long minutes = (total / 60) % 60;
    long long secs = total % 60;
    std::string text;
    if (hours > 0) text += TwoDigits(hours) + ":";
    text += TwoDigits(minutes) + ":";
    text += TwoDigits(secs);
    return text;
}

}  // namespace Tolvar
