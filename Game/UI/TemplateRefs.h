#pragma once
// Reading references of the interface's template fields into handles: a screen or dialog keeps
// handles, never pointers, to the objects its template names. A field that is not given reads
// as none (the Ref forms) or leaves what is there (the ReadRef forms, for prefab overrides).

#include <string>
#include <vector>

#include "Engine/Template.h"

namespace Tolvar {

template <typename T>
Engine::ComponentHandle<T> Ref(const Engine::TemplateFields& f, const std::string& key) {
    if (!f.Has(key)) return {};
    T* c = f.template ComponentRef<T>(key);
    return c ? c->template HandleAs<T>() : Engine::ComponentHandle<T>{};
}

template <typename T>
std::vector<Engine::ComponentHandle<T>> Refs(const Engine::TemplateFields& f, const std::string& key) {
    std::vector<Engine::ComponentHandle<T>> out;
    if (!f.Has(key)) return out;
    for (T* c : f.template ComponentRefs<T>(key)) out.push_back(c->template HandleAs<T>());
    return out;
}

inline Engine::ObjectHandle ObjectRef(const Engine::TemplateFields& f, const std::string& key) {
    if (!f.Has(key)) return {};
    Engine::Object* o = f.ObjectRef(key);
    return o ? o->Handle() : Engine::ObjectHandle{};
}

inline std::vector<Engine::ObjectHandle> ObjectRefs(const Engine::TemplateFields& f, const std::string& key) {
    std::vector<Engine::ObjectHandle> out;
    if (!f.Has(key)) return out;
    for (Engine::Object* o : f.ObjectRefs(key)) out.push_back(o->Handle());
    return out;
}

template <typename T>
void ReadRef(const Engine::TemplateFields& f, const std::string& key, Engine::ComponentHandle<T>& out) {
    if (f.Has(key)) out = Ref<T>(f, key);
}

inline void ReadRef(const Engine::TemplateFields& f, const std::string& key, Engine::ObjectHandle& out) {
    if (f.Has(key)) out = ObjectRef(f, key);
}

template <typename T>
void ReadRefs(const Engine::TemplateFields& f, const std::string& key, std::vector<Engine::ComponentHandle<T>>& out) {
    if (f.Has(key)) out = Refs<T>(f, key);
}

}  // namespace Tolvar
