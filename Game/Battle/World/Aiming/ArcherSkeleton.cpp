/*
 * Turns an aim angle and a power ratio into bone targets on the rig and keeps the resulting arrow,
 * apple and head points. Setters store their value first and touch the rig only once Initialize
 * has found the bones, so values given earlier take effect in Awake. Each change of pose moves
 * control bones, updates the outer skeleton and then re-reads the kept points. Those points stay
 * in skeleton space and are converted to world space on request, so they follow the object as it
 * moves.
 */
#include "Game/Battle/World/Aiming/ArcherSkeleton.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>

#include "Engine/Log.h"
#include "Engine/Object.h"
#include "Game/Battle/World/Aiming/AimMath.h"
#include "Runtime/Core/FloatUtils.h"

namespace Tolvar {

namespace ArcherAim {

// The sign is dropped because the rig is posed for one side only and ApplyAngle mirrors it for
// positive angles; 30 and -30 both give about (0.5, 0.87).
Engine::Vec2 NormalizedDirection(float angle) {
    const float radians = std::fabs(angle) * Aiming::DegreesToRadians;
    return {std::sin(radians), std::cos(radians)};
}

Engine::Vec2 HandTarget(Engine::Vec2 backHand, Engine::Vec2 frontHand, Engine::Vec2 bow, Engine::Vec2 direction,
                        float powerRatio) {
    // The offset is perpendicular to the aim: for direction (0, 1) the reference point lies 0.5 to
    // the right of the back hand.
    const Engine::Vec2 a = backHand + Engine::Vec2{direction.y, -direction.x} * BackHandOffset;
    // At ratio 0.5 the pull is 1.65. With an arm of 2 the target lies 1.65 along the arm; with an
    // arm of 1 it lies 0.65 beyond the front hand, towards the bow.
    const float pull = (1.0f - powerRatio) * PullLength;
    const float arm = Engine::Distance(frontHand, a);
    if (pull < arm) return a + Aiming::UnitOrZero(frontHand - a) * pull;
    return frontHand + Aiming::UnitOrZero(bow - frontHand) * (pull - arm);
}

}  // namespace ArcherAim

void ArcherSkeleton::SetRig(std::unique_ptr<IArcherRig> rig, Engine::Vec2 appleLocation, Engine::Vec2 headLocation) {
    _rig = std::move(rig);
    _appleLocation = appleLocation;
    _headLocation = headLocation;
    // A new rig has to pass the bone check again before anything poses it.
    _initialized = false;
}

bool ArcherSkeleton::Initialize() {
    if (_initialized) return true;
    if (!_rig) {
        Engine::Log::Error("ArcherSkeleton: no rig on \"" + GetObject().Name() + "\"");
        return false;
    }
    constexpr std::array<std::string_view, 8> outerBones{HeadBone,     BodyBone, BodyIkBone,    BackHandBone,
                                                         FrontHandBone, BowBone,  BowStringBone, HandIkBone};
    // The check runs through the whole list before giving up, so one run logs every missing bone.
    bool complete = true;
    for (std::string_view bone : outerBones)
        if (!_rig->HasBone(RigSkeleton::Outer, bone)) {
            Engine::Log::Error("ArcherSkeleton: outer skeleton has no bone \"" + std::string(bone) + "\"");
            complete = false;
        }
    if (!_rig->HasBone(RigSkeleton::Inner, BodyIkBone)) {
        Engine::Log::Error("ArcherSkeleton: inner skeleton has no bone \"" + std::string(BodyIkBone) + "\"");
        complete = false;
    }
    if (!complete) return false;
    // Read once, before any aiming, so later turns are measured from a fixed pivot rather than
    // from a bone that the pose may have moved.
    _bodyPosition = _rig->GetBonePosition(RigSkeleton::Outer, BodyBone);
    _initialized = true;
    return true;
}

void ArcherSkeleton::Awake() {
    if (!Initialize()) return;
    // The order matters: the bow arm is worked out from the direction and the bones that
    // ApplyAngle leaves behind, and the kept points are read from the finished pose.
    ApplyStatic();
    ApplyAngle();
    DrawBowArm();
    RefreshPositions();
}

void ArcherSkeleton::SetStatic(bool isStatic) {
    if (_static == isStatic) return;
    _static = isStatic;
    ApplyStatic();
}

void ArcherSkeleton::ApplyStatic() {
    if (_initialized) _rig->SetAnimated(_static);
}

void ArcherSkeleton::SetAngle(float angle) {
    if (Ovra::Approximately(_angle, angle)) return;
    _angle = angle;
    ApplyAngle();
    RefreshPositions();
}

void ArcherSkeleton::ApplyAngle() {
    // Set before the rig check so that the public direction matches the angle even without a
    // usable rig.
    _normalizedDirection = ArcherAim::NormalizedDirection(_angle);
    if (!_initialized) return;
    _rig->SetMirrored(_angle > 0.0f);
    // The control bone goes one unit from the body, a quarter turn counter-clockwise from the aim
    // direction: angle 0 puts it at (-1, 0) from the body, angle 90 at (0, 1).
    const Engine::Vec2 aim = _bodyPosition + Engine::Vec2{-_normalizedDirection.y, _normalizedDirection.x};
    _rig->SetBonePosition(RigSkeleton::Outer, BodyIkBone, aim);
    _rig->SetBonePosition(RigSkeleton::Inner, BodyIkBone, aim);
    _rig->UpdateSkeleton(RigSkeleton::Outer);
}

void ArcherSkeleton::SetPowerRatio(float ratio) {
    // Clamping comes before the comparison, so repeated values above 1 count as no change and skip
    // the re-pose.
    ratio = std::clamp(ratio, 0.0f, 1.0f);
    if (Ovra::Approximately(_powerRatio, ratio)) return;
    _powerRatio = ratio;
    DrawBowArm();
    RefreshPositions();
}

void ArcherSkeleton::DrawBowArm() {
    if (!_initialized) return;
    const Engine::Vec2 target = ArcherAim::HandTarget(
        _rig->GetBonePosition(RigSkeleton::Outer, BackHandBone), _rig->GetBonePosition(RigSkeleton::Outer, FrontHandBone),
        _rig->GetBonePosition(RigSkeleton::Outer, BowBone), _normalizedDirection, _powerRatio);
    _rig->SetBonePosition(RigSkeleton::Outer, HandIkBone, target);
    _rig->UpdateSkeleton(RigSkeleton::Outer);
}

void ArcherSkeleton::RefreshPositions() {
    if (!_initialized) return;
    _arrowPosition = _rig->GetBonePosition(RigSkeleton::Outer, BowStringBone);
    _applePosition = _rig->BoneToSkeleton(RigSkeleton::Outer, HeadBone, _appleLocation);
    _headPosition = _rig->BoneToSkeleton(RigSkeleton::Outer, HeadBone, _headLocation);
}

Engine::Vec2 ArcherSkeleton::ToWorld(Engine::Vec2 point) const {
    return _rig ? _rig->SkeletonToWorld(point) : point;
}

Engine::BodyId ArcherSkeleton::HeadBody() const { return _rig ? _rig->HeadBody() : Engine::BodyId{}; }

bool ArcherSkeleton::IsHead(Engine::ColliderId collider) const {
    return _rig && !collider.IsNull() && _rig->IsHeadCollider(collider);
}

Engine::Vec2 ArcherSkeleton::AimPosition() const {
    // Unlike the kept points, the bow is read from the rig on each call; before initialization the
    // answer is the zero vector.
    return _initialized ? ToWorld(_rig->GetBonePosition(RigSkeleton::Outer, BowBone)) : Engine::Vec2{};
}
Engine::Vec2 ArcherSkeleton::ArrowPosition() const { return ToWorld(_arrowPosition); }
Engine::Vec2 ArcherSkeleton::ApplePosition() const { return ToWorld(_applePosition); }
Engine::Vec2 ArcherSkeleton::HeadPosition() const { return ToWorld(_headPosition); }
Engine::Vec2 ArcherSkeleton::BodyPosition() const { return ToWorld(_bodyPosition); }
Engine::Vec2 ArcherSkeleton::PhysicsBodyPosition() const {
    return _rig ? _rig->FirstBodyPosition() : Engine::Vec2{};
}

void ArcherSkeleton::SyncAnimation() {
    if (_initialized && !_static) _rig->CopyBodiesToInner();
}

}  // namespace Tolvar
