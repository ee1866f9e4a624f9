#pragma once
// Countdown texts: "mm:ss", or "hh:mm:ss" when there are hours; a day or more counts in hours.

#include <string>

namespace Tolvar {

class TimeHelper {
public:
    // 65 -> "01:05"; 3600 -> "01:00:00"; 172800 -> "48:00:00".
    static std::string GetTimeString(int seconds);
};

}  // namespace Tolvar
