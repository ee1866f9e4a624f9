/*
 * Runs the upgrade screen: a carousel of unit kinds, the rows that raise their skills, the skill
 * and skin tabs, and the ways out to a map or battle. Initialize resolves the services once, and
 * entry points call it before using them. LoadSelectedEntry redraws preview and rows from
 * _selectedSoldierIndex and resets the selected skill, so code that wants to keep a selection
 * calls SelectSkill after it. Gold purchases and rewarded advertisements both go through
 * RaiseAndSave, which succeeds only for a level found in the stored data. Callbacks on rows, tabs
 * and bars reach the screen through a handle, as it may be gone when they run.
 */
#include "Game/UI/UpgradeScene.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <stdexcept>

#include "Engine/Host.h"
#include "Engine/Log.h"
#include "Engine/UI/SkeletonView.h"
#include "Game/Data/Constant.h"
#include "Game/Data/SkillHelper.h"
#include "Game/Data/SkillManager.h"
#include "Game/Data/SkinHelper.h"
#include "Game/Data/SkinManager.h"
#include "Game/Services/AdsManager.h"
#include "Game/Services/Audio.h"
#include "Game/Services/LevelManager.h"
#include "Game/Services/PlayEvents.h"
#include "Game/Services/StoreManager.h"
#include "Game/UI/BlockDialog.h"
#include "Game/UI/GameModeScene.h"
#include "Game/UI/GemBar.h"
#include "Game/UI/GoldBar.h"
#include "Game/UI/InfoDialog.h"
#include "Game/UI/ItemUpgradeSkill.h"
#include "Game/UI/NewUserGiftDialog.h"
#include "Game/UI/NotEnoughCoinDialog.h"
#include "Game/UI/SceneSwitch.h"
#include "Game/UI/ShopDialog.h"
#include "Game/UI/SkillSkinTab.h"
#include "Game/UI/Utilities.h"
#include "Game/UI/HandlerSteps.h"
#include "Runtime/Core/DataManager.h"
#include "Runtime/Core/Service.h"
#include "Runtime/Core/Utils.h"
#include "Runtime/Services/AnalyticsManager.h"
#include "Runtime/Services/LogManager.h"
#include "Runtime/Services/SceneLoader.h"

namespace Tolvar {

namespace {

// Works byte by byte on its own copy of the text. The unsigned char parameter matters:
// std::toupper is undefined for negative values, which a plain char can hold for bytes above 127.
std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

// The order must match the template's "tabs" list, because InitTabs pairs the two by index: the
// first tab becomes Skills, the second Skins.
constexpr std::pair<UpgradeTabType, const char*> Tabs[] = {{UpgradeTabType::Skill, "Skills"},
                                                           {UpgradeTabType::Skin, "Skins"}};

}  // namespace

// An entry without a skeletonObj is its own preview, so callers get an object to show, hide or
// dress in either case.
Engine::Object* UpgradeScene::DisplayCharacterInfo::SkeletonObject() const {
    if (Engine::Object* o = skeletonObj.Get()) return o;
    return &GetObject();
}

UpgradeScene::UpgradeScene() {
    BindHandler("OnBtnNextClicked", [this] { OnBtnNextClicked(); });
    BindHandler("OnBtnPrevClicked", [this] { OnBtnPrevClicked(); });
    BindHandler("OnBackButtonPressed", [this] { OnBackButtonPressed(); });
    BindHandler("OnReadyPressed", [this] { OnReadyPressed(); });
    BindHandler("OnPlayButtonPressed", [this] { OnPlayButtonPressed(); });
}

// May be called from several entry points and does its work once. Services come first, then the
// rows get their callbacks and skill service, and only then does LoadSelectedEntry fill them,
// since it reads _skillManager.
void UpgradeScene::Initialize() {
    if (_initialized) return;
    _adsManager = Ovra::ServiceLocator::Resolve<IAdsManager>();
    _analyticsManager = Ovra::ServiceLocator::Resolve<Ovra::IAnalyticsManager>();
    _audioManager = Ovra::ServiceLocator::Resolve<ICustomAudioManager>();
    _logManager = Ovra::ServiceLocator::Resolve<Ovra::ILogManager>();
    _sceneLoader = Ovra::ServiceLocator::Resolve<Ovra::ISceneLoader>();
    _storeManager = Ovra::ServiceLocator::Resolve<IStoreManager>();
    _levelManager = Ovra::ServiceLocator::Resolve<ILevelManager>();
    _skinManager = Ovra::ServiceLocator::Resolve<ISkinManager>();
    _dataManager = Ovra::ServiceLocator::Resolve<Ovra::IDataManager>();
    // The screen's own service over the tree the battle reads.
    _skillManager = std::make_shared<Tolvar::SkillManager>(_dataManager, Faction::Ally);
    // Set before the steps below, so that a step leading back into Initialize returns at once
    // instead of starting over.
    _initialized = true;

    if (Engine::Label* label = txtLevel.Get())
        label->SetText("Level " + std::to_string(_levelManager->CurrentCampaignLevel()));
    InitSkillItems();
    LoadSelectedEntry();
    for (const auto& ref : layers)
        if (UpgradeLayer* layer = ref.Get()) layer->SetCanvas(canvas.Get());
}

// Replaces the skill service with one that uses the given clock. Initialize has to run first
// because the new service is built on _dataManager.
void UpgradeScene::SetUnixClock(std::shared_ptr<IUnixClock> clock) {
    Initialize();
    _skillManager = std::make_shared<Tolvar::SkillManager>(_dataManager, Faction::Ally, std::move(clock));
    // The rows were handed the earlier service, so they need the new one too; otherwise they and
    // the screen would work on separate skill lists.
    for (const auto& ref : itemUpgradeSkills)
        if (ItemUpgradeSkill* row = ref.Get()) row->SetSkillManager(_skillManager);
    // Copied before the reload, which resets _selectedSkill and moves the highlight to the first
    // skill.
    auto selected = _selectedSkill;
    LoadSelectedEntry();
    if (selected) SelectSkill(selected->first, selected->second);
}

// Initialize comes first because the lines after it use the services without a null check.
// InitTabs must precede ApplyTab, which compares the type that InitTabs gives to each tab.
void UpgradeScene::Awake() {
    Initialize();
    _adsManager->SetBannerAdVisible(false);
    _analyticsManager->PushScreen("upgrade_scene");
    _analyticsManager->LogEvent(std::string("conv_upgrade"));
    _audioManager->PlayMusic(Audio::MenuMusic);
    InitTabs();
    ApplyTab();

    auto self = HandleAs<UpgradeScene>();
    if (GoldBar* bar = goldBar.Get())
        bar->PlusPressedCallback = [self] {
            if (UpgradeScene* scene = self.Get()) scene->ShowShop(static_cast<int>(ShopDialog::TabType::Gold));
        };
    if (GemBar* bar = gemBar.Get())
        bar->PlusPressedCallback = [self] {
            if (UpgradeScene* scene = self.Get()) scene->ShowShop(static_cast<int>(ShopDialog::TabType::Gem));
        };
    // The gift is offered after a delay. ShowNewbieDialog tests its conditions when the timer
    // fires, so a change made during the wait counts.
    _newbieTimer = Engine::CurrentLoop().Invoke(
        NewbieDelaySeconds,
        [self] {
            if (UpgradeScene* scene = self.Get()) scene->ShowNewbieDialog();
        },
        Lifetime());
}

// Both guards are for teardown: the host may already be gone when the screen is destroyed, and a
// screen that was never initialized has no analytics service.
void UpgradeScene::OnDestroy() {
    if (Engine::Host::HasCurrent()) Engine::CurrentLoop().Cancel(_newbieTimer);
    if (_analyticsManager) _analyticsManager->PopAllScreens();
}

// Logs a missing canvas and returns null, so callers must check the result before opening a
// dialog.
Engine::Object* UpgradeScene::CanvasObject() const {
    Engine::Object* c = canvas.Get();
    if (!c) Engine::Log::Error("UpgradeScene: no canvas to open a dialog over");
    return c;
}

// ---- tabs ----------------------------------------------------------------------------------------

void UpgradeScene::InitTabs() {
    constexpr std::size_t count = std::size(Tabs);
    // A wrong count is reported but not fatal. With three tabs the third gets no text or callback;
    // with one, only Skills is set up.
    if (tabs.size() != count)
        Engine::Log::Error("UpgradeScene: " + std::to_string(tabs.size()) + " tabs; expected " + std::to_string(count));
    auto self = HandleAs<UpgradeScene>();
    for (std::size_t i = 0; i < tabs.size() && i < count; ++i) {
        SkillSkinTab* tab = tabs[i].Get();
        if (!tab) continue;
        const TabType type = Tabs[i].first;
        tab->SetText(Tabs[i].second);
        tab->SetSelected(i == 0);
        tab->SetTabType(type);
        // The type is captured by value, so the callback does not depend on the loop or on the
        // tab's position.
        tab->SetPressedCallback([self, type] {
            if (UpgradeScene* scene = self.Get()) scene->SetType(type);
        });
    }
}

void UpgradeScene::SetType(TabType type) {
    _type = type;
    ApplyTab();
}

// Makes layers and tabs agree with _type by comparing types, not indexes, so the layers may be
// listed in a different order from the tabs.
void UpgradeScene::ApplyTab() {
    for (const auto& ref : layers)
        if (UpgradeLayer* layer = ref.Get()) layer->SetActive(layer->Type() == _type);
    for (const auto& ref : tabs)
        if (SkillSkinTab* tab = ref.Get()) tab->SetSelected(tab->TabType() == _type);
    // The skin may have changed on the other tab.
    if (_type == TabType::Skill) DressPreviews();
}

// ---- the carousel and the rows -------------------------------------------------------------------

void UpgradeScene::InitSkillItems() {
    // Row callbacks hold handles to both the screen and the row, and do nothing if one of them is
    // gone. The rows exist before a kind is chosen and are filled again for each carousel entry,
    // so the callbacks read the skill at the time of the click.
    auto self = HandleAs<UpgradeScene>();
    for (const auto& ref : itemUpgradeSkills) {
        ItemUpgradeSkill* row = ref.Get();
        if (!row) continue;
        Engine::ComponentHandle<ItemUpgradeSkill> rowRef = ref;
        row->BtnUpgradeClicked = [self, rowRef] {
            UpgradeScene* scene = self.Get();
            ItemUpgradeSkill* item = rowRef.Get();
            if (scene && item) scene->BuySkill(*item);
        };
        row->BtnWatchAdsClicked = [self, rowRef] {
            UpgradeScene* scene = self.Get();
            ItemUpgradeSkill* item = rowRef.Get();
            if (!scene || !item) return;
            scene->_logManager->Log({}, std::source_location::current());
            ClickEvent event;
            event.Button = "upgrade_scene_ads";
            scene->_analyticsManager->LogEvent(std::move(event));
            scene->WatchAdsForSkill(*item);
        };
        row->BtnItemClicked = [self](const Skill& skill) {
            UpgradeScene* scene = self.Get();
            if (!scene) return;
            // The clicked skill brings its own type but not the unit kind, which therefore comes
            // from the carousel.
            if (auto type = scene->SelectedSoldierType()) scene->SelectSkill(*type, skill.Type);
        };
        // Hidden until LoadSelectedEntry has a skill to put in the row.
        row->GetObject().SetActive(false);
        row->SetSkillManager(_skillManager);
    }
}

// Gives no value for an index outside displayInfo or an entry that no longer resolves. The sign is
// tested before the cast, since a negative index would turn into a huge size_t.
std::optional<SoldierType> UpgradeScene::SelectedSoldierType() const {
    if (_selectedSoldierIndex < 0 || static_cast<std::size_t>(_selectedSoldierIndex) >= displayInfo.size())
        return std::nullopt;
    const DisplayCharacterInfo* info = displayInfo[static_cast<std::size_t>(_selectedSoldierIndex)].Get();
    if (!info) return std::nullopt;
    return info->type;
}

// Clears everything first and then shows what the current entry needs. If the index leads to no
// entry, the screen is left with rows and previews hidden, no selected skill and an error in the
// log.
void UpgradeScene::LoadSelectedEntry() {
    for (const auto& ref : itemUpgradeSkills)
        if (ItemUpgradeSkill* row = ref.Get()) {
            row->EnableHighlight(false);
            row->GetObject().SetActive(false);
        }
    for (const auto& ref : displayInfo)
        if (DisplayCharacterInfo* info = ref.Get()) info->SkeletonObject()->SetActive(false);
    _selectedSkill.reset();

    auto type = SelectedSoldierType();
    if (!type) {
        Engine::Log::Error("UpgradeScene: no carousel entry at index " + std::to_string(_selectedSoldierIndex));
        return;
    }
    const SoldierType kind = *type;
    std::vector<Skill>* skills = _skillManager->GetSoldierSkills(kind);
    if (skills) {
        if (skills->size() > itemUpgradeSkills.size())
            Engine::Log::Error("UpgradeScene: " + EnumLabel(kind) + " has " + std::to_string(skills->size()) +
                               " upgrades for " + std::to_string(itemUpgradeSkills.size()) + " rows");
        // Bounded by both lists. With three skills and four rows, rows 0 to 2 are filled and row 3
        // stays hidden; with five skills and four rows, the fifth is not shown and the error above
        // says so.
        for (std::size_t i = 0; i < skills->size() && i < itemUpgradeSkills.size(); ++i) {
            ItemUpgradeSkill* row = itemUpgradeSkills[i].Get();
            if (!row) continue;
            const Skill& skill = (*skills)[i];
            // Configs returns a pair, and its second part is the price shown on the row.
            const int cost = SkillHelper::Configs(kind, skill.Type).second;
            row->GetObject().SetActive(true);
            row->UpdateUI(skill, kind, cost);
        }
    }

    // Looks the entry up by kind, so if two entries share a kind the first one supplies the name
    // and preview.
    auto entry = std::find_if(displayInfo.begin(), displayInfo.end(), [kind](const auto& ref) {
        const DisplayCharacterInfo* info = ref.Get();
        return info && info->type == kind;
    });
    if (entry == displayInfo.end()) return;
    if (Engine::Label* label = txtSoldierType.Get()) label->SetText(entry->Get()->displayName);
    entry->Get()->SkeletonObject()->SetActive(true);
    DressPreviews();
    if (skills && !skills->empty()) SelectSkill(kind, skills->front().Type);
}

// Puts the current army skin on the previews, hidden ones included, so that moving along the
// carousel shows the right skin at once. A kind for which GetSkin returns no name keeps the skin
// its view has.
void UpgradeScene::DressPreviews() {
    if (!_skinManager) return;
    const SoldierSkin skin = _skinManager->CurrentSkin();
    for (const auto& ref : displayInfo) {
        const DisplayCharacterInfo* info = ref.Get();
        // The statue wears no army skin.
        if (!info || !IsTrainable(info->type)) continue;
        auto* view = info->SkeletonObject()->GetComponent<Engine::SkeletonView>();
        if (!view) continue;
        // The try sits inside the loop so that one kind without a skin entry is logged and the
        // remaining previews are still dressed.
        try {
            if (auto name = SkinHelper::GetSkin(info->type, skin, Faction::Ally)) view->SetSkin(*name);
        } catch (const std::out_of_range&) {
            Engine::Log::Error("UpgradeScene: " + EnumLabel(info->type) + " wears no army skin");
        }
    }
}

// Moves the highlight and the texts to one skill. The pair is stored even when the service does
// not know the skill; the texts are then emptied rather than left describing the previous one.
void UpgradeScene::SelectSkill(SoldierType type, SkillType skill) {
    const Skill* selected = _skillManager->GetSkill(type, skill);
    _selectedSkill = std::make_pair(type, skill);
    for (const auto& ref : itemUpgradeSkills) {
        ItemUpgradeSkill* row = ref.Get();
        // Hidden rows can still hold a skill from an earlier kind, so they are skipped;
        // LoadSelectedEntry has already taken their highlight away.
        if (!row || !row->GetObject().IsActiveSelf()) continue;
        row->EnableHighlight(row->HasSkill() && row->GetSoldierType() == type && row->GetSkillType() == skill);
    }
    if (Engine::Label* label = txtDescription.Get()) label->SetText(selected ? selected->DescriptionId : std::string{});
    if (Engine::Label* label = txtSkillName.Get()) label->SetText(selected ? Upper(selected->Name) : std::string{});
}

// Looks the skill up again on each call instead of keeping a pointer, which would go stale when
// SetUnixClock replaces the service.
const Skill* UpgradeScene::SelectedSkill() const {
    if (!_selectedSkill || !_skillManager) return nullptr;
    return _skillManager->GetSkill(_selectedSkill->first, _selectedSkill->second);
}

// Steps forward and wraps round: with five kinds, index 4 becomes (4 + 1) % 5 = 0. The count comes
// from the skill service, not from displayInfo, so the two need to be equally long for each step
// to land on an entry.
void UpgradeScene::OnBtnNextClicked() {
    Initialize();
    const int count = static_cast<int>(_skillManager->AllSkills().size());
    if (count <= 0) return;
    _selectedSoldierIndex = (_selectedSoldierIndex + 1) % count;
    LoadSelectedEntry();
}

void UpgradeScene::OnBtnPrevClicked() {
    Initialize();
    const int count = static_cast<int>(_skillManager->AllSkills().size());
    if (count <= 0) return;
    // Wraps by hand because % keeps the sign in C++: from index 0 with five kinds, (0 - 1) % 5
    // would be -1, while this gives 4.
    _selectedSoldierIndex = _selectedSoldierIndex - 1 < 0 ? count - 1 : _selectedSoldierIndex - 1;
    LoadSelectedEntry();
}

// ---- buying ----------------------------------------------------------------------------------------

bool UpgradeScene::RaiseAndSave(ISkillManager& skills, Ovra::IDataManager& data, SoldierType type, SkillType skill) {
    Skill* current = skills.GetSkill(type, skill);
    if (!current) {
        Engine::Log::Error("UpgradeScene: " + EnumLabel(type) + " has no upgrade " + EnumLabel(skill));
        return false;
    }
    // Kept as a copy, because SetLevelSkill may change the entry that current points to, and the
    // old level is needed for the checks and for going back.
    const int level = current->CurrentLevel;
    if (level >= current->MaxLevel) {
        Engine::Log::Warning("UpgradeScene: " + EnumLabel(type) + " " + EnumLabel(skill) + " is at its top level");
        return false;
    }
    skills.SetLevelSkill(type, skill, level + 1);
    // The service can decline the change; then there is nothing to undo and the caller must not
    // charge for it.
    if (skills.GetLevelSkill(type, skill) != level + 1) return false;
    // The skill service does not say whether its save went through: read it back.
    auto stored = data.Get<Tolvar::SkillManager::Data>(Tolvar::SkillManager::AllyKey, {});
    // Starts as false, so a kind or skill missing from the stored data counts as not saved. Going
    // from level 2 to 3, a stored 3 gives true; a stored 2 gives false and the level in memory
    // returns to 2.
    bool saved = false;
    if (const std::vector<Skill>* list = stored.Soldiers.Find(type))
        for (const Skill& s : *list)
            if (s.Type == skill) {
                saved = s.CurrentLevel == level + 1;
                break;
            }
    if (!saved) {
        // Puts the level in memory back in line with the stored one, so the rows do not show a
        // level that would be lost on the next start.
        current->CurrentLevel = level;
        Engine::Log::Error("UpgradeScene: the raised " + EnumLabel(type) + " " + EnumLabel(skill) +
                           " could not be saved; it stays at level " + std::to_string(level));
    }
    return saved;
}

bool UpgradeScene::RaiseSkill(SoldierType type, SkillType skill) {
    Initialize();
    return RaiseAndSave(*_skillManager, *_dataManager, type, skill);
}

// Checks the balance, raises the level, and takes the gold last. A failure on the way therefore
// leaves the player's gold untouched.
void UpgradeScene::BuySkill(ItemUpgradeSkill& row) {
    Initialize();
    const SoldierType type = row.GetSoldierType();
    const SkillType skill = row.GetSkillType();
    int cost = row.Cost();
    // A negative price is treated as free. Without this, the -cost passed to AddBalance below
    // would be positive and pay the player: a price of -50 would add 50 gold.
    if (cost < 0) {
        Engine::Log::Error("UpgradeScene: a negative price " + std::to_string(cost) + " for " + EnumLabel(skill));
        cost = 0;
    }
    // A balance equal to the price is enough: 100 gold buys an upgrade that costs 100 and leaves
    // 0.
    if (_storeManager->GetBalance("gold") < cost) {
        ShowNotEnoughCoin();
        return;
    }
    // Paid for only once the new level is sure to last.
    if (!RaiseSkill(type, skill)) {
        // Redraws on failure as well, so the row shows the level that really holds. SelectSkill
        // then brings back the player's choice, which the reload moved to the first skill.
        LoadSelectedEntry();
        SelectSkill(type, skill);
        return;
    }
    // The event name is made of the carousel index and the skill's number: index 2 and skill value
    // 1 give conv_upgrade_buy_2_1. Reordering the carousel or the enum changes what the names
    // refer to.
    _analyticsManager->LogEvent("conv_upgrade_buy_" + std::to_string(_selectedSoldierIndex) + "_" +
                                std::to_string(static_cast<int>(skill)));
    _storeManager->AddBalance("gold", -cost);
    LoadSelectedEntry();
    SelectSkill(type, skill);
}

// Type and skill are read from the row now, because the player may move the carousel while the
// advertisement runs and the row would then hold another skill.
void UpgradeScene::WatchAdsForSkill(ItemUpgradeSkill& row) {
    Initialize();
    const SoldierType type = row.GetSoldierType();
    const SkillType skill = row.GetSkillType();
    Ovra::Utils::NoAwait([this, type, skill] { return FreeUpgrade(type, skill); });
}

// Raises a skill in return for a watched advertisement. Whether a free upgrade is available and
// the level can still rise is checked before the advertisement, so the player does not watch one
// for nothing.
Engine::Task<void> UpgradeScene::FreeUpgrade(SoldierType type, SkillType skill) {
    // Only what outlives the screen is used after the wait.
    auto self = HandleAs<UpgradeScene>();
    // The handles and shared pointers copied here live in the coroutine's frame. They stay usable
    // after the wait even if the screen has been destroyed, when its members can no longer be
    // read.
    Engine::ObjectHandle canvasRef = canvas;
    auto skills = _skillManager;
    auto data = _dataManager;
    auto ads = _adsManager;
    auto audio = _audioManager;
    if (!skills->IsAvailable(type, skill)) {
        for (const auto& ref : itemUpgradeSkills)
            if (ItemUpgradeSkill* row = ref.Get(); row && row->GetSoldierType() == type && row->GetSkillType() == skill)
                row->EnableWatchAds(false);
        co_return;
    }
    // An upgrade that cannot go higher is not worth an advertisement.
    if (const Skill* s = skills->GetSkill(type, skill); !s || s->CurrentLevel >= s->MaxLevel) co_return;

    IAdsManager::ShowResult result;
    {
        // The braces end the blocker's scope before the result is handled, so an information box
        // is not opened underneath it. Without a canvas the advertisement still runs, just with no
        // blocker.
        Engine::Object* parent = canvasRef.Get();
        BlockerScope blocker(parent ? BlockDialog::Show(*parent) : nullptr);
        result = co_await ads->ShowRewardedAd();
    }
    // The first part of the result says whether the reward was earned, the second may carry a
    // message. Without the reward, neither the level nor the free count changes.
    if (!result.first) {
        if (Engine::Object* parent = canvasRef.Get())
            if (InfoDialog* box = InfoDialog::Show(*parent)) box->SetContent(result.second.value_or(""));
        co_return;
    }
    // The free count is used only for a level that was raised and saved.
    const bool raised = RaiseAndSave(*skills, *data, type, skill);
    // The raise above does not depend on the screen, so a reward earned while it was closing still
    // counts; only the redraw is skipped.
    if (UpgradeScene* scene = self.Get()) {
        scene->LoadSelectedEntry();
        scene->SelectSkill(type, skill);
    }
    if (!raised) co_return;
    skills->EarnReward(type, skill);
    // The rows were redrawn before EarnReward changed the free count, so their free-upgrade state
    // is refreshed once more. The screen is looked up again instead of reusing the earlier
    // pointer.
    if (UpgradeScene* scene = self.Get())
        for (const auto& ref : scene->itemUpgradeSkills)
            if (ItemUpgradeSkill* row = ref.Get(); row && row->GetObject().IsActiveSelf()) row->RefreshFreeUpgrade();
}

void UpgradeScene::ShowNotEnoughCoin() {
    Engine::Object* c = CanvasObject();
    NotEnoughCoinDialog* dialog = c ? NotEnoughCoinDialog::Show(*c) : nullptr;
    if (!dialog) return;
    auto self = HandleAs<UpgradeScene>();
    // The shop opens after this dialog has been hidden, and only if the player chose it; another
    // result just returns to the screen.
    dialog->DidHideCallback = [self](NotEnoughCoinDialog::Result result) {
        if (result != NotEnoughCoinDialog::Result::Shop) return;
        if (UpgradeScene* scene = self.Get()) scene->ShowShop(static_cast<int>(ShopDialog::TabType::Gold));
    };
}

void UpgradeScene::ShowShop(int tab) {
    Engine::Object* c = CanvasObject();
    ShopDialog* shop = c ? ShopDialog::Show(*c) : nullptr;
    if (shop) shop->ShowTab(static_cast<ShopDialog::TabType>(tab));
}

// ---- the new player's gift -------------------------------------------------------------------------

bool UpgradeScene::CanShowNewbieDialog() const {
    if (!_levelManager) return false;
    if (_levelManager->CurrentCampaignLevel() < NewbieFromCampaignLevel) return false;
    if (_levelManager->IsNewbieRewarded()) return false;
    return _levelManager->CountShowNewbieDialog() < Constant::MAX_TIME_SHOW_NEWBIE_DIALOG;
}

// The order decides what counts as a showing. A scene switch or a missing canvas returns before
// the count goes up, while a dialog that fails to open after that has used one up.
void UpgradeScene::ShowNewbieDialog() {
    if (!CanShowNewbieDialog() || SceneSwitch::IsSwitching()) return;
    Engine::Object* c = CanvasObject();
    if (!c) return;
    _levelManager->SetCountShowNewbieDialog(_levelManager->CountShowNewbieDialog() + 1);
    NewUserGiftDialog* dialog = NewUserGiftDialog::Show(*c);
    if (!dialog) return;
    auto levels = _levelManager;
    // Captures the level service instead of the screen, so the reward is recorded even if the
    // screen is gone when the dialog closes.
    dialog->DidHideCallback = [levels](NewUserGiftDialog::Result result) {
        if (result == NewUserGiftDialog::Result::WatchAdsSuccess) levels->SetNewbieRewarded(true);
    };
}

// ---- the ways out ----------------------------------------------------------------------------------

void UpgradeScene::BeginExit(std::string_view click, const char* conversion, const std::source_location& where) {
    Initialize();
    RunHandlerSteps(*_logManager, *_analyticsManager, *_audioManager, click, conversion, where);
}

void UpgradeScene::OnBackButtonPressed() {
    // A way out already under way is not started twice.
    if (SceneSwitch::IsSwitching()) return;
    BeginExit("back", "conv_upgrade_back", std::source_location::current());
    // Campaign players go back to the map; the other modes were chosen on the mode screen and
    // return there.
    if (_levelManager->Mode() == PlayMode::Campaign)
        Ovra::Utils::NoAwait([] { return SceneSwitch::To("MapScene", MapSwitchSeconds); });
    else
        Ovra::Utils::NoAwait([] { return SceneSwitch::To("GameModeScene", ModeSwitchSeconds); });
}

// Campaign goes on to the map, where a level is picked, while boss and zombie modes start their
// battle from here. The cases return, so the error below is reached only for a mode without a
// case.
void UpgradeScene::OnReadyPressed() {
    if (SceneSwitch::IsSwitching()) return;
    BeginExit("ready", "conv_upgrade_ready", std::source_location::current());
    switch (_levelManager->Mode()) {
        case PlayMode::Campaign:
            Ovra::Utils::NoAwait([] { return SceneSwitch::To("MapScene", MapSwitchSeconds); });
            return;
        case PlayMode::Boss: BeginBossBattle(); return;
        case PlayMode::Zombie: BeginZombieBattle(); return;
    }
    Engine::Log::Error("UpgradeScene: no way on for mode " + std::to_string(static_cast<int>(_levelManager->Mode())));
}

void UpgradeScene::BeginBossBattle() {
    // Built on the press itself, before the check.
    std::vector<int> levels = GameModeScene::BossLevels(Engine::Host::Current().GetResources());
    // Has to come before PickBossLevel, which needs at least one level to choose from.
    if (levels.empty()) {
        Engine::Log::Warning("UpgradeScene: no boss level among levels 1 to 49");
        return;
    }
    const int bossLevel = _levelManager->CurrentBossLevel();
    const int level = GameModeScene::PickBossLevel(levels, bossLevel);
    Engine::ObjectHandle canvasRef = canvas;
    auto ads = _adsManager;
    // Two numbers are at work: level is the map to load, bossLevel the player's progress. The
    // advertisement depends on progress, so at boss level 1 the battle starts without one and from
    // 2 on it is shown first.
    Ovra::Utils::NoAwait([canvasRef, ads, level, bossLevel] {
        return PlayOnline(canvasRef, ads, level, bossLevel >= 2, BossOfflineMessage);
    });
}

// Here the progress number is itself the level to load, so nothing has to be picked. As with
// bosses, the first level is played without an advertisement.
void UpgradeScene::BeginZombieBattle() {
    const int level = _levelManager->CurrentZombieLevel();
    Engine::ObjectHandle canvasRef = canvas;
    auto ads = _adsManager;
    Ovra::Utils::NoAwait([canvasRef, ads, level] {
        return PlayOnline(canvasRef, ads, level, level >= 2, ZombieOfflineMessage);
    });
}

// Checks the connection, shows an advertisement if asked, then loads the level. What it needs
// comes in by value, so the coroutine can go on after the screen has closed. Without a connection
// it shows the given message and no battle starts.
Engine::Task<void> UpgradeScene::PlayOnline(Engine::ObjectHandle canvasRef, std::shared_ptr<IAdsManager> ads, int level,
                                            bool interstitial, const char* offlineMessage) {
    bool online = false;
    {
        Engine::Object* parent = canvasRef.Get();
        BlockerScope blocker(parent ? BlockDialog::Show(*parent) : nullptr);
        online = co_await Utilities::HasInternetConnection();
    }
    if (!online) {
        // The canvas is looked up again after the wait, because the object found before it may be
        // gone by now.
        if (Engine::Object* parent = canvasRef.Get()) Utilities::ShowNetworkError(*parent, offlineMessage);
        co_return;
    }
    if (interstitial) {
        // A second blocker covers the advertisement, since the first one's scope ended with the
        // connection check.
        Engine::Object* parent = canvasRef.Get();
        BlockerScope blocker(parent ? BlockDialog::Show(*parent) : nullptr);
        // Whatever the advertisement does, the battle starts.
        try {
            co_await ads->ShowInterstitialAd();
        } catch (const std::exception& e) {
            Engine::Log::Error(std::string("UpgradeScene: the interstitial before the battle failed: ") + e.what());
        }
    }
    // Checked again because the waits above give the player time to leave another way, and two
    // scene switches must not overlap.
    if (SceneSwitch::IsSwitching()) co_return;
    co_await SceneSwitch::ToLevel(level, LevelSwitchSeconds);
}

}  // namespace Tolvar
