#pragma once
// The upgrade screen: one unit kind at a time in a carousel (its name, a skeletal preview in the
// equipped skin and its upgrades), each upgrade raised a level for gold or, as often as its free
// count allows, for a rewarded advertisement; and a second tab for the army skins. Its two ways
// out follow the saved play mode: the campaign goes back to the map either way; in boss and
// zombie mode back leads to the mode screen and ready into the next boss or zombie battle.
// From campaign level 2 on it may offer the new player's gift, counted with the menu's showings.

#include <memory>
#include <optional>
#include <source_location>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Loop.h"
#include "Engine/Object.h"
#include "Engine/Task.h"
#include "Engine/UI/HandlerHost.h"
#include "Engine/UI/Label.h"
#include "Game/Data/BattleEnums.h"
#include "Game/Data/Skill.h"
#include "Game/UI/UpgradeLayer.h"

namespace Ovra {
class IAnalyticsManager;
class IDataManager;
class ILogManager;
class ISceneLoader;
}  // namespace Ovra

namespace Tolvar {

class IAdsManager;
class ICustomAudioManager;
class ILevelManager;
class ISkillManager;
class ISkinManager;
class IStoreManager;
class IUnixClock;
class ItemUpgradeSkill;
class SkillSkinTab;
class GoldBar;
class GemBar;

class UpgradeScene : public Engine::Component, public Engine::HandlerHost {
public:
    using TabType = UpgradeTabType;
    using UpgradeLayer = Tolvar::UpgradeLayer;

    // One carousel entry (template data): the name shown, the unit kind whose upgrades are
    // listed, and its preview, shown only while the entry is selected.
    class DisplayCharacterInfo : public Engine::Component {
    public:
        std::string displayName;
        SoldierType type = SoldierType::Miner;
        // None: this object.
        Engine::ObjectHandle skeletonObj;
        Engine::Object* SkeletonObject() const;
    };

    static constexpr int FirstSoldierIndex = 1;
    static constexpr float MapSwitchSeconds = 0.25f;
    static constexpr float ModeSwitchSeconds = 0.35f;
    static constexpr float LevelSwitchSeconds = 0.5f;
    static constexpr const char* BossOfflineMessage = "Boss Challenge need an Internet connection to work!";
    static constexpr const char* ZombieOfflineMessage = "Zombie Survival mode need an Internet connection to work!";
    // The new player's gift is offered here from this campaign level on, this long after the
    // screen shows.
    static constexpr int NewbieFromCampaignLevel = 2;
    static constexpr double NewbieDelaySeconds = 2.0;

    // Set in the template.
    std::vector<Engine::ComponentHandle<UpgradeLayer>> layers;
    std::vector<Engine::ComponentHandle<SkillSkinTab>> tabs;
    std::vector<Engine::ComponentHandle<ItemUpgradeSkill>> itemUpgradeSkills;
    Engine::ComponentHandle<Engine::Label> txtSoldierType;
    Engine::ComponentHandle<Engine::Label> txtDescription;
    Engine::ComponentHandle<Engine::Label> txtSkillName;
    Engine::ComponentHandle<Engine::Label> txtLevel;
    std::vector<Engine::ComponentHandle<DisplayCharacterInfo>> displayInfo;
    Engine::ObjectHandle canvas;
    // The balances on show (may be absent); their plus buttons open the shop.
    Engine::ComponentHandle<GoldBar> goldBar;
    Engine::ComponentHandle<GemBar> gemBar;

    UpgradeScene();

    TabType Type() const { return _type; }
    // Stores the tab and shows it.
    void SetType(TabType type);

    void OnBtnNextClicked();
    void OnBtnPrevClicked();
    void OnBackButtonPressed();
    void OnReadyPressed();
    // Bound for the template; does nothing.
    void OnPlayButtonPressed() {}

    int SelectedSoldierIndex() const { return _selectedSoldierIndex; }
    // The unit kind of the selected carousel entry; none when the entry is missing.
    std::optional<SoldierType> SelectedSoldierType() const;
    // The upgrade selected in the list; none when the kind has none.
    const Skill* SelectedSkill() const;
    const std::shared_ptr<ISkillManager>& SkillManager() const { return _skillManager; }
    // The clock the free-upgrade windows run on (none: the system clock). The screen's skill
    // service is made again over the same saved tree, and the rows are given it.
    void SetUnixClock(std::shared_ptr<IUnixClock> clock);

    // The gold purchase of a row: raises the upgrade one level and charges its price only when
    // the raised level was saved.
    void BuySkill(ItemUpgradeSkill& row);
    // The free upgrade of a row, for a rewarded advertisement.
    void WatchAdsForSkill(ItemUpgradeSkill& row);
    // Raises one upgrade a level; true only when the new level is also saved. A level that
    // could not be saved is taken back, so nothing is given that a restart would lose.
    bool RaiseSkill(SoldierType type, SkillType skill);

    bool CanShowNewbieDialog() const;
    void ShowNewbieDialog();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void Initialize();
    void InitSkillItems();
    void InitTabs();
    void ApplyTab();
    void LoadSelectedEntry();
    void SelectSkill(SoldierType type, SkillType skill);
    void DressPreviews();
    void ShowShop(int tab);
    void ShowNotEnoughCoin();
    void BeginExit(std::string_view click, const char* conversion, const std::source_location& where);
    void BeginBossBattle();
    void BeginZombieBattle();
    Engine::Task<void> FreeUpgrade(SoldierType type, SkillType skill);
    static bool RaiseAndSave(ISkillManager& skills, Ovra::IDataManager& data, SoldierType type, SkillType skill);
    static Engine::Task<void> PlayOnline(Engine::ObjectHandle canvas, std::shared_ptr<IAdsManager> ads, int level,
                                         bool interstitial, const char* offlineMessage);
    Engine::Object* CanvasObject() const;

    std::shared_ptr<IAdsManager> _adsManager;
    std::shared_ptr<Ovra::IAnalyticsManager> _analyticsManager;
    std::shared_ptr<ICustomAudioManager> _audioManager;
    bool _initialized = false;
    std::shared_ptr<Ovra::ILogManager> _logManager;
    std::shared_ptr<Ovra::ISceneLoader> _sceneLoader;
    int _selectedSoldierIndex = FirstSoldierIndex;
    std::shared_ptr<IStoreManager> _storeManager;
    std::shared_ptr<ISkillManager> _skillManager;
    std::shared_ptr<ILevelManager> _levelManager;
    std::shared_ptr<ISkinManager> _skinManager;
    std::shared_ptr<Ovra::IDataManager> _dataManager;
    TabType _type = TabType::Skill;
    std::optional<std::pair<SoldierType, SkillType>> _selectedSkill;
    Engine::TimerId _newbieTimer = 0;
};

}  // namespace Tolvar
