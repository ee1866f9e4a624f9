#pragma once
// Named handlers that templates bind to buttons ("onClick": "OnOkButtonPressed"). A screen or
// dialog component binds its handlers once; a button finds them by name at the moment of the
// click, so a click never reaches a component that is gone.

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Engine {

class Object;

class HandlerHost {
public:
    virtual ~HandlerHost() = default;
    // Runs the handler; false when this host has none by that name.
    bool InvokeHandler(std::string_view name);
    bool HasHandler(std::string_view name) const;

protected:
    void BindHandler(std::string name, std::function<void()> handler);

private:
    std::vector<std::pair<std::string, std::function<void()>>> _handlers;
};

// Runs the named handler on the first active host at or above `from`; false (logged) when
// none has it.
bool InvokeHandlerUp(Object* from, std::string_view name);

}  // namespace Engine
