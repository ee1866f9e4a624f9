/*
 * Tells the template loader how to build the booster button and the booster and result dialogs,
 * and which fields each one reads. Each reader fills an existing component: handles are read
 * first, then values are applied through the component's setters, so the widgets those setters
 * update are already known. A malformed booster type or icon entry is logged against its field and
 * skipped, while the rest of the template still loads.
 */
#include "Game/UI/BoosterAndResultKinds.h"

#include "Engine/Log.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/Label.h"
#include "Game/UI/BonusDialog.h"
#include "Game/UI/BoosterButton.h"
#include "Game/UI/BoosterDialog.h"
#include "Game/UI/GameUi.h"
#include "Game/UI/GemBar.h"
#include "Game/UI/GoldBar.h"
#include "Game/UI/LevelCompleteDialog.h"
#include "Game/UI/LevelFailedDialog.h"
#include "Game/UI/TimeOutDialog.h"
#include "Runtime/Core/Json.h"
#include "Game/UI/TemplateRefs.h"

namespace Tolvar {

std::optional<BoosterType> ReadBoosterType(const Engine::TemplateFields& f, const std::string& key, const nlohmann::json& value) {
    if (value.is_string()) {
        if (auto type = Ovra::Json::EnumFromName<BoosterType>(value.get<std::string>())) return type;
    } else if (value.is_number_integer()) {
        int n = value.get<int>();
        // InGameGold is the highest number accepted, so -1 or one past it falls through to the
        // error. A fractional form such as 2.0 is refused earlier, as it is not an integer in
        // JSON.
        if (n >= 0 && n <= static_cast<int>(BoosterType::InGameGold)) return static_cast<BoosterType>(n);
    }
    f.Error(key, "not a booster type: " + value.dump());
    return std::nullopt;
}

namespace {

using Engine::TemplateFields;

void ReadBoosterButton(BoosterButton& b, const TemplateFields& f) {
    ReadRef(f, "costText", b.costText);
    ReadRef(f, "iconImage", b.iconImage);
    ReadRef(f, "buyLayer", b.buyLayer);
    ReadRef(f, "useLayer", b.useLayer);
    ReadRef(f, "highlightLayer", b.highlightLayer);
    ReadRef(f, "amountInStoreText", b.amountInStoreText);
    if (const nlohmann::json* list = f.Raw("mapTypeIcon")) {
        if (!list->is_array()) {
            f.Error("mapTypeIcon", "expected a list of {\"type\", \"icon\"}");
        } else {
            // A list in the template replaces the icons held so far instead of adding to them.
            b.mapTypeIcon.clear();
            for (const auto& entry : *list) {
                if (!entry.is_object() || !entry.contains("type") || !entry.contains("icon") || !entry["icon"].is_string()) {
                    f.Error("mapTypeIcon", "an entry is not {\"type\", \"icon\"}: " + entry.dump());
                    // Drops this entry alone; a type left without an icon later falls back to its
                    // default picture in SetType.
                    continue;
                }
                if (auto type = ReadBoosterType(f, "mapTypeIcon", entry["type"]))
                    b.mapTypeIcon.push_back({*type, entry["icon"].get<std::string>()});
            }
        }
    }
    // Must come after iconImage and mapTypeIcon, because SetType looks the icon up and shows it at
    // once. Read earlier, it would find an empty list and log a missing icon.
    if (const nlohmann::json* type = f.Raw("type"))
        if (auto value = ReadBoosterType(f, "type", *type)) b.SetType(*value);
    // Absent fields leave the current values alone, here and for the fields below.
    if (f.Has("cost")) b.SetCost(f.Int("cost", b.Cost()));
    if (f.Has("amountInStore")) b.SetAmountInStore(f.Int("amountInStore", b.AmountInStore()));
    if (f.Has("highlight")) b.SetHighlight(f.Bool("highlight", b.Highlight()));
    // Without this field neither layer is touched, so both keep the active state they already
    // have.
    if (f.Has("buy")) b.EnableBuy(f.Bool("buy", true));
}

}  // namespace

void RegisterBoosterAndResultKinds(Engine::ComponentKinds& kinds) {
    kinds.Register<BoosterButton>("BoosterButton", ReadBoosterButton);
    kinds.Register<LevelCompleteDialog>("LevelCompleteDialog", [](LevelCompleteDialog& d, const TemplateFields& f) {
        ReadDialogFields(d, f);
        ReadRef(f, "btnFreeLayer", d.btnFreeLayer);
        ReadRef(f, "coinReward", d.coinReward);
        ReadRef(f, "gemReward", d.gemReward);
    });
    // This dialog and BonusDialog have no fields of their own here, so the shared reader is
    // registered directly.
    kinds.Register<LevelFailedDialog>("LevelFailedDialog", ReadDialogFields);
    kinds.Register<BonusDialog>("BonusDialog", ReadDialogFields);
    kinds.Register<TimeOutDialog>("TimeOutDialog", [](TimeOutDialog& d, const TemplateFields& f) {
        ReadDialogFields(d, f);
        ReadRef(f, "timeText", d.timeText);
        if (f.Has("timeOut")) d.SetTimeOut(static_cast<float>(f.Number("timeOut", d.TimeOut())));
    });
    kinds.Register<BoosterDialog>("BoosterDialog", [](BoosterDialog& d, const TemplateFields& f) {
        ReadDialogFields(d, f);
        if (f.Has("boosterButton")) {
            // Order matters in this list: BoosterDialog pairs entry i with row i of its table.
            d.boosterButton.clear();
            for (BoosterButton* b : f.ComponentRefs<BoosterButton>("boosterButton"))
                d.boosterButton.push_back(b->HandleAs<BoosterButton>());
        }
        ReadRef(f, "titleText", d.titleText);
        ReadRef(f, "contentText", d.contentText);
        ReadRef(f, "txtLevel", d.txtLevel);
        ReadRef(f, "goldBar", d.goldBar);
        ReadRef(f, "gemBar", d.gemBar);
        ReadRef(f, "txtCostBtnBuy", d.txtCostBtnBuy);
    });
}

}  // namespace Tolvar
