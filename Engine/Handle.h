#pragma once
// Names a thing held in a SlotMap by its slot and the generation of that slot's current life.
// A handle that outlives its thing is stale: the slot's generation has moved on, so a lookup
// answers none instead of the slot's next occupant. Generation zero is never handed out, so the
// zero value is the null handle. Tag keeps the handles of different maps apart.

#include <cstdint>

namespace Engine {

template <typename Tag>
struct Handle {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;

    bool IsNull() const { return generation == 0; }
    bool operator==(const Handle&) const = default;
};

}  // namespace Engine
