#pragma once
// Registers the game's interface with a world: the component kinds of its screens and dialogs
// (with their template fields) and the scenes, each built from "Scenes/<Name>".

#include "Engine/Template.h"
#include "Engine/World.h"

namespace Tolvar {

class Dialog;

inline constexpr const char* SceneNames[] = {"SplashScene", "MenuScene", "GameModeScene", "MapScene",
                                             "UpgradeScene", "LevelScene"};

void RegisterGameUi(Engine::World& world);

// The fields every dialog template gives ("dialogLayer": the panel).
void ReadDialogFields(Dialog& dialog, const Engine::TemplateFields& fields);

// Kinds of each family of screens, registered by RegisterGameUi.
void RegisterScreenKinds(Engine::ComponentKinds& kinds);      // menu, game mode, map
void RegisterShopKinds(Engine::ComponentKinds& kinds);        // shop, currency bars, lucky wheel
void RegisterSmallDialogKinds(Engine::ComponentKinds& kinds);  // settings, rate, feedback, offers

}  // namespace Tolvar
