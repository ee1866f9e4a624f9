#include "Runtime/Services/FirebaseManager.h"

#include <stdexcept>
#include <string>

#include "Engine/Log.h"

namespace Ovra {

namespace {

// Holds the application weakly across the wait: a check that never answers must not keep it alive.
Engine::Task<bool> StartUp(std::weak_ptr<Native::Firebase::App> weakApp) {
    Engine::Log::Info("FirebaseManager: InitializeImpl");
    Engine::Task<Native::Firebase::DependencyStatus> check;
    {
        auto app = weakApp.lock();
        if (!app) throw std::runtime_error("Cannot find Firebase.FirebaseApp");
        check = app->CheckAndFixDependenciesAsync();
    }
    auto status = co_await check;
    Engine::Log::Info(std::string("FirebaseManager: CheckAndFixDependenciesAsync result = ") +
                      Native::Firebase::DependencyStatusName(status));
    if (status == Native::Firebase::DependencyStatus::Available) {
        if (auto app = weakApp.lock()) app->TouchDefaultInstance();
        co_return true;
    }
    Engine::Log::Error("Could not resolve all Firebase dependencies");
    co_return false;
}

}  // namespace

FirebaseManager::FirebaseManager(std::shared_ptr<Native::Firebase::App> app) : _app(std::move(app)) {}

Engine::Task<bool> FirebaseManager::Initialize() {
    if (!_initializer.IsValid()) _initializer = StartUp(_app);
    return _initializer;
}

Engine::Task<bool> WhenFirebaseReady(std::shared_ptr<FirebaseManager> firebase) {
    auto firebaseReady = firebase->Initialize();
    firebase.reset();
    bool ready = false;
    try {
        ready = co_await firebaseReady;
    } catch (...) {
        // Firebase is missing: it never becomes ready, exactly as when it answers false.
    }
    co_return ready;
}

}  // namespace Ovra
