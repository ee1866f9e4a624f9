#pragma once
// The service contract and the process-wide registry.
//
// A service interface names itself with a static member:
//
//     class IDataManager : public IService {
//     public:
//         static constexpr const char* ServiceName = "OvraIDataManager";
//         ...
//     };
//
// A concrete class inherits that member, so it is filed under its interface's name.
// IService itself carries no name. A class that implements two named interfaces is
// ambiguous and counts as unnamed.

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <typeinfo>

#include "Engine/Task.h"

namespace Ovra {

class IService {
public:
    virtual ~IService() = default;
    // Whether the service is usable; the composition awaits it before providing the service.
    virtual Engine::Task<bool> Initialize() = 0;
    // Releases the service; called by the registry when another service takes its name.
    virtual void Destroy() = 0;
};

// A registry lookup that cannot succeed: a programming error (missing registration or name).
class ServiceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The type's name without namespaces or template arguments ("DefaultDataManager").
std::string SimpleTypeName(const std::type_info& type);

template <typename T>
concept NamedService = requires {
    { T::ServiceName } -> std::convertible_to<const char*>;
};

class ServiceNameCache {
public:
    template <typename T>
    const std::string& GetServiceName() {
        auto key = std::type_index(typeid(T));
        if (auto it = _serviceNames.find(key); it != _serviceNames.end()) return it->second;
        if constexpr (NamedService<T>) {
            ++_computations;
            return _serviceNames.emplace(key, std::string(T::ServiceName)).first->second;
        } else {
            throw ServiceError("The requested service is not registered: " + SimpleTypeName(typeid(T)));
        }
    }

    size_t Size() const { return _serviceNames.size(); }
    // How many names were worked out rather than taken from the cache.
    size_t Computations() const { return _computations; }

private:
    std::map<std::type_index, std::string> _serviceNames;
    size_t _computations = 0;
};

class ServiceLocatorImpl {
public:
    // Files the service under its class's name; a different service already filed there is
    // destroyed first. Providing the service that is already registered changes nothing.
    template <typename S>
    void Provide(std::shared_ptr<S> service) {
        if (!service) throw ServiceError("Cannot provide an empty service");
        const std::string& name = _nameCache.GetServiceName<S>();
        std::shared_ptr<IService> base = service;
        auto it = _services.find(name);
        if (it != _services.end()) {
            if (it->second == base) return;
            // A failing Destroy leaves the old service registered.
            it->second->Destroy();
            _services.erase(name);
        }
        _services.emplace(name, std::move(base));
    }

    template <typename T>
    std::shared_ptr<T> Resolve() {
        std::shared_ptr<T> result = TryResolve<T>();
        if (!result) throw ServiceError("Cannot find the requested service: " + _nameCache.GetServiceName<T>());
        return result;
    }

    // The service filed under T's name, or null when there is none (or it is not a T).
    template <typename T>
    std::shared_ptr<T> TryResolve() {
        auto it = _services.find(_nameCache.GetServiceName<T>());
        if (it == _services.end()) return nullptr;
        return std::dynamic_pointer_cast<T>(it->second);
    }

    // Takes the service out without destroying it, when it is the one filed under its class's
    // name; answers whether it was. Another service under that name stays.
    template <typename S>
    bool Withdraw(const std::shared_ptr<S>& service) {
        if (!service) return false;
        const std::string& name = _nameCache.GetServiceName<S>();
        std::shared_ptr<IService> base = service;
        auto it = _services.find(name);
        if (it == _services.end() || it->second != base) return false;
        _services.erase(it);
        return true;
    }

    template <typename T>
    bool IsProvided() { return TryResolve<T>() != nullptr; }

    // Drops every service without destroying it (tests, and the end of the process).
    void Reset() { _services.clear(); }
    size_t Count() const { return _services.size(); }
    ServiceNameCache& NameCache() { return _nameCache; }

private:
    std::map<std::string, std::shared_ptr<IService>> _services;
    ServiceNameCache _nameCache;
};

class ServiceLocator {
public:
    template <typename S>
    static void Provide(std::shared_ptr<S> service) { Impl().Provide(std::move(service)); }

    template <typename T>
    static std::shared_ptr<T> Resolve() { return Impl().template Resolve<T>(); }

    template <typename T>
    static std::shared_ptr<T> TryResolve() { return Impl().template TryResolve<T>(); }

    template <typename S>
    static bool Withdraw(const std::shared_ptr<S>& service) { return Impl().Withdraw(service); }

    template <typename T>
    static bool IsProvided() { return Impl().template IsProvided<T>(); }

    // Forgets every service (tests; the start-up of a fresh composition).
    static void Reset() { Impl().Reset(); }

    static ServiceLocatorImpl& Impl();
};

}  // namespace Ovra
