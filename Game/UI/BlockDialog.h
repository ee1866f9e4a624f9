#pragma once
// The input blocker: a full-screen layer that takes every touch (and Escape) while a waiting
// action runs. No animation, no analytics, no buttons.

#include "Engine/Object.h"

namespace Tolvar {

class BlockDialog : public Engine::Component {
public:
    static BlockDialog* Show(Engine::Object& canvas);
    // Destroys the blocker at once.
    void Hide();
};

// Hides a blocker when it goes out of scope, however the wait around it ends.
class BlockerScope {
public:
    explicit BlockerScope(BlockDialog* blocker) : _blocker(blocker ? blocker->HandleAs<BlockDialog>() : Engine::ComponentHandle<BlockDialog>{}) {}
    ~BlockerScope() { Release(); }
    BlockerScope(const BlockerScope&) = delete;
    BlockerScope& operator=(const BlockerScope&) = delete;
    void Release() {
        if (auto* b = _blocker.Get()) b->Hide();
        _blocker = {};
    }

private:
    Engine::ComponentHandle<BlockDialog> _blocker;
};

}  // namespace Tolvar
