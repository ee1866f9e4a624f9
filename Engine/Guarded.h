#pragma once
// Runs a callback of game code so that an exception it throws is logged and the frame goes on.

#include <exception>

#include "Engine/Log.h"

namespace Engine {

template <typename F>
void Guarded(F&& f) {
    try {
        f();
    } catch (...) {
        Log::Exception(std::current_exception());
    }
}

}  // namespace Engine
