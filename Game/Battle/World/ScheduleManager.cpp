/*
 * Runs delayed and repeating callbacks in passes. Add fills a recycled or new Entry, maps its key
 * to the slot in the KeyTable, and queues the slot number in _live, or in _pending while a pass
 * runs. ProcessUpdate moves pending slots to _live, ages each timer, fires the due ones, and
 * leaves removal to FinishPass. While _isProcessing is set, Clear and ClearAll only mark entries
 * and note their keys, so neither the walked list nor an action that is still running is destroyed
 * underneath the pass.
 */
#include "Game/Battle/World/ScheduleManager.h"

#include <algorithm>
#include <cmath>

#include "Engine/Log.h"
#include "Game/Data/Profile.h"

namespace Tolvar {

namespace {
// Tells which list holds the slot number: _freeSlots, _live or _pending. Clear relies on it to
// search the right one.
enum class SlotState : std::uint8_t { Free, Live, Pending };
}

class DefaultScheduleManager::Entry final : public IScheduleManager::IEntry {
public:
    // Rewrites what the slot's previous timer left behind, except _state, which Add sets once it
    // knows which list the slot joins.
    void Reset(int key, bool repeating, float period, Action action) {
        _key = key;
        _repeating = repeating;
        _period = period;
        _action = std::move(action);
        _timeScale = 1.0f;
        _elapsed = 0.0f;
        _expired = false;
        _cleared = false;
        _firedThisPass = false;
    }

    bool IsExpired() const override { return _expired; }
    void AddDelta(float delta) override {
        // The scale applies as time is added: at scale 2 a delta of 0.1 ages the timer by 0.2, and
        // time already gathered is untouched.
        _elapsed += _timeScale * delta;
        _firedThisPass = false;
    }
    bool ProcessUpdate() override {
        if (_repeating) {
            // A non-positive interval would catch up forever: it fires once per pass instead.
            if (_period <= 0.0f) {
                if (_firedThisPass) return false;
            } else {
                if (_elapsed < _period) return false;
                // Subtracting keeps the remainder, so the rhythm doesn't drift: with a period of
                // 0.5 and 1.2 elapsed, the caller's loop fires twice and 0.2 carries over. It
                // happens before the action, so a throwing action has already used up its
                // interval.
                _elapsed -= _period;
            }
            _firedThisPass = true;
            _action();
            return true;
        }
        // A one-shot timer tests the same clock but never rewinds it; _expired is set only after
        // the action returns, which is why ProcessUpdate of the manager handles a throw
        // separately.
        if (_expired || _elapsed < _period) return false;
        _action();
        _expired = true;
        return true;
    }
    float TimeScale() const override { return _timeScale; }
    void SetTimeScale(float scale) override {
        if (!ApproximatelyEqual(_timeScale, scale)) _timeScale = scale;
    }
    float ElapsedTime() const override { return _elapsed; }

    int _key = 0;
    bool _repeating = false;
    float _period = 0.0f;
    Action _action;
    float _timeScale = 1.0f;
    float _elapsed = 0.0f;
    bool _expired = false;
    bool _cleared = false;
    bool _firedThisPass = false;
    SlotState _state = SlotState::Free;
};

// Key -> slot, open addressing with linear probing and backward-shift removal (keys are > 0).
class DefaultScheduleManager::KeyTable {
public:
    explicit KeyTable(size_t capacity) { Rehash(capacity); }

    int Find(int key) const {
        // Zero marks an empty cell, so it can't be looked up as a key.
        if (key <= 0) return -1;
        // The loop needs no bound because Insert keeps at least half of the cells empty, so each
        // probe run ends at one.
        for (size_t i = Home(key);; i = (i + 1) & _mask) {
            const Cell& c = _cells[i];
            if (c.key == 0) return -1;
            if (c.key == key) return c.slot;
        }
    }
    void Insert(int key, int slot) {
        // Doubles before the table gets more than half full: 256 cells take 128 keys, and the
        // 129th moves everything to 512.
        if ((_count + 1) * 2 > _cells.size()) Rehash(_cells.size() * 2);
        Place(key, slot);
        ++_count;
    }
    void Erase(int key) {
        if (key <= 0) return;
        size_t i = Home(key);
        for (;; i = (i + 1) & _mask) {
            if (_cells[i].key == 0) return;
            if (_cells[i].key == key) break;
        }
        --_count;
        // Pull later cells of the run back over the hole so no probe run is broken.
        size_t hole = i;
        for (size_t j = (hole + 1) & _mask; _cells[j].key != 0; j = (j + 1) & _mask) {
            size_t home = Home(_cells[j].key);
            // A cell may move only if the hole still lies on its probe path, from its home up to
            // j. With the hole at 5 and j at 7, a key with home 4 moves, but one with home 6
            // stays, as Find would start past it. The second form covers a run that wraps past the
            // end of the table.
            bool movable = hole <= j ? (home <= hole || home > j) : (home <= hole && home > j);
            if (movable) {
                _cells[hole] = _cells[j];
                hole = j;
            }
        }
        _cells[hole] = Cell{};
    }

private:
    struct Cell {
        int key = 0;
        int slot = -1;
    };
    size_t Home(int key) const {
        // Masking works as a modulo only for a power-of-two capacity. The multiplier is odd, so
        // consecutive keys get different homes until the table size is reached.
        return (static_cast<std::uint32_t>(key) * 2654435761u) & _mask;
    }
    void Place(int key, int slot) {
        size_t i = Home(key);
        while (_cells[i].key != 0) i = (i + 1) & _mask;
        _cells[i] = Cell{key, slot};
    }
    void Rehash(size_t capacity) {
        std::vector<Cell> old = std::move(_cells);
        _cells.assign(capacity, Cell{});
        // Capacity must be a power of two; the constructor's 256 and the doubling in Insert keep
        // it so.
        _mask = capacity - 1;
        for (const Cell& c : old)
            if (c.key != 0) Place(c.key, c.slot);
    }

    std::vector<Cell> _cells;
    size_t _mask = 0;
    size_t _count = 0;
};

DefaultScheduleManager::DefaultScheduleManager() : _keys(std::make_unique<KeyTable>(256)) {
    _slots.reserve(64);
    _freeSlots.reserve(64);
    _live.reserve(64);
    _pending.reserve(32);
    _toBeRemovedEntries.reserve(32);
    _expiredEntries.reserve(32);
}

DefaultScheduleManager::~DefaultScheduleManager() = default;

int DefaultScheduleManager::Add(bool repeating, float period, Action action) {
    int key = _counter++;
    int slot;
    if (!_freeSlots.empty()) {
        slot = _freeSlots.back();
        _freeSlots.pop_back();
    } else {
        slot = static_cast<int>(_slots.size());
        // Entries are allocated one by one so that their addresses survive growth of _slots: an
        // action may schedule a timer while ProcessUpdate holds a reference to its own entry.
        _slots.push_back(std::make_unique<Entry>());
    }
    Entry& e = *_slots[static_cast<size_t>(slot)];
    e.Reset(key, repeating, period, std::move(action));
    _keys->Insert(key, slot);
    if (_isProcessing) {
        e._state = SlotState::Pending;
        _pending.push_back(slot);
    } else {
        e._state = SlotState::Live;
        _live.push_back(slot);
    }
    return key;
}

int DefaultScheduleManager::Schedule(float interval, Action action) {
    return Add(true, interval, std::move(action));
}

int DefaultScheduleManager::ScheduleOnce(float delay, Action action) {
    return Add(false, delay, std::move(action));
}

// Frees the key, the captured state and the slot, but leaves the slot number in _live or _pending;
// the caller has to drop it there. The key is erased from the table before it is zeroed, since the
// lookup needs it.
void DefaultScheduleManager::Release(int slot) {
    Entry& e = *_slots[static_cast<size_t>(slot)];
    _keys->Erase(e._key);
    e._state = SlotState::Free;
    e._key = 0;
    e._action = nullptr;
    _freeSlots.push_back(slot);
}

void DefaultScheduleManager::Clear(int key) {
    int slot = _keys->Find(key);
    if (slot < 0) return;
    Entry& e = *_slots[static_cast<size_t>(slot)];
    if (_isProcessing) {
        // Clearing the same key twice in one pass records it once.
        if (e._cleared) return;
        e._cleared = true;
        _toBeRemovedEntries.push_back(key);
        return;
    }
    std::vector<int>& list = e._state == SlotState::Live ? _live : _pending;
    // Erasing in place keeps the remaining timers in creation order, which is also their firing
    // order.
    if (auto it = std::find(list.begin(), list.end(), slot); it != list.end()) list.erase(it);
    Release(slot);
}

void DefaultScheduleManager::ClearAll() {
    if (_isProcessing) {
        // Nothing more fires in this pass; the entries go when it ends.
        for (const std::vector<int>* list : {&_live, &_pending})
            for (int slot : *list) {
                Entry& e = *_slots[static_cast<size_t>(slot)];
                if (e._cleared) continue;
                e._cleared = true;
                _toBeRemovedEntries.push_back(e._key);
            }
        return;
    }
    for (int slot : _live) Release(slot);
    for (int slot : _pending) Release(slot);
    _live.clear();
    _pending.clear();
}

IScheduleManager::IEntry* DefaultScheduleManager::GetEntry(int key) {
    int slot = _keys->Find(key);
    return slot < 0 ? nullptr : _slots[static_cast<size_t>(slot)].get();
}

void DefaultScheduleManager::ProcessUpdate(float delta) {
    if (_isProcessing) {
        Engine::Log::Error("DefaultScheduleManager: ProcessUpdate called from a timer's action; ignored");
        return;
    }
    // A bad delta counts as zero rather than skipping the pass, so timers with no delay still
    // fire.
    if (!std::isfinite(delta) || delta < 0.0f) delta = 0.0f;

    // Promotion happens before the walk, so a timer made inside an action gets its first ageing in
    // the next pass.
    for (int slot : _pending) {
        _slots[static_cast<size_t>(slot)]->_state = SlotState::Live;
        _live.push_back(slot);
    }
    _pending.clear();

    _isProcessing = true;
    Entry* current = nullptr;
    try {
        // Actions never change _live while it is walked: new timers wait in _pending.
        const size_t count = _live.size();
        for (size_t i = 0; i < count; ++i) {
            Entry& e = *_slots[static_cast<size_t>(_live[i])];
            // An action earlier in this pass may have cleared this timer.
            if (e._cleared) continue;
            current = &e;
            e.AddDelta(delta);
            // Ages once, then fires until no longer due, catching up after a long frame. _cleared
            // is tested before each firing, so an action that clears its own timer stops the
            // catch-up.
            while (!e._cleared && e.ProcessUpdate() && !e.IsExpired()) {
            }
            current = nullptr;
            if (e.IsExpired()) _expiredEntries.push_back(e._key);
        }
    } catch (...) {
        // A one-shot timer whose action threw is dropped rather than re-fired every frame.
        if (current && !current->_repeating && !current->_expired) {
            current->_expired = true;
            _expiredEntries.push_back(current->_key);
        }
        FinishPass();
        // FinishPass has run by now, so the manager accepts the next pass even though the
        // exception travels on. Timers after the throwing one were neither aged nor fired this
        // time.
        throw;
    }
    FinishPass();
}

void DefaultScheduleManager::FinishPass() {
    _isProcessing = false;
    _expiredEntries.insert(_expiredEntries.end(), _toBeRemovedEntries.begin(), _toBeRemovedEntries.end());
    _toBeRemovedEntries.clear();
    bool removed = false;
    for (int key : _expiredEntries) {
        int slot = _keys->Find(key);
        // A one-shot that cleared itself in its own action is listed both as expired and as
        // cleared; the second lookup finds nothing and is skipped.
        if (slot < 0) continue;
        Release(slot);
        removed = true;
    }
    _expiredEntries.clear();
    if (!removed) return;
    // Release marked the slots Free, so one sweep over each list drops them all and keeps the
    // order. _pending needs it too, because a timer can be made and cleared within the same pass.
    auto isFree = [this](int slot) { return _slots[static_cast<size_t>(slot)]->_state == SlotState::Free; };
    _live.erase(std::remove_if(_live.begin(), _live.end(), isFree), _live.end());
    _pending.erase(std::remove_if(_pending.begin(), _pending.end(), isFree), _pending.end());
}

}  // namespace Tolvar
