// A saved record as the game's services read it at start-up: the preference store holds the
// bytes under every record's key, and each service that keeps a record is made over the data
// manager and initialised, in the order of the start-up. A corrupt record must never stop the
// start-up, so an initialisation that fails or does not finish is a finding.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Engine/Storage.h"
#include "Game/Data/SkillManager.h"
#include "Game/Data/SkinManager.h"
#include "Game/Services/AdsBonusManager.h"
#include "Game/Services/LevelManager.h"
#include "Game/Services/LimitedOfferManager.h"
#include "Game/Services/LuckyWheelManager.h"
#include "Game/Services/ShopBoosterManager.h"
#include "Game/Services/StoreHelper.h"
#include "Game/Services/StoreManager.h"
#include "Game/Services/UnixClock.h"
#include "Runtime/Core/DataManager.h"
#include "FuzzSupport.h"

namespace {

using namespace Tolvar;

void Start(Ovra::IService& service, const char* name) {
    auto started = service.Initialize();
    if (!started.IsDone()) TolvarFuzz::Fail(std::string(name) + ": the initialisation did not finish");
    if (started.IsFaulted()) {
        try {
            (void)started.Result();
        } catch (const std::exception& e) {
            TolvarFuzz::Fail(std::string(name) + ": the initialisation failed: " + e.what());
        }
        TolvarFuzz::Fail(std::string(name) + ": the initialisation failed");
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    TolvarFuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text = TolvarFuzz::Text(data, size);
    auto store = std::make_shared<Engine::MemoryStore>();
    for (const char* key : {DefaultLevelManager::Key, DefaultStoreManager::Key, DefaultShopBoosterManager::Key,
                            DefaultSkinManager::Key, DefaultAdsBonusManager::Key, DefaultLimitedOfferManager::Key,
                            DefaultLuckyWheelManager::Key, SkillManager::AllyKey, SkillManager::FoeKey})
        store->SetString(key, text);

    auto dataManager = std::make_shared<Ovra::DefaultDataManager>(store);
    Start(*dataManager, "the data manager");
    auto clock = std::make_shared<ManualUnixClock>();
    auto storeManager = StoreHelper::CreateStoreManager(dataManager);
    const std::pair<std::shared_ptr<Ovra::IService>, const char*> services[] = {
        {std::make_shared<DefaultLevelManager>(dataManager), "the level progress"},
        {storeManager, "the store"},
        {std::make_shared<DefaultShopBoosterManager>(dataManager), "the shop booster stock"},
        {std::make_shared<DefaultSkinManager>(dataManager), "the skins"},
        {std::make_shared<DefaultAdsBonusManager>(dataManager, clock), "the ads bonus"},
        {std::make_shared<DefaultLimitedOfferManager>(dataManager, clock), "the limited offer"},
        {std::make_shared<DefaultLuckyWheelManager>(dataManager, storeManager, clock), "the lucky wheel"},
    };
    for (const auto& [service, name] : services) Start(*service, name);
    // The skill trees load when their managers are made, as the battle and the upgrade screen make them.
    SkillManager allies(dataManager, Faction::Ally, clock);
    SkillManager foes(dataManager, Faction::Foe, clock);
    return 0;
}
