/*
 * Picks the data folder from the environment anew at each call, and creates folders only when
 * asked separately.
 */
#include "Engine/Paths.h"

#include <cstdlib>

namespace Engine {

std::filesystem::path DefaultDataDirectory() {
    // A relative value is passed over, as it would depend on the working directory.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && xdg[0] == '/')
        return std::filesystem::path(xdg) / "tolvar";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "tolvar";
    return std::filesystem::current_path() / "tolvar-data";
}

bool EnsureDirectory(const std::filesystem::path& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // Tested afterwards because create_directories also returns false for a folder that already
    // exists.
    return std::filesystem::is_directory(dir, ec);
}

}  // namespace Engine
