/*
 * Finds, reads and lists files under one root folder by resource name. Find and List check a name
 * with IsSafe before they touch the disk, and LoadText goes through Find. Nothing is cached, so
 * each call sees the folder as it is then. Refused or missing names give an empty result.
 */
#include "Engine/Resources.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "Engine/Log.h"

namespace Engine {

Resources::Resources(std::filesystem::path root) : _root(std::move(root)) {}

std::filesystem::path Resources::DefaultRoot() {
    if (const char* env = std::getenv("TOLVAR_ASSETS"); env && *env) return env;
#ifdef TOLVAR_ASSETS_DIR
    return TOLVAR_ASSETS_DIR;
#else
    return "Assets";
#endif
}

bool Resources::IsSafe(const std::string& path) const {
    // Resource paths are relative names inside the assets folder, never a way out of it.
    if (path.empty() || path.front() == '/') return false;
    std::filesystem::path p(path);
    // Whole path components are compared, so "a..b/c" passes while "a/../b" is refused.
    return std::none_of(p.begin(), p.end(), [](const auto& part) { return part == ".."; });
}

std::optional<std::filesystem::path> Resources::Find(const std::string& path,
                                                     const std::vector<std::string>& extensions) const {
    if (!IsSafe(path)) return std::nullopt;
    for (const auto& ext : extensions) {
        // The extension is appended, not substituted: "v1.2" with ".txt" becomes "v1.2.txt".
        std::filesystem::path candidate = _root / (path + ext);
        std::error_code ec;
        if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
    }
    return std::nullopt;
}

std::optional<std::string> Resources::LoadText(const std::string& path) const {
    // The order decides between files of one name: x.txt wins over x.json.
    auto file = Find(path, {".txt", ".json", ""});
    if (!file) return std::nullopt;
    std::ifstream in(*file, std::ios::binary);
    if (!in) {
        Log::Error("resources: cannot read " + file->string());
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> Resources::List(const std::string& folder, const std::string& extension) const {
    std::vector<std::string> out;
    if (!IsSafe(folder)) return out;
    std::error_code ec;
    auto dir = _root / folder;
    if (!std::filesystem::is_directory(dir, ec)) return out;
    for (auto& entry : std::filesystem::recursive_directory_iterator(dir, ec)) {
        if (!entry.is_regular_file()) continue;
        auto p = entry.path();
        if (!extension.empty() && p.extension() != extension) continue;
        // Relative to the root, not to the folder, so a listed name can go straight to LoadText.
        auto rel = std::filesystem::relative(p, _root, ec).replace_extension("");
        out.push_back(rel.generic_string());
    }
    // Directory iteration order is unspecified; sorting makes the result repeatable.
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace Engine
