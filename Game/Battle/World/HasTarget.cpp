#include "Game/Battle/World/HasTarget.h"

#include "Game/Battle/World/Updater.h"

namespace Tolvar {

void HasTarget::Awake() {
    if (auto* updater = GetComponent<Updater>()) updater->OnEnd([this] { Target = nullptr; });
}

}  // namespace Tolvar
