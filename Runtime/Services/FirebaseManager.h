#pragma once
// The one start of Firebase per process: a dependency check, shared by the log, analytics and
// remote-configuration services. Every caller gets the same task: true when Firebase is
// usable, false when its dependencies cannot be resolved; it fails when Firebase is absent.

#include <memory>

#include "Engine/Task.h"
#include "Native/Firebase/App.h"

namespace Ovra {

class FirebaseManager {
public:
    // None stands for a build without Firebase.
    explicit FirebaseManager(std::shared_ptr<Native::Firebase::App> app);
    FirebaseManager(const FirebaseManager&) = delete;
    FirebaseManager& operator=(const FirebaseManager&) = delete;

    Engine::Task<bool> Initialize();

    // The application, or none when Firebase is absent.
    const std::shared_ptr<Native::Firebase::App>& GetApp() const { return _app; }

private:
    std::shared_ptr<Native::Firebase::App> _app;
    Engine::Task<bool> _initializer;
};

// Whether Firebase became usable, false also when it is absent. Lets go of the manager before
// waiting, so a service that is waiting does not keep it alive.
Engine::Task<bool> WhenFirebaseReady(std::shared_ptr<FirebaseManager> firebase);

}  // namespace Ovra
