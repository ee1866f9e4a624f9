#pragma once
// The template fields the unit kinds read alike: the unit's references, durations, effects'
// skeletons, colliders, the melee hitbox, the giants' strike area, and the list fields whose
// entries name objects by a path from the template's root. A malformed value is reported
// against its field and leaves what the object already holds.

#include <string>
#include <vector>

#include "Engine/Template.h"
#include "Game/Battle/World/Collider2D.h"
#include "Game/Battle/World/SkeletonAnimHelper.h"

namespace Tolvar {

class Soldier;
class Sword;

// "healthBar" (ref to a HealthBar), "animHelper" (ref, default: the same object's), "centerPos".
void ReadUnit(Soldier& unit, const Engine::TemplateFields& f);
// A duration field of 0 seconds or more; the fallback when missing or not a duration.
float Seconds(const Engine::TemplateFields& f, const char* key, float fallback);
// "weapon" (ref to the Sword the unit strikes with; default: the first below the unit).
Sword* ReadWeapon(const Engine::TemplateFields& f, Sword* fallback);
// "dameArea" ([width, height] of the rectangle in front of a giant); a negative width is refused.
Engine::Vec2 ReadDameArea(const Engine::TemplateFields& f, Engine::Vec2 fallback);

// "animHelper" (ref, default: the same object's).
template <typename Effect>
void ReadAnimHelper(Effect& e, const Engine::TemplateFields& f) {
    if (f.Has("animHelper")) e.SetAnimHelper(f.ComponentRef<SkeletonAnimHelper>("animHelper"));
}

// "animHelper" and "fallbackDuration" (seconds, used when the animation cannot play).
template <typename Effect>
void ReadEffect(Effect& e, const Engine::TemplateFields& f) {
    ReadAnimHelper(e, f);
    e.FallbackDuration = Seconds(f, "fallbackDuration", e.FallbackDuration);
}

// "collider" (ref, default: the first collider below).
template <typename Weapon>
void ReadCollider(Weapon& w, const Engine::TemplateFields& f) {
    if (f.Has("collider")) w.SetCollider(f.ComponentRef<Collider2D>("collider"));
}

// The entries of a list field that are objects; a field that is not a list is reported.
std::vector<const nlohmann::json*> Entries(const Engine::TemplateFields& f, const char* field);
// An object named by a path from the template's root, in an entry of a list field.
Engine::Object* PathIn(const nlohmann::json& item, const char* key, const char* field, const Engine::TemplateFields& f);
// The SkeletonAnimHelper of such an object.
SkeletonAnimHelper* HelperIn(const nlohmann::json& item, const char* key, const char* field,
                             const Engine::TemplateFields& f);

}  // namespace Tolvar
