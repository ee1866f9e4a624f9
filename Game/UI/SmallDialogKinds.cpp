/*
 * Teaches the component registry how to fill the small dialogs and the audio toggle buttons from
 * template fields. RegisterSmallDialogKinds pairs each kind name with a reader that copies sprite
 * names and resolves references into the component's public members. Dialog readers begin with
 * ReadDialogFields for the part the dialogs share, then read their own fields. The character cards
 * are nested data, so ReadMapTypeCards goes through their raw JSON and reports bad rows through
 * the template's own error call.
 */
#include "Engine/Log.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/InputField.h"
#include "Engine/UI/Label.h"
#include "Game/UI/AudioToggleButton.h"
#include "Game/UI/FeedbackDialog.h"
#include "Game/UI/GameUi.h"
#include "Game/UI/LimitedOfferDialog.h"
#include "Game/UI/NewUserGiftDialog.h"
#include "Game/UI/NotEnoughCoinDialog.h"
#include "Game/UI/RateDialog.h"
#include "Game/UI/SettingsDialog.h"
#include "Game/UI/UnlockCharacterDialog.h"
#include "Runtime/Core/Json.h"
#include "Game/UI/TemplateRefs.h"

namespace Tolvar {

namespace {

using Engine::TemplateFields;

// Takes the base type, so one reader serves both the music and the sound button.
void ReadToggleFields(AudioToggleButton& b, const TemplateFields& f) {
    b.onBackgroundSprite = f.String("onBackgroundSprite");
    b.offBackgroundSprite = f.String("offBackgroundSprite");
    b.onIconSprite = f.String("onIconSprite");
    b.offIconSprite = f.String("offIconSprite");
    b.backgroundImage = Ref<Engine::Image>(f, "backgroundImage");
    b.iconImage = Ref<Engine::Image>(f, "iconImage");
}

// "mapTypeCards": [{"type": "Archer", "card": {"ref": "Panel/Cards/Archer"}, "tile": "...",
// "content": "..."}]; a row with an unknown kind is left out.
std::vector<UnlockCharacterDialog::MapTypeCard> ReadMapTypeCards(const TemplateFields& f) {
    std::vector<UnlockCharacterDialog::MapTypeCard> rows;
    const nlohmann::json* list = f.Raw("mapTypeCards");
    // A missing list is allowed and gives no rows without an error; a value of the wrong type is
    // reported below.
    if (!list) return rows;
    if (!list->is_array()) {
        f.Error("mapTypeCards", "expected a list of cards");
        return rows;
    }
    for (const auto& item : *list) {
        // The tests run left to right and each protects the next. Indexing a const JSON object
        // with a missing key is not allowed, so contains must come before the brackets.
        if (!item.is_object() || !item.contains("type") || !item["type"].is_string()) {
            f.Error("mapTypeCards", "a card without a unit kind");
            // A bad row is dropped on its own: of three cards with the second malformed, the first
            // and third are still returned, in their order.
            continue;
        }
        std::string kind = item["type"].get<std::string>();
        // The name is turned into the enum here, so the dialog can compare kinds without handling
        // text.
        auto type = Ovra::Json::EnumFromName<SoldierType>(kind);
        if (!type) {
            f.Error("mapTypeCards", "unknown unit kind '" + kind + "'");
            continue;
        }
        UnlockCharacterDialog::MapTypeCard row;
        row.type = *type;
        // The card reference is optional. Without a usable one the row is kept with its card
        // handle unset, and only a path that finds no object is reported.
        if (item.contains("card") && item["card"].is_object() && item["card"].contains("ref") &&
            item["card"]["ref"].is_string()) {
            std::string path = item["card"]["ref"].get<std::string>();
            // The dialog sits on the template's root, so paths from there are paths from its owner.
            if (Engine::Object* card = f.Owner().Find(path)) row.card = card->Handle();
            else f.Error("mapTypeCards", "no object at '" + path + "' in the template");
        }
        // Tile and content are optional too; a missing or non-text value leaves the member at its
        // default.
        if (item.contains("tile") && item["tile"].is_string()) row.tile = item["tile"].get<std::string>();
        if (item.contains("content") && item["content"].is_string()) row.content = item["content"].get<std::string>();
        // Rows are not checked for duplicates, so two cards of the same kind both end up in the
        // list.
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace

// The strings passed to Register are the kind names, and those passed to the readers are field
// names. Both are matched as text, so renaming a C++ member does not rename its field, and a
// changed string has to be changed in the templates as well.
void RegisterSmallDialogKinds(Engine::ComponentKinds& kinds) {
    kinds.Register<SettingsDialog>("SettingsDialog", [](SettingsDialog& d, const TemplateFields& f) {
        ReadDialogFields(d, f);
        d.onSprite = f.String("onSprite");
        d.offSprite = f.String("offSprite");
        d.musicImage = Ref<Engine::Image>(f, "musicImage");
        d.soundImage = Ref<Engine::Image>(f, "soundImage");
        d.notificationImage = Ref<Engine::Image>(f, "notificationImage");
        d.versionText = Ref<Engine::Label>(f, "versionText");
    });
    kinds.Register<MusicButton>("MusicButton", ReadToggleFields);
    kinds.Register<SoundButton>("SoundButton", ReadToggleFields);
    kinds.Register<RateDialog>("RateDialog", [](RateDialog& d, const TemplateFields& f) {
        ReadDialogFields(d, f);
        d.onSprite = f.String("onSprite");
        d.offSprite = f.String("offSprite");
        // Emptied first, so that reading the fields again replaces the stars instead of adding to
        // them.
        d.starImages.clear();
        for (Engine::Image* image : f.ComponentRefs<Engine::Image>("starImages"))
            d.starImages.push_back(image->HandleAs<Engine::Image>());
        // Too many stars are reported but still kept in the list. The size is cast to int so that
        // the comparison with MaxStars is between signed values.
        if (static_cast<int>(d.starImages.size()) > RateDialog::MaxStars)
            f.Error("starImages", "more stars than the dialog has handlers for");
    });
    kinds.Register<FeedbackDialog>("FeedbackDialog", [](FeedbackDialog& d, const TemplateFields& f) {
        ReadDialogFields(d, f);
        d.inputField = Ref<Engine::InputField>(f, "inputField");
    });
    kinds.Register<UnlockCharacterDialog>("UnlockCharacterDialog", [](UnlockCharacterDialog& d, const TemplateFields& f) {
        ReadDialogFields(d, f);
        d.contentText = Ref<Engine::Label>(f, "contentText");
        d.titleText = Ref<Engine::Label>(f, "titleText");
        // Replaces the whole list, so cards from an earlier read do not linger.
        d.mapTypeCards = ReadMapTypeCards(f);
    });
    kinds.Register<LimitedOfferDialog>("LimitedOfferDialog", [](LimitedOfferDialog& d, const TemplateFields& f) {
        ReadDialogFields(d, f);
        d.priceText = Ref<Engine::Label>(f, "priceText");
        d.remainTimeText = Ref<Engine::Label>(f, "remainTimeText");
        d.buyButton = Ref<Engine::Button>(f, "buyButton");
    });
    kinds.Register<NewUserGiftDialog>("NewUserGiftDialog", [](NewUserGiftDialog& d, const TemplateFields& f) {
        ReadDialogFields(d, f);
        // This field refers to a whole object rather than to a component on it, hence ObjectRef in
        // place of Ref.
        d.btnFreeLayer = ObjectRef(f, "btnFreeLayer");
    });
    kinds.Register<NotEnoughCoinDialog>("NotEnoughCoinDialog", [](NotEnoughCoinDialog& d, const TemplateFields& f) {
        ReadDialogFields(d, f);
        // The two layers are separate objects, one for each currency that can run short.
        d.notEnoughCoinLayer = ObjectRef(f, "notEnoughCoinLayer");
        d.notEnoughGemLayer = ObjectRef(f, "notEnoughGemLayer");
    });
}

}  // namespace Tolvar
