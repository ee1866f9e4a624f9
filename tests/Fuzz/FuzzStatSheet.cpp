// The unit stat sheet as the battle loads it: the bytes are Data/UnitStats.json.

#include <cstddef>
#include <cstdint>
#include <string>

#include "Game/Data/ConfigManager.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    TolvarFuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static TolvarFuzz::ScratchAssets assets;
    const std::string path = Tolvar::DefaultConfigManager::DefaultPath;
    assets.Write(path + ".json", data, size);
    auto sheet = Tolvar::DefaultConfigManager::Load(assets.Resources(), path);
    if (sheet) {
        // The lookups through the sheet's speed and reach classes, as every unit makes them.
        volatile float sink = sheet->ArcherMoveSpeed() + sheet->ArcherAttackDistance() + sheet->GiantMoveSpeed() +
                              sheet->WalkerZombieMoveSpeed() + sheet->ArcherTowerMoveSpeed() +
                              sheet->MinerAttackDistance() + sheet->MinerBagSize();
        (void)sink;
    }
    return 0;
}
