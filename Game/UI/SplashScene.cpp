/*
 * Runs the app's stored start-up on waking, and again on a retry, then moves to the menu scene.
 * Awake and the retry handler both go through Launch, which resets the state and sets Run going
 * without waiting for it. In Run a failure ends in the status text with the retry button, while
 * success loads the menu between two fades.
 */
#include "Game/UI/SplashScene.h"

#include <exception>

#include "Engine/Host.h"
#include "Engine/Log.h"
#include "Game/UI/TransitionLayer.h"
#include "Runtime/Core/Service.h"
#include "Runtime/Core/Utils.h"
#include "Runtime/Services/SceneLoader.h"

namespace Tolvar {

namespace {

// A function-local static is built on first use, so SetStartUp works however early it is called.
SplashScene::StartUp& CurrentStartUp() {
    static SplashScene::StartUp startUp;
    return startUp;
}

// Needs a non-null pointer, as rethrowing null is undefined; Run calls it only after a failure.
std::string Describe(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown error";
    }
}

}  // namespace

void SplashScene::SetStartUp(StartUp startUp) { CurrentStartUp() = std::move(startUp); }

SplashScene::SplashScene() { BindHandler("OnRetryButtonPressed", [this] { OnRetryButtonPressed(); }); }

void SplashScene::Awake() {
    Engine::Log::Info("SplashScene");
    Engine::Host::Current().GetInput().SetMultiTouchEnabled(false);
    Engine::CurrentLoop().SetTargetFrameRate(60);
    Launch();
}

void SplashScene::OnRetryButtonPressed() {
    if (_running) return;
    Engine::Log::Info("SplashScene: retrying the start-up");
    Launch();
}

void SplashScene::Launch() {
    _running = true;
    _error.clear();
    ShowStatus("Loading...", false);
    Ovra::Utils::NoAwait([this] { return Run(); });
}

Engine::Task<void> SplashScene::Run() {
    auto self = HandleAs<SplashScene>();
    std::exception_ptr failure;
    try {
        if (const auto& startUp = CurrentStartUp()) co_await startUp();
    } catch (...) {
        failure = std::current_exception();
    }
    // The splash may be gone after the wait, so from here on its members are reached only through
    // the handle.
    SplashScene* splash = self.Get();
    if (splash) splash->_running = false;
    if (failure) {
        Engine::Log::Exception(failure);
        if (splash) {
            splash->_error = Describe(failure);
            splash->ShowStatus("The game could not start: " + splash->_error, true);
        }
        co_return;
    }
    auto loader = Ovra::ServiceLocator::Resolve<Ovra::ISceneLoader>();
    TransitionLayer* layer = TransitionLayer::Instance();
    if (layer) co_await layer->FadeIn(FadeSeconds);
    co_await loader->LoadSceneByName("MenuScene");
    // Asked for again, since the earlier pointer may not outlive the scene load.
    if ((layer = TransitionLayer::Instance())) co_await layer->FadeOut(FadeSeconds);
}

void SplashScene::ShowStatus(const std::string& text, bool retry) {
    if (auto* label = statusText.Get()) label->SetText(text);
    if (auto* button = retryButton.Get()) button->SetActive(retry);
}

}  // namespace Tolvar
