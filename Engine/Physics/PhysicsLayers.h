#pragma once
// Named physics layers and which pairs of them meet.
// Battle rule: a side's projectiles and hitboxes reach the other side's units, nothing else
// meets among the battle layers; "Default" meets everything (an unconfigured object).

#include <cstdint>
#include <optional>
#include <string_view>

namespace Engine {

namespace PhysicsLayer {
constexpr int Default = 0;
constexpr int Ally = 1;
constexpr int Foe = 2;
constexpr int AllyProjectile = 3;
constexpr int FoeProjectile = 4;
constexpr int Count = 5;
constexpr int MaxLayers = 32;
}  // namespace PhysicsLayer

// The layer of a name ("Ally", "FoeProjectile", ...), none for an unknown name.
std::optional<int> PhysicsLayerFromName(std::string_view name);
// The name of a layer; "" for a layer without one.
std::string_view PhysicsLayerName(int layer);

// Symmetric table of layer pairs that meet.
class LayerMatrix {
public:
    // The battle's table.
    LayerMatrix();

    bool Collide(int a, int b) const;
    // Ignores layers outside 0..31.
    void Set(int a, int b, bool collide);
    // Layers that meet layer (bit i set: layer i).
    std::uint32_t Mask(int layer) const;

private:
    std::uint32_t _masks[PhysicsLayer::MaxLayers] = {};
};

}  // namespace Engine
