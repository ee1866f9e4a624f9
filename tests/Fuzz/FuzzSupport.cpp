/*
 * Holds the state behind the fuzz targets: one host for the process, the hand-moved clock it runs
 * on, and scratch folders on disk. The host is built over the same clock that Settle advances, so
 * time for the host moves only there. A scratch folder lives as long as its ScratchAssets object,
 * and each write replaces the file's whole content.
 */
#include "FuzzSupport.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <system_error>

#include "Engine/Clock.h"
#include "Engine/Log.h"

namespace TolvarFuzz {

namespace {

std::filesystem::path MakeRoot() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tolvar-fuzz-XXXXXX").string();
    // mkdtemp replaces the X's in place, so the pattern holds the folder's real path afterwards.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch folder under " + pattern);
    return pattern;
}

std::shared_ptr<Engine::ManualClock> TheClock() {
    static const auto clock = std::make_shared<Engine::ManualClock>();
    return clock;
}

}  // namespace

void QuietLog() {
    if (!std::getenv("TOLVAR_FUZZ_LOG")) Engine::Log::SetStderr(false);
}

Engine::Host& TheHost() {
    static Engine::Host host(Engine::HostOptions{.clock = TheClock()});
    return host;
}

void Settle() {
    TheHost().Frame();
    TheClock()->Advance(60.0);
    TheHost().Frame();
}

void Fail(const std::string& message) {
    std::fprintf(stderr, "==FINDING== %s\n", message.c_str());
    std::abort();
}

ScratchAssets::ScratchAssets()
    : _root(MakeRoot()), _resources(_root), _start(std::filesystem::file_time_type::clock::now()) {}

ScratchAssets::~ScratchAssets() {
    // With an error code, a failed removal cannot throw out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(_root, ignored);
}

void ScratchAssets::Write(const std::string& file, const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path path = _root / file;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    out.close();
    // Checked after close, so a failure while flushing is caught too.
    if (!out) throw std::runtime_error("cannot write " + path.string());
    // Loaders that cache by size and modification time must see every input as a new file.
    ++_writes;
    std::filesystem::last_write_time(path, _start + std::chrono::seconds(_writes));
}

}  // namespace TolvarFuzz
