/*
 * Runs a named handler for the back key, searched upwards from the target or this object.
 */
#include "Engine/UI/BackKey.h"

#include "Engine/Object.h"
#include "Engine/UI/HandlerHost.h"

namespace Engine {

bool BackKey::Trigger() {
    if (onBack.empty() || !IsActiveAndEnabled()) return false;
    Object* from = target.IsNull() ? &GetObject() : target.Get();
    return from && InvokeHandlerUp(from, onBack);
}

}  // namespace Engine
