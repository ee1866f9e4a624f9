#pragma once
// What the battle screen asks of a tutorial overlay of levels 1 and 2: to report, once, when it
// has run its course (or was skipped). The overlay's object lies hidden in the battle scene
// until the screen shows it.

#include <functional>

namespace Tolvar {

class ILevelTutorial {
public:
    virtual ~ILevelTutorial() = default;
    virtual void SetOnComplete(std::function<void()> onComplete) = 0;
};

}  // namespace Tolvar
