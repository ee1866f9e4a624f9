#pragma once
// Values in numbered slots, named by Handle<Tag>. A freed slot is taken again by the next
// insert, the one freed last first, so the slots things get (and so the order every walk by
// slot sees them in) follow from the order of inserts and erases alone. Each life of a slot has
// its own generation: a handle from an earlier life is stale and finds nothing.
//
// A freed slot keeps its value until the slot is taken again: Insert replaces it, Recycle
// leaves it for the owner to start the new life from (keeping a vector's storage, or a count
// that must grow across lives). Hot loops walk slots by number (SlotCount, IsLive, operator[])
// with no lookup in between; everything else goes through handles.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "Engine/Handle.h"

namespace Engine {

template <typename T, typename Tag>
class SlotMap {
public:
    using Id = Handle<Tag>;

    // One live slot in a walk.
    template <typename Value>
    struct EntryOf {
        Id id;
        Value& value;
    };
    using Entry = EntryOf<T>;
    using ConstEntry = EntryOf<const T>;

    // Holds `value` in a free slot (the one freed last) or a new one at the end.
    Id Insert(T value) {
        const Id id = Recycle();
        _slots[id.index].value = std::move(value);
        return id;
    }

    // Takes a slot as Insert does; a reused slot keeps the value its last life left, a new one
    // starts as T{}.
    Id Recycle() {
        std::uint32_t index;
        if (!_free.empty()) {
            index = _free.back();
            _free.pop_back();
        } else {
            index = static_cast<std::uint32_t>(_slots.size());
            _slots.emplace_back();
        }
        Slot& slot = _slots[index];
        slot.live = true;
        ++_size;
        return {index, slot.generation};
    }

    // The value while its life lasts; none for a null or stale handle.
    T* Get(Id id) {
        if (id.index >= _slots.size()) return nullptr;
        Slot& slot = _slots[id.index];
        return slot.live && slot.generation == id.generation ? &slot.value : nullptr;
    }
    const T* Get(Id id) const { return const_cast<SlotMap*>(this)->Get(id); }
    bool Contains(Id id) const { return Get(id) != nullptr; }

    // Ends the life in the slot and frees it; false when the handle was null or stale already.
    bool Erase(Id id) {
        if (!Contains(id)) return false;
        Slot& slot = _slots[id.index];
        slot.live = false;
        slot.generation = NextGeneration(slot.generation);
        _free.push_back(id.index);
        --_size;
        return true;
    }

    // Live slots.
    std::size_t Size() const { return _size; }
    bool Empty() const { return _size == 0; }

    // Slots by number, live or free: 0 .. SlotCount() - 1. Unchecked.
    std::uint32_t SlotCount() const { return static_cast<std::uint32_t>(_slots.size()); }
    bool IsLive(std::uint32_t index) const { return _slots[index].live; }
    T& operator[](std::uint32_t index) { return _slots[index].value; }
    const T& operator[](std::uint32_t index) const { return _slots[index].value; }
    // The handle of the slot's current life (of its next one while it is free).
    Id HandleAt(std::uint32_t index) const { return {index, _slots[index].generation}; }

    // The generation after `generation`; zero is skipped, as it is the null handle's.
    static std::uint32_t NextGeneration(std::uint32_t generation) {
        return generation == std::numeric_limits<std::uint32_t>::max() ? 1 : generation + 1;
    }

    // Walks the live slots in slot order. Erasing during a walk is safe; a slot taken during it
    // is met when it lies ahead.
    struct WalkEnd {};
    template <typename Map, typename Value>
    class Walker {
    public:
        Walker(Map* map, std::uint32_t index) : _map(map), _index(index) { Skip(); }
        EntryOf<Value> operator*() const { return {_map->HandleAt(_index), (*_map)[_index]}; }
        Walker& operator++() {
            ++_index;
            Skip();
            return *this;
        }
        bool operator==(WalkEnd) const { return _index >= _map->SlotCount(); }

    private:
        void Skip() {
            while (_index < _map->SlotCount() && !_map->IsLive(_index)) ++_index;
        }
        Map* _map;
        std::uint32_t _index;
    };
    using iterator = Walker<SlotMap, T>;
    using const_iterator = Walker<const SlotMap, const T>;
    iterator begin() { return {this, 0}; }
    WalkEnd end() { return {}; }
    const_iterator begin() const { return {this, 0}; }
    WalkEnd end() const { return {}; }

private:
    struct Slot {
        std::uint32_t generation = 1;
        bool live = false;
        T value{};
    };

    std::vector<Slot> _slots;
    std::vector<std::uint32_t> _free;
    std::size_t _size = 0;
};

}  // namespace Engine
