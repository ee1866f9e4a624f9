/*
 * Sets marker objects along a simulated flight path, one point each, in local coordinates.
 */
#include "Game/Battle/World/Aiming/AimLine.h"

#include "Engine/Object.h"
#include "Game/Battle/World/Aiming/PathUtils.h"

namespace Tolvar {

namespace {
constexpr int StepsPerMark = 2;
}

// Null entries are dropped, so the marks after them take earlier path points.
void AimLine::SetMarks(const std::vector<Engine::Object*>& marks) {
    _marks.clear();
    for (Engine::Object* mark : marks)
        if (mark) _marks.push_back(mark->Handle());
}

void AimLine::SimulatePath(Engine::Vec2 velocity, float timeStep, float mass, float drag) {
    const auto points = PathUtils::CalculatePath(velocity, PathUtils::Gravity, timeStep, mass, drag, StepsPerMark,
                                                 static_cast<int>(_marks.size()));
    // Marks beyond the last point, or whose handle yields null, are left untouched.
    for (size_t n = 0; n < _marks.size() && n < points.size(); ++n)
        if (Engine::Object* mark = _marks[n].Get()) mark->SetLocalPosition(points[n]);
}

}  // namespace Tolvar
