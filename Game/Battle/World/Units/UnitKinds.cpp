/*
 * Registers the base army's kinds, giving each one that has template fields a small function that
 * copies them into the new object. The soldiers share ReadSoldier, and the two melee kinds add a
 * weapon through ReadMelee. Most fields are optional and guarded by a presence check, so an absent
 * one leaves the object as it was. The statue's collider list takes the most work: bad entries are
 * reported and dropped one by one, and the rest are set together.
 */
#include "Game/Battle/World/Units/UnitKinds.h"

#include "Engine/Object.h"
#include "Engine/Template.h"
#include "Game/Battle/World/Collider2D.h"
#include "Game/Battle/World/HasFaction.h"
#include "Game/Battle/World/HealthBar.h"
#include "Game/Battle/World/PoolManager.h"
#include "Game/Battle/World/SkeletonAnimHelper.h"
#include "Game/Battle/World/Units/Archer.h"
#include "Game/Battle/World/Units/GoldMine.h"
#include "Game/Battle/World/Units/Miner.h"
#include "Game/Battle/World/Units/Statue.h"
#include "Game/Battle/World/Units/Sword.h"
#include "Game/Battle/World/Units/Swordmen.h"

namespace Tolvar {

using Engine::TemplateFields;

namespace {
// The common part of each soldier reader. Each setter runs only when its field is present, so a
// missing reference doesn't overwrite one the object already holds.
void ReadSoldier(Soldier& s, const TemplateFields& f) {
    if (f.Has("healthBar")) s.SetHealthBar(f.ComponentRef<HealthBar>("healthBar"));
    if (f.Has("animHelper")) s.SetAnimHelper(f.ComponentRef<SkeletonAnimHelper>("animHelper"));
    if (f.Has("centerPos")) s.SetCenterPos(f.Vector("centerPos", {0.0f, 0.5f}));
}

// A template because it needs SetWeapon on the concrete class; it runs the common soldier fields
// first.
template <typename Melee>
void ReadMelee(Melee& s, const TemplateFields& f) {
    ReadSoldier(s, f);
    if (f.Has("weapon")) s.SetWeapon(f.ComponentRef<Sword>("weapon"));
}
}  // namespace

void RegisterUnitKinds(Engine::ComponentKinds& kinds) {
    RegisterEntityKind<Swordmen>(kinds, [](Swordmen& s, const TemplateFields& f) { ReadMelee(s, f); });
    RegisterEntityKind<Hoplite>(kinds, [](Hoplite& s, const TemplateFields& f) { ReadMelee(s, f); });
    RegisterEntityKind<Sword>(kinds);
    RegisterEntityKind<Miner>(kinds, [](Miner& s, const TemplateFields& f) { ReadSoldier(s, f); });
    RegisterEntityKind<GoldMine>(kinds);
    RegisterEntityKind<EffectMinerCollectGold>(kinds, [](EffectMinerCollectGold& e, const TemplateFields& f) {
        if (f.Has("label")) e.SetLabel(f.ComponentRef<DamageLabel>("label"));
    });
    RegisterEntityKind<Archer>(kinds, [](Archer& s, const TemplateFields& f) {
        ReadSoldier(s, f);
        if (f.Has("arrowPos")) s.SetArrowPoint(f.ObjectRef("arrowPos"));
    });
    RegisterEntityKind<Arrow>(kinds);
    RegisterEntityKind<Statue>(kinds, [](Statue& s, const TemplateFields& f) {
        ReadSoldier(s, f);
        const nlohmann::json* list = f.Raw("mapTypeCollider");
        // An absent field leaves the statue's present list alone, whereas an empty list goes on to
        // the setter and replaces it.
        if (!list) return;
        if (!list->is_array()) {
            f.Error("mapTypeCollider", "is not a list");
            return;
        }
        std::vector<Statue::MapTypeCollider> entries;
        for (const auto& item : *list) {
            if (!item.is_object()) {
                f.Error("mapTypeCollider", "holds an entry that is not an object");
                // One bad entry costs only itself: of three entries with an unknown type in the
                // second, the setter receives two.
                continue;
            }
            Statue::MapTypeCollider entry;
            // A missing type reads as empty text and goes through the same lookup as a misspelt
            // one.
            const std::string typeName = item.value("type", std::string{});
            auto type = EnumFromText<SoldierType>(typeName);
            if (!type) {
                f.Error("mapTypeCollider", "unknown type \"" + typeName + "\"");
                continue;
            }
            entry.type = *type;
            const std::string layer = item.value("colliderLayer", std::string{});
            if (!layer.empty()) {
                // The path is resolved from the object that owns the template. A path that leads
                // nowhere is reported, but the entry is kept with a null layer, so its animation
                // names still count.
                entry.colliderLayer = f.Owner().Find(layer);
                if (!entry.colliderLayer) f.Error("mapTypeCollider", "no object at \"" + layer + "\"");
            }
            entry.animIdle = item.value("animIdle", std::string{});
            entry.animDie = item.value("animDie", std::string{});
            entry.animBeginAttack = item.value("animBeginAttack", std::string{});
            entry.animAttack = item.value("animAttack", std::string{});
            entry.animEndAttack = item.value("animEndAttack", std::string{});
            entries.push_back(std::move(entry));
        }
        // Set once after the loop, so the statue gets the complete list rather than a partly read
        // one.
        s.SetMapTypeCollider(std::move(entries));
    });
    // Registered under an explicit name, directly on the kinds and not through RegisterEntityKind.
    kinds.Register<StatueLazeWeapon>("StatueLazeWeapon", [](StatueLazeWeapon& w, const TemplateFields& f) {
        // Configure runs in any case, and a reference the template doesn't name is passed as null.
        w.Configure(f.Has("faction") ? f.ComponentRef<HasFaction>("faction") : nullptr,
                    f.Has("collider") ? f.ComponentRef<Collider2D>("collider") : nullptr);
        // Damage is 20 when the template gives none.
        w.AttackDamage = static_cast<float>(f.Number("attackDamage", 20.0));
    });
}

}  // namespace Tolvar
