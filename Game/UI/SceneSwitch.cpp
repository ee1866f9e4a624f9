/*
 * Runs one scene change at a time behind a fade. Both entry points refuse with false while
 * g_switching is up and otherwise start Run, which fades in, loads, and fades out also after a
 * load that gave no scene. A level above 0 selects the path that loads LevelScene and hands it the
 * level.
 */
#include "Game/UI/SceneSwitch.h"

#include <stdexcept>

#include "Engine/Log.h"
#include "Engine/ScopedFlag.h"
#include "Game/UI/LevelScene.h"
#include "Game/UI/TransitionLayer.h"
#include "Runtime/Core/Service.h"
#include "Runtime/Services/SceneLoader.h"

namespace Tolvar {

namespace {

bool g_switching = false;


Engine::Task<bool> Run(std::string scene, int level, float duration) {
    // Lowered however the switch ends.
    Engine::ScopedFlag flag(g_switching);
    auto loader = Ovra::ServiceLocator::Resolve<Ovra::ISceneLoader>();
    if (TransitionLayer* layer = TransitionLayer::Instance()) co_await layer->FadeIn(duration);
    bool loaded = false;
    if (level > 0) {
        auto controller = co_await loader->LoadScene<LevelScene>(scene);
        if (LevelScene* levelScene = controller.Get()) {
            levelScene->LoadLevel(level);
            loaded = true;
        }
    } else {
        co_await loader->LoadSceneByName(scene);
        loaded = Engine::CurrentWorld().SceneName() == scene;
    }
    if (!loaded) Engine::Log::Error("scene switch: " + scene + " did not load");
    // Asked for again, because the layer found before the load may not have outlived it.
    if (TransitionLayer* layer = TransitionLayer::Instance()) co_await layer->FadeOut(duration);
    co_return loaded;
}

}  // namespace

bool SceneSwitch::IsSwitching() { return g_switching; }

Engine::Task<bool> SceneSwitch::To(std::string scene, float duration) {
    if (g_switching) return Engine::FromResult(false);
    return Run(std::move(scene), 0, duration);
}

Engine::Task<bool> SceneSwitch::ToLevel(int level, float duration) {
    if (g_switching) return Engine::FromResult(false);
    // Run takes 0 as no level, so 0 or -3 becomes 1 here; otherwise LoadLevel would be skipped.
    return Run("LevelScene", level < 1 ? 1 : level, duration);
}

}  // namespace Tolvar
