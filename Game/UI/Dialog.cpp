/*
 * Runs the life shared by dialogs, with virtual methods where a subclass adds its own steps. Awake
 * resolves services, pushes the analytics screen, calls OnCreate and scales the panel in;
 * _isActive then turns true and OnOpened runs. BeginHide clears the flag, scales the panel out,
 * pops the screen, destroys the object and calls the caller's function last.
 */
#include "Game/UI/Dialog.h"

#include "Engine/Host.h"
#include "Engine/Log.h"
#include "Engine/UI/UiTweens.h"
#include "Game/Services/Audio.h"
#include "Game/Services/PlayEvents.h"
#include "Game/UI/HandlerSteps.h"
#include "Runtime/Core/Service.h"
#include "Runtime/Services/AnalyticsManager.h"
#include "Runtime/Services/LogManager.h"

namespace Tolvar {

void Dialog::Initialize() {
    if (_initialized) return;
    _analyticsManager = Ovra::ServiceLocator::Resolve<Ovra::IAnalyticsManager>();
    _logManager = Ovra::ServiceLocator::Resolve<Ovra::ILogManager>();
    _audioManager = Ovra::ServiceLocator::Resolve<ICustomAudioManager>();
    // Comes after the three shared services, so an override can use them. The flag is not set yet,
    // so an override must not call Initialize.
    ResolveServices();
    _initialized = true;
}

void Dialog::Awake() {
    Initialize();
    // BeginHide pops under the same test, so ScreenName must stay empty or stay non-empty for the
    // dialog's whole life, or pushes and pops no longer pair up.
    if (std::string screen = ScreenName(); !screen.empty()) _analyticsManager->PushScreen(screen);
    _isActive = false;
    Engine::Object* panel = dialogLayer.Get();
    if (panel) panel->SetLocalScale({OpenStartScale, OpenStartScale});
    OnCreate();
    auto self = HandleAs<Dialog>();
    auto opened = [self] {
        if (Dialog* d = self.Get()) {
            // Set before OnOpened, so an override can already call BeginHide or a guarded handler.
            d->_isActive = true;
            d->OnOpened();
        }
    };
    if (!panel) {
        Engine::Log::Error("dialog '" + GetObject().Name() + "' has no panel to open");
        opened();
        return;
    }
    _tween = Engine::Ui::Sequence(GetObject())
                 .Append(Engine::Ui::ScaleTo(*panel, {1, 1}, OpenSeconds).SetEase(Engine::Ease::OutBack))
                 .AppendCallback(opened);
}

void Dialog::OnDestroy() { _tween.Kill(); }

bool Dialog::BeginHandler(std::string_view click, const char* conversion, bool guarded,
                          const std::source_location& where) {
    if (guarded && !_isActive) return false;
    Initialize();
    RunHandlerSteps(*_logManager, *_analyticsManager, *_audioManager, click, conversion, where);
    return true;
}

bool Dialog::BeginHide(std::function<void()> after) {
    if (!_isActive) return false;
    // Cleared before the animation, so a second call returns false and drops its function, and
    // guarded handlers stop answering while the panel shrinks.
    _isActive = false;
    auto self = HandleAs<Dialog>();
    auto closed = [self, after = std::move(after)] {
        Dialog* d = self.Get();
        // If the dialog is removed before the panel has scaled out, neither the pop nor `after`
        // happens.
        if (!d) return;
        if (!d->ScreenName().empty()) d->_analyticsManager->PopScreen();
        d->GetObject().Destroy();
        if (after) after();
    };
    _tween.Kill();
    Engine::Object* panel = dialogLayer.Get();
    if (!panel) {
        closed();
        return true;
    }
    _tween = Engine::Ui::Sequence(GetObject())
                 .Append(Engine::Ui::ScaleTo(*panel, {0, 0}, OpenSeconds).SetEase(Engine::Ease::InBack))
                 .AppendCallback(closed);
    return true;
}

Engine::Component* InstantiateDialog(Engine::Object& canvas, const std::string& className) {
    Engine::Object* root = canvas.GetWorld().Instantiate("Prefabs/UI/" + className, &canvas);
    if (!root) return nullptr;
    // The first match wins, and a plain HandlerHost counts too, so component order decides when a
    // root has several. ShowDialog then casts the result and gives null if it is another type.
    for (auto& c : root->Components())
        if (dynamic_cast<Dialog*>(c.get()) || dynamic_cast<Engine::HandlerHost*>(c.get())) return c.get();
    Engine::Log::Error("Prefabs/UI/" + className + " has no dialog component");
    return nullptr;
}

}  // namespace Tolvar
