/*
 * Passes a scene's name to the engine's current world and waits for the load; start-up needs no
 * work.
 */
#include "Runtime/Services/SceneLoader.h"

namespace Ovra {

Engine::Task<void> DefaultSceneLoader::LoadSceneByName(std::string sceneName) {
    co_await Engine::CurrentWorld().LoadScene(std::move(sceneName));
}

Engine::Task<bool> DefaultSceneLoader::Initialize() { return Engine::FromResult(true); }

}  // namespace Ovra
