/*
 * Finds the mine's HasFaction once, on first need, and passes side reads and writes on to it.
 */
#include "Game/Battle/World/Units/GoldMine.h"

#include "Game/Battle/World/HasFaction.h"

namespace Tolvar {

void GoldMine::Initialize() {
    if (_initialized) return;
    _initialized = true;
    InitializeImpl();
}

void GoldMine::InitializeImpl() { _faction = GetComponent<HasFaction>(); }

Tolvar::Faction GoldMine::Faction() {
    // Makes the side readable even before Awake has run.
    Initialize();
    return _faction ? _faction->Faction() : Tolvar::Faction::Ally;
}

void GoldMine::SetFaction(Tolvar::Faction faction) {
    Initialize();
    if (_faction && _faction->Faction() != faction) _faction->SetFaction(faction);
}

}  // namespace Tolvar
