/*
 * Builds a short floating label from a template and plays one rise-and-fade on it. A caller
 * creates the effect, sets its text and its public height and time, and calls AnimFly last,
 * because the tween takes both values when it is built. The single `_tween` member holds the
 * running animation, so a restart or the component's destruction can stop it.
 */
#include "Game/UI/EffectCollect.h"

#include "Engine/Log.h"
#include "Engine/UI/UiTweens.h"
#include "Engine/World.h"

namespace Tolvar {

EffectCollect* EffectCollect::Create(Engine::Object& parent, bool worldPositionStays) {
    Engine::Object* root = parent.GetWorld().Instantiate(TemplatePath, nullptr);
    EffectCollect* effect = root ? root->GetComponent<EffectCollect>() : nullptr;
    // One test covers both failures: no template, or a template without the component. In the
    // second case the fresh root has no parent yet and must be destroyed here.
    if (!effect) {
        Engine::Log::Error(std::string(TemplatePath) + " is missing or has no EffectCollect");
        if (root) root->Destroy();
        return nullptr;
    }
    root->SetParent(&parent, worldPositionStays);
    return effect;
}

void EffectCollect::SetContent(const std::string& content) {
    if (Engine::Label* label = txt.Get()) label->SetText(content);
}

void EffectCollect::AnimFly() {
    // Stopping the old run first keeps two sequences from moving the same label; the alpha reset
    // below undoes its fade.
    _tween.Kill();
    Engine::Label* label = txt.Get();
    if (!label) return;
    label->SetAlpha(1.0f);
    // The closing callback holds a handle, not `this`, because the object may be gone by the time
    // it runs.
    auto self = GetObject().Handle();
    Engine::Tween fade = Engine::Ui::Sequence(label->GetObject())
                             .AppendInterval(Duration / 2)
                             .Append(Engine::Ui::FadeTo(*label, 0.0f, Duration / 2))
                             .AppendCallback([self] {
                                 // Out of the canvas, no longer drawn; it goes with its scene.
                                 if (Engine::Object* o = self.Get()) {
                                     o->SetParent(nullptr, true);
                                     o->SetActive(false);
                                 }
                             });
    // The fade runs beside the move, not after it. With a Duration of 1.4, the label stays opaque
    // for 0.7 s and fades for 0.7 s while the move takes the full 1.4 s.
    _tween = Engine::Ui::Sequence(GetObject())
                 .Append(Engine::Ui::MoveYTo(label->GetObject(), -FlyHeight, Duration))
                 .Join(fade)
                 .SetEase(Engine::Ease::OutSine);
}

}  // namespace Tolvar
