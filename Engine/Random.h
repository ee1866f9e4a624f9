#pragma once
// A seeded random source with the engine's range rules:
// integers from min up to but excluding max, floats from min to max inclusive.

#include <cstdint>
#include <random>

namespace Engine {

class Random {
public:
    explicit Random(std::uint32_t seed = 12345u) { Seed(seed); }

    void Seed(std::uint32_t seed) { _engine.seed(seed); _seed = seed; }
    std::uint32_t CurrentSeed() const { return _seed; }

    // [min, max); answers min when max <= min.
    int Range(int min, int max);
    // [min, max] (either order).
    float Range(float min, float max);
    // [0, 1].
    float Value();

private:
    std::mt19937 _engine;
    std::uint32_t _seed = 0;
};

}  // namespace Engine
