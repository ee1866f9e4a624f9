#pragma once
// A number given on the command line, read strictly: the whole text must be one finite number
// within the option's range, else a plain message names the option and what it takes.

#include <optional>
#include <string>

namespace TolvarBattle {

struct NumberOption {
    std::string name;  // "--level"
    double low = 0.0;
    double high = 0.0;
    bool whole = false;
    bool lowIncluded = true;  // false: the number must be above low
    const char* unit = "";    // " of seconds"

    // The number, or none with `error` set to a message such as "--level must be a whole number
    // from 1 to 1000".
    std::optional<double> Read(const std::string& text, std::string& error) const;
};

}  // namespace TolvarBattle
