/*
 * Runs one battle screen, joining the battle view to the HUD, the dialogs, the services and the
 * next scene. Awake binds the observers, LoadLevel prepares the level and pauses it behind an
 * opening card, and the first Update after a successful load finishes the set-up. `_isPlaying`
 * gates touches and the clock, while SetIsPaused acts on the battle view. The end of the battle
 * leads to a dialog, whose result picks the flow that leaves. Callbacks and coroutines hold a Self
 * handle and look the scene up again, because it may be gone by then.
 */
#include "Game/UI/LevelScene.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>

#include "Engine/Desktop.h"
#include "Engine/Host.h"
#include "Engine/Log.h"
#include "Engine/Tween/Rgba.h"
#include "Engine/UI/UiTweens.h"
#include "Game/Battle/Control/BuySoldierManager.h"
#include "Game/Battle/Control/FactionManager.h"
#include "Game/Battle/LevelView.h"
#include "Game/Battle/World/Units/Statue.h"
#include "Game/Data/ConfigManager.h"
#include "Game/Data/Constant.h"
#include "Game/Data/LevelConfig.h"
#include "Game/Data/SkillManager.h"
#include "Game/Services/AdsManager.h"
#include "Game/Services/Audio.h"
#include "Game/Services/PlayEvents.h"
#include "Game/Services/ShopBoosterManager.h"
#include "Game/Services/StoreManager.h"
#include "Game/Services/TimeHelper.h"
#include "Game/UI/BattleCamera.h"
#include "Game/UI/BlockDialog.h"
#include "Game/UI/BonusDialog.h"
#include "Game/UI/BoosterDialog.h"
#include "Game/UI/ButtonBuySoldier.h"
#include "Game/UI/BuyBonusLayer.h"
#include "Game/UI/CallReinforcementDialog.h"
#include "Game/UI/FeedbackDialog.h"
#include "Game/UI/FreeBonusLayer.h"
#include "Game/UI/InfoDialog.h"
#include "Game/UI/LevelBackground.h"
#include "Game/UI/LevelCompleteDialog.h"
#include "Game/UI/LevelFailedDialog.h"
#include "Game/UI/LevelTutorial.h"
#include "Game/UI/PauseDialog.h"
#include "Game/UI/RateDialog.h"
#include "Game/UI/SceneSwitch.h"
#include "Game/UI/TransitionLayer.h"
#include "Game/UI/UnlockCharacterDialog.h"
#include "Game/UI/ViewDrag.h"
#include "Runtime/Bridge/Platform.h"
#include "Runtime/Core/DataManager.h"
#include "Runtime/Core/Service.h"
#include "Runtime/Core/Utils.h"
#include "Runtime/Services/AnalyticsManager.h"
#include "Runtime/Services/LogManager.h"
#include "Runtime/Services/SceneLoader.h"

namespace Tolvar {

namespace {

// The rating flow's settings.
constexpr const char* StorePageUrl = "https://play.google.com/store/apps/details?id=com.tolvar.game";
constexpr const char* FeedbackAddress = "feedback@tolvar.game";
constexpr const char* GameTitle = "Tolvar";
// A rating of 5 opens the store page. Fewer stars lead to the feedback dialog.
constexpr int TopRating = 5;

using Self = Engine::ComponentHandle<LevelScene>;

// Reports a result value outside the dialog's enum. The caller then picks a way on itself, so the
// player is not left on a screen with no dialog.
void UnknownResult(const char* dialog, int value) {
    Engine::Log::Error(std::string("LevelScene: ") + dialog + " closed with an unknown result " + std::to_string(value));
}

std::string NameOf(BoosterType type) { return EnumLabel(type); }

}  // namespace

LevelScene::LevelScene() {
    BindHandler("OnPauseButtonPressed", [this] { OnPauseButtonPressed(); });
    BindHandler("OnAttackClicked", [this] { OnAttackClicked(); });
    BindHandler("OnDefenseClicked", [this] { OnDefenseClicked(); });
    BindHandler("OnRetreatClicked", [this] { OnRetreatClicked(); });
    BindHandler("ScrollToLeftSideButtonPressed", [this] { ScrollToLeftSideButtonPressed(); });
    BindHandler("ScrollToRightSideButtonPressed", [this] { ScrollToRightSideButtonPressed(); });
}

// The names become part of analytics event names such as "conv_play_boss_start_1", so renaming one
// splits its statistics. A value outside the enum is logged and counted as campaign.
std::string LevelScene::ModeName(PlayMode mode) {
    switch (mode) {
        case PlayMode::Campaign: return "campaign";
        case PlayMode::Boss: return "boss";
        case PlayMode::Zombie: return "zombie";
    }
    Engine::Log::Error("LevelScene: unknown play mode " + std::to_string(static_cast<int>(mode)));
    return "campaign";
}

// --- Set-up ----------------------------------------------------------------------------------

void LevelScene::Initialize() {
    // LoadLevel and the button handlers call this too, so they work even if they run before Awake.
    // The flag makes later calls return at once.
    if (_initialized) return;
    _adsManager = Ovra::ServiceLocator::Resolve<IAdsManager>();
    _analyticsManager = Ovra::ServiceLocator::Resolve<Ovra::IAnalyticsManager>();
    _audioManager = Ovra::ServiceLocator::Resolve<ICustomAudioManager>();
    _dataManager = Ovra::ServiceLocator::Resolve<Ovra::IDataManager>();
    _levelManager = Ovra::ServiceLocator::Resolve<ILevelManager>();
    _logManager = Ovra::ServiceLocator::Resolve<Ovra::ILogManager>();
    _sceneLoader = Ovra::ServiceLocator::Resolve<Ovra::ISceneLoader>();
    // The skill manager is built here for the Ally side and not resolved like the others. It takes
    // the data manager, so that one has to be resolved first.
    _skillManager = std::make_shared<SkillManager>(_dataManager, Faction::Ally);
    _storeManager = Ovra::ServiceLocator::Resolve<IStoreManager>();
    _shopBoosterManager = Ovra::ServiceLocator::Resolve<IShopBoosterManager>();
    // No engine physics to switch to manual: the battle view steps its own physics world.
    _initialized = true;
}

void LevelScene::Awake() {
    Initialize();
    _mode = _levelManager->Mode();
    _analyticsManager->PushScreen("level_scene");
    _analyticsManager->LogEvent(std::string("conv_level"));
    // A missing view is reported but does not stop the set-up: the access methods return null, and
    // the HUD shows zero money and soldiers.
    if (!View()) Engine::Log::Error("LevelScene: the template gives no battle view");
    Bind();

    // The layers store these callbacks and may outlive the scene, so the callbacks capture a
    // handle and not `this`.
    Self self = HandleAs<LevelScene>();
    if (FreeBonusLayer* layer = freeBoosterLayer.Get()) {
        layer->SetCanvas(canvas.Get());
        layer->PressCallback = [self](BoosterType type) {
            if (LevelScene* s = self.Get()) s->FreeBoosterPressedCallback(type);
        };
    }
    if (BuyBonusLayer* bag = buyBoosterLayer.Get()) {
        bag->PressCallback = [self](BoosterType type, int cost) {
            if (LevelScene* s = self.Get()) s->BoosterPressedCallback(type, cost);
        };
        bag->PressFreeGemCallback = [self] {
            if (LevelScene* s = self.Get()) s->FreeGemButtonPressed();
        };
        bag->PressShopCallback = [self] {
            if (LevelScene* s = self.Get()) s->ShopButtonPressed();
        };
    }
    InitBuySoldier();
    // The observers report changes only, so the HUD is filled once by hand. Otherwise it would
    // keep the template's text until the first change.
    UpdateMoney();
    UpdateCountSolider();
    UpdateGameMode();
    if (Engine::Object* layer = countdownLayer.Get()) layer->SetActive(false);
}

void LevelScene::Bind() {
    // Clearing first makes Bind repeatable. With the old observers left in place, each bought unit
    // would be counted twice.
    _handle.Clear();
    Self self = HandleAs<LevelScene>();
    LevelView* view = View();
    if (view) {
        _handle.Bind(view->ObserverManager())
            .AddObserver(LevelObserver{
                .LevelCompleted =
                    [self](bool isWin) {
                        if (LevelScene* s = self.Get()) s->OnLevelCompleted(isWin);
                    },
                .MoneyChanged =
                    [self] {
                        if (LevelScene* s = self.Get()) s->UpdateMoney();
                    },
                .CountSoliderChanged =
                    [self] {
                        if (LevelScene* s = self.Get()) s->UpdateCountSolider();
                    },
                .GameModeChanged =
                    [self] {
                        if (LevelScene* s = self.Get()) s->UpdateGameMode();
                    },
            });
    }
    if (IBuySoldierManager* buyer = LeftBuyer()) {
        _handle.Bind(*buyer).AddObserver(BuySoldierObserver{
            .OnBuySuccess =
                [self](SoldierType type) {
                    // Counts completed purchases for the event sent at the end of the battle. A
                    // type seen for the first time starts at 0.
                    if (LevelScene* s = self.Get()) ++s->_boughtUnits[type];
                },
            .OnProcessingCountChanged =
                [self](SoldierType type, int) {
                    if (LevelScene* s = self.Get()) s->UpdateBuyCountChanged(type);
                },
            .OnTimeScaleChanged =
                [self](float scale) {
                    if (LevelScene* s = self.Get()) s->UpdateBuyTimeScale(scale);
                },
        });
    }
    if (IFactionManager* left = Left()) {
        _handle.Bind(*left).AddObserver(FactionObserver{.StatueHealthChanged = [self](float health) {
            if (LevelScene* s = self.Get()) s->OnLeftStatueHealth(health);
        }});
        if (IBoosterManager* boosters = left->BoosterManager()) {
            _handle.Bind(*boosters).AddObserver(BoosterObserver{
                .OnBoosterBegin =
                    [self](IBoosterInfo& info) {
                        // Only TrainingHasty changes the look of the buy buttons, so the other
                        // boosters are ignored here and in OnBoosterEnd.
                        if (LevelScene* s = self.Get(); s && info.Type() == BoosterType::TrainingHasty)
                            s->UpdateBoosterTrainingHasty(true);
                    },
                .OnBoosterEnd =
                    [self](IBoosterInfo& info) {
                        if (LevelScene* s = self.Get(); s && info.Type() == BoosterType::TrainingHasty)
                            s->UpdateBoosterTrainingHasty(false);
                    },
            });
        }
    }
    if (IFactionManager* right = Right()) {
        _handle.Bind(*right).AddObserver(FactionObserver{.StatueHealthChanged = [self](float health) {
            if (LevelScene* s = self.Get()) s->OnRightStatueHealth(health);
        }});
    }
    // The stock outlives the screen: this binding must go with it (the handle is cleared when
    // the screen is destroyed).
    _handle.Bind(*_shopBoosterManager)
        .AddObserver(ShopBoosterObserver{.OnNumBoosterChanged = [self](BoosterType type) {
            // The amount is read from the stock when the notice arrives, so the bag shows the
            // current count whatever caused the change.
            LevelScene* s = self.Get();
            if (!s) return;
            if (BuyBonusLayer* bag = s->buyBoosterLayer.Get())
                bag->UpdateAmount(type, s->_shopBoosterManager->CountBooster(type));
        }});
    if (ViewDrag* drag = viewDrag.Get()) {
        _handle.Bind(drag->ObserverManager())
            .AddObserver(ViewDragObserver{
                .EnteredLeftBounder =
                    [self] {
                        // At the left edge only the right arrow makes sense, at the right edge
                        // only the left one, and in between both.
                        if (LevelScene* s = self.Get()) s->SetScrollButtons(false, true);
                    },
                .EnteredRightBounder =
                    [self] {
                        if (LevelScene* s = self.Get()) s->SetScrollButtons(true, false);
                    },
                .EnterMiddleBounder =
                    [self] {
                        if (LevelScene* s = self.Get()) s->SetScrollButtons(true, true);
                    },
            });
    }
}

void LevelScene::OnDestroy() {
    // The null check covers a scene destroyed before Initialize ran. The call removes the screen
    // that Awake pushed.
    if (_analyticsManager) _analyticsManager->PopAllScreens();
    _handle.Clear();
}

// Entry 0 is the left arrow and entry 1 the right one. The size checks allow a template that lists
// fewer than two.
void LevelScene::SetScrollButtons(bool left, bool right) {
    if (buttonScrollLeftRight.size() > 0)
        if (Engine::Object* b = buttonScrollLeftRight[0].Get()) b->SetActive(left);
    if (buttonScrollLeftRight.size() > 1)
        if (Engine::Object* b = buttonScrollLeftRight[1].Get()) b->SetActive(right);
}

void LevelScene::InitBuySoldier() {
    _mapButtons.clear();
    // If two buttons have the same type, the later one takes the place in the map. Both still
    // receive their callbacks below.
    for (const auto& handle : btnBuySoldiers)
        if (ButtonBuySoldier* button = handle.Get()) _mapButtons[button->Type()] = handle;
    Self self = HandleAs<LevelScene>();
    for (const auto& handle : btnBuySoldiers) {
        ButtonBuySoldier* button = handle.Get();
        if (!button) continue;
        button->BuyPressed = [self](SoldierType type) {
            if (LevelScene* s = self.Get()) s->Buy(type);
        };
        button->CancelBuyPressed = [self](SoldierType type) {
            if (LevelScene* s = self.Get()) s->CancelBuy(type);
        };
        // Each button starts locked. FirstFrame unlocks those whose characters the level allows.
        button->SetInteractable(false);
    }
    UpdateCosts();
}

// Runs at Awake and again after a level is loaded. A type without stats keeps the price it already
// shows.
void LevelScene::UpdateCosts() {
    for (const auto& handle : btnBuySoldiers)
        if (ButtonBuySoldier* button = handle.Get())
            if (IBuySoldierStats* stats = LeftStats(button->Type())) button->SetCost(stats->Cost());
}

// --- Loading a level ---------------------------------------------------------------------------

void LevelScene::LoadLevel(int level) {
    Initialize();
    // Levels count from 1, so 0 or -2 is played as level 1, and that number also goes into the
    // events below.
    if (level < 1) {
        Engine::Log::Error("LevelScene: level " + std::to_string(level) + " does not exist; level 1 is played");
        level = 1;
    }
    _level = level;
    _logManager->Log({});
    _mode = _levelManager->Mode();
    const std::string mode = ModeName(_mode);

    PlayStartEvent start;
    start.Mode = mode;
    start.Level = level;
    // Reporting must not stop the battle: if the skills cannot be read, the error is logged and
    // the event goes out without them.
    try {
        start.SetUpgradedSkills(_skillManager->AllSkills());
    } catch (const std::exception& error) {
        Engine::Log::Error(std::string("LevelScene: the upgraded skills cannot be reported: ") + error.what());
    }
    _analyticsManager->LogEvent(std::move(start));
    // Early levels get an event name of their own in addition to the general start event, which is
    // sent for each load.
    if (level <= MaxTrackingLevel)
        _analyticsManager->LogEvent("conv_play_" + mode + "_start_" + std::to_string(level));

    // The tallies belong to one battle. They are emptied before the view loads, so nothing from an
    // earlier load enters this level's end event.
    _usedBoosters.clear();
    _boughtUnits.clear();
    if (LevelView* view = View()) view->LoadLevel(level);
    // A null config marks a failed load. `_loaded` then stays false and Update does not call
    // FirstFrame, so no music starts and no buy button unlocks.
    _loaded = LevelConfig() != nullptr;
    // The prices depend on the level's stat sheet and skills, known only now.
    UpdateCosts();
    if (!_loaded) Engine::Log::Error("LevelScene: level " + std::to_string(level) + " could not be loaded");
    LoadBackground();
    ShowMissionDialog();
}

void LevelScene::LoadBackground() {
    LevelBackground* backdrop = background.Get();
    ILevelConfig* config = LevelConfig();
    if (!backdrop || !config) return;
    backdrop->SetBg1(config->Bg1());
    backdrop->SetBg2(config->Bg2());
    backdrop->SetBg3(config->Bg3());
    backdrop->SetBg4(config->Bg4());
    backdrop->SetSun(config->Sun());
    backdrop->SetHasSnow(config->HasSnow());
    backdrop->SetHasDesert(config->HasDesert());
    backdrop->SetHasSun(config->HasSun());
    // The sun rises for the delay plus the attack time: 10 and 110 seconds give a rise of 120.
    // FirstFrame uses the same sum for the countdown.
    if (config->HasSun())
        backdrop->AnimSunRise(config->DelayAttackDefenseMode() + config->TimeAttackDefenseMode(), config->SunRiseFrom(),
                              config->SunRiseTo());
}

void LevelScene::ShowMissionDialog() {
    // Both switches go off before the card opens, so neither the clock nor the battle runs behind
    // it. `play` has to turn both on again.
    _isPlaying = false;
    SetIsPaused(true);
    Self self = HandleAs<LevelScene>();
    auto play = [self] {
        LevelScene* s = self.Get();
        if (!s) return;
        // Levels 1 and 2 go through the tutorial, except in Zombie mode. ShowTutorialDialog sets
        // the two switches itself, so they are set here only in the other branch.
        if ((s->_level == 1 || s->_level == 2) && s->_mode != PlayMode::Zombie) {
            s->ShowTutorialDialog();
        } else {
            s->_isPlaying = true;
            s->SetIsPaused(false);
        }
    };
    Engine::Object* c = CanvasObject();
    UnlockCharacterDialog* dialog = c ? UnlockCharacterDialog::Show(*c) : nullptr;
    if (!dialog) {
        // Without the card the battle still has to start.
        play();
        return;
    }
    // The card shows a newly unlocked character if the level has one, and the game mode otherwise.
    // Without a config it keeps the template's content, and closing it still calls `play`.
    if (ILevelConfig* config = LevelConfig()) {
        if (config->HasUnlockCharacter()) dialog->SetType(config->UnlockCharacter());
        else dialog->SetGameMode(config->Mode());
        dialog->UpdateContent(_level, config->HasBoss(), config->ZombieMode());
    }
    dialog->DidHideCallback = play;
}

void LevelScene::ShowTutorialDialog() {
    // The battle is released before the overlay is looked for, so a missing overlay or driver
    // costs the player the tutorial and not the battle.
    _isPlaying = true;
    SetIsPaused(false);
    // The list starts at 0, so level 1 uses entry 0 and level 2 entry 1.
    const auto index = static_cast<size_t>(_level - 1);
    Engine::Object* overlay = index < tutorial.size() ? tutorial[index].Get() : nullptr;
    if (!overlay) {
        Engine::Log::Error("LevelScene: no tutorial for level " + std::to_string(_level) + "; the battle runs without");
        return;
    }
    overlay->SetActive(true);
    ILevelTutorial* driver = nullptr;
    // Takes the first component that implements ILevelTutorial, so the scene need not know the
    // concrete class. The extra parentheses mark the assignment inside the condition as intended.
    for (const auto& c : overlay->Components())
        if ((driver = dynamic_cast<ILevelTutorial*>(c.get()))) break;
    if (!driver) {
        Engine::Log::Error("LevelScene: the tutorial of level " + std::to_string(_level) + " has no driver");
        return;
    }
    Self self = HandleAs<LevelScene>();
    Engine::ObjectHandle overlayRef = overlay->Handle();
    // Finishing the tutorial removes its overlay and clears any pause the driver may have left on
    // the battle.
    driver->SetOnComplete([self, overlayRef] {
        if (Engine::Object* o = overlayRef.Get()) o->Destroy();
        if (LevelScene* s = self.Get()) s->SetIsPaused(false);
    });
}

void LevelScene::FirstFrame() {
    // Set before anything else, so this set-up runs once even when it returns early.
    _started = true;
    ILevelConfig* config = LevelConfig();
    if (!config) return;
    _audioManager->PlayMusic(config->Mode() == ILevelConfig::GameMode::Defense ? Audio::GameMusicDefense
                                                                               : Audio::GameMusic);
    // The map width comes from the loaded level's sheet, so the drag can learn it only now and not
    // in Awake.
    if (ViewDrag* drag = viewDrag.Get())
        if (LevelView* view = View())
            if (const IConfigManager* sheet = view->EntityManager().ConfigManager()) drag->SetMapWidth(sheet->LevelWidth());
    // InitBuySoldier locked the buttons, and only the characters named by the level are opened
    // here. A character without a button is logged and the rest still unlock.
    for (SoldierType type : config->UnlockedCharacters()) {
        if (ButtonBuySoldier* button = GetButtonBuy(type)) button->SetInteractable(true);
        else Engine::Log::Error("LevelScene: no buy button for unlocked kind " + EnumLabel(type));
    }
    ShowFreeBonus();
    const int campaignLevel = _levelManager->CurrentCampaignLevel();
    // The level manager's campaign level decides here, not `_level`, so the two can differ when
    // another level is being played.
    if (BuyBonusLayer* bag = buyBoosterLayer.Get()) bag->GetObject().SetActive(campaignLevel != 1);
    // At campaign level 2 a player with no MineHarder receives one. The stock check keeps a replay
    // from adding another while one is still held.
    if (campaignLevel == 2 && _shopBoosterManager->CountBooster(BoosterType::MineHarder) <= 0)
        _shopBoosterManager->BuyBooster(BoosterType::MineHarder, 1);
    ShowBannerAds(true);
    _showTimer = _mode == PlayMode::Zombie;
    // The length is stored in every mode, but UpdateTimer uses it only when `_showTimer` is set,
    // which is in Zombie mode.
    _durZombieMode = config->DelayAttackDefenseMode() + config->TimeAttackDefenseMode();
    if (Engine::Object* layer = countdownLayer.Get()) layer->SetActive(_showTimer);
    // Writes the starting time now, because Update returns early while the opening card is up and
    // would leave the template's text showing.
    UpdateTimer();
}

void LevelScene::ShowFreeBonus() {
    ILevelConfig* config = LevelConfig();
    if (FreeBonusLayer* layer = freeBoosterLayer.Get())
        layer->Show(config && config->Mode() == ILevelConfig::GameMode::Defense);
}

void LevelScene::Update(double deltaTime) {
    // Comes before the `_isPlaying` check, so the HUD, music and banner are set up while the
    // opening card still holds the battle.
    if (_loaded && !_started) FirstFrame();
    if (!_isPlaying) return;
    // The clock stops once the result is sent, so time spent in the result dialogs does not count
    // as play time.
    if (!_resultShown) _elapsed += static_cast<float>(deltaTime);
    for (const auto& handle : btnBuySoldiers) {
        ButtonBuySoldier* button = handle.Get();
        if (!button) continue;
        if (IBuySoldierStats* stats = LeftStats(button->Type()))
            button->UpdateProcess(stats->ElapsedBuyTime(), stats->BuyTime().Value());
    }
    UpdateTimer();
}

void LevelScene::UpdateTimer() {
    if (!_showTimer) return;
    // With 120 seconds in all and 47.6 gone, 72.4 remain and the label shows 72 seconds. Past the
    // end the value stays at 0.
    const float left = std::max(0.0f, _durZombieMode - _elapsed);
    if (Engine::Label* label = countdownText.Get()) label->SetText(TimeHelper::GetTimeString(static_cast<int>(left)));
}

// --- The HUD -----------------------------------------------------------------------------------

void LevelScene::UpdateMoney() {
    if (Engine::Label* label = moneyText.Get()) label->SetText(std::to_string(Money()));
}

void LevelScene::UpdateCountSolider() {
    if (Engine::Label* label = countSolderText.Get())
        label->SetText(std::to_string(CountSoldier()) + "/" + std::to_string(PopulationLimit));
}

void LevelScene::UpdateGameMode() {
    // All buttons open first and the current mode's button is locked below, so the button of the
    // mode just left becomes usable again.
    for (const auto& handle : btnSelectGameMode)
        if (Engine::Button* button = handle.Get()) button->SetInteractable(true);
    IFactionManager* left = Left();
    if (!left) return;
    // The numbers are positions in the template's button and light lists: 0 retreat, 1 defence, 2
    // attack. BOSS keeps -1, which locks no button and lights no lamp.
    int current = -1;
    switch (left->Mode()) {
        case AttackMode::RETREAT: current = 0; break;
        case AttackMode::DEFENSE: current = 1; break;
        case AttackMode::ATTACK: current = 2; break;
        case AttackMode::BOSS: break;
    }
    if (current >= 0 && static_cast<size_t>(current) < btnSelectGameMode.size())
        if (Engine::Button* button = btnSelectGameMode[static_cast<size_t>(current)].Get()) button->SetInteractable(false);
    for (size_t i = 0; i < modeLights.size(); ++i)
        if (Engine::Object* light = modeLights[i].Get()) light->SetActive(static_cast<int>(i) == current);
}

void LevelScene::UpdateBuyTimeScale(float timeScale) {
    for (const auto& handle : btnBuySoldiers)
        if (ButtonBuySoldier* button = handle.Get()) button->SetTimeScale(timeScale);
}

void LevelScene::UpdateBoosterTrainingHasty(bool enable) {
    for (const auto& handle : btnBuySoldiers)
        if (ButtonBuySoldier* button = handle.Get()) button->EnableBooster(enable);
}

void LevelScene::UpdateBuyCountChanged(SoldierType type) {
    ButtonBuySoldier* button = GetButtonBuy(type);
    // The count is read from the stats, so the number passed by the observer is not needed. A type
    // without a button or stats is skipped.
    IBuySoldierStats* stats = LeftStats(type);
    if (button && stats) button->SetNumBuying(stats->ProcessingCount());
}

void LevelScene::OnLeftStatueHealth(float health) {
    IFactionManager* left = Left();
    Statue* statue = left ? left->Statue() : nullptr;
    const float maximum = statue ? Soldier::ValueOf(statue->MaxHealth()) : 0.0f;
    // The negated test rejects zero and also NaN, so the division is reached only with a real
    // maximum. A missing statue counts as zero. Health of 300 out of 1000 gives 0.3 to compare
    // with the limit.
    if (!(maximum > 0.0f) || health / maximum > ReinforcementHealthRatio) return;
    if (FreeBonusLayer* layer = freeBoosterLayer.Get()) layer->ShowReinforcement();
}

void LevelScene::OnRightStatueHealth(float health) {
    IFactionManager* right = Right();
    Statue* statue = right ? right->Statue() : nullptr;
    const float maximum = statue ? Soldier::ValueOf(statue->MaxHealth()) : 0.0f;
    if (!(maximum > 0.0f) || health / maximum > ReinforcementHealthRatio) return;
    // Health keeps changing below the limit, so this line can be reached many times. The dialog
    // opens only when the call reports that reinforcements came.
    if (!right->CallReinforcements()) return;
    if (Engine::Object* c = CanvasObject()) CallReinforcementDialog::Show(*c);
}

// --- Touches and the view ------------------------------------------------------------------

void LevelScene::OnTouchBegan(Engine::Vec2 screen) {
    // Cleared before the checks, so a touch that is refused cannot continue an earlier drag.
    _touching = false;
    if (!_isPlaying) return;
    BattleCamera* cam = camera.Get();
    ViewDrag* drag = viewDrag.Get();
    if (!cam || !drag) return;
    // The view is kept as it was when the touch began, and later moves are converted with it. With
    // the live view, the scrolling caused by the drag would shift the point under the finger and
    // feed back into the drag.
    _touchCamera = cam->View();
    _touching = true;
    const Engine::Vec2 world = _touchCamera.ScreenToWorld(screen);
    drag->OnTouchBegan(world.x, world.y);
}

void LevelScene::OnTouchMoved(Engine::Vec2 screen) {
    // A drag that began while the battle stood still has no start to measure from.
    if (!_isPlaying || !_touching) return;
    ViewDrag* drag = viewDrag.Get();
    if (!drag) return;
    const Engine::Vec2 world = _touchCamera.ScreenToWorld(screen);
    drag->OnTouchMoved(world.x, world.y);
}

void LevelScene::OnTouchEnded(Engine::Vec2) {
    // The drag keeps no state past the touch: the camera glides on by itself.
    _touching = false;
}

void LevelScene::ScrollToLeftSideButtonPressed() {
    Initialize();
    _audioManager->PlaySound(Audio::Button);
    if (ViewDrag* drag = viewDrag.Get()) drag->ScrollToLeft();
}

void LevelScene::ScrollToRightSideButtonPressed() {
    Initialize();
    _audioManager->PlaySound(Audio::Button);
    if (ViewDrag* drag = viewDrag.Get()) drag->ScrollToRight();
}

void LevelScene::ShowBannerAds(bool visible) {
    Initialize();
    // Banners start at level 3. Requests to hide are skipped below that too, since this method has
    // shown none there.
    if (_level < 3) return;
    _adsManager->SetBannerPosition(IAdsManager::Position::CenterTop);
    _adsManager->SetBannerAdVisible(visible);
}

// --- Commands ------------------------------------------------------------------------------

void LevelScene::Buy(SoldierType type) {
    IBuySoldierManager* buyer = LeftBuyer();
    if (!buyer) return;
    // The two refusals flash the number that stands in the way. Success needs nothing here,
    // because the HUD follows through the observers set in Bind.
    switch (buyer->Buy(type)) {
        case IBuySoldierManager::BuyResult::NotEnoughSpace: UpdateNotEnoughSpaceToBuy(); break;
        case IBuySoldierManager::BuyResult::NotEnoughCoin: UpdateNotEnoughCoinToBuy(); break;
        case IBuySoldierManager::BuyResult::Success:
        case IBuySoldierManager::BuyResult::NoBuyer: break;
    }
}

void LevelScene::CancelBuy(SoldierType type) {
    if (IBuySoldierManager* buyer = LeftBuyer()) buyer->CancelBuy(type);
}

void LevelScene::UpdateNotEnoughCoinToBuy() { Flash(moneyText.Get()); }

void LevelScene::UpdateNotEnoughSpaceToBuy() { Flash(countSolderText.Get()); }

void LevelScene::Flash(Engine::Label* label) {
    if (!label) return;
    // The tween outlasts this call, so it reaches the label through a handle. Once the label is
    // gone, reading gives a default colour and writing does nothing.
    auto h = label->HandleAs<Engine::Label>();
    auto colorTo = [h](Engine::Rgba to) {
        auto get = [h] {
            Engine::Label* l = h.Get();
            if (!l) return Engine::Rgba{};
            // Colour bytes are turned into the 0 to 1 range for the tween, so 255 becomes 1.
            return Engine::Rgba{l->color.r / 255.0f, l->color.g / 255.0f, l->color.b / 255.0f, l->color.a / 255.0f};
        };
        auto set = [h](Engine::Rgba c) {
            Engine::Label* l = h.Get();
            if (!l) return;
            // Turns a fraction back into a byte: 0.5 gives 127.5, rounded to 128. The clamp comes
            // first because 1.2 would give 306, which does not fit in a byte.
            auto byte = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
            l->color = Engine::Color{byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
        };
        return Engine::Ui::Tweens().RgbaTo(get, set, to, FlashStepSeconds);
    };
    const Engine::Rgba red{1, 0, 0, 1}, white{1, 1, 1, 1};
    // Two flashes of red and white in four equal steps. The last step is white, so a flash that
    // runs to its end leaves the label white.
    Engine::Ui::Sequence(label->GetObject())
        .Append(colorTo(red))
        .Append(colorTo(white))
        .Append(colorTo(red))
        .Append(colorTo(white))
        .SetEase(Engine::Ease::OutSine);
}

void LevelScene::OnAttackClicked() {
    Initialize();
    _audioManager->PlaySound(Audio::ButtonAttack);
    // The buttons and lights are not changed here. UpdateGameMode does that when the view reports
    // GameModeChanged.
    if (IFactionManager* left = Left()) left->SetMode(AttackMode::ATTACK);
}

void LevelScene::OnDefenseClicked() {
    Initialize();
    _audioManager->PlaySound(Audio::Button);
    if (IFactionManager* left = Left()) left->SetMode(AttackMode::DEFENSE);
}

void LevelScene::OnRetreatClicked() {
    Initialize();
    _audioManager->PlaySound(Audio::Button);
    if (IFactionManager* left = Left()) left->SetMode(AttackMode::RETREAT);
}

bool LevelScene::ApplyBooster(BoosterType type) {
    Initialize();
    if (_shopBoosterManager->CountBooster(type) <= 0) return false;
    IFactionManager* left = Left();
    IBoosterManager* boosters = left ? left->BoosterManager() : nullptr;
    if (!boosters) return false;
    bool used = false;
    // The booster is tried in the battle before one is taken from the stock, so an exception costs
    // the player nothing.
    try {
        used = boosters->Use(type, 1);
    } catch (const std::exception& error) {
        Engine::Log::Error("LevelScene: booster " + EnumLabel(type) + " cannot be used: " + error.what());
        return false;
    }
    // A booster that could change nothing stays in the stock.
    if (!used) return false;
    _shopBoosterManager->UseBooster(type, 1);
    // Counts only boosters that took effect, for the event sent at the end of the battle.
    ++_usedBoosters[type];
    return true;
}

void LevelScene::BoosterPressedCallback(BoosterType type, int) {
    Initialize();
    _logManager->Log({});
    SendClick("booster_game_scene_" + NameOf(type));
    // With stock in hand the battle runs on: the booster either works or the bag shows that it has
    // no effect. Only an empty stock pauses the battle and opens the dialog.
    if (_shopBoosterManager->CountBooster(type) >= 1) {
        BuyBonusLayer* bag = buyBoosterLayer.Get();
        if (ApplyBooster(type)) {
            if (bag) bag->EffectBuySuccess(type);
            _audioManager->PlaySound(Audio::ClaimReward);
        } else if (bag) {
            bag->EffectBuyFailed(type, "No effect now");
        }
        return;
    }
    SetIsPaused(true);
    Engine::Object* c = CanvasObject();
    BoosterDialog* dialog = c ? BoosterDialog::Show(*c) : nullptr;
    // If the dialog cannot open, no closing callback will come, so the pause is undone here or the
    // battle would stay frozen.
    if (!dialog) {
        SetIsPaused(false);
        return;
    }
    Self self = HandleAs<LevelScene>();
    dialog->DidHideCallback = [self](BoosterDialog::Result) {
        if (LevelScene* s = self.Get()) s->SetIsPaused(false);
    };
}

void LevelScene::FreeBoosterPressedCallback(BoosterType type) {
    Initialize();
    _logManager->Log({});
    SendClick("free_booster_" + NameOf(type) + "_ads");
    SetIsPaused(true);
    Self self = HandleAs<LevelScene>();
    // The lambda only starts the coroutine. The handle and type are passed by value and live in
    // the coroutine's own frame. The battle is already paused, so WatchFreeBooster has to resume
    // it however the advertisement ends.
    Ovra::Utils::NoAwait([self, type] { return WatchFreeBooster(self, type); });
}

// Shared by both rewarded offers. An empty return means the scene is gone and the caller must
// stop, while a failed advertisement returns a value whose `first` is false.
Engine::Task<std::optional<LevelScene::RewardedResult>> LevelScene::ShowRewardedAdBlocked(Self self) {
    LevelScene* s = self.Get();
    if (!s) co_return std::nullopt;
    auto ads = s->_adsManager;
    RewardedResult result;
    {
        Engine::Object* c = s->CanvasObject();
        // The blocker lives only in this inner scope, so it is gone before the caller opens a
        // message or resumes the battle.
        BlockerScope blocker(c ? BlockDialog::Show(*c) : nullptr);
        result = co_await ads->ShowRewardedAd();
    }
    if (!self.Get()) co_return std::nullopt;
    co_return result;
}

Engine::Task<void> LevelScene::WatchFreeBooster(Self self, BoosterType type) {
    const std::optional<RewardedResult> shown = co_await ShowRewardedAdBlocked(self);
    // The scene is looked up after the wait, since a pointer taken before it could be stale.
    LevelScene* s = self.Get();
    if (!shown || !s) co_return;
    const RewardedResult& result = *shown;
    if (result.first) {
        // The grant comes first because ApplyBooster refuses an empty stock and takes one on
        // success. From a stock of 0 it goes to 1 and back to 0.
        s->_shopBoosterManager->BuyBooster(type, 1);
        if (s->ApplyBooster(type)) {
            s->_audioManager->PlaySound(Audio::ClaimReward);
            if (FreeBonusLayer* layer = s->freeBoosterLayer.Get()) layer->EarnReward(type);
        } else {
            // The bonus could change nothing now: its grant goes back and the bonus stays offered.
            s->_shopBoosterManager->UseBooster(type, 1);
            Engine::Log::Warning("LevelScene: free bonus " + EnumLabel(type) + " had no effect; nothing was used");
        }
        s->SetIsPaused(false);
        co_return;
    }
    s->ShowAdFailureThenResume(result.second.value_or(""));
}

// The battle resumes when the player closes the message, or at once if the message cannot open.
void LevelScene::ShowAdFailureThenResume(const std::string& message) {
    Engine::Object* c = CanvasObject();
    InfoDialog* box = c ? InfoDialog::Show(*c) : nullptr;
    if (!box) {
        SetIsPaused(false);
        return;
    }
    box->SetContent(message);
    auto self = HandleAs<LevelScene>();
    box->DidHideCallback = [self](InfoDialog::Result) {
        if (LevelScene* l = self.Get()) l->SetIsPaused(false);
    };
}

void LevelScene::FreeGemButtonPressed() {
    Initialize();
    _logManager->Log({});
    SendClick("free_gem_ads");
    SetIsPaused(true);
    Self self = HandleAs<LevelScene>();
    Ovra::Utils::NoAwait([self] { return WatchFreeGem(self); });
}

Engine::Task<void> LevelScene::WatchFreeGem(Self self) {
    const std::optional<RewardedResult> shown = co_await ShowRewardedAdBlocked(self);
    LevelScene* s = self.Get();
    if (!shown || !s) co_return;
    const RewardedResult& result = *shown;
    if (result.first) {
        // The gems are credited before the effect plays, so the reward does not depend on the bag
        // being present.
        s->_storeManager->AddBalance("gem", Constant::REWARD_GEM_WATCH_ADS);
        if (BuyBonusLayer* bag = s->buyBoosterLayer.Get()) bag->EffectCollectGem();
        s->SetIsPaused(false);
        co_return;
    }
    s->ShowAdFailureThenResume(result.second.value_or(""));
}

void LevelScene::ShopButtonPressed() {
    SetIsPaused(true);
    ShowBannerAds(false);
    Engine::Object* c = CanvasObject();
    BoosterDialog* dialog = c ? BoosterDialog::Show(*c) : nullptr;
    Self self = HandleAs<LevelScene>();
    // One closure undoes both the pause and the hidden banner. It serves a closed dialog and one
    // that could not open, so neither case leaves half the state behind.
    auto resume = [self] {
        LevelScene* s = self.Get();
        if (!s) return;
        s->SetIsPaused(false);
        s->ShowBannerAds(true);
    };
    if (!dialog) {
        resume();
        return;
    }
    dialog->DidHideCallback = [resume](BoosterDialog::Result) { resume(); };
}

// A type without a button and a button already destroyed both give null, so callers need one
// check.
ButtonBuySoldier* LevelScene::GetButtonBuy(SoldierType type) const {
    auto it = _mapButtons.find(type);
    return it == _mapButtons.end() ? nullptr : it->second.Get();
}

// Foe is the right side, and any other faction is taken as the left. The result is false when that
// side does not exist.
bool LevelScene::CallReinforcement(Faction faction) {
    IFactionManager* side = faction == Faction::Foe ? Right() : Left();
    return side && side->CallReinforcements();
}

// --- Pause and results ---------------------------------------------------------------------

void LevelScene::OnPauseButtonPressed() {
    Initialize();
    // On the way out nothing is left to pause.
    if (_leaving) return;
    _logManager->Log("level = " + std::to_string(_level));
    _audioManager->PlaySound(Audio::Button);
    SetIsPaused(true);
    // With `_isPlaying` off the clock stands still, so time spent in the pause dialog stays out of
    // the countdown and the reported duration.
    _isPlaying = false;
    ShowBannerAds(false);
    Engine::Object* c = CanvasObject();
    PauseDialog* dialog = c ? PauseDialog::Show(*c) : nullptr;
    Self self = HandleAs<LevelScene>();
    auto resume = [self] {
        LevelScene* s = self.Get();
        if (!s) return;
        s->SetIsPaused(false);
        s->_isPlaying = true;
        s->ShowBannerAds(true);
    };
    if (!dialog) {
        resume();
        return;
    }
    dialog->DidHideCallback = [self, resume](PauseDialog::Result result) {
        LevelScene* s = self.Get();
        if (!s) return;
        // Restart and GoToMenu do not resume, so the battle stays paused while the scene changes.
        // An unknown result resumes, which keeps the current battle.
        switch (result) {
            case PauseDialog::Result::Continue: resume(); break;
            case PauseDialog::Result::Restart: s->GoToLevel(s->_level); break;
            case PauseDialog::Result::GoToMenu: s->GoToMenu(); break;
            default: UnknownResult("PauseDialog", static_cast<int>(result)); resume();
        }
    };
}

void LevelScene::OnLevelCompleted(bool isWin) {
    // One battle, one result: a second report (or one after the screen began to leave) shows
    // no second dialog.
    if (_resultStarted || _leaving) {
        Engine::Log::Warning("LevelScene: a second end of the battle is ignored");
        return;
    }
    // Set before the flow starts, because its advertisement leaves time for a second report to
    // arrive.
    _resultStarted = true;
    Self self = HandleAs<LevelScene>();
    Ovra::Utils::NoAwait([self, isWin] { return ResultFlow(self, isWin); });
}

Engine::Task<void> LevelScene::ResultFlow(Self self, bool isWin) {
    LevelScene* s = self.Get();
    if (!s) co_return;
    // From level 2 on an interstitial comes before the result. Level 1 goes straight to its
    // dialog.
    if (s->_level >= 2) {
        auto ads = s->_adsManager;
        Engine::Object* c = s->CanvasObject();
        BlockerScope blocker(c ? BlockDialog::Show(*c) : nullptr);
        // Its answer does not matter: the result comes either way.
        (void)co_await ads->ShowInterstitialAd();
    }
    s = self.Get();
    // The player may have started to leave while the advertisement was up. A result dialog would
    // then open over a scene on its way out.
    if (!s || s->_leaving) co_return;
    if (isWin) s->ShowLevelCompleteDialog();
    else s->ShowLevelFailDialog();
}

void LevelScene::SendPlayEnd(bool win) {
    Initialize();
    // Stops the clock in Update, so the duration sent below is the final one.
    _resultShown = true;
    const std::string mode = ModeName(_mode);
    // Fills the fields that the complete and fail events share, through their common base type, so
    // both report the same data.
    auto fill = [&](PlayEndEvent& event) {
        event.Mode = mode;
        event.Level = _level;
        // The clock counts seconds and the event takes whole milliseconds: 83.25 becomes 83250.
        event.Duration = static_cast<int>(_elapsed * 1000.0f);
        try {
            event.SetUpgradedSkills(_skillManager->AllSkills());
        } catch (const std::exception& error) {
            Engine::Log::Error(std::string("LevelScene: the upgraded skills cannot be reported: ") + error.what());
        }
        event.SetUsedBoosters(_usedBoosters);
        event.SetBoughtUnits(_boughtUnits);
    };
    if (win) {
        PlayCompleteEvent event;
        fill(event);
        _analyticsManager->LogEvent(std::move(event));
    } else {
        PlayFailEvent event;
        fill(event);
        _analyticsManager->LogEvent(std::move(event));
    }
    // A boss level 1 that was lost gives "conv_play_boss_fail_1", the counterpart of the start
    // event sent by LoadLevel.
    if (_level <= MaxTrackingLevel)
        _analyticsManager->LogEvent("conv_play_" + mode + (win ? "_complete_" : "_fail_") + std::to_string(_level));
}

void LevelScene::ShowLevelCompleteDialog() {
    SendPlayEnd(true);
    Engine::Object* c = CanvasObject();
    LevelCompleteDialog* dialog = c ? LevelCompleteDialog::Show(*c) : nullptr;
    // Without a dialog no result would arrive, so the scene leaves at once by the same way as an
    // ordinary Return.
    if (!dialog) {
        GoToUpgrade();
        return;
    }
    ILevelConfig* config = LevelConfig();
    // The dialog is already open here. Setting the flag rewrites its amounts, and it has to happen
    // before the player can collect.
    dialog->SetIsBossLevel(config && config->Mode() == ILevelConfig::GameMode::Boss);
    Self self = HandleAs<LevelScene>();
    dialog->DidHideCallback = [self](LevelCompleteDialog::Result result) {
        LevelScene* s = self.Get();
        if (!s) return;
        // The dialog has already credited any reward, so only the next scene is chosen here.
        switch (result) {
            case LevelCompleteDialog::Result::Home: s->GoToMenu(); break;
            case LevelCompleteDialog::Result::WatchAdsSuccess:
            case LevelCompleteDialog::Result::Return: s->GoToUpgrade(); break;
            case LevelCompleteDialog::Result::Shop: break;
            default: UnknownResult("LevelCompleteDialog", static_cast<int>(result)); s->GoToMenu();
        }
    };
}

void LevelScene::ShowLevelFailDialog() {
    SendPlayEnd(false);
    Engine::Object* c = CanvasObject();
    LevelFailedDialog* dialog = c ? LevelFailedDialog::Show(*c) : nullptr;
    if (!dialog) {
        GoToMenu();
        return;
    }
    Self self = HandleAs<LevelScene>();
    dialog->OnDidHide = [self](LevelFailedDialog::Result result) {
        LevelScene* s = self.Get();
        if (!s) return;
        switch (result) {
            // Paid for or watched: the level just played, in the mode it was played in.
            case LevelFailedDialog::Result::RetryLevel: s->GoToLevel(s->_level); break;
            case LevelFailedDialog::Result::Menu: s->GoToMenu(); break;
            // The bonus dialog opens in this same scene. `_leaving` stays false until that
            // dialog's own result starts a way out.
            case LevelFailedDialog::Result::EndLevel: s->ShowBonusDialog(); break;
            default: UnknownResult("LevelFailedDialog", static_cast<int>(result)); s->GoToMenu();
        }
    };
}

void LevelScene::ShowBonusDialog() {
    Engine::Object* c = CanvasObject();
    BonusDialog* dialog = c ? BonusDialog::Show(*c) : nullptr;
    if (!dialog) {
        GoToMenu();
        return;
    }
    Self self = HandleAs<LevelScene>();
    dialog->DidHideCallback = [self](BonusDialog::Result result) {
        LevelScene* s = self.Get();
        if (!s) return;
        switch (result) {
            case BonusDialog::Result::PlayAgain:
                // PlayAgainFlow does not check for another way out, so the gate is passed here
                // before it starts.
                if (s->BeginLeaving()) Ovra::Utils::NoAwait([self] { return PlayAgainFlow(self); });
                break;
            case BonusDialog::Result::Close: s->GoToMenu(); break;
            default: UnknownResult("BonusDialog", static_cast<int>(result)); s->GoToMenu();
        }
    };
}

// --- Ways out ------------------------------------------------------------------------------

bool LevelScene::BeginLeaving() {
    // The single gate for the ways out: the first caller passes, and later ones are refused, also
    // while a switch started elsewhere is running. A flow whose switch fails must clear
    // `_leaving`, or no later attempt could start.
    if (_leaving || SceneSwitch::IsSwitching()) return false;
    _leaving = true;
    return true;
}

void LevelScene::GoToMenu() {
    if (!BeginLeaving()) return;
    Self self = HandleAs<LevelScene>();
    Ovra::Utils::NoAwait([self] { return MenuFlow(self); });
}

Engine::Task<void> LevelScene::MenuFlow(Self self) {
    // The screen is covered before the advertisement and the switch. Without a transition layer
    // the flow goes on with no fade.
    if (TransitionLayer* layer = TransitionLayer::Instance()) co_await layer->FadeIn(MenuSwitchSeconds);
    LevelScene* s = self.Get();
    // Another way out took the screen meanwhile; that one finishes the switch.
    if (!s) co_return;
    if (s->_level > 1) {
        auto ads = s->_adsManager;
        Engine::Object* c = s->CanvasObject();
        BlockerScope blocker(c ? BlockDialog::Show(*c) : nullptr);
        (void)co_await ads->ShowInterstitialAd();
    }
    // The scene may have been destroyed during the advertisement, and then this flow must not
    // start a second switch.
    if (!self.Get()) co_return;
    const bool loaded = co_await SceneSwitch::To("MenuScene", MenuSwitchSeconds);
    if (loaded) co_return;
    // The switch failed and the player is still here, so the gate opens again. The fade made above
    // is then taken back to show the scene.
    if (LevelScene* l = self.Get()) l->_leaving = false;
    if (TransitionLayer* layer = TransitionLayer::Instance(); layer && self.Get()) co_await layer->FadeOut(MenuSwitchSeconds);
}

void LevelScene::GoToUpgrade() {
    if (!BeginLeaving()) return;
    Self self = HandleAs<LevelScene>();
    Ovra::Utils::NoAwait([self]() -> Engine::Task<void> {
        const bool loaded = co_await SceneSwitch::To("UpgradeScene", UpgradeSwitchSeconds);
        if (!loaded)
            if (LevelScene* s = self.Get()) s->_leaving = false;
    });
}

void LevelScene::GoToLevel(int level) {
    if (!BeginLeaving()) return;
    Self self = HandleAs<LevelScene>();
    // Level and mode are copied now, because the flow must still know them if the scene is gone
    // before it needs them.
    const PlayMode mode = _mode;
    Ovra::Utils::NoAwait([self, level, mode] { return LevelFlow(self, level, mode, LevelSwitchSeconds); });
}

// Restarts the current level like GoToLevel, but with ResetSwitchSeconds as the length of the
// switch.
void LevelScene::ResetLevel() {
    if (!BeginLeaving()) return;
    Self self = HandleAs<LevelScene>();
    const int level = _level;
    const PlayMode mode = _mode;
    Ovra::Utils::NoAwait([self, level, mode] { return LevelFlow(self, level, mode, ResetSwitchSeconds); });
}

// Works from its arguments and resolves the level manager itself, so it needs the scene only to
// open the gate again. The mode has to be stored before the switch starts. Callers must have
// passed BeginLeaving.
Engine::Task<void> LevelScene::LevelFlow(Self self, int level, PlayMode mode, float seconds) {
    // The new battle reads the saved mode: it is the one this battle was played in.
    if (auto levels = Ovra::ServiceLocator::Resolve<ILevelManager>(); levels->Mode() != mode) levels->SetMode(mode);
    bool loaded = false;
    // Exceptions are caught so that the code below still runs. One that escaped would leave
    // `_leaving` set and block the other ways out.
    try {
        loaded = co_await SceneSwitch::ToLevel(level, seconds);
    } catch (const std::exception& error) {
        Engine::Log::Error(std::string("LevelScene: the switch to level ") + std::to_string(level) +
                           " failed: " + error.what());
    } catch (...) {
        Engine::Log::Error("LevelScene: the switch to level " + std::to_string(level) + " failed");
    }
    if (!loaded)
        if (LevelScene* s = self.Get()) s->_leaving = false;
}

Engine::Task<void> LevelScene::PlayAgainFlow(Self self) {
    if (TransitionLayer* layer = TransitionLayer::Instance()) co_await layer->FadeIn(PlayAgainFadeSeconds);
    LevelScene* s = self.Get();
    if (!s) co_return;
    // Both values are read before the advertisement, while the scene is known to exist.
    const int level = s->_level;
    const PlayMode mode = s->_mode;
    if (level > 1) {
        auto ads = s->_adsManager;
        Engine::Object* c = s->CanvasObject();
        BlockerScope blocker(c ? BlockDialog::Show(*c) : nullptr);
        (void)co_await ads->ShowInterstitialAd();
    }
    if (!self.Get()) co_return;
    // LevelFlow is awaited directly because BeginLeaving has already been passed. GoToLevel would
    // ask again and be refused.
    co_await LevelFlow(self, level, mode, LevelSwitchSeconds);
}

void LevelScene::ShowRateDialog(std::function<void()> onComplete) {
    SetIsPaused(true);
    Engine::Object* c = CanvasObject();
    RateDialog* dialog = c ? RateDialog::Show(*c) : nullptr;
    Self self = HandleAs<LevelScene>();
    // Each way through the rating ends in this closure. It resumes the battle if the scene still
    // exists and calls `onComplete` even if it does not, so a waiting caller is still told.
    auto finish = [self, onComplete] {
        if (LevelScene* s = self.Get()) s->SetIsPaused(false);
        if (onComplete) onComplete();
    };
    if (!dialog) {
        finish();
        return;
    }
    dialog->SetStars(0);
    Engine::ComponentHandle<RateDialog> rate = dialog->HandleAs<RateDialog>();
    dialog->DidHideCallback = [self, rate, finish](RateDialog::Result result) {
        RateDialog* d = rate.Get();
        // If the dialog is already gone the rating counts as 0, which leads to the feedback dialog
        // and not to the store.
        const int stars = d ? d->Stars() : 0;
        if (result == RateDialog::Result::Close) {
            finish();
            return;
        }
        // Five stars go to the store page and finish at once. Four go on to the feedback dialog,
        // where finishing waits until that dialog closes.
        if (stars >= TopRating) {
            Engine::OpenUrl(StorePageUrl);
            finish();
            return;
        }
        LevelScene* s = self.Get();
        Engine::Object* parent = s ? s->CanvasObject() : nullptr;
        FeedbackDialog* feedback = parent ? FeedbackDialog::Show(*parent) : nullptr;
        if (!feedback) {
            finish();
            return;
        }
        Engine::ComponentHandle<FeedbackDialog> f = feedback->HandleAs<FeedbackDialog>();
        // Like the other two ways out of the rating, this one lets the battle go on.
        feedback->DidHideCallback = [f, finish] {
            // The text is read when the dialog hides, so it holds what the player typed. If the
            // dialog is gone, an empty text is sent.
            const FeedbackDialog* box = f.Get();
            Ovra::Platform::SendMail(FeedbackAddress, GameTitle, box ? box->Text() : std::string());
            finish();
        };
    };
}

// --- Access --------------------------------------------------------------------------------

LevelView* LevelScene::View() const { return levelView.Get(); }

// The access methods build on each other, from the view to the faction, its buyer and that buyer's
// stats. Each returns null when the step before it does, so callers check only the last result.
IFactionManager* LevelScene::Left() const {
    LevelView* view = View();
    return view ? view->EntityManager().LeftFactionManager() : nullptr;
}

IFactionManager* LevelScene::Right() const {
    LevelView* view = View();
    return view ? view->EntityManager().RightFactionManager() : nullptr;
}

IBuySoldierManager* LevelScene::LeftBuyer() const {
    IFactionManager* left = Left();
    return left ? left->BuySoldierManager() : nullptr;
}

IBuySoldierStats* LevelScene::LeftStats(SoldierType type) const {
    IBuySoldierManager* buyer = LeftBuyer();
    return buyer ? buyer->GetBuyer(type) : nullptr;
}

ILevelConfig* LevelScene::LevelConfig() const {
    LevelView* view = View();
    return view ? view->LevelConfig() : nullptr;
}

// The error is logged here, so callers need only handle the null, by resuming the battle or
// choosing another way on.
Engine::Object* LevelScene::CanvasObject() const {
    Engine::Object* c = canvas.Get();
    if (!c) Engine::Log::Error("LevelScene: no canvas to open a dialog over");
    return c;
}

// Without a view the battle counts as not paused, and SetIsPaused does nothing.
bool LevelScene::IsPaused() const {
    LevelView* view = View();
    return view && view->IsPaused();
}

void LevelScene::SetIsPaused(bool paused) {
    if (LevelView* view = View()) view->SetIsPaused(paused);
}

int LevelScene::Money() const {
    IFactionManager* left = Left();
    return left ? left->Money() : 0;
}

int LevelScene::CountSoldier() const {
    IFactionManager* left = Left();
    return left ? left->CountSoldier() : 0;
}

// Uses the analytics service without a null check, so callers have to run Initialize first.
void LevelScene::SendClick(const std::string& button) {
    ClickEvent event;
    event.Button = button;
    _analyticsManager->LogEvent(std::move(event));
}


}  // namespace Tolvar
