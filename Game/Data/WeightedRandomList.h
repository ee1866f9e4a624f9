#pragma once
// Picks one of several items at random, each with its own weight.

#include <vector>

#include "Engine/Host.h"
#include "Engine/Random.h"

namespace Tolvar {

template <typename T>
class WeightedRandomList {
public:
    struct Entry {
        double accumulatedWeight;  // this entry's weight plus every earlier one's
        T item;
    };

    // Weights are taken as given (zero and negative included); an item may be added many times.
    void AddEntry(T item, double weight) {
        _accumulatedWeight += weight;
        _entries.push_back(Entry{_accumulatedWeight, std::move(item)});
    }

    // Draws from the engine's shared random source.
    T GetRandom() const { return GetRandom(Engine::CurrentRandom()); }

    T GetRandom(Engine::Random& random) const { return Pick(random.Value()); }

    // The item for a draw in [0, 1]: the first entry whose running sum reaches the target;
    // the default value when none does (an empty list).
    T Pick(float draw) const {
        const double target = _accumulatedWeight * static_cast<double>(draw);
        for (const auto& entry : _entries)
            if (entry.accumulatedWeight >= target) return entry.item;
        return T{};
    }

    void Clear() {
        _accumulatedWeight = 0.0;
        _entries.clear();
    }

    const std::vector<Entry>& Entries() const { return _entries; }
    double AccumulatedWeight() const { return _accumulatedWeight; }
    bool Empty() const { return _entries.empty(); }

private:
    std::vector<Entry> _entries;
    double _accumulatedWeight = 0.0;
};

}  // namespace Tolvar
