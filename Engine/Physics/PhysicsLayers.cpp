/*
 * Translates between layer numbers and names, and stores which layers meet as one 32-bit mask per
 * layer. Set writes both halves of a pair, so Collide needs to read only one mask.
 */
#include "Engine/Physics/PhysicsLayers.h"

#include <array>

namespace Engine {

namespace {
constexpr std::array<std::string_view, PhysicsLayer::Count> LayerNames = {
    "Default", "Ally", "Foe", "AllyProjectile", "FoeProjectile"};

bool InRange(int layer) { return layer >= 0 && layer < PhysicsLayer::MaxLayers; }
}  // namespace

std::optional<int> PhysicsLayerFromName(std::string_view name) {
    for (int i = 0; i < PhysicsLayer::Count; ++i)
        if (LayerNames[static_cast<size_t>(i)] == name) return i;
    return std::nullopt;
}

std::string_view PhysicsLayerName(int layer) {
    // Layers 5 to 31 are valid in the matrix but have no name.
    if (layer < 0 || layer >= PhysicsLayer::Count) return {};
    return LayerNames[static_cast<size_t>(layer)];
}

LayerMatrix::LayerMatrix() {
    for (int i = 0; i < PhysicsLayer::MaxLayers; ++i) Set(PhysicsLayer::Default, i, true);
    // With the Default row set above, Foe's mask becomes bits 0 and 3, which is 9.
    Set(PhysicsLayer::AllyProjectile, PhysicsLayer::Foe, true);
    Set(PhysicsLayer::FoeProjectile, PhysicsLayer::Ally, true);
}

bool LayerMatrix::Collide(int a, int b) const {
    // Checked first, since the numbers serve as array index and shift count.
    if (!InRange(a) || !InRange(b)) return false;
    return (_masks[a] >> b) & 1u;
}

void LayerMatrix::Set(int a, int b, bool collide) {
    if (!InRange(a) || !InRange(b)) return;
    if (collide) {
        _masks[a] |= 1u << b;
        _masks[b] |= 1u << a;
    } else {
        _masks[a] &= ~(1u << b);
        _masks[b] &= ~(1u << a);
    }
}

std::uint32_t LayerMatrix::Mask(int layer) const { return InRange(layer) ? _masks[layer] : 0u; }

}  // namespace Engine
