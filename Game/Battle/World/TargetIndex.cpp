#include "Game/Battle/World/TargetIndex.h"

#include "Game/Battle/World/EntityManager.h"

namespace Tolvar {

TargetIndex* TargetIndex::Of(IEntityManager& manager, const EntityClass& type) {
    auto* hub = dynamic_cast<DefaultEntityManager*>(&manager);
    return hub ? &hub->TargetIndexOf(type) : nullptr;
}

}  // namespace Tolvar
