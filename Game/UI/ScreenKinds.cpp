/*
 * Teaches the component registry how to fill the menu, mode and map screens and their buttons from
 * template fields. RegisterScreenKinds ties a kind name to a function that gets the component and
 * the fields and stores references in it. GameModeButton and MapButton also carry lists of config
 * rows: Rows walks such a list, a reader passed to it fills one row, and EnumMember and Text fetch
 * the members. A bad row is reported and left out, so the rest of the list still loads.
 */
#include <string>
#include <vector>

#include "Engine/UI/Image.h"
#include "Engine/UI/Label.h"
#include "Engine/UI/ScrollView.h"
#include "Game/UI/AdsBonusItem.h"
#include "Game/UI/GameModeButton.h"
#include "Game/UI/GameModeScene.h"
#include "Game/UI/GameUi.h"
#include "Game/UI/GemBar.h"
#include "Game/UI/GoldBar.h"
#include "Game/UI/MapButton.h"
#include "Game/UI/MapScene.h"
#include "Game/UI/MenuScene.h"
#include "Runtime/Core/Json.h"
#include "Game/UI/TemplateRefs.h"

namespace Tolvar {

namespace {

using Engine::TemplateFields;

// The rows of a list of config objects; a row that is not an object is skipped (logged).
template <typename Row, typename ReadRow>
std::vector<Row> Rows(const TemplateFields& f, const std::string& key, ReadRow read) {
    // The result holds only the rows that were accepted, so positions can shift: of three rows
    // with a bad second one, the third ends at index 1. Find a config by its mode, not by its
    // place in the template.
    std::vector<Row> rows;
    const nlohmann::json* list = f.Raw(key);
    if (!list) return rows;
    if (!list->is_array()) {
        f.Error(key, "expected a list of rows");
        return rows;
    }
    for (const auto& item : *list) {
        if (!item.is_object()) {
            f.Error(key, "a row is not an object");
            continue;
        }
        Row row;
        // The reader fills a fresh Row and answers whether to keep it. On false it has to have
        // reported why, since nothing is logged here.
        if (read(item, row)) rows.push_back(std::move(row));
    }
    return rows;
}

// A missing member and one that is not a string both give an empty text, with no error, so this
// suits members a row can do without.
std::string Text(const nlohmann::json& row, const char* name) {
    auto it = row.find(name);
    return it != row.end() && it->is_string() ? it->get<std::string>() : std::string{};
}

template <typename E>
bool EnumMember(const TemplateFields& f, const std::string& key, const nlohmann::json& row, const char* name, E& out) {
    auto it = row.find(name);
    std::string text = it != row.end() && it->is_string() ? it->get<std::string>() : std::string{};
    if (auto value = Ovra::Json::EnumFromName<E>(text)) {
        // Written only for a known name, so a failed call leaves what the caller had in out.
        out = *value;
        return true;
    }
    f.Error(key, std::string("a row's \"") + name + "\" is not a known name: '" + text + "'");
    return false;
}

}  // namespace

void RegisterScreenKinds(Engine::ComponentKinds& kinds) {
    kinds.Register<MenuScene>("MenuScene", [](MenuScene& s, const TemplateFields& f) {
        s.canvas = ObjectRef(f, "canvas");
        s.txtLevel = Ref<Engine::Label>(f, "txtLevel");
        s.btnPlayLayer = ObjectRef(f, "btnPlayLayer");
        s.goldBar = Ref<GoldBar>(f, "goldBar");
        s.gemBar = Ref<GemBar>(f, "gemBar");
        s.cheatMap = ObjectRef(f, "cheatMap");
        s.limitedOfferLayer = ObjectRef(f, "limitedOfferLayer");
        s.limitedOfferWarningLayer = ObjectRef(f, "limitedOfferWarningLayer");
        s.warningLuckyWheel = ObjectRef(f, "warningLuckyWheel");
    });
    kinds.Register<AdsBonusItem>("AdsBonusItem", [](AdsBonusItem& item, const TemplateFields& f) {
        item.remainingText = Ref<Engine::Label>(f, "remainingText");
    });
    kinds.Register<GameModeScene>("GameModeScene", [](GameModeScene& s, const TemplateFields& f) {
        s.canvas = ObjectRef(f, "canvas");
        s.buttons = Refs<GameModeButton>(f, "buttons");
    });
    kinds.Register<GameModeButton>("GameModeButton", [](GameModeButton& b, const TemplateFields& f) {
        b.bgImage = Ref<Engine::Image>(f, "bgImage");
        b.modeText = Ref<Engine::Label>(f, "modeText");
        // The reader borrows f; Rows calls it before returning and keeps no copy of it.
        b.configs = Rows<GameModeButton::Config>(f, "configs", [&f](const nlohmann::json& row, GameModeButton::Config& c) {
            // Only the mode is required: a row with an unknown mode is dropped, one without a
            // sprite stays.
            if (!EnumMember(f, "configs", row, "mode", c._mode)) return false;
            c._bgSprite = Text(row, "bgSprite");
            c._contentStr = Text(row, "content");
            return true;
        });
    });
    kinds.Register<MapScene>("MapScene", [](MapScene& s, const TemplateFields& f) {
        s.canvas = ObjectRef(f, "canvas");
        s.mapButtons = Refs<MapButton>(f, "mapButtons");
        s.pathTransforms = ObjectRefs(f, "pathTransforms");
        s.scrollRect = Ref<Engine::ScrollView>(f, "scrollRect");
    });
    kinds.Register<MapButton>("MapButton", [](MapButton& b, const TemplateFields& f) {
        b.bg = Ref<Engine::Image>(f, "bg");
        b.stage = Ref<Engine::Image>(f, "stage");
        b.levelText = Ref<Engine::Label>(f, "levelText");
        b.marker = ObjectRef(f, "marker");
        b.configs = Rows<MapButton::Config>(f, "configs", [&f](const nlohmann::json& row, MapButton::Config& c) {
            // The mode stands under "gameMode" here, while the rows of GameModeButton use "mode".
            if (!EnumMember(f, "configs", row, "gameMode", c._gameMode)) return false;
            c._unlockBgSprite = Text(row, "unlockBg");
            c._lockedBgSprite = Text(row, "lockedBg");
            c._highlightBgSprite = Text(row, "highlightBg");
            c._unlockedStageSprite = Text(row, "unlockedStage");
            c._lockedStageSprite = Text(row, "lockedStage");
            return true;
        });
    });
}

}  // namespace Tolvar
