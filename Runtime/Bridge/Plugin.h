#pragma once
// The contract of every native plug-in of the library.

namespace Ovra {

class IPlugin {
public:
    virtual ~IPlugin() = default;
    // Releases the plug-in; it tells the plug-in manager once, after its own resources are gone.
    virtual void Destroy() = 0;
};

}  // namespace Ovra
