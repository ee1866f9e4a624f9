/*
 * Keeps one cover image across scene loads and fades it. Instance finds or makes the layer; FadeIn
 * and FadeOut both run Start, which replaces the running tween and queues a completion source.
 * When a tween reaches its end it completes the whole queue, so a flow whose fade was replaced
 * goes on too.
 */
#include "Game/UI/TransitionLayer.h"

#include "Engine/Host.h"
#include "Engine/Log.h"
#include "Engine/UI/UiTweens.h"

namespace Tolvar {

namespace {

Engine::ComponentHandle<TransitionLayer> g_shared;

}  // namespace

TransitionLayer* TransitionLayer::Instance() {
    // A layer already being destroyed counts as gone, even though its handle still resolves.
    if (TransitionLayer* layer = g_shared.Get(); layer && !layer->IsDestroying() && !layer->GetObject().IsDestroying())
        return layer;
    Engine::Object* root = Engine::CurrentWorld().Instantiate(TemplatePath);
    TransitionLayer* layer = root ? root->GetComponent<TransitionLayer>() : nullptr;
    if (!layer) {
        Engine::Log::Error(std::string(TemplatePath) + " is missing or has no TransitionLayer");
        if (root) root->Destroy();
        return nullptr;
    }
    root->KeepAcrossLoads();
    g_shared = layer->HandleAs<TransitionLayer>();
    return layer;
}

// Starts clear and inactive, so the cover does not hide the scene before the first fade.
void TransitionLayer::Awake() {
    if (Engine::Image* img = image.Get()) {
        img->SetAlpha(0);
        img->GetObject().SetActive(false);
    }
}

void TransitionLayer::OnDestroy() {
    _tween.Kill();
    // Gone with the world (the end of the game): the flows waiting on these fades end here too.
    _pending.clear();
}

bool TransitionLayer::IsShown() const {
    Engine::Image* img = image.Get();
    return img && img->GetObject().IsActiveSelf();
}

Engine::Task<void> TransitionLayer::FadeIn(float duration) { return Start(1.0f, duration, false); }

Engine::Task<void> TransitionLayer::FadeOut(float duration) { return Start(0.0f, duration, true); }

Engine::Task<void> TransitionLayer::Start(float alpha, float duration, bool hideAtEnd) {
    Engine::TaskCompletionSource<void> source;
    auto task = source.GetTask();
    _tween.Kill();
    // Queued before the image is looked up, so the branch without an image completes this fade
    // along with the waiting ones and no flow hangs.
    _pending.push_back(std::move(source));
    Engine::Image* img = image.Get();
    if (!img) {
        auto pending = std::move(_pending);
        for (auto& s : pending) s.TrySetResult();
        return task;
    }
    if (!hideAtEnd) img->GetObject().SetActive(true);
    auto self = HandleAs<TransitionLayer>();
    auto done = [self, hideAtEnd] {
        TransitionLayer* layer = self.Get();
        if (!layer) return;
        if (hideAtEnd)
            if (Engine::Image* i = layer->image.Get()) i->GetObject().SetActive(false);
        // Older fades that were taken over end here too, the oldest first.
        auto pending = std::move(layer->_pending);
        // The queue is taken out before completing it, because a resumed flow may start another
        // fade and add to _pending; clear puts the moved-from vector in a known state.
        layer->_pending.clear();
        for (auto& s : pending) s.TrySetResult();
    };
    _tween = Engine::Ui::Sequence(GetObject())
                 .Append(Engine::Ui::FadeTo(*img, alpha, duration))
                 .AppendCallback(done);
    return task;
}

}  // namespace Tolvar
