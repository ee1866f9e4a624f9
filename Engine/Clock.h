#pragma once
// Sources of time for the loop: the real monotonic clock, or one stepped by hand in tests.

namespace Engine {

class IClock {
public:
    virtual ~IClock() = default;
    // Seconds since an arbitrary start; never decreases.
    virtual double Now() const = 0;
};

class SystemClock final : public IClock {
public:
    SystemClock();
    double Now() const override;

private:
    double _origin;
};

class ManualClock final : public IClock {
public:
    double Now() const override { return _now; }
    void Advance(double seconds) { if (seconds > 0) _now += seconds; }

private:
    double _now = 0.0;
};

}  // namespace Engine
