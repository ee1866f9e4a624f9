#pragma once
// Cappers answer whether an operation is blocked now (for a time after each use, or while
// locked); retriers repeat a load in the background with growing pauses.
// Times run on the engine loop's unscaled clock.

#include <functional>
#include <memory>

#include "Engine/Task.h"

namespace Ovra::Internal {

class ICapper {
public:
    virtual ~ICapper() = default;
    virtual bool IsCapped() const = 0;
    // Records one use.
    virtual void Cap() = 0;
    // Blocks until Unlock.
    virtual void Lock() = 0;
    virtual void Unlock() = 0;
};

// Capped for `interval` seconds after each Cap; the first of a run of Caps counts, since each
// starts its own timer and whichever ends first frees it. Lock and time cap are independent.
class Capper final : public ICapper {
public:
    explicit Capper(float interval);
    bool IsCapped() const override { return *_capped || _locked; }
    void Cap() override;
    void Lock() override { _locked = true; }
    void Unlock() override { _locked = false; }
    float Interval() const { return _interval; }

private:
    float _interval;
    // Shared with the running timers, so a timer ending after the capper is gone is harmless.
    std::shared_ptr<bool> _capped = std::make_shared<bool>(false);
    bool _locked = false;
};

// Only a lock blocks; Cap also unlocks. Unlocked, it never caps: this switches a cap off.
class LockCapper final : public ICapper {
public:
    bool IsCapped() const override { return _locked; }
    void Cap() override { _locked = false; }
    void Lock() override { _locked = true; }
    void Unlock() override { _locked = false; }

private:
    bool _locked = false;
};

class IRetrier {
public:
    using Processor = std::function<Engine::Task<bool>()>;
    virtual ~IRetrier() = default;
    // Runs `processor` after pauses until it answers true or a stop is requested; while a loop
    // runs, a further call completes at once and runs nothing.
    virtual Engine::Task<void> Process(Processor processor) = 0;
    // Asks a running loop to end at its next pause.
    virtual void Stop() = 0;
};

// Pauses baseDelay before the first attempt, then each pause times multiplier, at most limit
// (the limit bounds the products only, not the first pause).
class Retrier final : public IRetrier {
public:
    Retrier(float baseDelay, float multiplier, float limit);
    ~Retrier() override;
    Engine::Task<void> Process(Processor processor) override;
    void Stop() override;
    bool IsProcessing() const { return _state->processing; }
    float BaseDelay() const { return _baseDelay; }
    float Multiplier() const { return _multiplier; }
    float Limit() const { return _limit; }

private:
    struct State {
        bool processing = false;
        bool stopRequested = false;
        bool destroyed = false;
    };
    float _baseDelay;
    float _multiplier;
    float _limit;
    // Shared with the running loop, which may outlive the retrier by one pause.
    std::shared_ptr<State> _state = std::make_shared<State>();
};

class NullRetrier final : public IRetrier {
public:
    Engine::Task<void> Process(Processor) override { return Engine::CompletedTask(); }
    void Stop() override {}
};

}  // namespace Ovra::Internal
