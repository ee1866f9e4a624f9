#pragma once
// What the fuzz targets share: a quiet log, the input as a text, the end of a run on a finding
// the sanitizers cannot see, and a private assets folder where each input is written as the
// file a real load reads, so that the target goes through the same resource lookup as the game.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "Engine/Host.h"
#include "Engine/Resources.h"

namespace TolvarFuzz {

// Turns the log's stderr lines off unless TOLVAR_FUZZ_LOG is set.
void QuietLog();

// Ends the run as a finding: the message on stderr, then abort (libFuzzer keeps the input).
[[noreturn]] void Fail(const std::string& message);

// The input as a text, bytes unchanged.
inline std::string Text(const std::uint8_t* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

// One host for the process, on a clock that moves only when told.
Engine::Host& TheHost();
// Moves the clock a minute on and runs a frame: every timer an input started has fired, so
// nothing of one input waits into the next.
void Settle();

class ScratchAssets {
public:
    ScratchAssets();
    ~ScratchAssets();
    ScratchAssets(const ScratchAssets&) = delete;
    ScratchAssets& operator=(const ScratchAssets&) = delete;

    // Writes the file at `file` ("Levels/LevelConfig1.json") under the folder.
    void Write(const std::string& file, const std::uint8_t* data, std::size_t size);
    const Engine::Resources& Resources() const { return _resources; }

private:
    std::filesystem::path _root;
    Engine::Resources _resources;
    std::filesystem::file_time_type _start;
    std::uint64_t _writes = 0;
};

}  // namespace TolvarFuzz
