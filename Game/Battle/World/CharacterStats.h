#pragma once
// One unit stat: a base value times a multiplier (health, damage, speeds, reach, area).
// Both start at 0, so the value is 0 until both are set; writes approximately equal to the
// stored value change nothing and report nothing.

#include <functional>

namespace Tolvar {

class ICharacterStats {
public:
    virtual ~ICharacterStats() = default;
    virtual float Base() const = 0;
    virtual void SetBase(float value) = 0;
    virtual float Multiplier() const = 0;
    virtual void SetMultiplier(float value) = 0;
    virtual float Value() const = 0;
};

class DefaultCharacterStats final : public ICharacterStats {
public:
    using ValueChanged = std::function<void(float value)>;

    explicit DefaultCharacterStats(ValueChanged valueChanged = {}) : _valueChanged(std::move(valueChanged)) {}
    // A stat with both parts set (base first, then multiplier), reporting nothing.
    DefaultCharacterStats(float base, float multiplier) : _base(base), _multiplier(multiplier) {}

    float Base() const override { return _base; }
    void SetBase(float value) override;
    float Multiplier() const override { return _multiplier; }
    void SetMultiplier(float value) override;
    float Value() const override { return _base * _multiplier; }

private:
    ValueChanged _valueChanged;
    float _base = 0.0f;
    float _multiplier = 0.0f;
};

}  // namespace Tolvar
