#pragma once
// Registers the kinds of the battle result dialogs, the booster dialog and the booster button
// with their template fields.

#include <optional>

#include <nlohmann/json.hpp>

#include "Engine/Template.h"
#include "Game/Data/BattleEnums.h"

namespace Tolvar {

void RegisterBoosterAndResultKinds(Engine::ComponentKinds& kinds);

// A booster kind given in a template by name or number; none (logged against the field) else.
std::optional<BoosterType> ReadBoosterType(const Engine::TemplateFields& f, const std::string& key,
                                           const nlohmann::json& value);

}  // namespace Tolvar
