/*
 * Stores handlers by name and finds the nearest host that can answer one. The upward search asks
 * each active host whether it has the name and runs the first match, so an inner host hides an
 * outer one that binds the same name.
 */
#include "Engine/UI/HandlerHost.h"

#include <string>

#include "Engine/Log.h"
#include "Engine/Object.h"

namespace Engine {

bool HandlerHost::InvokeHandler(std::string_view name) {
    for (auto& [key, handler] : _handlers) {
        if (key != name) continue;
        // A copy: the handler may destroy its host.
        auto run = handler;
        run();
        return true;
    }
    return false;
}

bool HandlerHost::HasHandler(std::string_view name) const {
    for (auto& [key, handler] : _handlers)
        if (key == name) return true;
    return false;
}

// Binding a name again replaces its handler, which keeps names unique and lets the lookups stop at
// the first match.
void HandlerHost::BindHandler(std::string name, std::function<void()> handler) {
    for (auto& [key, existing] : _handlers)
        if (key == name) {
            existing = std::move(handler);
            return;
        }
    _handlers.emplace_back(std::move(name), std::move(handler));
}

bool InvokeHandlerUp(Object* from, std::string_view name) {
    for (Object* o = from; o; o = o->Parent()) {
        for (auto& c : o->Components()) {
            auto* host = dynamic_cast<HandlerHost*>(c.get());
            // An inactive host is passed over and the search continues upwards.
            if (!host || !c->IsActiveAndEnabled() || !host->HasHandler(name)) continue;
            return host->InvokeHandler(name);
        }
    }
    Log::Error("ui: no handler '" + std::string(name) + "' above '" + (from ? from->Name() : std::string("?")) + "'");
    return false;
}

}  // namespace Engine
