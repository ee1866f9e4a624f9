/*
 * Keeps one upgrade row in step with a skill and turns its button presses into callbacks. UpdateUI
 * stores the soldier type and skill type as a key, and later reads look the skill up again through
 * the skill manager. A repeating timer refreshes the waiting time between calls to UpdateUI.
 * SetSkillManager has to be called before the row can show availability or pass a skill to
 * BtnItemClicked, since neither happens without the manager.
 */
#include "Game/UI/ItemUpgradeSkill.h"

#include <algorithm>

#include "Engine/Host.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/Label.h"
#include "Game/Data/SkillManager.h"
#include "Game/Services/Audio.h"
#include "Game/Services/PlayEvents.h"
#include "Game/Services/TimeHelper.h"
#include "Runtime/Core/Service.h"
#include "Runtime/Services/AnalyticsManager.h"
#include "Runtime/Services/LogManager.h"

namespace Tolvar {

ItemUpgradeSkill::ItemUpgradeSkill() {
    BindHandler("OnBtnUpgradeClicked", [this] { OnBtnUpgradeClicked(); });
    BindHandler("OnBtnWatchAdsClicked", [this] { OnBtnWatchAdsClicked(); });
    BindHandler("OnItemClicked", [this] { OnItemClicked(); });
}

void ItemUpgradeSkill::Initialize() {
    if (_initialized) return;
    _audioManager = Ovra::ServiceLocator::Resolve<ICustomAudioManager>();
    _logManager = Ovra::ServiceLocator::Resolve<Ovra::ILogManager>();
    _analyticsManager = Ovra::ServiceLocator::Resolve<Ovra::IAnalyticsManager>();
    _initialized = true;
}

void ItemUpgradeSkill::Awake() {
    Initialize();
    if (Engine::Label* label = remainingText.Get()) label->SetText({});
    // The row's first run: one refresh now, then on a timer for as long as the row lives.
    RefreshFreeUpgrade();
    // The timer callback holds a handle, so a tick that comes after the row is gone finds nothing
    // and does no work.
    auto self = HandleAs<ItemUpgradeSkill>();
    // The first tick comes after 1 second and then one every 0.3 seconds, so a countdown in whole
    // seconds does not visibly skip.
    _refreshTimer = Engine::CurrentLoop().InvokeRepeating(
        FirstRefreshSeconds, RefreshSeconds,
        [self] {
            if (ItemUpgradeSkill* row = self.Get()) row->RefreshFreeUpgrade();
        },
        Lifetime());
}

void ItemUpgradeSkill::OnDestroy() {
    // The row can be destroyed while no host is current, and then there is no loop to cancel the
    // timer on.
    if (Engine::Host::HasCurrent()) Engine::CurrentLoop().Cancel(_refreshTimer);
}

const Skill* ItemUpgradeSkill::GetSkill() const {
    // The key fields start as Miner and BagSize, which are real values, so `_hasSkill` is what
    // tells an unfilled row from a filled one.
    if (!_hasSkill || !_skillManager) return nullptr;
    return _skillManager->GetSkill(_soldierType, _skillType);
}

void ItemUpgradeSkill::SetCost(int cost) {
    _cost = cost;
    if (Engine::Label* label = txtCost.Get()) label->SetText(std::to_string(cost));
}

void ItemUpgradeSkill::UpdateUI(const Skill& skill, SoldierType soldierType, int cost) {
    _skillType = skill.Type;
    _soldierType = soldierType;
    _hasSkill = true;
    SetCost(cost);

    // A damaged save may hold no maximum or a level above it: such an upgrade reads as full
    // and cannot be raised.
    const bool raisable = skill.MaxLevel > 0 && skill.CurrentLevel < skill.MaxLevel;
    // The cast comes before the division: level 3 of 10 gives 0.3, where integer division would
    // give 0. A maximum of 0 takes 1.0 without dividing.
    float fill = skill.MaxLevel > 0 ? static_cast<float>(skill.CurrentLevel) / static_cast<float>(skill.MaxLevel) : 1.0f;
    if (Engine::Image* bar = levelProgress.Get()) bar->fillAmount = std::clamp(fill, 0.0f, 1.0f);
    if (Engine::Label* label = txtProgress.Get())
        label->SetText(std::to_string(skill.CurrentLevel) + "/" + std::to_string(skill.MaxLevel));
    // At 10/10 both buttons lock. This is separate from the free upgrade's waiting time, which
    // only switches the covering layer.
    if (Engine::Button* buy = btnBuy.Get()) buy->SetInteractable(raisable);
    if (Engine::Button* watch = btnWatchAd.Get()) watch->SetInteractable(raisable);

    if (Engine::Image* image = icon.Get()) {
        // Both parts of the key must match, because one skill type may be listed for several
        // soldier types. The first matching entry wins.
        auto it = std::find_if(skillSprites.begin(), skillSprites.end(), [&](const MapSkillRenderer& m) {
            return m.skillType == skill.Type && m.soldierType == soldierType;
        });
        image->sprite = it != skillSprites.end() ? it->renderer : std::string{};
        // Without a sprite an image is a plain panel; no picture means nothing drawn.
        image->SetEnabled(!image->sprite.empty());
    }
    // Runs after the key is stored, so the new skill's waiting time shows at once and not at the
    // next tick.
    RefreshFreeUpgrade();
}

void ItemUpgradeSkill::EnableWatchAds(bool enable) {
    if (Engine::Object* layer = buttonFreeDisableLayer.Get()) layer->SetActive(!enable);
}

void ItemUpgradeSkill::EnableHighlight(bool enable) {
    if (Engine::Object* layer = highlight.Get()) layer->SetActive(enable);
}

bool ItemUpgradeSkill::IsHighlighted() const {
    Engine::Object* layer = highlight.Get();
    return layer && layer->IsActiveSelf();
}

void ItemUpgradeSkill::RefreshFreeUpgrade() {
    if (!_skillManager || !_hasSkill) return;
    if (_skillManager->IsAvailable(_soldierType, _skillType)) {
        if (Engine::Label* label = remainingText.Get()) label->SetText({});
        EnableWatchAds(true);
        return;
    }
    if (Engine::Label* label = remainingText.Get())
        label->SetText(TimeText(_skillManager->GetRemainingTime(_soldierType, _skillType)));
    EnableWatchAds(false);
}

// Negative input is raised to 0 before the remainder, which in C++ would keep the minus sign.
// 90000 seconds, a day and an hour, leaves 3600.
std::string ItemUpgradeSkill::TimeText(int seconds) {
    constexpr int Day = 24 * 60 * 60;
    // Never negative: a waiting time that has run out reads as nothing left.
    return TimeHelper::GetTimeString(std::max(0, seconds) % Day);
}

// Initialize runs first because the services are used here without a null check. `where` is taken
// in the calling handler, so the log entry points there and not at this helper.
void ItemUpgradeSkill::BeginHandler(const std::string& click, const std::source_location& where) {
    Initialize();
    _logManager->Log({}, where);
    ClickEvent event;
    event.Button = click;
    _analyticsManager->LogEvent(std::move(event));
    _audioManager->PlaySound(Audio::Button);
}

void ItemUpgradeSkill::OnBtnUpgradeClicked() {
    BeginHandler("upgrade_buy_" + EnumLabel(_skillType), std::source_location::current());
    // The callback runs from a copy, so it may replace BtnUpgradeClicked while it is still
    // running.
    if (auto callback = BtnUpgradeClicked) callback();
    OnItemClicked();
}

void ItemUpgradeSkill::OnBtnWatchAdsClicked() {
    BeginHandler("upgrade_watch_ads_" + EnumLabel(_skillType), std::source_location::current());
    if (auto callback = BtnWatchAdsClicked) callback();
    OnItemClicked();
}

void ItemUpgradeSkill::OnItemClicked() {
    Initialize();
    _audioManager->PlaySound(Audio::Button);
    EnableHighlight(true);
    if (!BtnItemClicked) return;
    // The skill is looked up at this moment, so after a purchase made by the earlier callback the
    // receiver sees the current level.
    if (const Skill* skill = GetSkill()) {
        auto callback = BtnItemClicked;
        callback(*skill);
    }
}

}  // namespace Tolvar
