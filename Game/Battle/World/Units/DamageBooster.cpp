/*
 * Shows one animation chosen by booster type and then removes itself. The template reader stores
 * the looks, SetType picks one and activates its skeleton's object, and InitSkeleton, run from the
 * updater's begin callback, plays it through PlayOnceThenRemove. The type therefore has to be set
 * before that callback runs.
 */
#include "Game/Battle/World/Units/DamageBooster.h"

#include "Engine/Log.h"
#include "Engine/Object.h"
#include "Engine/Template.h"
#include "Game/Battle/World/PoolManager.h"
#include "Game/Battle/World/SkeletonAnimHelper.h"
#include "Game/Battle/World/Units/UnitKindRegistry.h"
#include "Game/Battle/World/Units/UnitTemplateFields.h"
#include "Game/Battle/World/Updater.h"

namespace Tolvar {

void DamageBooster::Awake() {
    _initialized = true;
    RegisterStep();
    // Left to the begin callback because the look is still unset here unless UpdateBoosterType has
    // already run.
    if (Updater* updater = GetUpdater()) updater->OnBegin([this] { InitSkeleton(); });
}

void DamageBooster::SetType(BoosterType type) {
    _type = type;
    UpdateBoosterType();
}

void DamageBooster::UpdateBoosterType() {
    // Cleared first so that a type without an entry ends with no look, and not with that of the
    // previous type.
    _animHelper = nullptr;
    _animName.clear();
    for (const MapTypeRender& render : _mapTypeRenders) {
        const bool on = render.type == _type;
        if (render.animHelper) render.animHelper->GetObject().SetActive(on);
        if (on) {
            // The loop does not stop at a match, as later looks must still be switched off; if two
            // entries share a type, the last one is played.
            _animHelper = render.animHelper;
            _animName = render.animName;
        }
    }
}

void DamageBooster::InitSkeleton() {
    if (!_animHelper) {
        // Static, so the error is logged once per run and not for each effect in a row.
        static bool reported = false;
        if (!reported)
            Engine::Log::Error("DamageBooster: no look for booster type " + EnumLabel(_type) +
                               "; the effect is removed without showing");
        reported = true;
    }
    // Reached without a look as well, since this call is also what removes the effect.
    PlayOnceThenRemove(_animHelper, _animName);
}

// ---- template kinds ------------------------------------------------------------------------

namespace {
void ReadDamageBooster(DamageBooster& effect, const Engine::TemplateFields& f) {
    std::vector<DamageBooster::MapTypeRender> renders;
    for (const nlohmann::json* entry : Entries(f, "mapTypeRenders")) {
        const nlohmann::json& item = *entry;
        const std::string typeName = item.value("type", std::string{});
        auto type = EnumFromText<BoosterType>(typeName);
        if (!type) {
            f.Error("mapTypeRenders", "unknown type \"" + typeName + "\"");
            // An unknown type costs only its own entry; the others are still read.
            continue;
        }
        DamageBooster::MapTypeRender render;
        render.type = *type;
        render.animHelper = HelperIn(item, "animHelper", "mapTypeRenders", f);
        render.animName = item.value("animName", std::string{});
        renders.push_back(std::move(render));
    }
    effect.SetMapTypeRenders(std::move(renders));
}
}  // namespace

void RegisterDamageBoosterKinds(Engine::ComponentKinds& kinds) { RegisterEntityKind<DamageBooster>(kinds, ReadDamageBooster); }

}  // namespace Tolvar
