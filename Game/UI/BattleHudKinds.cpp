/*
 * Gives the component registry a name and a field reader for each battle HUD kind. A reader
 * receives the component together with its template fields and stores references and values in the
 * component's public members. Short readers are written inline in the registration, while the two
 * longer ones are separate functions. Malformed icon entries are reported through the template
 * fields' error call and reading goes on, so one bad entry doesn't cost the others.
 */
#include "Game/UI/BattleHudKinds.h"

#include <optional>
#include <string>

#include "Engine/UI/Button.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/InputField.h"
#include "Engine/UI/Label.h"
#include "Game/Battle/LevelView.h"
#include "Game/UI/BoosterButton.h"
#include "Game/UI/ButtonBuySoldier.h"
#include "Game/UI/BuyBonusLayer.h"
#include "Game/UI/CallReinforcementDialog.h"
#include "Game/UI/FreeBonusButton.h"
#include "Game/UI/FreeBonusLayer.h"
#include "Game/UI/GameUi.h"
#include "Game/UI/MissionDialog.h"
#include "Game/UI/PauseDialog.h"
#include "Game/UI/TestHelper.h"
#include "Game/UI/TestLayer.h"
#include "Runtime/Core/Json.h"
#include "Game/UI/BoosterAndResultKinds.h"
#include "Game/UI/TemplateRefs.h"

namespace Tolvar {

namespace {

using Engine::TemplateFields;

void ReadFreeBonusButton(FreeBonusButton& b, const TemplateFields& f) {
    ReadRef(f, "amountText", b.amountText);
    ReadRef(f, "iconImage", b.iconImage);
    ReadRef(f, "reinforcementLayer", b.reinforcementLayer);
    ReadRef(f, "defaultLayer", b.defaultLayer);
    // Without this field the button keeps the icon list it already has; a value that isn't a list
    // is reported and also leaves it untouched.
    if (const nlohmann::json* list = f.Raw("mapTypeIcon")) {
        if (!list->is_array()) {
            f.Error("mapTypeIcon", "expected a list of {\"type\", \"icon\"}");
            return;
        }
        // The template's list replaces the existing one, so defaults don't mix with it. It is
        // cleared only after the list check, which is why a wrong value loses nothing.
        b.mapTypeIcon.clear();
        for (const auto& entry : *list) {
            // The order matters: contains must come before the [] lookups, because reading a
            // missing key from a const JSON object is undefined behaviour. A bad entry is skipped
            // alone, so three entries with one lacking its icon leave two.
            if (!entry.is_object() || !entry.contains("type") || !entry.contains("icon") || !entry["icon"].is_string()) {
                f.Error("mapTypeIcon", "an entry is not {\"type\", \"icon\"}: " + entry.dump());
                continue;
            }
            // An entry whose type can't be read is left out. Entries keep the template's order,
            // and two of the same type are both kept.
            if (auto type = ReadBoosterType(f, "mapTypeIcon", entry["type"]))
                b.mapTypeIcon.push_back({*type, entry["icon"].get<std::string>()});
        }
    }
}

void ReadTestHelper(TestHelper& t, const TemplateFields& f) {
    ReadRefs(f, "btnBuySoldiers", t.btnBuySoldiers);
    ReadRef(f, "levelView", t.levelView);
    ReadRefs(f, "btnSelectGameMode", t.btnSelectGameMode);
    // The current value is the fallback, so the component's own default survives.
    if (f.Has("enableButtonGroup")) t.enableButtonGroup = f.Bool("enableButtonGroup", t.enableButtonGroup);
    ReadRef(f, "buttonGroup", t.buttonGroup);
}

}  // namespace

void RegisterBattleHudKinds(Engine::ComponentKinds& kinds) {
    kinds.Register<BuyBonusLayer>("BuyBonusLayer", [](BuyBonusLayer& b, const TemplateFields& f) {
        ReadRef(f, "buttonsLayer", b.buttonsLayer);
        ReadRefs(f, "boosterButtons", b.boosterButtons);
        ReadRef(f, "freeGemButton", b.freeGemButton);
    });
    kinds.Register<FreeBonusButton>("FreeBonusButton", ReadFreeBonusButton);
    kinds.Register<FreeBonusLayer>("FreeBonusLayer", [](FreeBonusLayer& l, const TemplateFields& f) {
        ReadRefs(f, "bonusButtons", l.bonusButtons);
        ReadRef(f, "reinforcementButton", l.reinforcementButton);
        ReadRef(f, "freeGoldButton", l.freeGoldButton);
    });
    kinds.Register<PauseDialog>("PauseDialog", [](PauseDialog& d, const TemplateFields& f) {
        // The fields shared by dialogs are read first, then the ones particular to this dialog.
        ReadDialogFields(d, f);
        ReadRef(f, "soundOn", d.soundOn);
        ReadRef(f, "soundOff", d.soundOff);
        ReadRef(f, "musicOn", d.musicOn);
        ReadRef(f, "musicOff", d.musicOff);
    });
    kinds.Register<MissionDialog>("MissionDialog", [](MissionDialog& d, const TemplateFields& f) {
        ReadDialogFields(d, f);
        ReadRef(f, "contentText", d.contentText);
        ReadRef(f, "titleText", d.titleText);
    });
    // Unlike the pause and mission dialogs, this kind reads just its own layer and no shared
    // dialog fields.
    kinds.Register<CallReinforcementDialog>("CallReinforcementDialog",
                                            [](CallReinforcementDialog& d, const TemplateFields& f) {
                                                ReadRef(f, "dialogLayer", d.dialogLayer);
                                            });
    kinds.Register<TestLayer>("TestLayer", [](TestLayer& t, const TemplateFields& f) {
        ReadRef(f, "inputField", t.inputField);
    });
    kinds.Register<TestHelper>("TestHelper", ReadTestHelper);
}

}  // namespace Tolvar
