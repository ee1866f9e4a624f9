#pragma once
// A dotted aim line: marks placed along the predicted flight of a shot.

#include <vector>

#include "Engine/Component.h"
#include "Engine/Transform.h"

namespace Tolvar {

class AimLine : public Engine::Component {
public:
    // The marks, in flight order; each is placed in its parent's space.
    void SetMarks(const std::vector<Engine::Object*>& marks);
    size_t MarkCount() const { return _marks.size(); }

    // Places mark n at the nth point (two steps apart) of the path launched with `velocity`
    // under the physics world's gravity. Marks that no longer exist are skipped.
    void SimulatePath(Engine::Vec2 velocity, float timeStep, float mass, float drag);

private:
    std::vector<Engine::ObjectHandle> _marks;
};

}  // namespace Tolvar
