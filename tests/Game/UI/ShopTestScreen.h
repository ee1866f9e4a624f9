#pragma once
// A bare screen for the shop and wheel tests: a canvas over the menu's background, so that the
// dialogs are seen as over any screen, without a scene's own dialogs and timers.

#include "Engine/Host.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/UI/UiCanvas.h"
#include "Engine/World.h"

namespace TolvarTest {

inline Engine::Object& MakeScreen(Engine::Host& host) {
    Engine::World& world = host.GetWorld();
    Engine::Object& screen = world.CreateObject("TestScreen");
    screen.AddComponent<Engine::UiCanvas>();
    Engine::Object& background = world.CreateObject("Background", &screen);
    background.AddComponent<Engine::RectTransform>().Stretch();
    Engine::Image& image = background.AddComponent<Engine::Image>();
    image.sprite = "Sprites/UI/Backgrounds/menu";
    image.raycastTarget = false;
    return screen;
}

}  // namespace TolvarTest
