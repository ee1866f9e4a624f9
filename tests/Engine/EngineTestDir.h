/*
 * Gives tests a scratch folder that lives as long as its object, with helpers that write and read
 * whole files in binary mode, so that no line ending is changed.
 */
#pragma once
// A fresh folder under the system temp folder for one test, removed with everything in it afterwards.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include <unistd.h>

namespace EngineTest {

class TempDir {
public:
    explicit TempDir(const std::string& tag) {
        std::random_device device;
        // The random number keeps apart folders with the same tag in one process.
        _path = std::filesystem::temp_directory_path() /
                ("tolvar_engine_" + tag + "_" + std::to_string(::getpid()) + "_" + std::to_string(device()));
        std::filesystem::create_directories(_path);
    }
    ~TempDir() {
        // With an error code remove_all reports a failure instead of throwing, which would end the
        // program from a destructor.
        std::error_code ec;
        std::filesystem::remove_all(_path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return _path; }
    std::filesystem::path operator/(const std::string& name) const { return _path / name; }

private:
    std::filesystem::path _path;
};

inline void WriteFile(const std::filesystem::path& file, const std::string& bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline std::string ReadFile(const std::filesystem::path& file) {
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace EngineTest
