/*
 * Teaches the template loader how to build the upgrade screen's components. RegisterUpgradeKinds
 * gives the kinds that have fields a reader, which copies template values and references into the
 * new component. Enum values arrive as names and go through ReadEnum, which reports an unknown
 * name and leaves the target alone. EnumField uses it for optional fields and SkillSprites for the
 * rows of a list, where a bad name drops the row instead.
 */
#include "Game/UI/UpgradeKinds.h"

#include <string>
#include <vector>

#include "Engine/UI/Button.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/Label.h"
#include "Engine/UI/SkeletonView.h"
#include "Game/UI/GemBar.h"
#include "Game/UI/GoldBar.h"
#include "Game/UI/ItemUpgradeSkill.h"
#include "Game/UI/MapTypeAnimation.h"
#include "Game/UI/SkillLayer.h"
#include "Game/UI/SkillSkinTab.h"
#include "Game/UI/SkinLayer.h"
#include "Game/UI/SoldierSkinItem.h"
#include "Game/UI/UpgradeScene.h"
#include "Runtime/Core/Json.h"
#include "Game/UI/TemplateRefs.h"

namespace Tolvar {

namespace {

using Engine::TemplateFields;

// Turns a name into an enum value. On an unknown name it reports the error under key, leaves out
// as it was and returns false, so the caller can choose between keeping a default and dropping the
// data.
template <typename E>
bool ReadEnum(const TemplateFields& f, const std::string& key, const std::string& text, E& out) {
    if (auto value = Ovra::Json::EnumFromName<E>(text)) {
        out = *value;
        return true;
    }
    f.Error(key, "not a known name: '" + text + "'");
    return false;
}

// For optional fields: a missing key is no error and keeps the component's default, and so does a
// name that ReadEnum refuses.
template <typename E>
void EnumField(const TemplateFields& f, const std::string& key, E& out) {
    if (f.Has(key)) ReadEnum(f, key, f.String(key), out);
}

// Reads the icon rows one by one, so a bad row costs that row and not the list. Of three rows
// where the second has an unknown skillType, the first and third come back in their order.
// Duplicates are kept as they stand.
std::vector<ItemUpgradeSkill::MapSkillRenderer> SkillSprites(const TemplateFields& f, const std::string& key) {
    std::vector<ItemUpgradeSkill::MapSkillRenderer> rows;
    const nlohmann::json* list = f.Raw(key);
    if (!list) return rows;
    if (!list->is_array()) {
        f.Error(key, "expected a list of rows");
        return rows;
    }
    // A missing value or one that is not text becomes an empty string, without an error of its
    // own. A row without a renderer is therefore still added, with that name empty.
    auto text = [](const nlohmann::json& row, const char* name) {
        auto it = row.find(name);
        return it != row.end() && it->is_string() ? it->get<std::string>() : std::string{};
    };
    for (const auto& item : *list) {
        if (!item.is_object()) {
            f.Error(key, "a row is not an object");
            continue;
        }
        ItemUpgradeSkill::MapSkillRenderer row;
        // Both names must be known before the row is added; otherwise a sprite would be filed
        // under the struct's default kind or skill.
        if (!ReadEnum(f, key, text(item, "soldierType"), row.soldierType)) continue;
        if (!ReadEnum(f, key, text(item, "skillType"), row.skillType)) continue;
        row.renderer = text(item, "renderer");
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace

// The strings given to Register and to the readers are the template's vocabulary: renaming one
// here means changing the templates that use it. Members can be renamed freely as long as the
// string stays.
void RegisterUpgradeKinds(Engine::ComponentKinds& kinds) {
    kinds.Register<UpgradeScene>("UpgradeScene", [](UpgradeScene& s, const TemplateFields& f) {
        s.layers = Refs<UpgradeLayer>(f, "layers");
        s.tabs = Refs<SkillSkinTab>(f, "tabs");
        s.itemUpgradeSkills = Refs<ItemUpgradeSkill>(f, "itemUpgradeSkills");
        s.txtSoldierType = Ref<Engine::Label>(f, "txtSoldierType");
        s.txtDescription = Ref<Engine::Label>(f, "txtDescription");
        s.txtSkillName = Ref<Engine::Label>(f, "txtSkillName");
        s.txtLevel = Ref<Engine::Label>(f, "txtLevel");
        // These point at components of the DisplayCharacterInfo kind registered just below, not at
        // inline data, so each carousel entry is a component with its own fields.
        s.displayInfo = Refs<UpgradeScene::DisplayCharacterInfo>(f, "displayInfo");
        s.canvas = ObjectRef(f, "canvas");
        s.goldBar = Ref<GoldBar>(f, "goldBar");
        s.gemBar = Ref<GemBar>(f, "gemBar");
    });
    kinds.Register<UpgradeScene::DisplayCharacterInfo>(
        "DisplayCharacterInfo", [](UpgradeScene::DisplayCharacterInfo& d, const TemplateFields& f) {
            // The present value is passed as the fallback, so a template without the field keeps
            // it.
            d.displayName = f.String("displayName", d.displayName);
            EnumField(f, "type", d.type);
            d.skeletonObj = ObjectRef(f, "skeletonObj");
        });
    // No reader is passed, since this kind takes nothing from the template.
    kinds.Register<SkillLayer>("SkillLayer");
    kinds.Register<SkillSkinTab>("SkillSkinTab", [](SkillSkinTab& t, const TemplateFields& f) {
        t.enableLayer = ObjectRef(f, "enableLayer");
        t.disableLayer = ObjectRef(f, "disableLayer");
        t.texts = Refs<Engine::Label>(f, "texts");
    });
    kinds.Register<ItemUpgradeSkill>("ItemUpgradeSkill", [](ItemUpgradeSkill& r, const TemplateFields& f) {
        r.txtProgress = Ref<Engine::Label>(f, "txtProgress");
        r.levelProgress = Ref<Engine::Image>(f, "levelProgress");
        r.txtCost = Ref<Engine::Label>(f, "txtCost");
        r.highlight = ObjectRef(f, "highlight");
        r.btnBuy = Ref<Engine::Button>(f, "btnBuy");
        r.btnWatchAd = Ref<Engine::Button>(f, "btnWatchAd");
        r.icon = Ref<Engine::Image>(f, "icon");
        // Checked first because SkillSprites returns an empty list for a missing key, and
        // assigning that would wipe rows the component already has.
        if (f.Has("skillSprites")) r.skillSprites = SkillSprites(f, "skillSprites");
        r.remainingText = Ref<Engine::Label>(f, "remainingText");
        r.buttonFreeDisableLayer = ObjectRef(f, "buttonFreeDisableLayer");
    });
    kinds.Register<SkinLayer>("SkinLayer", [](SkinLayer& l, const TemplateFields& f) {
        l.mapTypeAnimations = Refs<MapTypeAnimation>(f, "mapTypeAnimations");
        l.items = Refs<SoldierSkinItem>(f, "items");
    });
    kinds.Register<SoldierSkinItem>("SoldierSkinItem", [](SoldierSkinItem& i, const TemplateFields& f) {
        i.mapTypeSkins = Refs<MapTypeAnimation>(f, "mapTypeSkins");
        i.costText = Ref<Engine::Label>(f, "costText");
        i.layerOwned = ObjectRef(f, "layerOwned");
        i.layerEquipped = ObjectRef(f, "layerEquipped");
        i.layerComingSoon = ObjectRef(f, "layerComingSoon");
        i.layerFreeSkin = ObjectRef(f, "layerFreeSkin");
        i.layerBuySkin = ObjectRef(f, "layerBuySkin");
    });
    kinds.Register<MapTypeAnimation>("MapTypeAnimation", [](MapTypeAnimation& m, const TemplateFields& f) {
        m.animation = Ref<Engine::SkeletonView>(f, "animation");
        EnumField(f, "type", m.type);
    });
}

}  // namespace Tolvar
