#pragma once
// Skeleton data, authored as JSON under Assets/Skeletons/: bones (parent and local transform),
// slots in draw order (which attachment each bone draws), attachments drawn as ink strokes,
// circles and polygons whose colour is a role ("ink", "accent", "accent2") or a literal
// "#rrggbb", skins that recolour roles and swap attachments, and animations (keyframes per
// bone, linear between keys, with named events).
//
//   {
//     "colours": {"ink": "#1d1d24", "accent": "#2e6bd6"},
//     "bones": [{"name": "root"}, {"name": "hip", "parent": "root", "y": 0.9, "rotation": 0,
//                "scaleX": 1, "scaleY": 1}],
//     "attachments": {
//       "torso": {"type": "stroke", "points": [[0, 0], [0, 0.6]], "width": 0.08, "colour": "ink"},
//       "head": {"type": "circle", "x": 0, "y": 0, "radius": 0.18, "fill": true, "colour": "ink"},
//       "shield": {"type": "polygon", "points": [[0, 0], [0.2, 0], [0.1, 0.3]], "colour": "accent"}},
//     "slots": [{"name": "torso", "bone": "hip", "attachment": "torso"}],
//     "skins": {"Foe": {"colours": {"accent": "#c8372d"}, "attachments": {"torso": null}}},
//     "animations": {"walk": {"duration": 0.6,
//       "bones": {"hip": {"rotate": [[0, 0], [0.3, 5]], "translate": [[0, 0, 0]], "scale": [[0, 1, 1]]}},
//       "events": [{"time": 0.3, "name": "step"}]}}
//   }
//
// Keys add to the setup pose (rotation and translation) or multiply it (scale). Times are
// seconds from 0 to the animation's duration, in order.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Transform.h"
#include "Engine/Tween/Rgba.h"

namespace Engine {

class Resources;

struct SkeletonBone {
    std::string name;
    int parent = -1;  // always before the bone itself
    Vec2 position;
    float rotation = 0.0f;  // degrees
    Vec2 scale{1.0f, 1.0f};
};

enum class AttachmentKind { Stroke, Circle, Polygon };

struct SkeletonAttachment {
    std::string name;
    AttachmentKind kind = AttachmentKind::Stroke;
    std::vector<Vec2> points;  // stroke: a polyline of 2 or more; polygon: 3 or more; bone space
    Vec2 centre;               // circle
    float radius = 0.0f;       // circle
    bool filled = true;        // circle: a disc, or a ring of `width`
    float width = 0.08f;       // stroke (round caps and joins) and ring
    int role = -1;             // colour role, or -1 for the literal colour
    Rgba literal;
};

struct SkeletonSlot {
    std::string name;
    int bone = 0;
    int attachment = -1;  // the setup attachment, -1 for none
};

struct SkeletonSkin {
    std::string name;
    std::vector<Rgba> colours;         // by role
    std::vector<int> slotAttachments;  // by slot; -1 draws nothing
};

struct KeyRotate {
    float time;
    float angle;
};

struct KeyVec2 {
    float time;
    Vec2 value;
};

struct BoneTimeline {
    int bone = 0;
    std::vector<KeyRotate> rotate;
    std::vector<KeyVec2> translate;
    std::vector<KeyVec2> scale;
};

struct AnimationEvent {
    std::string name;
    float time = 0.0f;
};

struct SkeletonAnimation {
    std::string name;
    float duration = 0.0f;
    std::vector<BoneTimeline> bones;
    std::vector<AnimationEvent> events;  // by time
};

class SkeletonData {
public:
    // Parses and validates; on failure answers none and sets error to a text naming the source
    // and the field ("Skeletons/Archer.json: bones[3].parent: unknown bone \"hip\"").
    static std::shared_ptr<const SkeletonData> Parse(std::string_view json, const std::string& source,
                                                     std::string* error = nullptr);

    const std::string& Source() const { return _source; }
    const std::vector<SkeletonBone>& Bones() const { return _bones; }
    const std::vector<SkeletonSlot>& Slots() const { return _slots; }
    const std::vector<SkeletonAttachment>& Attachments() const { return _attachments; }
    const std::vector<std::string>& Roles() const { return _roles; }
    // The first skin is "default": the setup colours and attachments.
    const std::vector<SkeletonSkin>& Skins() const { return _skins; }
    const std::vector<SkeletonAnimation>& Animations() const { return _animations; }

    int FindBone(std::string_view name) const;
    int FindSlot(std::string_view name) const;
    int FindSkin(std::string_view name) const;
    const SkeletonAnimation* FindAnimation(std::string_view name) const;

private:
    friend struct SkeletonParser;
    std::string _source;
    std::vector<SkeletonBone> _bones;
    std::vector<SkeletonSlot> _slots;
    std::vector<SkeletonAttachment> _attachments;
    std::vector<std::string> _roles;
    std::vector<SkeletonSkin> _skins;
    std::vector<SkeletonAnimation> _animations;
};

// Loads "Skeletons/<name>" from the resources; a missing, oversized or malformed file logs an
// error once and answers none until the file changes.
std::shared_ptr<const SkeletonData> LoadSkeleton(const Resources& resources, const std::string& name);

}  // namespace Engine
