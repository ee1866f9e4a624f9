/*
 * Teaches the template loader to build the tutorial overlay, its bubble and its five steps: each
 * kind is registered under its class name with a reader that copies template fields into the
 * component's public handles. The steps share one reader for the hand fields, and the two with
 * further targets call it first and then add their own. A key tested with Has may be left out; its
 * handle then stays empty, and the step code checks for that before use.
 */
#include "Game/UI/TutorialKinds.h"

#include <string>
#include <vector>

#include "Engine/UI/Button.h"
#include "Engine/UI/Label.h"
#include "Game/Battle/LevelView.h"
#include "Game/UI/BuyBonusLayer.h"
#include "Game/UI/ButtonBuySoldier.h"
#include "Game/UI/GameUi.h"
#include "Game/UI/Tutorial.h"
#include "Game/UI/TutorialDialog.h"
#include "Game/UI/TutorialSteps.h"
#include "Game/UI/ViewDrag.h"
#include "Game/UI/TemplateRefs.h"

namespace Tolvar {

namespace {

using Engine::TemplateFields;

// Covers the fields of the base step. Unless both are given the hand is not moved in Awake, and
// without a hand none is shown.
void ReadStep(TutorialStep& s, const TemplateFields& f) {
    if (f.Has("hand")) s.hand = ObjectRef(f, "hand");
    if (f.Has("targetHand")) s.targetHand = ObjectRef(f, "targetHand");
}

void ReadTutorial(Tutorial& t, const TemplateFields& f) {
    if (f.Has("canvas")) t.canvas = ObjectRef(f, "canvas");
    if (f.Has("viewDrag")) t.viewDrag = Ref<ViewDrag>(f, "viewDrag");
    if (f.Has("btnBuySoldiers")) t.btnBuySoldiers = Refs<ButtonBuySoldier>(f, "btnBuySoldiers");
    if (f.Has("levelView")) t.levelView = Ref<LevelView>(f, "levelView");
    if (f.Has("boosterLayer")) t.boosterLayer = Ref<BuyBonusLayer>(f, "boosterLayer");
    if (f.Has("btnSelectGameMode")) t.btnSelectGameMode = Refs<Engine::Button>(f, "btnSelectGameMode");
    if (f.Has("tutorialSteps")) t.tutorialSteps = Refs<TutorialStep>(f, "tutorialSteps");
    // The attack step takes the attack button as entry 2, so the order counts as well as the
    // number. A list of two is reported here; a template that leaves the key out is not.
    if (f.Has("btnSelectGameMode") && t.btnSelectGameMode.size() != 3)
        f.Error("btnSelectGameMode", "needs the three mode buttons: retreat, defence, attack");
}

}  // namespace

void RegisterTutorialKinds(Engine::ComponentKinds& kinds) {
    kinds.Register<Tutorial>("Tutorial", ReadTutorial);
    kinds.Register<TutorialDialog>("TutorialDialog", [](TutorialDialog& d, const TemplateFields& f) {
        ReadDialogFields(d, f);
        d.contentText = Ref<Engine::Label>(f, "contentText");
    });
    kinds.Register<TutorialTrainMinerStep>("TutorialTrainMinerStep", ReadStep);
    kinds.Register<TutorialTrainSwordmanStep>("TutorialTrainSwordmanStep", ReadStep);
    kinds.Register<TutorialTrainMoreSwordmanStep>("TutorialTrainMoreSwordmanStep", ReadStep);
    kinds.Register<TutorialTrainAttackStep>("TutorialTrainAttackStep", [](TutorialTrainAttackStep& s, const TemplateFields& f) {
        ReadStep(s, f);
        if (f.Has("arrow")) s.arrow = ObjectRef(f, "arrow");
        if (f.Has("leftPos")) s.leftPos = ObjectRef(f, "leftPos");
        if (f.Has("rightPos")) s.rightPos = ObjectRef(f, "rightPos");
    });
    kinds.Register<TutorialTrainPressButtonBoosterStep>(
        "TutorialTrainPressButtonBoosterStep", [](TutorialTrainPressButtonBoosterStep& s, const TemplateFields& f) {
            ReadStep(s, f);
            if (f.Has("targetHandButtonBooster")) s.targetHandButtonBooster = ObjectRef(f, "targetHandButtonBooster");
            if (f.Has("targetHandButtonMineHarder"))
                s.targetHandButtonMineHarder = ObjectRef(f, "targetHandButtonMineHarder");
        });
}

}  // namespace Tolvar
