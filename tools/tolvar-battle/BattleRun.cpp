/*
 * Runs one battle without a window, on a manual clock and in-memory storage. Start prepares the
 * saved progress, checks the level file, creates the view and loads the level; it must return true
 * before Step or Done is called, since both use the view. Each Step moves the clock, runs a host
 * frame and then gives the left side's scheduled orders. The outcome arrives through an observer
 * and stays empty if time runs out first.
 */
#include "BattleRun.h"

#include <string>

#include "BothAutomaticLevel.h"
#include "Game/Battle/Control/FactionManager.h"
#include "Game/Data/LevelConfig.h"
#include "Runtime/Services/RemoteConfigManager.h"

namespace TolvarBattle {

using namespace Tolvar;

namespace {

constexpr double Frame = 1.0 / 60.0;
// Battle time is a sum of frames: a schedule point is reached within this much.
constexpr double Slack = 1e-9;

// Any text other than "boss" or "zombie" means campaign, so the spelling has to be checked before
// this point.
PlayMode ModeOf(const std::string& mode) {
    return mode == "boss" ? PlayMode::Boss : mode == "zombie" ? PlayMode::Zombie : PlayMode::Campaign;
}

}  // namespace

// The options are held by reference, so the caller's object must outlive the run. The first
// booster falls due after one full interval, not at time 0.
BattleRun::BattleRun(const BattleOptions& options)
    : _options(options),
      _clock(std::make_shared<Engine::ManualClock>()),
      _store(std::make_shared<Engine::MemoryStore>()),
      _host(Engine::HostOptions{.clock = _clock, .storage = _store, .seed = options.seed}),
      _nextBooster(options.boostersEvery.value_or(0.0)) {}

bool BattleRun::Start() {
    _dataManager = std::make_shared<Ovra::DefaultDataManager>(_store);
    _levelManager = std::make_shared<DefaultLevelManager>(_dataManager);
    _levelManager->Initialize();
    const int level = _options.level;
    const PlayMode playMode = ModeOf(_options.mode);
    _levelManager->SetMode(playMode);
    // The saved progress the battle reads (skins, reinforcements) is that of a player at this level.
    _levelManager->SetCurrentCampaignLevel(level);
    if (playMode == PlayMode::Boss) _levelManager->SetCurrentBossLevel(level);
    if (playMode == PlayMode::Zombie) _levelManager->SetCurrentZombieLevel(level);

    LevelViewSetup setup;
    setup.seed = _options.seed;
    setup.dataManager = _dataManager;
    setup.levelManager = _levelManager;
    setup.remoteConfigManager = std::make_shared<Ovra::NullRemoteConfigManager>(Ovra::RemoteDefaults{});
    if (_options.bothAutomatic)
        setup.adaptLevel = [](std::shared_ptr<ILevelConfig> config) -> std::shared_ptr<ILevelConfig> {
            return std::make_shared<BothAutomaticLevel>(std::move(config));
        };

    // The battle view plays a test level in place of a missing or refused one; this tool plays
    // only the level asked for.
    const std::string levelPath = LevelConfig::AssetPath(playMode == PlayMode::Zombie, level);
    // The mark is taken before the load, so the report can tell errors raised by this attempt from
    // earlier ones.
    if (const std::size_t mark = _errors.Count(); !LevelConfig::Load(_host.GetResources(), levelPath)) {
        _errors.Report(mark, "level " + std::to_string(level) + " has no file " + levelPath);
        return false;
    }

    const std::size_t viewMark = _errors.Count();
    Engine::Object& root = _host.GetWorld().CreateObject("LevelView");
    _view = &root.AddComponent<LevelView>(setup);
    // Added before the level is loaded so that the count covers the battle's steps from the first
    // one.
    _view->EntityManager().AddActivity(_counter);
    if (!_view->EntityManager().ConfigManager()) {
        _errors.Report(viewMark, "the unit stat sheet cannot be loaded");
        return false;
    }

    // Bound before LoadLevel, so a completion cannot come before there is an observer to record
    // its winner and reason.
    _completed.Bind(*_view->EntityManager().StateManager())
        .AddObserver(StateObserver{.Completed = [this](Faction winner, CompleteReason reason) {
            _winner = winner;
            _reason = reason;
        }});
    if (_options.bothAutomatic) _view->LeftSide()->StrategyManager()->SetIsAuto(true);
    _view->LoadLevel(level);
    if (!_view->LevelConfig()) {
        _errors.Report(viewMark, "level " + std::to_string(level) + " cannot be loaded");
        return false;
    }
    return true;
}

bool BattleRun::Done() const {
    return _view->GetState() == LevelView::State::Completed || _battleTime >= _options.maxSeconds;
}

void BattleRun::Step() {
    _clock->Advance(Frame);
    _host.Frame();
    ++_frames;
    // Computed from the frame count instead of adding to the old value, so rounding errors don't
    // pile up over a long battle. Frame 600, for example, gives 10 s.
    _battleTime = static_cast<double>(_frames) * Frame;
    OrderAttack();
    UseBooster();
}

void BattleRun::OrderAttack() {
    // The slack lets an order set for 10 s go out on frame 600 even if the product lands a hair
    // below 10. The flag then keeps it from being repeated.
    if (_attackOrdered || !_options.attackAfter || _battleTime + Slack < *_options.attackAfter) return;
    // A player who orders the attack once; the commander (if any) may order otherwise later.
    _view->EntityManager().LeftFactionManager()->SetMode(AttackMode::ATTACK);
    _attackOrdered = true;
}

void BattleRun::UseBooster() {
    // Time that passes outside the Playing state does not move the schedule. With an interval of 5
    // s and play starting at 12 s, the boosters due at 5 and 10 are used on two frames in a row,
    // and the next waits for 15.
    if (!_options.boostersEvery || _battleTime + Slack < _nextBooster ||
        _view->GetState() != LevelView::State::Playing)
        return;
    // Every kind in turn.
    const auto kinds = OvraEnumNames(BoosterType{});
    // The index keeps growing and the remainder wraps it round the list of kinds.
    const BoosterType type = kinds[static_cast<std::size_t>(_boosterIndex) % kinds.size()].value;
    ++_boosterIndex;
    _nextBooster += *_options.boostersEvery;
    // Without a booster manager the turn is still spent, but neither counter changes.
    if (IBoosterManager* boosters = _view->EntityManager().LeftFactionManager()->BoosterManager())
        (boosters->Use(type, 1) ? _boostersAccepted : _boostersRefused) += 1;
}

}  // namespace TolvarBattle
