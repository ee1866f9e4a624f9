/*
 * Registers the battle scene's component kinds and fills their public members from template
 * fields. Readers touch a member only when its field is present, or pass the current value as the
 * fallback, so defaults set in the component classes hold for whatever a template omits.
 * References become handles to components or to whole objects, depending on the member. Values
 * that don't fit are mostly reported through the fields' error call, and reading then continues
 * with the next field.
 */
#include "Game/UI/BattleScreenKinds.h"

#include <string>
#include <vector>

#include "Engine/UI/Button.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/Label.h"
#include "Game/Battle/LevelView.h"
#include "Game/UI/BattleCamera.h"
#include "Game/UI/BattlefieldTouchArea.h"
#include "Game/UI/ButtonBuySoldier.h"
#include "Game/UI/BuyBonusLayer.h"
#include "Game/UI/Cooldown.h"
#include "Game/UI/FreeBonusLayer.h"
#include "Game/UI/LevelBackground.h"
#include "Game/UI/LevelScene.h"
#include "Game/UI/ViewDrag.h"
#include "Game/UI/ViewportHandler.h"
#include "Game/UI/TemplateRefs.h"

namespace Tolvar {

namespace {

using Engine::TemplateFields;

// A unit kind by its name ("Swordmen") or its number.
SoldierType KindOf(const TemplateFields& f, const std::string& key, SoldierType fallback) {
    // A missing field is normal and gives the fallback silently; an error is raised only for a
    // value that is present but unusable.
    const nlohmann::json* raw = f.Raw(key);
    if (!raw) return fallback;
    // Stays empty for an unknown name, an integer outside the enum, or another JSON type such as
    // 1.5 or true, so all of these share the one error below.
    std::optional<SoldierType> kind;
    if (raw->is_string()) kind = EnumFromText<SoldierType>(raw->get<std::string>());
    else if (raw->is_number_integer()) kind = EnumFromValue<SoldierType>(raw->get<std::int64_t>());
    if (!kind) {
        f.Error(key, "not a unit kind");
        return fallback;
    }
    return *kind;
}

void ReadLevelScene(LevelScene& s, const TemplateFields& f) {
    // ObjectRef and ObjectRefs point at whole objects, Ref<T> and Refs<T> at a component of type
    // T. The choice has to match the member's handle type.
    if (f.Has("canvas")) s.canvas = ObjectRef(f, "canvas");
    if (f.Has("levelView")) s.levelView = Ref<LevelView>(f, "levelView");
    if (f.Has("moneyText")) s.moneyText = Ref<Engine::Label>(f, "moneyText");
    if (f.Has("countSolderText")) s.countSolderText = Ref<Engine::Label>(f, "countSolderText");
    if (f.Has("btnBuySoldiers")) s.btnBuySoldiers = Refs<ButtonBuySoldier>(f, "btnBuySoldiers");
    if (f.Has("viewDrag")) s.viewDrag = Ref<ViewDrag>(f, "viewDrag");
    if (f.Has("btnSelectGameMode")) s.btnSelectGameMode = Refs<Engine::Button>(f, "btnSelectGameMode");
    if (f.Has("modeLights")) s.modeLights = ObjectRefs(f, "modeLights");
    if (f.Has("background")) s.background = Ref<LevelBackground>(f, "background");
    if (f.Has("tutorial")) s.tutorial = ObjectRefs(f, "tutorial");
    if (f.Has("freeBoosterLayer")) s.freeBoosterLayer = Ref<FreeBonusLayer>(f, "freeBoosterLayer");
    if (f.Has("buyBoosterLayer")) s.buyBoosterLayer = Ref<BuyBonusLayer>(f, "buyBoosterLayer");
    if (f.Has("buttonScrollLeftRight")) s.buttonScrollLeftRight = ObjectRefs(f, "buttonScrollLeftRight");
    if (f.Has("countdownText")) s.countdownText = Ref<Engine::Label>(f, "countdownText");
    if (f.Has("countdownLayer")) s.countdownLayer = ObjectRef(f, "countdownLayer");
    if (f.Has("camera")) s.camera = Ref<BattleCamera>(f, "camera");
    // The buttons are told apart by position, so the count and order matter. The check applies
    // only when the template gives the list: a scene without mode buttons passes, while one with
    // two gets an error and still keeps those two.
    if (s.btnSelectGameMode.size() != 3 && f.Has("btnSelectGameMode"))
        f.Error("btnSelectGameMode", "needs the three mode buttons: retreat, defence, attack");
    // Same rule for the scroll pair: leaving the field out is accepted, a list of one or three is
    // reported.
    if (s.buttonScrollLeftRight.size() != 2 && f.Has("buttonScrollLeftRight"))
        f.Error("buttonScrollLeftRight", "needs the two scroll buttons: left, right");
}

void ReadButtonBuySoldier(ButtonBuySoldier& b, const TemplateFields& f) {
    if (f.Has("numBuying")) b.numBuying = Ref<Engine::Label>(f, "numBuying");
    if (f.Has("txtCost")) b.txtCost = Ref<Engine::Label>(f, "txtCost");
    if (f.Has("btnCancelBuy")) b.btnCancelBuy = ObjectRef(f, "btnCancelBuy");
    // Needs no Has guard, because KindOf returns the present type when the field is missing or
    // wrong.
    b.type = KindOf(f, "type", b.type);
    if (f.Has("normalSprite")) b.normalSprite = f.Strings("normalSprite");
    if (f.Has("disabledSprite")) b.disabledSprite = f.Strings("disabledSprite");
    if (f.Has("boosterAnimLayer")) b.boosterAnimLayer = ObjectRef(f, "boosterAnimLayer");
    if (f.Has("icon")) b.icon = Ref<Engine::Image>(f, "icon");
}

void ReadViewportHandler(ViewportHandler& v, const TemplateFields& f) {
    // Template numbers are read as double and narrowed to the float the component stores.
    v.unitsSize = static_cast<float>(f.Number("unitsSize", v.unitsSize));
    if (f.Has("constraint")) {
        const std::string constraint = f.String("constraint");
        // The match is exact, so "Landscape" with a capital is reported as an error and the
        // handler keeps the constraint it had.
        if (constraint == "landscape") v.constraint = ViewportHandler::Constraint::Landscape;
        else if (constraint == "portrait") v.constraint = ViewportHandler::Constraint::Portrait;
        else f.Error("constraint", "is neither \"landscape\" nor \"portrait\"");
    }
    // The colour changes only when the text parses; otherwise the handler's present colour stays.
    if (f.Has("wireColor"))
        if (auto color = Engine::Color::Parse(f.String("wireColor"))) v.wireColor = *color;
}

}  // namespace

// The name given with each kind is its key in the registry, and Has below looks kinds up by the
// same key.
void RegisterBattleScreenKinds(Engine::ComponentKinds& kinds) {
    kinds.Register<LevelScene>("LevelScene", ReadLevelScene);
    kinds.Register<ButtonBuySoldier>("ButtonBuySoldier", ReadButtonBuySoldier);
    kinds.Register<Cooldown>("Cooldown", [](Cooldown& c, const TemplateFields& f) {
        if (f.Has("coolDown")) c.coolDown = Ref<Engine::Image>(f, "coolDown");
    });
    kinds.Register<ViewDrag>("ViewDrag", [](ViewDrag& d, const TemplateFields& f) {
        // Dragging needs two separate targets: the camera component and the object given as its
        // focus.
        if (f.Has("camera")) d.camera = Ref<BattleCamera>(f, "camera");
        if (f.Has("camFocus")) d.camFocus = ObjectRef(f, "camFocus");
    });
    kinds.Register<ViewportHandler>("ViewportHandler", ReadViewportHandler);
    kinds.Register<LevelBackground>("LevelBackground", [](LevelBackground& b, const TemplateFields& f) {
        if (f.Has("snowLayer")) b.snowLayer = ObjectRef(f, "snowLayer");
        if (f.Has("desertLayer")) b.desertLayer = ObjectRef(f, "desertLayer");
        if (f.Has("sun")) b.sun = ObjectRef(f, "sun");
    });
    kinds.Register<BattleCamera>("BattleCamera", [](BattleCamera& c, const TemplateFields& f) {
        if (f.Has("levelView")) c.levelView = Ref<LevelView>(f, "levelView");
        if (f.Has("focus")) c.focus = ObjectRef(f, "focus");
        if (f.Has("background")) c.background = Ref<LevelBackground>(f, "background");
        // Passed on without a range check: 0 or a negative rate is a valid setting that makes the
        // camera stand on its focus instead of easing.
        c.followRate = static_cast<float>(f.Number("followRate", c.followRate));
        c.layer = f.Int("layer", c.layer);
        c.bottomMargin = static_cast<float>(f.Number("bottomMargin", c.bottomMargin));
    });
    kinds.Register<BattlefieldTouchArea>("BattlefieldTouchArea", [](BattlefieldTouchArea& t, const TemplateFields& f) {
        if (f.Has("scene")) t.scene = Ref<LevelScene>(f, "scene");
    });
    // Registered only if nobody has done so before, so an earlier registration of the level view
    // keeps its place. This one has just a factory and no reader, so it takes no fields from the
    // template.
    if (!kinds.Has("LevelView"))
        kinds.Register("LevelView", [] { return std::unique_ptr<Engine::Component>(std::make_unique<LevelView>()); });
}

}  // namespace Tolvar
