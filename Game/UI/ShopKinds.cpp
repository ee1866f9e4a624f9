/*
 * Teaches the component registry to fill the shop, its tabs, layers and items, and the lucky wheel
 * from template fields. RegisterShopKinds ties each kind name to a function that stores what the
 * fields refer to in the component. The wheel's segments need more: ReadWheelConfigs builds the
 * configs one by one, checks their members and reports problems through f.Error. It keeps a config
 * for every entry of the list, bad ones too, so that position i in the template is position i in
 * configs.
 */
#include "Engine/Log.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/Label.h"
#include "Game/UI/BoosterButton.h"
#include "Game/UI/BoosterShopLayer.h"
#include "Game/UI/GameUi.h"
#include "Game/UI/GemBar.h"
#include "Game/UI/GemShopItem.h"
#include "Game/UI/GemShopLayer.h"
#include "Game/UI/GoldBar.h"
#include "Game/UI/GoldShopItem.h"
#include "Game/UI/GoldShopLayer.h"
#include "Game/UI/ItemShopTab.h"
#include "Game/UI/LuckyWheelDialog.h"
#include "Game/UI/LuckyWheelItem.h"
#include "Game/UI/ShopDialog.h"
#include "Game/UI/ShopLuckyWheelItem.h"
#include "Game/UI/ShopTicketLuckyWheelLayer.h"
#include "Game/UI/TemplateRefs.h"

namespace Tolvar {

namespace {

using Engine::TemplateFields;

std::optional<LuckyWheelDialog::RewardType> RewardTypeFromName(const std::string& name) {
    using R = LuckyWheelDialog::RewardType;
    // Names must match exactly, case included: "Gold" is found, "gold" gives nullopt. A new
    // RewardType needs a row here before a template can name it.
    static const std::pair<const char*, R> names[] = {{"Gem", R::Gem},         {"Gold", R::Gold},
                                                      {"BurnArrow", R::BurnArrow}, {"Thunder", R::Thunder},
                                                      {"Statue", R::Statue},   {"Nightwing", R::Nightwing}};
    for (const auto& [text, type] : names)
        if (name == text) return type;
    return std::nullopt;
}

// "configs": [{"item": {"ref": "Panel/Wheel/Disc/Item0"}, "sprite": "...", "amount": 500,
// "weight": 10, "type": "Gold"}], segment i in order. A segment without a face or a prize type
// is kept in its place but given no chance, so a ticket never lands on it.
std::vector<LuckyWheelDialog::Config> ReadWheelConfigs(const TemplateFields& f) {
    std::vector<LuckyWheelDialog::Config> configs;
    const nlohmann::json* list = f.Raw("configs");
    // An absent list gives an empty result with no error from here; a value that is not a list is
    // reported.
    if (!list) return configs;
    if (!list->is_array()) {
        f.Error("configs", "expected a list of segments");
        return configs;
    }
    int index = 0;
    for (const auto& entry : *list) {
        // Counted before any check, so the number in a message is the entry's place from 0, bad
        // entries included.
        std::string where = "segment " + std::to_string(index++);
        LuckyWheelDialog::Config config;
        if (!entry.is_object()) {
            f.Error("configs", where + " is not an object");
            // A default config fills the place; leaving it out would shift the later segments by
            // one against the template.
            configs.push_back(config);
            continue;
        }
        // The tests run left to right and each guards the next: on a const json, operator[] with a
        // missing key is undefined behaviour.
        if (entry.contains("item") && entry["item"].is_object() && entry["item"].contains("ref") &&
            entry["item"]["ref"].is_string()) {
            std::string path = entry["item"]["ref"].get<std::string>();
            // The dialog sits on the template's root, so paths from there are paths from its owner.
            Engine::Object* face = f.Owner().Find(path);
            // The LuckyWheelItem has to be on the object when these fields are read; if it is not,
            // the segment is kept with weight 0.
            LuckyWheelItem* item = face ? face->GetComponent<LuckyWheelItem>() : nullptr;
            if (item) config.item = item->HandleAs<LuckyWheelItem>();
            else f.Error("configs", where + ": no LuckyWheelItem at '" + path + "'");
        } else {
            f.Error("configs", where + " has no item");
        }
        bool drawable = !config.item.IsNull();
        // A missing sprite is not reported, unlike a missing amount or weight.
        if (entry.contains("sprite") && entry["sprite"].is_string()) config.sprite = entry["sprite"].get<std::string>();
        // Only whole JSON numbers count: 500 is taken, while 500.0 and "500" are reported and the
        // default stays.
        if (entry.contains("amount") && entry["amount"].is_number_integer()) config.amount = entry["amount"].get<int>();
        else f.Error("configs", where + " has no whole amount");
        if (entry.contains("weight") && entry["weight"].is_number_integer()) config.weight = entry["weight"].get<int>();
        else f.Error("configs", where + " has no whole weight");
        // The two are clamped separately: an amount of -5 with a weight of 10 becomes 0 and 10.
        if (config.amount < 0 || config.weight < 0) {
            f.Error("configs", where + ": a negative amount or weight counts as 0");
            config.amount = std::max(0, config.amount);
            config.weight = std::max(0, config.weight);
        }
        std::string type = entry.contains("type") && entry["type"].is_string() ? entry["type"].get<std::string>() : "";
        if (auto parsed = RewardTypeFromName(type)) {
            config.type = *parsed;
        } else {
            f.Error("configs", where + ": unknown prize type '" + type + "'");
            drawable = false;
        }
        // Has to come after the weight is read, which would overwrite the 0. An entry with weight
        // 10 and type "Coin" ends with weight 0, yet stays in the list.
        if (!drawable) config.weight = 0;
        configs.push_back(std::move(config));
    }
    return configs;
}

}  // namespace

void RegisterShopKinds(Engine::ComponentKinds& kinds) {
    kinds.Register<ShopDialog>("ShopDialog", [](ShopDialog& d, const TemplateFields& f) {
        ReadDialogFields(d, f);
        // The order in the template counts: ShopDialog::OnCreate derives a tab's type from its
        // index, so the tabs and their layers have to stand as Gem, Gold, Booster.
        d.tabItems = Refs<ItemShopTab>(f, "tabItems");
        d.layerShop = Refs<ShopDialog::ShopLayer>(f, "layerShop");
        d.goldBar = Ref<GoldBar>(f, "goldBar");
        d.gemBar = Ref<GemBar>(f, "gemBar");
    });
    kinds.Register<ItemShopTab>("ItemShopTab", [](ItemShopTab& t, const TemplateFields& f) {
        t.highlightBackground = ObjectRef(f, "highlightBackground");
        t.text = Ref<Engine::Label>(f, "text");
    });
    // One reader serves both bars, since it needs only the amountText of their base CurrencyBar.
    auto readBar = [](CurrencyBar& b, const TemplateFields& f) { b.amountText = Ref<Engine::Label>(f, "amountText"); };
    // Wrapped in a std::function that names GoldBar, since readBar itself takes a CurrencyBar&;
    // the call converts the reference to the base.
    kinds.Register<GoldBar>("GoldBar", std::function<void(GoldBar&, const TemplateFields&)>(readBar));
    kinds.Register<GemBar>("GemBar", std::function<void(GemBar&, const TemplateFields&)>(readBar));

    kinds.Register<GemShopLayer>("GemShopLayer", [](GemShopLayer& l, const TemplateFields& f) {
        l.iapItems = Refs<GemShopItem>(f, "iapItems");
        // One item each, in spite of the plural names, hence Ref and not Refs.
        l.watchAdsItems = Ref<GemShopItem>(f, "watchAdsItems");
        l.noAdsItems = Ref<GemShopItem>(f, "noAdsItems");
    });
    kinds.Register<GemShopItem>("GemShopItem", [](GemShopItem& i, const TemplateFields& f) {
        i.icons = ObjectRefs(f, "icons");
        i.amountText = Ref<Engine::Label>(f, "amountText");
        i.costText = Ref<Engine::Label>(f, "costText");
        i.noAdsCostText = Ref<Engine::Label>(f, "noAdsCostText");
        i.costLayer = ObjectRef(f, "costLayer");
        i.freeLayer = ObjectRef(f, "freeLayer");
        i.noAdsLayer = ObjectRef(f, "noAdsLayer");
    });
    kinds.Register<GoldShopLayer>("GoldShopLayer", [](GoldShopLayer& l, const TemplateFields& f) {
        l.items = Refs<GoldShopItem>(f, "items");
    });
    kinds.Register<GoldShopItem>("GoldShopItem", [](GoldShopItem& i, const TemplateFields& f) {
        i.icons = ObjectRefs(f, "icons");
        i.amountText = Ref<Engine::Label>(f, "amountText");
        i.costText = Ref<Engine::Label>(f, "costText");
        i.glow = ObjectRef(f, "glow");
    });
    kinds.Register<BoosterShopLayer>("BoosterShopLayer", [](BoosterShopLayer& l, const TemplateFields& f) {
        l.boosterButtons = Refs<BoosterButton>(f, "boosterButtons");
        l.ownedTexts = Refs<Engine::Label>(f, "ownedTexts");
    });

    kinds.Register<LuckyWheelDialog>("LuckyWheelDialog", [](LuckyWheelDialog& d, const TemplateFields& f) {
        ReadDialogFields(d, f);
        d.configs = ReadWheelConfigs(f);
        d.wheelLayer = ObjectRef(f, "wheelLayer");
        d.highlightLayer = ObjectRef(f, "highlightLayer");
        d.freeSpinLayer = ObjectRef(f, "freeSpinLayer");
        d.watchAdsLayer = ObjectRef(f, "watchAdsLayer");
        d.claimLayer = ObjectRef(f, "claimLayer");
        d.remainTimeText = Ref<Engine::Label>(f, "remainTimeText");
        d.resultAnimation = ObjectRef(f, "resultAnimation");
        d.resultLayer = ObjectRef(f, "resultLayer");
        d.resultIconImage = Ref<Engine::Image>(f, "resultIconImage");
        d.resultAmountText = Ref<Engine::Label>(f, "resultAmountText");
        d.shopTicketLayer = Ref<ShopTicketLuckyWheelLayer>(f, "shopTicketLayer");
        d.spinLayer = ObjectRef(f, "spinLayer");
        d.ticketText = Ref<Engine::Label>(f, "ticketText");
    });
    kinds.Register<LuckyWheelItem>("LuckyWheelItem", [](LuckyWheelItem& i, const TemplateFields& f) {
        i.iconImage = Ref<Engine::Image>(f, "iconImage");
        i.amountText = Ref<Engine::Label>(f, "amountText");
    });
    kinds.Register<ShopTicketLuckyWheelLayer>("ShopTicketLuckyWheelLayer",
                                              [](ShopTicketLuckyWheelLayer& l, const TemplateFields& f) {
                                                  // ShopLuckyWheelItem, which has a price, is a
                                                  // different kind from the LuckyWheelItem that the
                                                  // segments in configs refer to.
                                                  l.items = Refs<ShopLuckyWheelItem>(f, "items");
                                              });
    kinds.Register<ShopLuckyWheelItem>("ShopLuckyWheelItem", [](ShopLuckyWheelItem& i, const TemplateFields& f) {
        i.amountText = Ref<Engine::Label>(f, "amountText");
        i.priceText = Ref<Engine::Label>(f, "priceText");
    });
}

}  // namespace Tolvar
