#pragma once
// The full-screen cover behind which every scene switch happens. One shared instance, made from
// "Prefabs/UI/TransitionLayer" on first use and kept across scene loads.
//
// A fade started while another runs takes over from the alpha where it stands; the stopped
// fade's task completes together with the newer one, so a flow awaiting it still goes on.

#include <vector>

#include "Engine/Object.h"
#include "Engine/Task.h"
#include "Engine/Tween/TweenManager.h"
#include "Engine/UI/Image.h"

namespace Tolvar {

class TransitionLayer : public Engine::Component {
public:
    static constexpr const char* TemplatePath = "Prefabs/UI/TransitionLayer";

    Engine::ComponentHandle<Engine::Image> image;

    // The live shared layer, made when there is none; none only if its template is missing.
    static TransitionLayer* Instance();

    // Completes when the cover is fully opaque.
    Engine::Task<void> FadeIn(float duration);
    // Completes when the cover is fully transparent and hidden.
    Engine::Task<void> FadeOut(float duration);
    bool IsShown() const;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    Engine::Task<void> Start(float alpha, float duration, bool hideAtEnd);

    Engine::Tween _tween;
    std::vector<Engine::TaskCompletionSource<void>> _pending;
};

}  // namespace Tolvar
