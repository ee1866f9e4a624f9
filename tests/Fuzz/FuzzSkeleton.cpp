// A skeleton file as a unit's view loads it: the bytes are Skeletons/<name>.json.

#include <cstddef>
#include <cstdint>

#include "Engine/Skeleton/SkeletonData.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    TolvarFuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static TolvarFuzz::ScratchAssets assets;
    assets.Write("Skeletons/Fuzz.json", data, size);
    auto skeleton = Engine::LoadSkeleton(assets.Resources(), "Fuzz");
    (void)skeleton;
    return 0;
}
