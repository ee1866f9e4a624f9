/*
 * Runs the miner's work loop and the floating label of its deliveries. The first update in INIT
 * calls GoToWork, which takes a slot at a mine and walks there; Mine starts a timer, whose end
 * sends the miner to the drop point, where CollectGold pays and GoToWork starts the next round.
 * Arrival callbacks and the timer drive the loop, while Step only moves the miner and counts its
 * working time. The mine slot and the drop point are kept over all rounds, a retreat included,
 * until Release at the end of the life.
 */
#include "Game/Battle/World/Units/Miner.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Engine/Object.h"
#include "Engine/Random.h"
#include "Engine/Template.h"
#include "Game/Battle/World/BattleInterfaces.h"
#include "Game/Battle/World/EntityManager.h"
#include "Game/Battle/World/HealthBar.h"
#include "Game/Battle/World/PoolManager.h"
#include "Game/Battle/World/PresentationComponents.h"
#include "Game/Battle/World/SkeletonAnimHelper.h"
#include "Game/Battle/World/Units/GoldMine.h"
#include "Game/Battle/World/Units/UnitKindRegistry.h"
#include "Game/Battle/World/Units/UnitTemplateFields.h"
#include "Game/Battle/World/Updater.h"
#include "Game/Data/Profile.h"
#include "Game/Data/SaturatingMath.h"

namespace Tolvar {

// Each skin has one row per side; the booster name is the same for both sides.
const std::array<Miner::SkinRow, 10>& Miner::SkinTable() {
    using S = SoldierSkin;
    using F = Tolvar::Faction;
    static const std::array<SkinRow, 10> rows{{
        {S::Default, F::Ally, "Skin_default", "BOOSTER/BOOSTER-DEFAULT"},
        {S::Default, F::Foe, "Skin_enemy", "BOOSTER/BOOSTER-DEFAULT"},
        {S::Bone, F::Ally, "Skin Miner 1", "BOOSTER/BOOSTER-SKIN1"},
        {S::Bone, F::Foe, "Skin_enemy 1", "BOOSTER/BOOSTER-SKIN1"},
        {S::Yellow, F::Ally, "Skin Miner 2", "BOOSTER/BOOSTER-SKIN2"},
        {S::Yellow, F::Foe, "Skin_enemy 2", "BOOSTER/BOOSTER-SKIN2"},
        {S::Gold, F::Ally, "Skin Miner 3", "BOOSTER/BOOSTER-SKIN3"},
        {S::Gold, F::Foe, "Skin_enemy 3", "BOOSTER/BOOSTER-SKIN3"},
        {S::Violet, F::Ally, "Skin Miner 4", "BOOSTER/BOOSTER-SKIN4"},
        {S::Violet, F::Foe, "Skin_enemy 4", "BOOSTER/BOOSTER-SKIN4"},
    }};
    return rows;
}

void Miner::Awake() {
    // Its own life binding: the end of a life hands the mine back.
    BaseAwake();
    _dying = GetComponent<HasDyingAnimation>();
    if (Updater* updater = GetUpdater()) {
        updater->OnBegin([this] { ResetState(); });
        updater->OnUpdate([this](float delta) { Step(delta); });
        updater->OnEnd([this] { Release(); });
    }
}

// The mine pointer is dropped here without touching its slot count: giving the slot back is the
// job of Release, which has to run first.
void Miner::ResetState() {
    _state = State::INIT;
    HideHealthBar();
    _currentGoldMine = nullptr;
    _workingTime = 0.0f;
    _goldStorePosition.reset();
    // Every life starts unboosted: the mining speed-up only restores the miners alive at its end.
    SetTimeScale(1.0f);
    // SetTimeScale returns early when the scale is already 1, so a booster skin switched on
    // directly through EnableSkinMineHarder is still showing here and needs its own switch back.
    if (_showsBooster) EnableSkinMineHarder(false);
}

// Clearing the pointer makes a second call harmless: a slot is given back once.
void Miner::Release() {
    if (_currentGoldMine) _currentGoldMine->Slots -= 1;
    _currentGoldMine = nullptr;
    _goldStorePosition.reset();
}

void Miner::Step(float delta) {
    switch (_state) {
        // While no mine is found, or the side is retreating, the state stays INIT, so the attempt
        // is repeated at every update.
        case State::INIT: GoToWork(); break;
        case State::MOVE: UpdateMoveToPosition(delta); break;
        // This counts plain update time, not multiplied by _timeScale, so it can differ from the
        // progress of the mining timer.
        case State::WORK: _workingTime += delta; break;
        default: break;
    }
}

void Miner::SetTimeMining(StatPtr stat) {
    _timeMining = std::move(stat);
    if (_timeMining && _timeMining->Multiplier() == 0.0f) _timeMining->SetMultiplier(0.0001f);
}

void Miner::SetTimeScale(float scale) {
    // An unchanged scale leaves skin and timer alone. A timer started later gets the scale in
    // Mine.
    if (ApproximatelyEqual(scale, _timeScale)) return;
    _timeScale = scale;
    EnableSkinMineHarder(!ApproximatelyEqual(scale, 1.0f));
    if (IScheduleManager* scheduler = Scheduler())
        if (IScheduleManager::IEntry* entry = scheduler->GetEntry(_idMine)) entry->SetTimeScale(scale);
}

// Brings the booster skin back after UpdateSkin, which shows the plain one even while a speed-up
// is running.
void Miner::UpdateTimeScale() { EnableSkinMineHarder(!ApproximatelyEqual(_timeScale, 1.0f)); }

void Miner::EnableSkinMineHarder(bool enable) {
    // The skeleton data carries each booster skin complete (base attachments included), so
    // showing it is a plain skin switch.
    _showsBooster = enable;
    const std::string& name = enable ? _skinBooster : _skinName;
    // The names are empty until UpdateSkin has found a row; until then only the flag changes.
    if (!name.empty()) SetSkin(name);
}

void Miner::UpdateSkin() {
    const Tolvar::Faction side = Faction();
    for (const SkinRow& row : SkinTable()) {
        // If no row matches, the loop ends with the names and the shown skin as they were.
        if (row.skin != _skin || row.faction != side) continue;
        _skinName = std::string(row.name);
        _skinBooster = std::string(row.booster);
        SetSkin(_skinName);
        _showsBooster = false;
        return;
    }
}

GoldMine* Miner::FindNearestGoldMine() {
    IEntityManager* manager = EntityManager();
    if (!manager) return nullptr;
    const Tolvar::Faction side = Faction();
    const Engine::Vec2 p = Position();
    std::vector<GoldMine*> mines;
    for (GoldMine* mine : manager->FindEntities<GoldMine>())
        if (mine->IsAlive() && mine->Faction() == side) mines.push_back(mine);
    if (mines.empty()) return nullptr;
    // Weight decides first and distance only breaks ties: a mine of weight 1 at 9 units beats one
    // of weight 2 at 3 units. Mines equal in both keep the manager's order.
    std::stable_sort(mines.begin(), mines.end(), [p](GoldMine* a, GoldMine* b) {
        if (a->Weight() != b->Weight()) return a->Weight() < b->Weight();
        return Engine::Distance(a->Position(), p) < Engine::Distance(b->Position(), p);
    });
    return mines.front();
}

std::optional<Engine::Vec2> Miner::FindGoldMine() {
    // The slot is taken only when no mine is held, so repeated trips neither count the miner twice
    // nor choose again.
    if (!_currentGoldMine) {
        GoldMine* mine = FindNearestGoldMine();
        if (!mine) return std::nullopt;
        _currentGoldMine = mine;
        mine->Slots += 1;
    }
    Engine::Random& random = Rng();
    // The first draw picks the side of the mine, the second lifts the point by up to 0.2. For an
    // ally with a mine at (10, 2), draws of 0.7 and 0.1 give (8.75, 2.1). The offsets of a foe are
    // the mirror image.
    const float r = random.Range(0.0f, 1.0f);
    const float u = random.Range(0.0f, 0.2f);
    float o;
    if (Faction() == Tolvar::Faction::Ally) o = r > 0.5f ? -1.25f : 1.3f;
    else o = r > 0.5f ? -1.3f : 1.25f;
    const Engine::Vec2 at = _currentGoldMine->Position();
    return Engine::Vec2{at.x + o, at.y + u};
}

void Miner::GoToWork() {
    if (!IsAlive() || SideMode() == Tolvar::AttackMode::RETREAT) return;
    // A side without mines (a defence level's attackers): the miner waits where it stands.
    const std::optional<Engine::Vec2> point = FindGoldMine();
    if (!point) return;
    MoveTo(*point, [this] {
        if (IsAlive()) Mine();
    });
    if (_animHelper) _animHelper->PlayAnimByName(ANIM_GO_OUT, true);
}

void Miner::Mine() {
    if (!_currentGoldMine) return;
    SetCurState(State::WORK);
    SetTargetPos(_currentGoldMine->Position());
    // Keeps to one mining timer per miner; two would each send it off with a bag.
    ClearTimer(_idMine);
    _idMine = ScheduleAlive(ValueOf(_timeMining), [](Soldier& self) {
        auto& miner = static_cast<Miner&>(self);
        // The timer is spent, so its id is forgotten before SetTimeScale or ClearScheduler could
        // use it again.
        miner._idMine = 0;
        // The bag is full: a retreat on the way back delivers all of it, whatever the time scale.
        miner._workingTime = std::max(miner._workingTime, ValueOf(miner._timeMining));
        miner.MoveTo(miner.GetStorePosition(), [&miner] {
            if (!miner.IsAlive()) return;
            // Passing the full mining time makes the ratio 1, so a completed trip pays the whole
            // bag.
            miner.CollectGold(ValueOf(miner._timeMining));
            miner.GoToWork();
        });
        // The MOVE row of the state table names the outward walk, so the way back is played by
        // name, after MoveTo.
        if (miner._animHelper) miner._animHelper->PlayAnimByName(ANIM_GO_BACK, true);
    });
    // A speed-up that began before this timer existed has to be applied to it here.
    if (IScheduleManager* scheduler = Scheduler())
        if (IScheduleManager::IEntry* entry = scheduler->GetEntry(_idMine)) entry->SetTimeScale(_timeScale);
}

Engine::Vec2 Miner::GetStorePosition() {
    // Drawn once and then reused, so a miner returns to the same spot. An ally with its fence at x
    // = -10 delivers at x = -8, at most 1.5 above or below the fence point.
    if (!_goldStorePosition) {
        IFactionManager* side = Side();
        const Engine::Vec2 fence = side ? side->FencePos() : Position();
        const float v = Rng().Range(-1.5f, 1.5f);
        const float dx = Faction() == Tolvar::Faction::Ally ? 2.0f : -2.0f;
        _goldStorePosition = Engine::Vec2{fence.x + dx, fence.y + v};
    }
    return *_goldStorePosition;
}

void Miner::CollectGold(float workingTime) {
    const float timeMining = ValueOf(_timeMining);
    // A mining time of 0 counts as a full bag, which also avoids the division. Otherwise 5 s of 10
    // s with a bag of 25 gives 0.5 and pays 12, the fraction being cut; time beyond the full
    // length pays no more than the bag.
    const float ratio = timeMining > 0.0f ? std::min(workingTime / timeMining, 1.0f) : 1.0f;
    // A bag past int's range (or NaN from a broken stat) must not wrap into a debt.
    const int amount = SaturatingMath::TruncateToInt(static_cast<double>(ratio) * ValueOf(_bagSize));
    if (IFactionManager* side = Side()) side->SetMoney(SaturatingMath::Add(side->Money(), amount));
    AddEffectCollectGold(amount);
    // There is no drop point before the first way back, so a retreat during the first round pays
    // without the sound.
    if (_goldStorePosition) PlaySound(Audio::CollectGold, *_goldStorePosition);
    // Work already paid must not be paid again: a retreat straight after a delivery finds 0 here.
    _workingTime = 0.0f;
}

void Miner::AddEffectCollectGold(int collectedValue) {
    if (collectedValue <= 0) return;
    IEntityManager* manager = EntityManager();
    IFactionManager* side = Side();
    if (!manager || !manager->PoolManager()) return;
    auto* effect = manager->PoolManager()->Create<EffectMinerCollectGold>();
    if (!effect) return;
    manager->AddEntity(*effect);
    effect->GetObject().SetParent(manager->View(), false);
    const Engine::Vec2 fence = side ? side->FencePos() : Position();
    const float dx = Faction() == Tolvar::Faction::Ally ? 2.0f : -2.0f;
    effect->SetLocalPosition({fence.x + dx, fence.y});
    // Comes after AddEntity because UpdateCollect takes its tweens from the entity's manager and
    // starts none without it.
    effect->SetCollect(collectedValue);
}

Engine::Vec2 Miner::BagPosition() const {
    const Engine::Vec2 p = Position();
    return {p.x + (Faction() == Tolvar::Faction::Ally ? 1.0f : -1.0f), p.y};
}

void Miner::ResumeWork(Tolvar::AttackMode mode) {
    const Tolvar::AttackMode previous = _lastMode;
    _lastMode = mode;
    // Only a return from RETREAT or BOSS restarts the work. A change between ATTACK and DEFENSE
    // leaves the current trip and its timer running.
    if (previous != Tolvar::AttackMode::RETREAT && previous != Tolvar::AttackMode::BOSS) return;
    ClearScheduler();
    SetTarget(nullptr);
    GoToWork();
}

void Miner::AttackMode() { ResumeWork(Tolvar::AttackMode::ATTACK); }
void Miner::DefenseMode() { ResumeWork(Tolvar::AttackMode::DEFENSE); }

void Miner::RetreatMode() {
    // Recorded even when the side is missing, so that the next attack or defence order passes the
    // check in ResumeWork.
    _lastMode = Tolvar::AttackMode::RETREAT;
    ClearScheduler();
    SetTarget(nullptr);
    IFactionManager* side = Side();
    if (!side) return;
    const Engine::Vec2 home = side->HomePos();
    // The goal lies 3 units past home, to the left for an ally: home at x = -12 gives -15.
    const Engine::Vec2 point = Faction() == Tolvar::Faction::Ally ? home - Engine::Vec2{3.0f, 0.0f}
                                                                  : home + Engine::Vec2{3.0f, 0.0f};
    MoveTo(point, [this] {
        if (IFactionManager* s = Side()) s->SetCountSoliderGoHomeComplete(s->CountSoliderGoHomeComplete() + 1);
        // The time mined so far survives the walk, since Step adds to it only in WORK. A miner
        // caught on its way back carries a full count and so pays a full bag.
        CollectGold(_workingTime);
    });
}

void Miner::ClearScheduler() {
    ClearTimer(_idAttack);
    ClearTimer(_idAttackSpeed);
    ClearTimer(_idAttackOtherTarget);
    ClearTimer(_idMine);
}

void Miner::Die() { DieWithCorpse(_dying, CORPSE_DELAY); }

void Miner::OnStatePlayed(State state, const std::shared_ptr<Engine::AnimationEntry>& entry) {
    if (state != State::WORK || !entry) return;
    entry->OnEvent([this](const Engine::AnimationEvent& e) {
        if (e.name == "Keng Keng") PlaySound(Audio::Mining, Position());
    });
}

// ---- delivery label ------------------------------------------------------------------------

void EffectMinerCollectGold::Awake() {
    if (!_txt) _txt = GetObject().GetComponentInChildren<DamageLabel>(true);
}

void EffectMinerCollectGold::OnDestroy() {
    // The tween's callbacks hold raw pointers to the label, so it is stopped before the entity is
    // torn down.
    _tween.Kill();
    Entity::OnDestroy();
}

void EffectMinerCollectGold::SetCollect(int amount) {
    _collect = amount;
    UpdateCollect();
}

void EffectMinerCollectGold::UpdateCollect() {
    // A second amount on the same label would otherwise leave two tweens moving it.
    _tween.Kill();
    if (!_txt) return;
    Engine::Object& label = _txt->GetObject();
    // A finished run leaves the label 4 units up and invisible, so position and alpha are restored
    // for the next use.
    label.SetLocalPosition({0.0f, 0.0f});
    _txt->Text = "+" + std::to_string(_collect);
    _txt->Alpha = 1.0f;
    IEntityManager* manager = EntityManager();
    if (!manager) return;
    Engine::TweenManager& tweens = manager->Tweens();
    DamageLabel* text = _txt;
    auto getAlpha = [text] { return Engine::Rgba{1, 1, 1, text->Alpha}; };
    auto setAlpha = [text](Engine::Rgba c) { text->Alpha = c.a; };
    Engine::Tween rise = tweens.FloatTo([&label] { return label.LocalPosition().y; },
                                        [&label](float y) { label.SetLocalPosition({label.LocalPosition().x, y}); },
                                        4.0f, 1.4f);
    rise.SetEase(Engine::Ease::Linear);
    Engine::Tween fade = tweens.Sequence();
    fade.AppendCallback([text] { text->Alpha = 1.0f; });
    // The wait of 0.7 s and the fade of 0.7 s add up to the 1.4 s of the rise, so both joined
    // parts end together.
    fade.AppendInterval(0.7f);
    fade.Append(tweens.Fade(getAlpha, setAlpha, 0.0f, 0.7f).SetEase(Engine::Ease::Linear));
    Engine::Tween all = tweens.Sequence();
    all.Append(rise);
    all.Join(fade);
    all.SetEase(Engine::Ease::OutSine);
    Engine::ObjectHandle handle = GetObject().Handle();
    // Ties the tween to the life of the object through a handle, as the object may be gone before
    // the 1.4 s are over.
    all.SetOwner(Engine::TweenOwner([handle] { return handle.Get() != nullptr; }));
    all.OnComplete([handle] {
        if (Engine::Object* o = handle.Get())
            if (auto* effect = o->GetComponent<EffectMinerCollectGold>()) effect->Kill();
    });
    _tween = all;
}

// ---- template kinds ------------------------------------------------------------------------

void RegisterMinerKinds(Engine::ComponentKinds& kinds) {
    using Engine::TemplateFields;
    RegisterEntityKind<Miner>(kinds, [](Miner& s, const TemplateFields& f) { ReadUnit(s, f); });
    RegisterEntityKind<GoldMine>(kinds);
    RegisterEntityKind<EffectMinerCollectGold>(kinds, [](EffectMinerCollectGold& e, const TemplateFields& f) {
        if (f.Has("label")) e.SetLabel(f.ComponentRef<DamageLabel>("label"));
    });
}

}  // namespace Tolvar
