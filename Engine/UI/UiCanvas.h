#pragma once
// The root of an interface tree: the 1920 x 1080 reference rect (the video back end letterboxes
// it into the window). Canvases of higher order draw above and take the pointer first.

#include "Engine/Component.h"

namespace Engine {

class UiCanvas : public Component {
public:
    // Interface draws above the game world's layers.
    static constexpr int BaseLayer = 1000;

    int order = 0;
    int Layer() const { return BaseLayer + order; }
};

}  // namespace Engine
