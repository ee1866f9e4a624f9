/*
 * Turns battle events into progress through the tutorial. StartTutorial calls the base, which
 * shows the step's object, and then puts a bubble under it; HandleAwake subscribes to the buyer,
 * the faction or the booster stock and chooses the overlay buttons to show. The handlers then
 * count orders or look at the units, move the hand, swap bubbles and lead to Complete. Deferred
 * callbacks hold handles instead of pointers, since a step or bubble can be gone when they fire.
 * HandleDestroy drops the subscriptions and kills the tween of a step that has one.
 */
#include "Game/UI/TutorialSteps.h"

#include "Engine/Host.h"
#include "Engine/Log.h"
#include "Engine/UI/UiTweens.h"
#include "Game/Battle/Control/BuySoldierManager.h"
#include "Game/Battle/World/BattleInterfaces.h"
#include "Game/Battle/LevelView.h"
#include "Game/Battle/World/Units/Swordmen.h"
#include "Game/Services/ShopBoosterManager.h"
#include "Game/UI/ButtonBuySoldier.h"
#include "Game/UI/LevelScene.h"
#include "Game/UI/Tutorial.h"
#include "Game/UI/TutorialDialog.h"
#include "Game/UI/ViewDrag.h"
#include "Runtime/Core/Service.h"

namespace Tolvar {

namespace {

// Returns a handle, not the pointer, because the bubble is removed once it has closed. The handle
// is empty when the template gives no bubble, and HideBubble then has nothing to do.
Engine::ComponentHandle<TutorialDialog> Bubble(Engine::Object& step, const std::string& text) {
    TutorialDialog* bubble = TutorialDialog::Show(step);
    if (!bubble) return {};
    bubble->SetContent(text);
    return bubble->HandleAs<TutorialDialog>();
}

void HideBubble(const Engine::ComponentHandle<TutorialDialog>& dialog) {
    if (TutorialDialog* bubble = dialog.Get()) bubble->Hide();
}

IBuySoldierManager* LeftBuyer(const TutorialStep& step) {
    Tutorial* tutorial = step.GetTutorial();
    return tutorial ? tutorial->LeftBuyer() : nullptr;
}

IFactionManager* Left(const TutorialStep& step) {
    Tutorial* tutorial = step.GetTutorial();
    return tutorial ? tutorial->Left() : nullptr;
}

// Turns a member function into an observer callback. The handle and IsRunning are tested at each
// event, so one that arrives after the step has completed or been destroyed changes nothing.
template <typename S, typename F>
std::function<void(SoldierType)> KindHandler(S* step, F member) {
    auto self = step->template HandleAs<S>();
    return [self, member](SoldierType type) {
        if (S* s = self.Get(); s && s->IsRunning()) (s->*member)(type);
    };
}

}  // namespace

// --- Train a miner ---------------------------------------------------------------------------

void TutorialTrainMinerStep::StartTutorial() {
    TutorialStep::StartTutorial();
    _dialog = Bubble(GetObject(), "Train a Miner");
}

void TutorialTrainMinerStep::HandleAwake() {
    if (IBuySoldierManager* buyer = LeftBuyer(*this))
        _handle.Bind(*buyer).AddObserver({.OnBuyBegin = KindHandler(this, &TutorialTrainMinerStep::OnBuyBegin),
                                          .OnBuySuccess = KindHandler(this, &TutorialTrainMinerStep::OnBuySuccess),
                                          .CancelOrder = KindHandler(this, &TutorialTrainMinerStep::OnCancelOrder)});
    ShowOnlyButtons([](SoldierType t) { return t == SoldierType::Miner; });
    HideModeButtons();
}

void TutorialTrainMinerStep::HandleDestroy() {
    _handle.Clear();
    _tween.Kill();
}

void TutorialTrainMinerStep::OnBuyBegin(SoldierType type) {
    if (type != SoldierType::Miner) return;
    // The first order takes the count from 0 to 1 and goes on; a second, from 1 to 2, stops here.
    // After a cancel the count is 0 again, so the next order counts as the first.
    if (_buyMiner++ != 0) return;
    ShowOnlyButtons([](SoldierType) { return false; });
    EnableHand(false);
    HideBubble(_dialog);
}

// Undoes OnBuyBegin except for the bubble, which stays closed.
void TutorialTrainMinerStep::OnCancelOrder(SoldierType type) {
    if (type != SoldierType::Miner) return;
    --_buyMiner;
    ShowOnlyButtons([](SoldierType t) { return t == SoldierType::Miner; });
    EnableHand(true);
}

void TutorialTrainMinerStep::OnBuySuccess(SoldierType type) {
    if (type != SoldierType::Miner) return;
    // Only the first miner starts the timed ending; later ones must not restart it.
    if (_boughtMiner++ != 0) return;
    _dialog = Bubble(GetObject(), "Mine a Bag of Gold with the Miner");
    auto self = HandleAs<TutorialTrainMinerStep>();
    _tween.Kill();
    // The step ends by time, not by gold mined. The callbacks read _dialog when they fire and look
    // the step up by handle in case it is gone.
    _tween = Engine::Ui::Sequence(GetObject())
                 .AppendInterval(HideBubbleSeconds)
                 .AppendCallback([self] {
                     if (auto* s = self.Get()) HideBubble(s->_dialog);
                 })
                 .AppendInterval(CompleteSeconds)
                 .AppendCallback([self] {
                     if (auto* s = self.Get()) s->Complete();
                 });
}

// --- Train two swordsmen ---------------------------------------------------------------------

void TutorialTrainSwordmanStep::StartTutorial() {
    TutorialStep::StartTutorial();
    _dialog = Bubble(GetObject(), "Train two Swordman");
}

void TutorialTrainSwordmanStep::HandleAwake() {
    if (IBuySoldierManager* buyer = LeftBuyer(*this))
        _handle.Bind(*buyer).AddObserver(
            {.OnBuySuccess = KindHandler(this, &TutorialTrainSwordmanStep::OnBuySuccess),
             .RegisterOrder = KindHandler(this, &TutorialTrainSwordmanStep::OnRegisterOrder),
             .CancelOrder = KindHandler(this, &TutorialTrainSwordmanStep::OnCancelOrder)});
    ShowOnlyButtons([](SoldierType t) { return t == SoldierType::Swordmen; });
    HideModeButtons();
}

void TutorialTrainSwordmanStep::HandleDestroy() { _handle.Clear(); }

void TutorialTrainSwordmanStep::OnRegisterOrder(SoldierType type) {
    if (type != SoldierType::Swordmen) return;
    // Tests for exactly 2: the first order leaves 1 and returns, the second hides the hand and
    // bubble, and a third gives 3 and changes nothing.
    if (++_buySwordman != MAX_SWORDMEN) return;
    EnableHand(false);
    HideBubble(_dialog);
}

void TutorialTrainSwordmanStep::OnCancelOrder(SoldierType type) {
    if (type != SoldierType::Swordmen) return;
    --_buySwordman;
    ShowOnlyButtons([](SoldierType t) { return t == SoldierType::Swordmen; });
    // From 2 orders a cancel leaves 1 and the hand comes back; from 3 it leaves 2, which is still
    // enough, so the hand stays as it is.
    if (_buySwordman < MAX_SWORDMEN) EnableHand(true);
}

void TutorialTrainSwordmanStep::OnBuySuccess(SoldierType type) {
    if (type != SoldierType::Swordmen) return;
    if (++_boughtSwordman == MAX_SWORDMEN) Complete();
}

// --- Attack ----------------------------------------------------------------------------------

void TutorialTrainAttackStep::StartTutorial() {
    TutorialStep::StartTutorial();
    EnableHand(true);
    _dialog = Bubble(GetObject(), "Attack!");
}

void TutorialTrainAttackStep::HandleAwake() {
    if (IFactionManager* left = Left(*this)) {
        auto self = HandleAs<TutorialTrainAttackStep>();
        _handle.Bind(*left).AddObserver({.CountSoliderChanged =
                                             [self] {
                                                 if (auto* s = self.Get(); s && s->IsRunning()) s->OnCountSoldierChanged();
                                             },
                                         .GameModeChanged = [self] {
                                             if (auto* s = self.Get(); s && s->IsRunning()) s->OnGameModeChanged();
                                         }});
    }
    ShowOnlyButtons([](SoldierType t) { return t == SoldierType::Miner || t == SoldierType::Swordmen; });
    // Hides the modes first and then brings back entry 2, attack; in the other order attack would
    // vanish too.
    HideModeButtons();
    if (Tutorial* tutorial = GetTutorial(); tutorial && tutorial->GameModeButtons().size() > 2)
        if (Engine::Button* attack = tutorial->GameModeButtons()[2].Get()) attack->GetObject().SetActive(true);
    if (Engine::Object* a = arrow.Get()) a->SetActive(false);
}

void TutorialTrainAttackStep::HandleDestroy() {
    _handle.Clear();
    _tween.Kill();
}

// Only a switch to attack moves the hints on. The swipe hint waits for the current bubble to
// close, so the two texts do not overlap.
void TutorialTrainAttackStep::OnGameModeChanged() {
    IFactionManager* left = Left(*this);
    if (!left || left->Mode() != AttackMode::ATTACK) return;
    TutorialDialog* bubble = _dialog.Get();
    if (!bubble) return;
    auto self = HandleAs<TutorialTrainAttackStep>();
    // Must be set before Hide, which takes its copy of the callback when it is called.
    bubble->DidHideCallback = [self] {
        if (auto* s = self.Get()) s->ShowSwipeHint();
    };
    bubble->Hide();
}

// The sequence built by StartArrow reads _dialog only when its callbacks fire, so it closes the
// bubble that is created here after it.
void TutorialTrainAttackStep::ShowSwipeHint() {
    EnableHand(false);
    StartArrow();
    _dialog = Bubble(GetObject(), "Swipe the screen sideways to view the enemy's base!");
}

// Runs one sequence: three sweeps of 1.2 seconds end at 3.6, the arrow then stays invisible, the
// swipe bubble closes at 5.6, and the statue bubble opens at 7.6 and closes at 11.6. It only
// guides the player and does not complete the step.
void TutorialTrainAttackStep::StartArrow() {
    Engine::Object* a = arrow.Get();
    Engine::Object* left = leftPos.Get();
    Engine::Object* right = rightPos.Get();
    if (!a || !left || !right) {
        Engine::Log::Error("TutorialTrainAttackStep: the swipe arrow or its end points are missing");
        return;
    }
    a->SetActive(true);
    _tween.Kill();
    const float rightX = right->LocalPosition().x;
    const float leftX = left->LocalPosition().x;
    auto self = HandleAs<TutorialTrainAttackStep>();
    Engine::ObjectHandle arrowRef = a->Handle();
    Engine::Tween sequence = Engine::Ui::Sequence(GetObject());
    for (int i = 0; i < Sweeps; ++i) {
        // Every sweep jumps back to the right end before moving left; the height is read at that
        // moment and kept.
        sequence.AppendCallback([arrowRef, rightX] {
            if (Engine::Object* o = arrowRef.Get()) o->SetLocalPosition({rightX, o->LocalPosition().y});
        });
        sequence.Append(Engine::Ui::MoveXTo(*a, leftX, SweepSeconds).SetEase(Engine::Ease::InOutSine));
    }
    // Squeezes the arrow to zero width instead of deactivating it. The scale tween that follows
    // goes from 0 to 0 and so serves as a 2 second wait.
    sequence.AppendCallback([arrowRef] {
        if (Engine::Object* o = arrowRef.Get()) o->SetLocalScale({0.0f, o->LocalScale().y});
    });
    sequence.Append(Engine::Ui::ScaleXTo(*a, 0.0f, 2.0f));
    sequence.AppendCallback([self] {
        if (auto* s = self.Get()) HideBubble(s->_dialog);
    });
    sequence.AppendInterval(2.0f);
    sequence.AppendCallback([self] {
        if (auto* s = self.Get()) s->_dialog = Bubble(s->GetObject(), "Destroy the enemy Statue to win!");
    });
    sequence.AppendInterval(4.0f);
    sequence.AppendCallback([self] {
        if (auto* s = self.Get()) HideBubble(s->_dialog);
    });
    _tween = sequence;
}

void TutorialTrainAttackStep::Update(double) {
    // The overlay lies over the battlefield; the screen's own touch path keeps the drag steady
    // while the camera follows it.
    if (!Engine::Host::HasCurrent()) return;
    const Engine::Input& input = Engine::Host::Current().GetInput();
    const bool down = input.IsPointerDown(0);
    const Engine::Vec2 at = input.PointerPosition();
    // A LevelScene above takes the raw pointer position. Without one, the point is first converted
    // to world coordinates for the ViewDrag.
    LevelScene* scene = GetObject().GetComponentInParent<LevelScene>();
    Tutorial* tutorial = GetTutorial();
    ViewDrag* drag = tutorial ? tutorial->GetViewDrag() : nullptr;
    // _touching separates a press from a drag: frames down, down, up give one began, one moved and
    // nothing for the release, after which the next press begins anew.
    if (down && !_touching) {
        if (scene) scene->OnTouchBegan(at);
        else if (drag) {
            const Engine::Vec2 world = drag->GetWorldPosition(at.x, at.y);
            drag->OnTouchBegan(world.x, world.y);
        }
    } else if (down) {
        if (scene) scene->OnTouchMoved(at);
        else if (drag) {
            const Engine::Vec2 world = drag->GetWorldPosition(at.x, at.y);
            drag->OnTouchMoved(world.x, world.y);
        }
    }
    _touching = down;
}

// Ends the step once no allied swordsman has health left, whichever hint is on show. Units still
// listed with 0 health count as fallen. Without a level view the step goes on.
void TutorialTrainAttackStep::OnCountSoldierChanged() {
    LevelView* view = GetTutorial() ? GetTutorial()->GetLevelView() : nullptr;
    if (!view) return;
    for (Swordmen* unit : view->EntityManager().FindEntities<Swordmen>())
        if (unit->Faction() == Faction::Ally && unit->Health() > 0) return;
    Complete();
}

// --- Train more swordsmen --------------------------------------------------------------------

void TutorialTrainMoreSwordmanStep::StartTutorial() {
    TutorialStep::StartTutorial();
    // The handle is dropped, so this step does not close the bubble itself.
    Bubble(GetObject(), "Build up your army and finish them off. Good Luck!");
}

void TutorialTrainMoreSwordmanStep::HandleAwake() {
    auto self = HandleAs<TutorialTrainMoreSwordmanStep>();
    if (IBuySoldierManager* buyer = LeftBuyer(*this))
        _handle.Bind(*buyer).AddObserver({.OnBuyBegin = [self](SoldierType type) {
            if (auto* s = self.Get(); s && s->IsRunning() && type == SoldierType::Swordmen) s->Complete();
        }});
    // The mode buttons are left as they are, unlike in the other steps.
    ShowOnlyButtons([](SoldierType t) { return t == SoldierType::Swordmen; });
}

void TutorialTrainMoreSwordmanStep::HandleDestroy() { _handle.Clear(); }

// --- Use a booster ---------------------------------------------------------------------------

void TutorialTrainPressButtonBoosterStep::StartTutorial() {
    TutorialStep::StartTutorial();
    _dialogPressButtonBooster = Bubble(GetObject(), "Tap here to open your booster inventory ");
    _tween.Kill();
    auto self = HandleAs<TutorialTrainPressButtonBoosterStep>();
    _tween = Engine::Ui::DelayedCall(GetObject(), PauseAfterSeconds, [self] {
        auto* s = self.Get();
        // If the booster was used within the first 5 seconds, the step is complete and must not
        // pause: its handlers no longer act, so OnNumBoosterChanged could not lift the pause.
        if (!s || !s->IsRunning()) return;
        s->_keepPauseGame = true;
        s->SetPaused(true);
    });
}

void TutorialTrainPressButtonBoosterStep::HandleAwake() {
    _shopBoosterManager = Ovra::ServiceLocator::Resolve<IShopBoosterManager>();
    if (_shopBoosterManager) {
        // Without one to use the step could only be skipped (a replay of level 2 gets none).
        if (_shopBoosterManager->CountBooster(BoosterType::MineHarder) <= 0)
            _shopBoosterManager->BuyBooster(BoosterType::MineHarder, 1);
        // Read after the grant and before the stock is observed below, so the grant belongs to the
        // baseline and is not taken for a use. An empty stock topped up by one gives a baseline of
        // 1.
        _countBoosterMineHarder = _shopBoosterManager->CountBooster(BoosterType::MineHarder);
    } else {
        Engine::Log::Error("TutorialTrainPressButtonBoosterStep: no booster stock; only skip ends the step");
    }
    auto self = HandleAs<TutorialTrainPressButtonBoosterStep>();
    if (Tutorial* tutorial = GetTutorial())
        _handle.Bind(tutorial->ObserverManager())
            .AddObserver({.BoosterExpanded =
                              [self] {
                                  if (auto* s = self.Get(); s && s->IsRunning()) s->OnBoosterExpanded();
                              },
                          .BoosterCollapsed = [self] {
                              if (auto* s = self.Get(); s && s->IsRunning()) s->OnBoosterCollapsed();
                          }});
    if (_shopBoosterManager)
        _handle.Bind(*_shopBoosterManager).AddObserver({.OnNumBoosterChanged = [self](BoosterType type) {
            if (auto* s = self.Get(); s && s->IsRunning()) s->OnNumBoosterChanged(type);
        }});
    if (Engine::Object* h = hand.Get()) h->SetLocalScale({0.8f, 0.8f});
    ShowOnlyButtons([](SoldierType) { return false; });
    HideModeButtons();
}

void TutorialTrainPressButtonBoosterStep::HandleDestroy() {
    _handle.Clear();
    _tween.Kill();
}

void TutorialTrainPressButtonBoosterStep::Update(double) {
    // Repeated at each update so that a resume from elsewhere does not last.
    if (_keepPauseGame) SetPaused(true);
}

void TutorialTrainPressButtonBoosterStep::SetPaused(bool paused) {
    LevelView* view = GetTutorial() ? GetTutorial()->GetLevelView() : nullptr;
    if (view) view->SetIsPaused(paused);
}

void TutorialTrainPressButtonBoosterStep::OnBoosterCollapsed() {
    Engine::Object* h = hand.Get();
    Engine::Object* target = targetHandButtonBooster.Get();
    if (h && target) h->SetWorldPosition(target->WorldPosition());
    EnableHand(true);
}

void TutorialTrainPressButtonBoosterStep::OnBoosterExpanded() {
    Engine::Object* h = hand.Get();
    Engine::Object* target = targetHandButtonMineHarder.Get();
    if (h && target) h->SetWorldPosition(target->WorldPosition());
    EnableHand(true);
    // Opening the bag again while the second bubble is up only moves the hand.
    if (_dialogPressTrainingHasty.Get()) return;
    TutorialDialog* first = _dialogPressButtonBooster.Get();
    if (!first) return;
    auto self = HandleAs<TutorialTrainPressButtonBoosterStep>();
    first->DidHideCallback = [self] {
        if (auto* s = self.Get())
            s->_dialogPressTrainingHasty =
                Bubble(s->GetObject(), "Training Hasty Increase 60% training speed to your army");
    };
    first->Hide();
}

void TutorialTrainPressButtonBoosterStep::OnNumBoosterChanged(BoosterType type) {
    if (type != BoosterType::MineHarder || !_shopBoosterManager) return;
    // Matches only a stock one below the baseline: from 3, a drop to 2 gives 2 + 1 = 3 and passes,
    // while a rise to 4 gives 5 and is ignored.
    if (_shopBoosterManager->CountBooster(BoosterType::MineHarder) + 1 != _countBoosterMineHarder) return;
    // Cleared first, or the next update would pause the battle again.
    _keepPauseGame = false;
    SetPaused(false);
    Complete();
}

}  // namespace Tolvar
