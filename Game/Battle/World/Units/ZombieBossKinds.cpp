/*
 * Registers the zombies, the boss and their weapons and effects as template kinds. Small readers
 * cover the fields that several kinds have in common, while the boss's skins and the booster's
 * renders are lists whose entries are checked one at a time and then set together. An entry with
 * an unknown name is reported and dropped; a path that can't be resolved is reported but leaves
 * its entry in place with a null pointer. The helpers are local to this namespace block and come
 * before the readers that call them.
 */
#include "Game/Battle/World/Units/ZombieBossKinds.h"

#include "Engine/Object.h"
#include "Engine/Template.h"
#include "Game/Battle/World/Collider2D.h"
#include "Game/Battle/World/HealthBar.h"
#include "Game/Battle/World/PoolManager.h"
#include "Game/Battle/World/SkeletonAnimHelper.h"
#include "Game/Battle/World/Units/BombardierZombie.h"
#include "Game/Battle/World/Units/Boss.h"
#include "Game/Battle/World/Units/DamageBooster.h"
#include "Game/Battle/World/Units/EffectBloodOnGround.h"
#include "Game/Battle/World/Units/GiantZombie.h"
#include "Game/Battle/World/Units/GroundZombie.h"
#include "Game/Battle/World/Units/MeleeZombie.h"
#include "Game/Battle/World/Units/Nightwing.h"
#include "Game/Battle/World/Units/NightwingWeapon.h"
#include "Game/Battle/World/Units/Sword.h"

namespace Tolvar {

using Engine::TemplateFields;

namespace {
// Has the same name and parameters as the ReadUnit of UnitTemplateFields.h; including that header
// here would make the calls below ambiguous.
void ReadUnit(Soldier& s, const TemplateFields& f) {
    if (f.Has("healthBar")) s.SetHealthBar(f.ComponentRef<HealthBar>("healthBar"));
    if (f.Has("animHelper")) s.SetAnimHelper(f.ComponentRef<SkeletonAnimHelper>("animHelper"));
    if (f.Has("centerPos")) s.SetCenterPos(f.Vector("centerPos", {0.0f, 0.5f}));
}

// One registration serves each zombie that strikes with a Sword. The type must offer SetWeapon
// besides the soldier setters.
template <typename Zombie>
void RegisterMelee(Engine::ComponentKinds& kinds) {
    RegisterEntityKind<Zombie>(kinds, [](Zombie& s, const TemplateFields& f) {
        ReadUnit(s, f);
        if (f.Has("weapon")) s.SetWeapon(f.ComponentRef<Sword>("weapon"));
    });
}

template <typename Effect>
void ReadEffect(Effect& e, const TemplateFields& f) {
    if (f.Has("animHelper")) e.SetAnimHelper(f.ComponentRef<SkeletonAnimHelper>("animHelper"));
}

// An object named by a path from the template's root, in an entry of a list field.
Engine::Object* PathIn(const nlohmann::json& item, const char* key, const char* field, const TemplateFields& f) {
    // A missing key falls back to empty text, which the next line treats as no object named,
    // without a report.
    const std::string path = item.value(key, std::string{});
    if (path.empty()) return nullptr;
    Engine::Object* object = f.Owner().Find(path);
    // The report goes to the list field and names the key in its text, since the entry itself has
    // no field of its own.
    if (!object) f.Error(field, std::string(key) + ": no object at \"" + path + "\"");
    return object;
}

SkeletonAnimHelper* HelperIn(const nlohmann::json& item, const char* key, const char* field, const TemplateFields& f) {
    Engine::Object* object = PathIn(item, key, field, f);
    // A bad path was reported by PathIn, so this returns without a second message.
    if (!object) return nullptr;
    auto* helper = object->GetComponent<SkeletonAnimHelper>();
    if (!helper) f.Error(field, std::string(key) + ": the object has no SkeletonAnimHelper");
    return helper;
}

// The entries of a list field that are objects; a field that is not a list is reported.
std::vector<const nlohmann::json*> Entries(const TemplateFields& f, const char* field) {
    // Holds pointers into the template's JSON, valid only as long as that JSON lives unchanged.
    std::vector<const nlohmann::json*> out;
    const nlohmann::json* list = f.Raw(field);
    if (!list) return out;
    if (!list->is_array()) {
        f.Error(field, "is not a list");
        return out;
    }
    for (const auto& item : *list) {
        // Objects keep their order; anything else is reported and skipped without ending the loop.
        if (item.is_object()) out.push_back(&item);
        else f.Error(field, "holds an entry that is not an object");
    }
    return out;
}

// Reads the common unit fields, then the weapons, then one config per valid skin entry.
// SetSkinConfigs is called even when "skinConfigs" is absent, and then receives an empty list.
void ReadBoss(Boss& boss, const TemplateFields& f) {
    ReadUnit(boss, f);
    if (f.Has("weapons")) boss.SetWeapons(f.ComponentRefs<BossWeapon>("weapons"));
    std::vector<Boss::MapSkinRender> configs;
    for (const nlohmann::json* entry : Entries(f, "skinConfigs")) {
        const nlohmann::json& item = *entry;
        const std::string skinName = item.value("skin", std::string{});
        auto skin = EnumFromText<BossType>(skinName);
        // Checked before any path is resolved, so an entry with an unknown skin gives one message
        // and none about its layers.
        if (!skin) {
            f.Error("skinConfigs", "unknown skin \"" + skinName + "\"");
            continue;
        }
        Boss::MapSkinRender config;
        config.skin = *skin;
        // Each layer is optional. A null one doesn't drop the entry, so whoever uses the config
        // must allow for null layers and a null helper.
        config.renderLayer = PathIn(item, "renderLayer", "skinConfigs", f);
        config.colliderLayer = PathIn(item, "colliderLayer", "skinConfigs", f);
        config.weaponLayer = PathIn(item, "weaponLayer", "skinConfigs", f);
        config.animHelper = HelperIn(item, "animHelper", "skinConfigs", f);
        // The three state animations have default names, so an entry needs to give only those that
        // differ.
        config.animDie = item.value("animDie", std::string{"DIE"});
        config.animIdle = item.value("animIdle", std::string{"IDLE"});
        config.animRun = item.value("animRun", std::string{"WALK"});
        // A missing key, or a value that isn't a list, is passed over without a report.
        if (auto it = item.find("durAnimAttacks"); it != item.end() && it->is_array())
            for (const auto& d : *it) {
                // The type is tested first, because reading a non-number as double would throw. A
                // refused value leaves no gap: [1.2, -1, 0.9] gives 1.2 and 0.9, so later
                // durations move up one place.
                if (d.is_number() && d.get<double>() >= 0.0) config.durAnimAttacks.push_back(d.get<float>());
                else f.Error("skinConfigs", "durAnimAttacks holds a value that is not a duration");
            }
        if (auto it = item.find("animAttacks"); it != item.end() && it->is_array())
            for (const auto& name : *it) {
                // Filtered apart from the durations, so the two lists can end up with different
                // lengths.
                if (name.is_string()) config.animAttacks.push_back(name.get<std::string>());
                else f.Error("skinConfigs", "animAttacks holds a value that is not a name");
            }
        configs.push_back(std::move(config));
    }
    boss.SetSkinConfigs(std::move(configs));
}

// Builds one render per entry with a known booster type and hands over the whole list at the end,
// which is empty when the field is absent.
void ReadDamageBooster(DamageBooster& effect, const TemplateFields& f) {
    std::vector<DamageBooster::MapTypeRender> renders;
    for (const nlohmann::json* entry : Entries(f, "mapTypeRenders")) {
        const nlohmann::json& item = *entry;
        const std::string typeName = item.value("type", std::string{});
        auto type = EnumFromText<BoosterType>(typeName);
        if (!type) {
            f.Error("mapTypeRenders", "unknown type \"" + typeName + "\"");
            continue;
        }
        DamageBooster::MapTypeRender render;
        render.type = *type;
        // May be null after a reported path or a missing component; the render is still added with
        // its type and animation name.
        render.animHelper = HelperIn(item, "animHelper", "mapTypeRenders", f);
        render.animName = item.value("animName", std::string{});
        renders.push_back(std::move(render));
    }
    effect.SetMapTypeRenders(std::move(renders));
}
}  // namespace

void RegisterZombieBossKinds(Engine::ComponentKinds& kinds) {
    RegisterMelee<WalkerZombie>(kinds);
    RegisterMelee<CreeperZombie>(kinds);
    RegisterMelee<GroundZombie>(kinds);
    RegisterMelee<JumpZombie>(kinds);
    RegisterEntityKind<GiantZombie>(kinds, [](GiantZombie& s, const TemplateFields& f) {
        ReadUnit(s, f);
        if (f.Has("dameArea")) {
            // The present area serves as the fallback value. A width of -2 is reported and leaves
            // that area unchanged, while 0 is accepted.
            const Engine::Vec2 area = f.Vector("dameArea", s.DameArea());
            if (area.x >= 0.0f) s.SetDameArea(area);
            else f.Error("dameArea", "has a negative width");
        }
    });
    RegisterEntityKind<BombardierZombie>(kinds, [](BombardierZombie& s, const TemplateFields& f) {
        ReadUnit(s, f);
        if (f.Has("bombPos")) s.SetBombPoint(f.ObjectRef("bombPos"));
    });
    RegisterEntityKind<GroundSpawnAnim>(kinds, [](GroundSpawnAnim& e, const TemplateFields& f) { ReadEffect(e, f); });
    RegisterEntityKind<EffectBloodOnGround>(kinds,
                                            [](EffectBloodOnGround& e, const TemplateFields& f) { ReadEffect(e, f); });
    // The reader already has the signature that registration expects, so it is passed by name
    // without a lambda.
    RegisterEntityKind<DamageBooster>(kinds, ReadDamageBooster);
    RegisterEntityKind<Nightwing>(kinds, [](Nightwing& s, const TemplateFields& f) {
        ReadUnit(s, f);
        if (f.Has("arrowPos")) s.SetArrowPoint(f.ObjectRef("arrowPos"));
    });
    RegisterEntityKind<NightwingWeapon>(kinds, [](NightwingWeapon& w, const TemplateFields& f) {
        // Starts from the defaults of BodySettings, not from the weapon's present values, so a
        // field the template omits ends up at its default.
        NightwingWeapon::BodySettings body;
        // Taken without a range check, unlike the two drags.
        body.gravityScale = static_cast<float>(f.Number("gravityScale", body.gravityScale));
        const double linear = f.Number("linearDrag", body.linearDrag);
        const double angular = f.Number("angularDrag", body.angularDrag);
        // A negative drag is reported and the default stays in body; the other settings still
        // apply.
        if (linear >= 0.0) body.linearDrag = static_cast<float>(linear);
        else f.Error("linearDrag", "is negative");
        if (angular >= 0.0) body.angularDrag = static_cast<float>(angular);
        else f.Error("angularDrag", "is negative");
        // Runs for each template, even one that sets none of these fields.
        w.SetBodySettings(body);
        if (f.Has("launchEffect")) w.SetLaunchEffect(f.ObjectRef("launchEffect"));
    });
    RegisterEntityKind<Boss>(kinds, ReadBoss);
    // Registered by explicit name, as its own kind; without a "collider" field the setter isn't
    // called.
    kinds.Register<BossWeapon>("BossWeapon", [](BossWeapon& w, const TemplateFields& f) {
        if (f.Has("collider")) w.SetCollider(f.ComponentRef<Collider2D>("collider"));
    });
}

}  // namespace Tolvar
