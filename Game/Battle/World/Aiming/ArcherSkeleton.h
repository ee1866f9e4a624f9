#pragma once
// The aim rig of an archer with a drawn bow: turns the upper body towards the aim angle, pulls
// the string hand back by the shot's power, and switches between an animated pose and a limp
// one driven by physics bodies. The skeletons and bodies themselves sit behind IArcherRig,
// which the authored rig supplies; points are in the outer skeleton's space unless said.

#include <memory>
#include <string_view>

#include "Engine/Component.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Transform.h"

namespace Tolvar {

enum class RigSkeleton { Outer, Inner };

class IArcherRig {
public:
    virtual ~IArcherRig() = default;
    virtual bool HasBone(RigSkeleton skeleton, std::string_view bone) const = 0;
    // A bone's position in its skeleton's space.
    virtual Engine::Vec2 GetBonePosition(RigSkeleton skeleton, std::string_view bone) const = 0;
    virtual void SetBonePosition(RigSkeleton skeleton, std::string_view bone, Engine::Vec2 position) = 0;
    // A point given in a bone's space, in its skeleton's space.
    virtual Engine::Vec2 BoneToSkeleton(RigSkeleton skeleton, std::string_view bone, Engine::Vec2 local) const = 0;
    // An outer-skeleton point in world space, through the outer skeleton's object.
    virtual Engine::Vec2 SkeletonToWorld(Engine::Vec2 point) const = 0;
    // Re-poses a skeleton after its bones moved.
    virtual void UpdateSkeleton(RigSkeleton skeleton) = 0;
    // Mirrors the rig's layer to face the other way (a negative horizontal scale).
    virtual void SetMirrored(bool mirrored) = 0;
    // Animated: kinematic bodies following their bones, constraint mixes 1, both skeletons back
    // in their setup pose. Limp: dynamic bodies driving the bones, constraint mixes 0.
    virtual void SetAnimated(bool animated) = 0;
    virtual Engine::BodyId HeadBody() const = 0;
    virtual bool IsHeadCollider(Engine::ColliderId collider) const = 0;
    virtual Engine::Vec2 FirstBodyPosition() const = 0;
    // Copies each body's local position, scale and rotation to the inner body of the same index.
    virtual void CopyBodiesToInner() = 0;
};

namespace ArcherAim {
// The pull length of a slack bow; a full pull (power ratio 1) leaves none.
constexpr float PullLength = 3.3f;
// How far the back hand's reference point sits off the aim line.
constexpr float BackHandOffset = 0.5f;

// The aim direction: up turned clockwise by |angle| degrees, (sin |a|, cos |a|).
Engine::Vec2 NormalizedDirection(float angle);
// Where the string hand goes: along the arm from the back hand towards the front hand, and
// past the front hand towards the bow once the arm is used up.
Engine::Vec2 HandTarget(Engine::Vec2 backHand, Engine::Vec2 frontHand, Engine::Vec2 bow, Engine::Vec2 direction,
                        float powerRatio);
}  // namespace ArcherAim

class ArcherSkeleton : public Engine::Component {
public:
    // Bone names in the authored skeletons.
    static constexpr std::string_view HeadBone = "HEAD";
    static constexpr std::string_view BodyBone = "UPPER_BODY";
    static constexpr std::string_view BodyIkBone = "upper body";
    static constexpr std::string_view BackHandBone = "TAY-TRAI-UPPER";
    static constexpr std::string_view FrontHandBone = "TAY-PHAI-UPPER";
    static constexpr std::string_view BowBone = "bow";
    static constexpr std::string_view BowStringBone = "BOW-STRING";
    static constexpr std::string_view HandIkBone = "TAY_TRAI_IK";

    // Given before the component wakes, with the apple and head marks in the head bone's space.
    void SetRig(std::unique_ptr<IArcherRig> rig, Engine::Vec2 appleLocation, Engine::Vec2 headLocation);

    // Finds the bones once; false (with a logged error) when the rig or a bone is missing.
    bool Initialize();
    bool IsInitialized() const { return _initialized; }

    bool IsStatic() const { return _static; }
    void SetStatic(bool isStatic);
    float Angle() const { return _angle; }
    void SetAngle(float angle);
    float PowerRatio() const { return _powerRatio; }
    void SetPowerRatio(float ratio);

    Engine::BodyId HeadBody() const;
    bool IsHead(Engine::ColliderId collider) const;
    Engine::Vec2 NormalizedDirection() const { return _normalizedDirection; }
    // World positions.
    Engine::Vec2 AimPosition() const;
    Engine::Vec2 ArrowPosition() const;
    Engine::Vec2 ApplePosition() const;
    Engine::Vec2 HeadPosition() const;
    Engine::Vec2 BodyPosition() const;
    Engine::Vec2 PhysicsBodyPosition() const;

    // Limp mode only: the inner skeleton follows the physics bodies.
    void SyncAnimation();

protected:
    void Awake() override;

private:
    void ApplyStatic();
    void ApplyAngle();
    void DrawBowArm();
    void RefreshPositions();
    Engine::Vec2 ToWorld(Engine::Vec2 point) const;

    std::unique_ptr<IArcherRig> _rig;
    Engine::Vec2 _appleLocation;
    Engine::Vec2 _headLocation;
    bool _initialized = false;
    bool _static = true;
    Engine::Vec2 _bodyPosition;
    float _angle = 0.0f;
    float _powerRatio = 0.0f;
    Engine::Vec2 _normalizedDirection{0.0f, 1.0f};
    Engine::Vec2 _arrowPosition;
    Engine::Vec2 _applePosition;
    Engine::Vec2 _headPosition;
};

}  // namespace Tolvar
