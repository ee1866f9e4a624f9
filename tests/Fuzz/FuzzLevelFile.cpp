// A level file as the battle loads it: the bytes are the file, read through the resources.

#include <cstddef>
#include <cstdint>
#include <string>

#include "Game/Data/LevelConfig.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    TolvarFuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static TolvarFuzz::ScratchAssets assets;
    const std::string path = Tolvar::LevelConfig::AssetPath(false, 1);
    assets.Write(path + ".json", data, size);
    // A refused file answers none; anything thrown past the reader ends the run as a finding.
    auto level = Tolvar::LevelConfig::Load(assets.Resources(), path);
    (void)level;
    return 0;
}
