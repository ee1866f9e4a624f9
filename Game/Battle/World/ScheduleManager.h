#pragma once
// The battle's timers: one-shot and repeating callbacks on battle time. The entity manager
// advances the scheduler once per frame with the frame time, so a paused battle (one that is
// not advanced) freezes every timer. Keys start at 1 and are never reused; 0 is "no timer".
//
// Entries live in reused slots and the key table is open-addressed, so a battle in steady state
// schedules and fires timers without allocating (keep captured state small: a handle, a counter
// and a small action fit the action's inline buffer).

#include <cstdint>
#include <memory>
#include <vector>

#include "Engine/InlineFunction.h"

namespace Tolvar {

class IScheduleManager {
public:
    // One timer.
    class IEntry {
    public:
        virtual ~IEntry() = default;
        // Finished; dropped at the end of the current pass.
        virtual bool IsExpired() const = 0;
        // ElapsedTime += TimeScale * delta.
        virtual void AddDelta(float delta) = 0;
        // Fires once if due; answers whether it fired.
        virtual bool ProcessUpdate() = 0;
        virtual float TimeScale() const = 0;
        // Applies to later ageing only.
        virtual void SetTimeScale(float scale) = 0;
        virtual float ElapsedTime() const = 0;
    };

    using Action = Engine::InlineFunction<void()>;

    virtual ~IScheduleManager() = default;
    // A repeating timer firing every `interval` seconds of its scaled time.
    virtual int Schedule(float interval, Action action) = 0;
    // A one-shot timer; a delay of 0 or less fires at the first pass that visits it.
    virtual int ScheduleOnce(float delay, Action action) = 0;
    // Stale, unknown and 0 keys are ignored. During a pass the removal waits for its end, but
    // the timer fires no more.
    virtual void Clear(int key) = 0;
    // Every timer handed out so far, live or waiting for the next pass.
    virtual void ClearAll() = 0;
    // One pass: ages every live timer by delta and fires the due ones.
    virtual void ProcessUpdate(float delta) = 0;
    // The timer under the key, or none. Valid until the timer is gone.
    virtual IEntry* GetEntry(int key) = 0;
};

class DefaultScheduleManager final : public IScheduleManager {
public:
    DefaultScheduleManager();
    ~DefaultScheduleManager() override;
    DefaultScheduleManager(const DefaultScheduleManager&) = delete;
    DefaultScheduleManager& operator=(const DefaultScheduleManager&) = delete;

    int Schedule(float interval, Action action) override;
    int ScheduleOnce(float delay, Action action) override;
    void Clear(int key) override;
    void ClearAll() override;
    void ProcessUpdate(float delta) override;
    IEntry* GetEntry(int key) override;

    // Timers live or waiting for the next pass.
    size_t Count() const { return _live.size() + _pending.size(); }
    bool IsProcessing() const { return _isProcessing; }

private:
    class Entry;
    class KeyTable;

    int Add(bool repeating, float period, Action action);
    void Release(int slot);
    void FinishPass();

    std::vector<std::unique_ptr<Entry>> _slots;
    std::vector<int> _freeSlots;
    std::unique_ptr<KeyTable> _keys;
    // Slot numbers, in the order the timers were made.
    std::vector<int> _live;
    std::vector<int> _pending;
    // Keys cleared during a pass, and keys found expired in it.
    std::vector<int> _toBeRemovedEntries;
    std::vector<int> _expiredEntries;
    int _counter = 1;
    bool _isProcessing = false;
};

}  // namespace Tolvar
