/*
 * Holds the field readers that unit kinds have in common, so that a reference, duration or list is
 * checked and reported the same way for each. Scalar readers take a fallback and return it when
 * the field is missing or refused. List readers work in two steps: Entries filters the objects of
 * a list, then PathIn and HelperIn turn the paths inside an entry into pointers.
 */
#include "Game/Battle/World/Units/UnitTemplateFields.h"

#include "Engine/Object.h"
#include "Game/Battle/World/HealthBar.h"
#include "Game/Battle/World/Units/Soldier.h"
#include "Game/Battle/World/Units/Sword.h"

namespace Tolvar {

using Engine::TemplateFields;

void ReadUnit(Soldier& unit, const TemplateFields& f) {
    if (f.Has("healthBar")) unit.SetHealthBar(f.ComponentRef<HealthBar>("healthBar"));
    if (f.Has("animHelper")) unit.SetAnimHelper(f.ComponentRef<SkeletonAnimHelper>("animHelper"));
    if (f.Has("centerPos")) unit.SetCenterPos(f.Vector("centerPos", {0.0f, 0.5f}));
}

float Seconds(const TemplateFields& f, const char* key, float fallback) {
    const double value = f.Number(key, fallback);
    // Written as a negated comparison so that NaN fails too. 0 passes, while -1 is reported and
    // gives the fallback.
    if (!(value >= 0.0)) {
        f.Error(key, "is not a duration of 0 seconds or more");
        return fallback;
    }
    return static_cast<float>(value);
}

Sword* ReadWeapon(const TemplateFields& f, Sword* fallback) {
    return f.Has("weapon") ? f.ComponentRef<Sword>("weapon") : fallback;
}

Engine::Vec2 ReadDameArea(const TemplateFields& f, Engine::Vec2 fallback) {
    if (!f.Has("dameArea")) return fallback;
    const Engine::Vec2 area = f.Vector("dameArea", fallback);
    // Only the width is tested, and a width of 0 passes.
    if (area.x >= 0.0f) return area;
    f.Error("dameArea", "has a negative width");
    return fallback;
}

// The pointers refer into the template's own JSON and copy nothing, so they must not outlive it.
// The order of the list is kept.
std::vector<const nlohmann::json*> Entries(const TemplateFields& f, const char* field) {
    std::vector<const nlohmann::json*> out;
    const nlohmann::json* list = f.Raw(field);
    // A missing list isn't an error; the caller gets the same empty result as for an empty list.
    if (!list) return out;
    if (!list->is_array()) {
        f.Error(field, "is not a list");
        return out;
    }
    for (const auto& item : *list) {
        if (item.is_object()) out.push_back(&item);
        else f.Error(field, "holds an entry that is not an object");
    }
    return out;
}

Engine::Object* PathIn(const nlohmann::json& item, const char* key, const char* field, const TemplateFields& f) {
    const std::string path = item.value(key, std::string{});
    // A missing key and an empty path both mean that no object is named, so neither is reported.
    if (path.empty()) return nullptr;
    Engine::Object* object = f.Owner().Find(path);
    if (!object) f.Error(field, std::string(key) + ": no object at \"" + path + "\"");
    return object;
}

SkeletonAnimHelper* HelperIn(const nlohmann::json& item, const char* key, const char* field, const TemplateFields& f) {
    Engine::Object* object = PathIn(item, key, field, f);
    // PathIn has already reported a bad path, so a second report here would only repeat it.
    if (!object) return nullptr;
    auto* helper = object->GetComponent<SkeletonAnimHelper>();
    if (!helper) f.Error(field, std::string(key) + ": the object has no SkeletonAnimHelper");
    return helper;
}

}  // namespace Tolvar
