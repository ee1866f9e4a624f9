#pragma once
// What Escape (the phone's back key) does while this object is shown: runs the named handler
// (a dialog's cancel, a screen's way back). Only the topmost active one answers.

#include <string>

#include "Engine/Component.h"

namespace Engine {

class BackKey : public Component {
public:
    std::string onBack;
    // The object whose handler runs; none: this object's ancestors.
    ObjectHandle target;

    // Runs the handler; false when none answered.
    bool Trigger();
};

}  // namespace Engine
