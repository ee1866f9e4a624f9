#pragma once
// The player's progress through the three play modes, saved under "level_data": the highest
// unlocked campaign level, the next boss and zombie levels, the mode last chosen and the state
// of the new-player gift.

#include <array>
#include <cstdint>
#include <memory>

#include "Game/Data/BattleEnums.h"
#include "Runtime/Core/DataManager.h"
#include "Runtime/Core/Json.h"
#include "Runtime/Core/Service.h"

namespace Tolvar {

// The play mode chosen on the mode screen (the screen's own Mode is this type).
enum class PlayMode : std::int32_t {
    Campaign = 0,
    Boss = 1,
    Zombie = 2,
};

constexpr auto OvraEnumNames(PlayMode) {
    return std::to_array<EnumNameEntry<PlayMode>>(
        {{PlayMode::Campaign, "Campaign"}, {PlayMode::Boss, "Boss"}, {PlayMode::Zombie, "Zombie"}});
}

class ILevelManager : public Ovra::IService {
public:
    static constexpr const char* ServiceName = "ILevelManager";

    virtual int CurrentCampaignLevel() const = 0;
    // An unchanged value writes nothing.
    virtual void SetCurrentCampaignLevel(int value) = 0;
    virtual bool IsNewbieRewarded() const = 0;
    virtual void SetNewbieRewarded(bool value) = 0;
    virtual int CountShowNewbieDialog() const = 0;
    virtual void SetCountShowNewbieDialog(int value) = 0;
    virtual PlayMode Mode() const = 0;
    virtual void SetMode(PlayMode value) = 0;
    virtual int CurrentBossLevel() const = 0;
    virtual void SetCurrentBossLevel(int value) = 0;
    virtual int CurrentZombieLevel() const = 0;
    virtual void SetCurrentZombieLevel(int value) = 0;
};

class DefaultLevelManager : public ILevelManager {
public:
    static constexpr const char* Key = "level_data";

    // The declaration's defaults are what a stored text lacking a member reads as; a new
    // player starts from NewPlayer().
    struct Data {
        std::int32_t currentLevel = 0;
        bool showTutorial = false;
        bool newbieRewarded = false;
        PlayMode mode = PlayMode::Campaign;
        std::int32_t currentBossLevel = 1;
        std::int32_t currentZombieLevel = 1;
        std::int32_t countShowNewbieDialog = 0;
        OVRA_JSON_FIELDS(Data, currentLevel, showTutorial, newbieRewarded, mode, currentBossLevel, currentZombieLevel,
                         countShowNewbieDialog)

        static Data NewPlayer();
    };

    explicit DefaultLevelManager(std::shared_ptr<Ovra::IDataManager> dataManager);

    int CurrentCampaignLevel() const override { return Get().currentLevel; }
    void SetCurrentCampaignLevel(int value) override;
    bool IsNewbieRewarded() const override { return Get().newbieRewarded; }
    void SetNewbieRewarded(bool value) override;
    int CountShowNewbieDialog() const override { return Get().countShowNewbieDialog; }
    void SetCountShowNewbieDialog(int value) override;
    PlayMode Mode() const override { return Get().mode; }
    void SetMode(PlayMode value) override;
    int CurrentBossLevel() const override { return Get().currentBossLevel; }
    void SetCurrentBossLevel(int value) override;
    int CurrentZombieLevel() const override { return Get().currentZombieLevel; }
    void SetCurrentZombieLevel(int value) override;

    // Only true while the campaign is below level 2.
    bool ShowTutorial() const { return Get().showTutorial; }
    void SetShowTutorial(bool value);

    Engine::Task<bool> Initialize() override;
    void Destroy() override {}

private:
    Engine::Task<bool> RunInitialize();
    // Brings a loaded record's counters and mode back into range, with a warning for each.
    static void InRange(Data& data);
    const Data& Get() const;
    Data& Get();
    void Save();

    std::shared_ptr<Ovra::IDataManager> _dataManager;
    Engine::Task<bool> _initializer;
    std::unique_ptr<Data> _data;
};

}  // namespace Tolvar
