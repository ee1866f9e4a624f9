#pragma once
// One row of the upgrade screen's skill list: the upgrade's picture, its level as a bar and as
// "{0}/{1}", its gold price, a buy button, a free-upgrade button (a rewarded advertisement) and
// the time until the next free upgrade. The row decides nothing: its buttons report to the
// screen, which buys or upgrades and fills the row again. It only reads the skill service, to
// show whether a free upgrade is available.

#include <functional>
#include <memory>
#include <source_location>
#include <string>
#include <vector>

#include "Engine/Loop.h"
#include "Engine/Object.h"
#include "Engine/UI/HandlerHost.h"
#include "Game/Data/Skill.h"

namespace Engine {
class Button;
class Image;
class Label;
}  // namespace Engine

namespace Ovra {
class IAnalyticsManager;
class ILogManager;
}  // namespace Ovra

namespace Tolvar {

class ICustomAudioManager;
class ISkillManager;

class ItemUpgradeSkill : public Engine::Component, public Engine::HandlerHost {
public:
    static constexpr double FirstRefreshSeconds = 1.0;
    static constexpr double RefreshSeconds = 0.3;

    // The picture of one unit kind's upgrade (template data).
    struct MapSkillRenderer {
        SoldierType soldierType = SoldierType::Miner;
        SkillType skillType = SkillType::BagSize;
        std::string renderer;
    };

    // Set in the template.
    Engine::ComponentHandle<Engine::Label> txtProgress;
    Engine::ComponentHandle<Engine::Image> levelProgress;
    Engine::ComponentHandle<Engine::Label> txtCost;
    Engine::ObjectHandle highlight;
    Engine::ComponentHandle<Engine::Button> btnBuy;
    Engine::ComponentHandle<Engine::Button> btnWatchAd;
    Engine::ComponentHandle<Engine::Image> icon;
    std::vector<MapSkillRenderer> skillSprites;
    Engine::ComponentHandle<Engine::Label> remainingText;
    Engine::ObjectHandle buttonFreeDisableLayer;

    // Set by the screen.
    std::function<void()> BtnUpgradeClicked;
    std::function<void()> BtnWatchAdsClicked;
    std::function<void(const Skill&)> BtnItemClicked;

    ItemUpgradeSkill();

    const std::shared_ptr<ISkillManager>& GetSkillManager() const { return _skillManager; }
    void SetSkillManager(std::shared_ptr<ISkillManager> skillManager) { _skillManager = std::move(skillManager); }
    // The upgrade shown, read live from the skill service (so its level and counters are
    // current); none before the first UpdateUI or when the service has no such upgrade.
    const Skill* GetSkill() const;
    bool HasSkill() const { return _hasSkill; }
    SkillType GetSkillType() const { return _skillType; }
    SoldierType GetSoldierType() const { return _soldierType; }
    int Cost() const { return _cost; }
    // Stores the price and writes it as a plain number.
    void SetCost(int cost);

    void UpdateUI(const Skill& skill, SoldierType soldierType, int cost);
    // The unavailable layer shows exactly when `enable` is false.
    void EnableWatchAds(bool enable);
    void EnableHighlight(bool enable);
    bool IsHighlighted() const;
    // Whether a free upgrade is available now, and the time text when it is not.
    void RefreshFreeUpgrade();
    // "mm:ss", with "hh:" before it when there are hours; whole days are left out, so a full
    // day reads 00:00 and a second less 23:59:59.
    static std::string TimeText(int seconds);

    void OnBtnUpgradeClicked();
    void OnBtnWatchAdsClicked();
    void OnItemClicked();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void Initialize();
    void BeginHandler(const std::string& click, const std::source_location& where);

    std::shared_ptr<ICustomAudioManager> _audioManager;
    std::shared_ptr<Ovra::ILogManager> _logManager;
    std::shared_ptr<Ovra::IAnalyticsManager> _analyticsManager;
    bool _initialized = false;
    SoldierType _soldierType = SoldierType::Miner;
    SkillType _skillType = SkillType::BagSize;
    bool _hasSkill = false;
    int _cost = 0;
    std::shared_ptr<ISkillManager> _skillManager;
    Engine::TimerId _refreshTimer = 0;
};

}  // namespace Tolvar
