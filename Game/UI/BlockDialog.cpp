#include "Game/UI/BlockDialog.h"

#include "Engine/Log.h"
#include "Engine/World.h"

namespace Tolvar {

BlockDialog* BlockDialog::Show(Engine::Object& canvas) {
    Engine::Object* root = canvas.GetWorld().Instantiate("Prefabs/UI/BlockDialog", &canvas);
    if (!root) return nullptr;
    auto* blocker = root->GetComponent<BlockDialog>();
    if (!blocker) Engine::Log::Error("Prefabs/UI/BlockDialog has no BlockDialog");
    return blocker;
}

void BlockDialog::Hide() {
    // Out of the hit-test at once, not only at the end of the frame.
    GetObject().SetActive(false);
    GetObject().Destroy();
}

}  // namespace Tolvar
