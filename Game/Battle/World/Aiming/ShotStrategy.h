#pragma once
// Composable shot patterns: one trigger appends its shots to a list the caller owns. The
// composites wrap an inner pattern and nest in any order.

#include <memory>
#include <vector>

#include "Engine/Transform.h"

namespace Tolvar {

struct ShotConfig {
    Engine::Vec2 Position;
    float Angle = 0.0f;  // degrees
    float Power = 0.0f;
    float Delay = 0.0f;  // seconds
    bool operator==(const ShotConfig&) const = default;
};

class IShotStrategy {
public:
    virtual ~IShotStrategy() = default;
    // Appends the shots of one trigger to `items`.
    virtual void Build(Engine::Vec2 position, float angle, float power, std::vector<ShotConfig>& items) = 0;
};

class SingleShotStrategy : public IShotStrategy {
public:
    void Build(Engine::Vec2 position, float angle, float power, std::vector<ShotConfig>& items) override;
};

// The inner pattern at the given angle, then once more at the angle plus each offset.
class DiagonalShotStrategy : public IShotStrategy {
public:
    DiagonalShotStrategy(std::shared_ptr<IShotStrategy> strategy, std::vector<float> angles);
    void Build(Engine::Vec2 position, float angle, float power, std::vector<ShotConfig>& items) override;

private:
    std::shared_ptr<IShotStrategy> _strategy;
    std::vector<float> _angles;
};

// Spreads every inner shot into `count` shots side by side across its direction.
class FrontShotStrategy : public IShotStrategy {
public:
    FrontShotStrategy(std::shared_ptr<IShotStrategy> strategy, int count, float distance);
    void Build(Engine::Vec2 position, float angle, float power, std::vector<ShotConfig>& items) override;

private:
    std::shared_ptr<IShotStrategy> _strategy;
    int _count = 1;
    float _distance = 0.0f;
};

// Repeats every inner shot once per listed delay.
class MultiShotStrategy : public IShotStrategy {
public:
    MultiShotStrategy(std::shared_ptr<IShotStrategy> strategy, std::vector<float> delays);
    void Build(Engine::Vec2 position, float angle, float power, std::vector<ShotConfig>& items) override;

private:
    std::shared_ptr<IShotStrategy> _strategy;
    std::vector<float> _delays;
};

namespace StrategyUtils {
std::shared_ptr<IShotStrategy> MakeDiagonal(std::shared_ptr<IShotStrategy> item, std::vector<float> angles);
std::shared_ptr<IShotStrategy> MakeFront(std::shared_ptr<IShotStrategy> item, int count, float distance);
std::shared_ptr<IShotStrategy> MakeMulti(std::shared_ptr<IShotStrategy> item, std::vector<float> delays);
}  // namespace StrategyUtils

}  // namespace Tolvar
