#pragma once
// The first scene: brings the game's services up, then switches to the menu behind the
// transition layer. The composition itself is handed in by the app (SetStartUp), so tests and
// tools can bring up their own. A start-up that fails is logged and shown with a Retry button.

#include <functional>
#include <string>

#include "Engine/Component.h"
#include "Engine/Task.h"
#include "Engine/UI/HandlerHost.h"
#include "Engine/UI/Label.h"

namespace Tolvar {

class SplashScene : public Engine::Component, public Engine::HandlerHost {
public:
    using StartUp = std::function<Engine::Task<void>()>;
    static constexpr float FadeSeconds = 0.5f;

    Engine::ComponentHandle<Engine::Label> statusText;
    Engine::ObjectHandle retryButton;

    // What brings the services up (the native side, tracking authorisation, the composition).
    static void SetStartUp(StartUp startUp);

    SplashScene();
    void OnRetryButtonPressed();
    bool IsRunning() const { return _running; }
    const std::string& Error() const { return _error; }

protected:
    void Awake() override;

private:
    void Launch();
    Engine::Task<void> Run();
    void ShowStatus(const std::string& text, bool retry);

    bool _running = false;
    std::string _error;
};

}  // namespace Tolvar
