#pragma once
// The error lines logged while it lives, to be shown on stderr when a load fails.

#include <cstddef>
#include <string>
#include <vector>

namespace TolvarBattle {

class ErrorLines {
public:
    ErrorLines();
    ~ErrorLines();
    ErrorLines(const ErrorLines&) = delete;
    ErrorLines& operator=(const ErrorLines&) = delete;

    // Lines logged so far; a mark for Report.
    std::size_t Count() const { return _lines.size(); }
    // Writes the lines logged since the mark to stderr, or the fallback when there was none.
    void Report(std::size_t mark, const std::string& fallback) const;

private:
    std::vector<std::string> _lines;
    int _sink;
};

}  // namespace TolvarBattle
