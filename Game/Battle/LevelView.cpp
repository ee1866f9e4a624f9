/*
 * Owns a battle from set-up to reported result. Initialize builds the entity manager with its
 * services and two sides; LoadLevel picks a configuration and hands it to ResetLevel, which clears
 * the old battle and starts the new one. Advance drives the simulation each frame. When the state
 * manager reports a winner, OnCompleted starts a short wait, and FinishCompletion then stores
 * progress and tells the observers. Public entry points call Initialize themselves, so they also
 * work before Awake.
 */
#include "Game/Battle/LevelView.h"

#include <stdexcept>

#include "Engine/Host.h"
#include "Engine/Log.h"
#include "Engine/Object.h"
#include "Engine/World.h"
#include "Game/Battle/Control/FactionManager.h"
#include "Game/Battle/World/BattleWorldKinds.h"
#include "Game/Battle/World/EntityManager.h"
#include "Game/Battle/World/PoolManager.h"
#include "Game/Battle/World/ScheduleManager.h"
#include "Game/Data/ConfigManager.h"
#include "Game/Data/LevelConfig.h"
#include "Game/Data/RemoteLevelConfig.h"
#include "Game/Services/Audio.h"
#include "Game/Services/LevelManager.h"
#include "Runtime/Core/DataManager.h"
#include "Runtime/Core/Service.h"
#include "Runtime/Services/RemoteConfigManager.h"

namespace Tolvar {

namespace {

// A service passed in the set-up takes precedence over the registered one. A missing required
// service is logged but still returned as null, so later uses have to check for it.
template <typename S>
std::shared_ptr<S> FromRegistry(const std::shared_ptr<S>& given, bool required, const char* what) {
    if (given) return given;
    std::shared_ptr<S> found = Ovra::ServiceLocator::TryResolve<S>();
    if (!found && required) Engine::Log::Error(std::string("battle view: no ") + what + " service");
    return found;
}

}  // namespace

LevelView::LevelView(LevelViewSetup setup) : _setup(std::move(setup)) {}

LevelView::~LevelView() {
    // The bound callbacks capture this and are attached to objects the entity manager holds, so
    // they are detached while both ends still exist.
    _handle.Clear();
    // The sides clear their timers on the scheduler the entity manager still holds.
    _entityManager.reset();
}

// Tries the set-up's resources, then the running host's, then the default root, which lets the
// view work without a host.
Engine::Resources LevelView::Resources() const {
    if (_setup.resources) return *_setup.resources;
    if (Engine::Host::HasCurrent()) return Engine::Host::Current().GetResources();
    return Engine::Resources(Engine::Resources::DefaultRoot());
}

void LevelView::Awake() {
    Initialize();
    _handle.Bind(*_entityManager->StateManager())
        .AddObserver(StateObserver{.Completed = [this](Faction winner, CompleteReason reason) {
            OnCompleted(winner, reason);
        }});
    // Only the left side's changes are passed on to the level's observers; the right side's are
    // not. Each callback is tested before the call because an observer may fill in just some of
    // them.
    _handle.Bind(*_entityManager->LeftFactionManager())
        .AddObserver(FactionObserver{
            .MoneyChanged =
                [this] {
                    _observerManager.DispatchEvent([](const LevelObserver& o) {
                        if (o.MoneyChanged) o.MoneyChanged();
                    });
                },
            .CountSoliderChanged =
                [this] {
                    _observerManager.DispatchEvent([](const LevelObserver& o) {
                        if (o.CountSoliderChanged) o.CountSoliderChanged();
                    });
                },
            .GameModeChanged =
                [this] {
                    _observerManager.DispatchEvent([](const LevelObserver& o) {
                        if (o.GameModeChanged) o.GameModeChanged();
                    });
                },
        });
}

// Detaches the callbacks only. The entity manager stays until the destructor, so its accessors
// keep working in between.
void LevelView::OnDestroy() { _handle.Clear(); }

void LevelView::Initialize() {
    if (_initialized) return;

    _levelManager = FromRegistry(_setup.levelManager, true, "level progress");
    _audioManager = FromRegistry(_setup.audioManager, false, "audio");
    _remoteConfigManager = FromRegistry(_setup.remoteConfigManager, true, "remote configuration");
    std::shared_ptr<Ovra::IDataManager> dataManager = FromRegistry(_setup.dataManager, true, "data");

    _configManager = _setup.configManager;
    if (!_configManager) _configManager = DefaultConfigManager::Load(Resources());
    _entityCreator = _setup.entityCreator;
    if (!_entityCreator) {
        // The kinds are registered before the creator is built from the templates. A creator given
        // in the set-up skips this whole step.
        RegisterBattleWorldKinds(GetWorld().Kinds());
        std::vector<std::string> paths = Resources().List(BattleTemplatesFolder, ".json");
        if (paths.empty()) Engine::Log::Error(std::string("battle view: no entity templates under ") + BattleTemplatesFolder);
        _entityCreator = DefaultEntityCreator::FromPaths(GetWorld(), paths);
    }

    // Made before the other parts because the sides and the update activity take a reference to
    // it. The pool, state and schedule managers are in place before the sides are constructed, and
    // the pool shares the view's entity creator.
    _entityManager = std::make_unique<DefaultEntityManager>(&GetObject(), _setup.seed);
    DefaultEntityManager& manager = *_entityManager;
    manager.SetAudioManager(_audioManager);
    manager.SetConfigManager(_configManager);
    manager.SetEntityCreator(_entityCreator);
    manager.SetPoolManager(std::make_shared<DefaultPoolManager>(_entityCreator));
    manager.SetStateManager(std::make_shared<DefaultStateManager>());
    manager.SetScheduleManager(std::make_shared<DefaultScheduleManager>());
    const FactionServices services{.dataManager = dataManager, .levelManager = _levelManager};
    auto left = std::make_shared<DefaultFactionManager>(manager, Faction::Ally, false, services);
    auto right = std::make_shared<DefaultFactionManager>(manager, Faction::Foe, true, services);
    manager.SetLeftFactionManager(left);
    manager.SetRightFactionManager(right);
    manager.AddActivity(std::make_unique<UpdateActivity>(manager));
    // Only a finished set-up counts: one that threw is tried again, never used half done.
    _initialized = true;
}

IEntityManager& LevelView::EntityManager() {
    Initialize();
    return *_entityManager;
}

IPoolManager& LevelView::PoolManager() {
    Initialize();
    return *_entityManager->PoolManager();
}

// Null when the side is held by some other implementation of the interface.
DefaultFactionManager* LevelView::LeftSide() {
    Initialize();
    return dynamic_cast<DefaultFactionManager*>(_entityManager->LeftFactionManager());
}

DefaultFactionManager* LevelView::RightSide() {
    Initialize();
    return dynamic_cast<DefaultFactionManager*>(_entityManager->RightFactionManager());
}

// Answers false until Initialize has found the level manager, so both LoadLevel versions
// initialise before asking.
bool LevelView::IsZombieMode() const { return _levelManager && _levelManager->Mode() == PlayMode::Zombie; }

void LevelView::LoadLevel(int level) {
    Initialize();
    // Stored before loading because the remote key is built from it, and FinishCompletion compares
    // it with the campaign progress.
    _level = level;
    LoadLevel(Tolvar::LevelConfig::AssetPath(IsZombieMode(), level));
}

void LevelView::LoadLevel(const std::string& path) {
    Initialize();
    const bool zombie = IsZombieMode();
    const Engine::Resources resources = Resources();
    std::shared_ptr<ILevelConfig> config;
    if (std::shared_ptr<Tolvar::LevelConfig> asset = Tolvar::LevelConfig::Load(resources, path)) {
        const std::string key = Tolvar::LevelConfig::RemoteKey(zombie, _level);
        // The callback gets its own shared pointer, so it does not depend on this view staying
        // alive. Only an unknown key is caught below; other exceptions reach whoever reads the
        // text.
        std::shared_ptr<Ovra::IRemoteConfigManager> remote = _remoteConfigManager;
        // A key the remote configuration does not know is no override.
        RemoteLevelConfig::TextSource source = [remote](const std::string& k) -> std::string {
            if (!remote) return {};
            try {
                return remote->GetString(k);
            } catch (const Ovra::RemoteConfigKeyError&) {
                return {};
            }
        };
        config = std::make_shared<RemoteLevelConfig>(asset, source, key);
    } else {
        // The test level is used as read, without the remote layer that wraps a regular one.
        const std::string fallback = Tolvar::LevelConfig::TestAssetPath(zombie);
        Engine::Log::Warning("battle view: no level at '" + path + "'; playing '" + fallback + "'");
        config = Tolvar::LevelConfig::Load(resources, fallback);
    }
    // Leaving here or after the adaptation keeps the previous configuration and the running battle
    // as they were, since neither has been touched yet.
    if (!config) {
        Engine::Log::Error("battle view: neither '" + path + "' nor the test level can be read; nothing to play");
        return;
    }
    // The hook may return the same level, a different one or null to reject it.
    if (_setup.adaptLevel) config = _setup.adaptLevel(std::move(config));
    if (!config) {
        Engine::Log::Error("battle view: the level '" + path + "' was dropped by its adaptation; nothing to play");
        return;
    }
    _levelConfig = std::move(config);
    ResetLevel();
}

// The order matters: the old entities and timers go first, then the outcome is reset, then the
// level is set, and only then do the sides start, because their new timers would otherwise be
// wiped by ClearAll.
void LevelView::ResetLevel() {
    Initialize();
    DefaultEntityManager& manager = *_entityManager;
    // Every entity of the last battle goes back to its pool, newest first.
    const std::vector<Entity*> entities = manager.Entities();
    // Works on a copy of the list, as removal changes the original. An earlier Kill may have
    // unregistered an entity further on, hence the first test; one that refuses to die and is
    // still registered is removed directly.
    for (auto it = entities.rbegin(); it != entities.rend(); ++it)
        if ((*it)->IsRegistered() && !(*it)->Kill() && (*it)->IsRegistered()) manager.RemoveEntity(**it);
    // Whatever timers the last battle still had (its commander, training, waves, effects).
    manager.ScheduleManager()->ClearAll();
    manager.StateManager()->Reset();
    _state = State::Playing;
    _elapsedTime = 0.0f;
    _timeCompleting = 0.0f;
    _isWin = false;
    // The old battle is already gone at this point, so the view is left in the playing state with
    // no battle started.
    if (!_levelConfig) {
        Engine::Log::Error("battle view: ResetLevel before any level was loaded");
        return;
    }
    // Must come before the sides are reset: a commander reads the level from the entity manager
    // and stays idle if there is none.
    manager.SetLevelConfig(_levelConfig);
    manager.LeftFactionManager()->ResetGame();
    manager.RightFactionManager()->ResetGame();
    PlaceFences();
    _state = State::Playing;
}

void LevelView::PlaceFences() {
    // The two fences are created once and only moved in later battles.
    if (_fence.empty()) {
        for (int i = 0; i < 2; ++i) {
            Engine::Object* fence = nullptr;
            if (!_setup.fenceTemplate.empty()) fence = GetWorld().Instantiate(_setup.fenceTemplate, &GetObject());
            // Without a template, or when it yields nothing, a plain object takes its place so
            // that the positioning below has something to move.
            if (!fence) fence = &GetWorld().CreateObject("Fence", &GetObject());
            _fence.push_back(fence);
        }
    }
    IFactionManager* sides[] = {_entityManager->LeftFactionManager(), _entityManager->RightFactionManager()};
    for (int i = 0; i < 2; ++i) {
        const float s = sides[i]->Faction() == Faction::Ally ? 1.0f : -1.0f;
        const Engine::Vec2 fence = sides[i]->FencePos();
        // The offset points away from the origin of each side's fence position and is mirrored for
        // the Foe side. With both positions at (10, 0), Ally gets (12.1, 0.5), and Foe gets (7.9,
        // 0.5) and is flipped by the scale of -1.
        _fence[static_cast<size_t>(i)]->SetLocalPosition({fence.x + s * 2.1f, fence.y + 0.5f});
        _fence[static_cast<size_t>(i)]->SetLocalScale({s, 1.0f});
    }
}

// Time between the end of the fight and the report to the observers, compared with the summed
// frame times in Advance. A value outside the listed reasons throws.
float LevelView::CompletingTime(CompleteReason reason) {
    switch (reason) {
        case CompleteReason::StatueCollapsed: return 3.1f;
        case CompleteReason::BossDie: return 3.0f;
        case CompleteReason::DefenseTimeOut: return 2.0f;
        case CompleteReason::DefenseKillAll: return 2.0f;
    }
    throw std::out_of_range("reason");
}

// Only records the outcome and starts the wait; progress and observers follow in FinishCompletion.
// Winning is judged from the left side's point of view.
void LevelView::OnCompleted(Faction winner, CompleteReason reason) {
    _state = State::Completing;
    _elapsedTime = 0.0f;
    _isWin = winner == _entityManager->LeftFactionManager()->Faction();
    _timeCompleting = CompletingTime(reason);
    if (_isWin && _audioManager) _audioManager->PlaySound(Audio::ClaimReward);
}

void LevelView::Update(double deltaTime) { Advance(static_cast<float>(deltaTime)); }

void LevelView::Advance(float frameTime) {
    if (_isPaused) return;
    Initialize();
    // Runs before the state test, so the frame in which the battle ends already counts towards the
    // wait. The simulation keeps running during the wait and after it; only a pause stops both.
    _entityManager->ProcessUpdate(frameTime);
    if (_state != State::Completing) return;
    _elapsedTime += frameTime;
    // The wait must be exceeded, not just reached: with a wait of 2.0 and frames of 0.5, the
    // fourth frame reaches 2.0 and the fifth finishes.
    if (!(_elapsedTime > _timeCompleting)) return;
    FinishCompletion();
}

void LevelView::FinishCompletion() {
    // Set first, so later frames return early in Advance and the result is not reported twice.
    _state = State::Completed;
    // Progress is stored before the observers are told, so they already see the new level. A loss,
    // or a missing level manager, skips this but is still reported.
    if (_isWin && _levelManager) {
        switch (_levelManager->Mode()) {
            // Zombie and boss progress goes up on each win, whereas campaign progress depends on
            // the level played: with 12 current, winning 12 gives 13 and winning 5 changes
            // nothing.
            case PlayMode::Zombie: _levelManager->SetCurrentZombieLevel(_levelManager->CurrentZombieLevel() + 1); break;
            case PlayMode::Boss: _levelManager->SetCurrentBossLevel(_levelManager->CurrentBossLevel() + 1); break;
            case PlayMode::Campaign:
                // Replaying an earlier level advances nothing.
                if (_level == _levelManager->CurrentCampaignLevel())
                    _levelManager->SetCurrentCampaignLevel(_levelManager->CurrentCampaignLevel() + 1);
                break;
            default: throw std::out_of_range("mode");
        }
    }
    // Copied because an observer may start another level, and ResetLevel sets _isWin to false;
    // those called after it still receive the real result.
    const bool isWin = _isWin;
    _observerManager.DispatchEvent([isWin](const LevelObserver& o) {
        if (o.LevelCompleted) o.LevelCompleted(isWin);
    });
}

}  // namespace Tolvar
