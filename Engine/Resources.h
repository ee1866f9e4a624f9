#pragma once
// Resources by path without extension, under the assets folder
// ("Configs/ads_config_android" is Assets/Configs/ads_config_android.txt or .json).
// A missing resource answers none.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace Engine {

class Resources {
public:
    explicit Resources(std::filesystem::path root);

    const std::filesystem::path& Root() const { return _root; }

    // The file for a resource path, trying each extension in turn ("" means the bare name).
    std::optional<std::filesystem::path> Find(const std::string& path,
                                              const std::vector<std::string>& extensions) const;
    // A text resource (.txt, .json, or the bare name).
    std::optional<std::string> LoadText(const std::string& path) const;
    // Every resource path (without extension) under a folder, sorted.
    std::vector<std::string> List(const std::string& folder, const std::string& extension) const;

    // The assets folder of this build, or TOLVAR_ASSETS from the environment.
    static std::filesystem::path DefaultRoot();

private:
    bool IsSafe(const std::string& path) const;
    std::filesystem::path _root;
};

}  // namespace Engine
