#pragma once
// Easing curves: progress 0..1 in, eased progress out (0 at 0, 1 at 1; the Back curves
// overshoot on the way).

namespace Engine {

enum class Ease {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InBack, OutBack, InOutBack,
    InBounce, OutBounce, InOutBounce,
};

// t is clamped to 0..1 first.
float Evaluate(Ease ease, float t);

}  // namespace Engine
