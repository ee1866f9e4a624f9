#pragma once
// Whether a service a screen resolved is still the registered one. A screen torn down with the
// game (its services already released and withdrawn) must not call into them any more.

#include <memory>

#include "Runtime/Core/Service.h"

namespace Tolvar {

template <typename T>
bool IsLiveService(const std::shared_ptr<T>& service) {
    if (!service || !Ovra::ServiceLocator::IsProvided<T>()) return false;
    return Ovra::ServiceLocator::Resolve<T>() == service;
}

}  // namespace Tolvar
