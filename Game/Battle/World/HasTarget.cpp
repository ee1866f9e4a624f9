#include "Game/Battle/World/HasTarget.h"

#include "Engine/Object.h"
#include "Game/Battle/World/Collider2D.h"
#include "Game/Battle/World/Units/Soldier.h"
#include "Game/Battle/World/Updater.h"

namespace Tolvar {

HasTarget::TargetSlot& HasTarget::TargetSlot::operator=(Soldier* target) {
    _target = target;
    _owner.Narrow();
    return *this;
}

void HasTarget::Awake() {
    if (auto* updater = GetComponent<Updater>()) updater->OnEnd([this] { Target = nullptr; });
    // The weapon's own colliders, as its template made them (stuck arrows joining later are not).
    _colliders = GetObject().GetComponentsInChildren<Collider2D>(true);
    _collected = true;
    Narrow();
}

void HasTarget::Narrow() {
    if (!_collected) return;
    const Entity* target = Target.Get();
    for (Collider2D* collider : _colliders) collider->ReachOnly(target);
}

}  // namespace Tolvar
