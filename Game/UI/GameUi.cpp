/*
 * Teaches a world how to build the game's interface from templates. RegisterGameUi adds the
 * component kinds group by group, then one factory per scene name. Each kind pairs a template name
 * with a C++ type and, where needed, a function that copies template fields into the new
 * component. The scene factories instantiate templates that may contain these kinds, so the kinds
 * must be registered before a scene is opened.
 */
#include "Game/UI/GameUi.h"

#include "Engine/Log.h"
#include "Engine/UI/Label.h"
#include "Game/UI/BlockDialog.h"
#include "Game/UI/BattleHudKinds.h"
#include "Game/UI/BoosterAndResultKinds.h"
#include "Game/UI/Dialog.h"
#include "Game/UI/EffectCollect.h"
#include "Game/UI/InfoDialog.h"
#include "Game/UI/BattleScreenKinds.h"
#include "Game/UI/SplashScene.h"
#include "Game/UI/TransitionLayer.h"
#include "Game/UI/TutorialKinds.h"
#include "Game/UI/UpgradeKinds.h"
#include "Game/UI/TemplateRefs.h"

namespace Tolvar {

namespace {

using Engine::TemplateFields;

void RegisterSharedKinds(Engine::ComponentKinds& kinds) {
    kinds.Register<InfoDialog>("InfoDialog", [](InfoDialog& d, const TemplateFields& f) {
        // The fields common to dialogs are read by the shared helper, so a new common field needs
        // adding only there.
        ReadDialogFields(d, f);
        d.contentText = Ref<Engine::Label>(f, "contentText");
        d.cancelLayer = ObjectRef(f, "cancelLayer");
        d.okText = Ref<Engine::Label>(f, "okText");
        d.cancelText = Ref<Engine::Label>(f, "cancelText");
    });
    kinds.Register<BlockDialog>("BlockDialog");
    kinds.Register<TransitionLayer>("TransitionLayer", [](TransitionLayer& t, const TemplateFields& f) {
        t.image = Ref<Engine::Image>(f, "image");
    });
    kinds.Register<EffectCollect>("EffectCollect", [](EffectCollect& e, const TemplateFields& f) {
        e.txt = Ref<Engine::Label>(f, "txt");
        // The component's current value is passed as the default, so a template without the field
        // keeps 100 for the height and, below, 1.4 for the duration.
        e.FlyHeight = static_cast<float>(f.Number("flyHeight", e.FlyHeight));
        e.Duration = static_cast<float>(f.Number("duration", e.Duration));
    });
    kinds.Register<SplashScene>("SplashScene", [](SplashScene& s, const TemplateFields& f) {
        s.statusText = Ref<Engine::Label>(f, "statusText");
        s.retryButton = ObjectRef(f, "retryButton");
    });
}

}  // namespace

// Defined outside the unnamed namespace so that the registration code of other dialogs can link to
// it.
void ReadDialogFields(Dialog& dialog, const TemplateFields& fields) {
    dialog.dialogLayer = ObjectRef(fields, "dialogLayer");
}

void RegisterGameUi(Engine::World& world) {
    RegisterSharedKinds(world.Kinds());
    RegisterScreenKinds(world.Kinds());
    RegisterShopKinds(world.Kinds());
    RegisterSmallDialogKinds(world.Kinds());
    RegisterBoosterAndResultKinds(world.Kinds());
    RegisterUpgradeKinds(world.Kinds());
    RegisterBattleScreenKinds(world.Kinds());
    RegisterBattleHudKinds(world.Kinds());
    RegisterTutorialKinds(world.Kinds());
    for (const char* name : SceneNames) {
        std::string path = std::string("Scenes/") + name;
        // The factory copies `path` because the local string ends with each turn of the loop,
        // while the factory runs later. For a name like "MenuScene" it would load
        // "Scenes/MenuScene".
        world.RegisterScene(name, [path](Engine::World& w) -> Engine::Component* {
            Engine::Object* root = w.Instantiate(path);
            if (!root) return nullptr;
            // The first component that is also a HandlerHost stands for the scene. The two bases
            // are unrelated, so only a dynamic_cast can cross from one to the other.
            for (auto& c : root->Components())
                if (dynamic_cast<Engine::HandlerHost*>(c.get())) return c.get();
            // A root without a handler host falls back to its first component, and one without
            // components gives null. The pointer is borrowed: the root still owns the component.
            return root->Components().empty() ? nullptr : root->Components().front().get();
        });
    }
}

}  // namespace Tolvar
