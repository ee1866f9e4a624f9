/*
 * Shows a skeleton animation once behind the default sorting order each time the object's Updater
 * reports a begin. Awake does the wiring, and Begin holds the work repeated for each use. The
 * registration function lets a template supply the animation helper.
 */
#include "Game/Battle/World/Units/EffectBloodOnGround.h"

#include "Engine/Skeleton/SkeletonAnimator.h"
#include "Engine/Template.h"
#include "Game/Battle/World/PoolManager.h"
#include "Game/Battle/World/SkeletonAnimHelper.h"
#include "Game/Battle/World/Units/UnitKindRegistry.h"
#include "Game/Battle/World/Units/UnitTemplateFields.h"
#include "Game/Battle/World/Updater.h"

namespace Tolvar {

void EffectBloodOnGround::Awake() {
    Initialize();
    // A helper that is already set wins; the lookup only fills a null.
    if (!_animHelper) _animHelper = GetComponent<SkeletonAnimHelper>();
    RegisterStep();
    if (Updater* updater = GetUpdater()) updater->OnBegin([this] { Begin(); });
}

void EffectBloodOnGround::Begin() {
    if (_animHelper && _animHelper->Animation()) _animHelper->Animation()->SetSortingOrder(-1);
    PlayOnceThenRemove(_animHelper, ANIM_NAME);
}

// ---- template kinds ------------------------------------------------------------------------

void RegisterEffectBloodOnGroundKinds(Engine::ComponentKinds& kinds) {
    RegisterEntityKind<EffectBloodOnGround>(
        kinds, [](EffectBloodOnGround& e, const Engine::TemplateFields& f) { ReadAnimHelper(e, f); });
}

}  // namespace Tolvar
