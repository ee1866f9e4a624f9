#include "Game/Battle/World/Units/DamageBooster.h"

#include "Engine/Log.h"
#include "Engine/Object.h"
#include "Game/Battle/World/SkeletonAnimHelper.h"
#include "Game/Battle/World/Updater.h"

namespace Tolvar {

void DamageBooster::Awake() {
    _initialized = true;
    RegisterStep();
    if (Updater* updater = GetUpdater()) updater->OnBegin([this] { InitSkeleton(); });
}

void DamageBooster::SetType(BoosterType type) {
    _type = type;
    UpdateBoosterType();
}

void DamageBooster::UpdateBoosterType() {
    _animHelper = nullptr;
    _animName.clear();
    for (const MapTypeRender& render : _mapTypeRenders) {
        const bool on = render.type == _type;
        if (render.animHelper) render.animHelper->GetObject().SetActive(on);
        if (on) {
            _animHelper = render.animHelper;
            _animName = render.animName;
        }
    }
}

void DamageBooster::InitSkeleton() {
    if (!_animHelper) {
        static bool reported = false;
        if (!reported)
            Engine::Log::Error("DamageBooster: no look for booster type " + EnumLabel(_type) +
                               "; the effect is removed without showing");
        reported = true;
    }
    PlayOnceThenRemove(_animHelper, _animName);
}

}  // namespace Tolvar
