#pragma once
// The battle scene's owner of one battle. On first use it builds the battle world (entity
// manager, pools, scheduler, end state, both sides and the update activity); it loads a level
// definition and resets both sides for it; once per frame it advances the battle unless paused;
// and when the battle is decided it waits a little (by the cause), saves the level progress on
// a win and tells its observers. Its observer record also repeats three events of the player's
// side, so the battle screen needs one subscription.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Engine/Component.h"
#include "Engine/Resources.h"
#include "Engine/Transform.h"
#include "Game/Battle/World/BattleInterfaces.h"
#include "Game/Battle/World/StateManager.h"
#include "Runtime/Core/Observer.h"

namespace Ovra {
class IDataManager;
class IRemoteConfigManager;
}  // namespace Ovra

namespace Tolvar {

class IConfigManager;
class ICustomAudioManager;
class ILevelConfig;
class ILevelManager;
class DefaultEntityManager;
class DefaultFactionManager;

struct LevelObserver {
    // Once per battle, after the wait of its cause (and after the progress was saved on a win).
    std::function<void(bool isWin)> LevelCompleted;
    // The player's side's events of the same names.
    std::function<void()> MoneyChanged;
    std::function<void()> CountSoliderChanged;
    std::function<void()> GameModeChanged;
};

// What the editor gives the view, and the services it uses; a missing service is resolved from
// the service registry when the world is built (the audio one may be absent).
struct LevelViewSetup {
    // None: the stat sheet at its default path.
    std::shared_ptr<IConfigManager> configManager;
    // None: every template under BattleTemplatesFolder.
    std::shared_ptr<IEntityCreator> entityCreator;
    // The fence's template path; empty: a bare object stands for each fence.
    std::string fenceTemplate;
    // Seeds the battle's random source.
    std::uint32_t seed = 12345u;
    // None: the current host's resources.
    std::optional<Engine::Resources> resources;
    std::shared_ptr<ILevelManager> levelManager;
    std::shared_ptr<ICustomAudioManager> audioManager;
    std::shared_ptr<Ovra::IRemoteConfigManager> remoteConfigManager;
    std::shared_ptr<Ovra::IDataManager> dataManager;
    // Developer tools: adapts every loaded level before it is played (none: as loaded).
    std::function<std::shared_ptr<ILevelConfig>(std::shared_ptr<ILevelConfig>)> adaptLevel;
};

class LevelView : public Engine::Component {
public:
    enum class State : std::int32_t { Playing = 0, Completing = 1, Completed = 2, Failing = 3, Failed = 4 };

    static constexpr const char* BattleTemplatesFolder = "Prefabs/Battle";

    explicit LevelView(LevelViewSetup setup = {});
    ~LevelView() override;

    // Reading any of these builds the world first.
    IEntityManager& EntityManager();
    IPoolManager& PoolManager();
    // The level loaded last; none before the first load.
    ILevelConfig* LevelConfig() const { return _levelConfig.get(); }
    Ovra::ObserverManager<LevelObserver>& ObserverManager() { return _observerManager; }
    bool IsPaused() const { return _isPaused; }
    void SetIsPaused(bool paused) { _isPaused = paused; }

    // Loads level `level` of the saved play mode (with its remote overrides) and resets the battle.
    void LoadLevel(int level);
    // Loads the level definition at a resource path (falling back to the mode's test level) and
    // resets the battle.
    void LoadLevel(const std::string& path);
    // Clears the battle and starts the loaded level again. Nothing of the last battle stays:
    // no entity, timer, order, count or decision; and the reset itself decides nothing.
    void ResetLevel();
    // The battle screen handles these itself.
    void Revive() {}
    void OnTouchBegan(Engine::Vec2) {}
    void OnTouchMoved(Engine::Vec2) {}
    void OnTouchEnded(Engine::Vec2) {}

    // The engine's frame: advances the battle by the frame time unless paused.
    void Advance(float frameTime);

    State GetState() const { return _state; }
    int Level() const { return _level; }
    bool IsWin() const { return _isWin; }
    float ElapsedTime() const { return _elapsedTime; }
    float TimeCompleting() const { return _timeCompleting; }
    // The sides, once the world is built.
    DefaultFactionManager* LeftSide();
    DefaultFactionManager* RightSide();
    // The two fence objects (left, right), once a level was reset.
    const std::vector<Engine::Object*>& Fences() const { return _fence; }
    // The wait after a decision, by its cause; throws std::out_of_range for another value.
    static float CompletingTime(CompleteReason reason);

protected:
    void Awake() override;
    void Update(double deltaTime) override;
    void OnDestroy() override;

private:
    void Initialize();
    void OnCompleted(Faction winner, CompleteReason reason);
    void FinishCompletion();
    void PlaceFences();
    Engine::Resources Resources() const;
    bool IsZombieMode() const;

    LevelViewSetup _setup;
    std::shared_ptr<IConfigManager> _configManager;
    std::shared_ptr<IEntityCreator> _entityCreator;
    bool _initialized = false;
    std::shared_ptr<ICustomAudioManager> _audioManager;
    std::shared_ptr<Ovra::IRemoteConfigManager> _remoteConfigManager;
    Ovra::ObserverHandle _handle;
    int _level = 0;
    std::unique_ptr<DefaultEntityManager> _entityManager;
    State _state = State::Playing;
    std::vector<Engine::Object*> _fence;
    std::shared_ptr<ILevelConfig> _levelConfig;
    std::shared_ptr<ILevelManager> _levelManager;
    Ovra::ObserverManager<LevelObserver> _observerManager;
    bool _isPaused = false;
    float _elapsedTime = 0.0f;
    bool _isWin = false;
    float _timeCompleting = 0.0f;
};

}  // namespace Tolvar
