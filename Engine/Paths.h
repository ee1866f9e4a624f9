#pragma once
// Where the player's data lives: $XDG_DATA_HOME/tolvar, else ~/.local/share/tolvar.

#include <filesystem>

namespace Engine {

std::filesystem::path DefaultDataDirectory();
// Creates the folder if needed; answers false when it cannot.
bool EnsureDirectory(const std::filesystem::path& dir);

}  // namespace Engine
