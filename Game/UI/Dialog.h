#pragma once
// What every dialog shares: made from "Prefabs/UI/<Class>" over a canvas, it resolves its
// services, announces its analytics screen and scales its panel in (0.25 s, OutBack); its
// buttons answer only while it is fully open; closing scales the panel out (0.25 s, InBack),
// withdraws the screen, removes the dialog and then reports how it closed.

#include <functional>
#include <memory>
#include <source_location>
#include <string>
#include <string_view>

#include "Engine/Object.h"
#include "Engine/Tween/TweenManager.h"
#include "Engine/UI/HandlerHost.h"

namespace Ovra {
class IAnalyticsManager;
class ILogManager;
}  // namespace Ovra

namespace Tolvar {

class ICustomAudioManager;

class Dialog : public Engine::Component, public Engine::HandlerHost {
public:
    static constexpr float OpenSeconds = 0.25f;
    static constexpr float OpenStartScale = 0.01f;

    // The panel that scales in and out (set in the template).
    Engine::ObjectHandle dialogLayer;

    // Resolves the services once.
    void Initialize();
    bool IsActive() const { return _isActive; }
    // The canvas the dialog was shown over.
    Engine::Object* Canvas() const { return _canvas.Get(); }
    void SetCanvas(Engine::Object* canvas) { _canvas = canvas ? canvas->Handle() : Engine::ObjectHandle{}; }

protected:
    // The analytics screen name; empty for none.
    virtual std::string ScreenName() const { return {}; }
    // Services of the dialog's own actions (the three shared ones are resolved already).
    virtual void ResolveServices() {}
    // Extras at creation, before the panel scales in.
    virtual void OnCreate() {}
    // Extras at the moment it is fully open.
    virtual void OnOpened() {}

    void Awake() override;
    void OnDestroy() override;

    // The shared first steps of a button handler: nothing while not fully open (when guarded),
    // else the log line, the conversion event if any, the click event and the button sound.
    // Answers whether the handler goes on.
    bool BeginHandler(std::string_view click, const char* conversion = nullptr, bool guarded = true,
                      const std::source_location& where = std::source_location::current());
    // Starts the close; `after` runs once the dialog has been removed. False when the dialog is
    // not fully open (a second close, or one during the animations).
    bool BeginHide(std::function<void()> after);

    std::shared_ptr<Ovra::IAnalyticsManager> _analyticsManager;
    std::shared_ptr<Ovra::ILogManager> _logManager;
    std::shared_ptr<ICustomAudioManager> _audioManager;
    bool _initialized = false;
    bool _isActive = false;
    Engine::ObjectHandle _canvas;
    Engine::Tween _tween;
};

// Loads "Prefabs/UI/<className>" under the canvas and answers its dialog component (none,
// logged, when the template is missing or has no such component).
Engine::Component* InstantiateDialog(Engine::Object& canvas, const std::string& className);

template <typename D>
D* ShowDialog(Engine::Object& canvas, const std::string& className) {
    Engine::Component* c = InstantiateDialog(canvas, className);
    D* dialog = c ? dynamic_cast<D*>(c) : nullptr;
    if (dialog) dialog->SetCanvas(&canvas);
    return dialog;
}

}  // namespace Tolvar
