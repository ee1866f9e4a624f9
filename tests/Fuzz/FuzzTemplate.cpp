// A template file as the world's template library loads it: the bytes are Prefabs/Fuzz.json.

#include <cstddef>
#include <cstdint>

#include "Engine/Template.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    TolvarFuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static TolvarFuzz::ScratchAssets assets;
    assets.Write("Prefabs/Fuzz.json", data, size);
    // A library per input: it caches what it parsed.
    Engine::TemplateLibrary library(assets.Resources());
    auto loaded = library.Load("Prefabs/Fuzz");
    (void)loaded;
    return 0;
}
