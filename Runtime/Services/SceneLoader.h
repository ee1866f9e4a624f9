#pragma once
// Scene switches: load a scene by name and answer its controller.

#include <string>

#include "Engine/Component.h"
#include "Engine/Host.h"
#include "Engine/Task.h"
#include "Engine/World.h"
#include "Runtime/Core/Service.h"

namespace Ovra {

class ISceneLoader : public IService {
public:
    static constexpr const char* ServiceName = "ISceneLoader";

    // Loads the scene (replacing all but the kept objects) and answers the first active
    // controller of class M in it, or none.
    template <typename M>
    Engine::Task<Engine::ComponentHandle<M>> LoadScene(std::string sceneName) {
        co_await LoadSceneByName(std::move(sceneName));
        // Nothing of this loader is touched after the wait: only the engine's world.
        // Kept objects came from earlier scenes: the controller is one of the loaded scene's.
        for (M* controller : Engine::CurrentWorld().FindComponents<M>())
            if (!controller->GetObject().IsKeptAcrossLoads()) co_return controller->template HandleAs<M>();
        co_return Engine::ComponentHandle<M>();
    }

    // Finishes once the engine has carried out the load.
    virtual Engine::Task<void> LoadSceneByName(std::string sceneName) = 0;
};

class DefaultSceneLoader final : public ISceneLoader {
public:
    Engine::Task<void> LoadSceneByName(std::string sceneName) override;
    Engine::Task<bool> Initialize() override;
    void Destroy() override {}
};

}  // namespace Ovra
