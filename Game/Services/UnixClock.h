#pragma once
// Wall-clock time in whole Unix seconds, as the time-gated rewards and the skills keep it.
// Services take one of these so tests can set the date; the default reads the system clock.

#include <cstdint>
#include <memory>

namespace Tolvar {

class IUnixClock {
public:
    virtual ~IUnixClock() = default;
    // Whole seconds since 1970-01-01 00:00:00 UTC, independent of the time zone.
    virtual std::int32_t Now() const = 0;
};

class SystemUnixClock final : public IUnixClock {
public:
    std::int32_t Now() const override;
    // The one shared instance, used when a service is given no clock.
    static std::shared_ptr<IUnixClock> Shared();
};

// A clock that only moves when told to.
class ManualUnixClock final : public IUnixClock {
public:
    explicit ManualUnixClock(std::int32_t now = 1700000000) : _now(now) {}
    std::int32_t Now() const override { return _now; }
    void Set(std::int32_t now) { _now = now; }
    void Advance(std::int32_t seconds) { _now += seconds; }

private:
    std::int32_t _now;
};

// The stored times are 32-bit: sums and differences are worked out wide and then clamped.
std::int32_t ClampToInt32(std::int64_t value);

}  // namespace Tolvar
