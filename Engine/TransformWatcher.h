#pragma once
// Told when an object's world placement may have changed: its own local transform was set, an
// ancestor's was, or it was re-parented. Lets a follower (a physics body) recompute only what
// moved instead of checking every object every step.

namespace Engine {

class TransformWatcher {
public:
    // Called inside the setter, possibly many times between two reads: it should only note
    // the change (no reads of the placement, no changes to the hierarchy).
    virtual void OnTransformChanged() = 0;

protected:
    ~TransformWatcher() = default;
};

}  // namespace Engine
