#pragma once
// A developer's level picker: a typed level number becomes the saved current campaign level and
// that level starts. Only a template places it (the menu keeps it behind a developer switch).

#include "Engine/Object.h"
#include "Engine/Task.h"
#include "Engine/UI/HandlerHost.h"
#include "Engine/UI/InputField.h"

namespace Tolvar {

class TestLayer : public Engine::Component, public Engine::HandlerHost {
public:
    static constexpr const char* TemplatePath = "Prefabs/UI/TestLayer";
    static constexpr float FadeSeconds = 0.3f;

    // Set in the template.
    Engine::ComponentHandle<Engine::InputField> inputField;

    TestLayer();

    void OnSelectLevel();
    // Fades, loads the battle screen and gives it the level; a failure is dropped silently.
    static Engine::Task<void> GoToLevelScene(int level);
};

}  // namespace Tolvar
