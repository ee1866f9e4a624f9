#pragma once
// Object templates: object trees with their components and field values, stored as JSON under
// the assets folder and made into objects through a registry of component kinds.
//
// A template file:
//   { "name": "Unit", "active": true, "position": [0, 0], "scale": [1, 1], "rotation": 0,
//     "components": [ { "kind": "HealthBar", "enabled": true, "fields": { "width": 1.2,
//                       "fill": { "ref": "Bar/Fill" } } } ],
//     "children": [ { "name": "Bar", "children": [ { "name": "Fill" } ] } ] }
// A node's "rect" holds the fields of its RectTransform (interface objects), and "prefab" names
// a template built in its place.
// A reference is { "ref": "path" }: a path of child names from the template's root ("" is the root).

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Engine/Component.h"
#include "Engine/Object.h"
#include "Engine/Resources.h"
#include "Engine/Transform.h"

namespace Engine {

struct TemplateComponent {
    std::string kind;
    bool enabled = true;
    nlohmann::json fields = nlohmann::json::object();
};

struct TemplateNode {
    // A node may stand for another template ("prefab": "Prefabs/UI/GoldBar"): its tree is built
    // in place, then this node's name, activity, transform (when given) and components apply
    // (a component of a kind the prefab's root already has sets that one's fields).
    std::string prefab;
    // Fields set on components inside the prefab: "override": {"Caption": {"Label": {"text": "OK"}}}
    // (a path of child names from the prefab's root, a component kind, its fields).
    std::vector<std::pair<std::string, TemplateComponent>> overrides;
    bool hasName = false;
    bool hasTransform = false;
    std::string name;
    bool active = true;
    Transform local;
    std::vector<TemplateComponent> components;
    std::vector<TemplateNode> children;
};

class Template {
public:
    // Parses a template's JSON text; a malformed one logs an error naming `path` and the field,
    // and answers none.
    static std::shared_ptr<const Template> Parse(const std::string& path, const std::string& text);

    const std::string& Path() const { return _path; }
    const TemplateNode& Root() const { return _root; }

private:
    std::string _path;
    TemplateNode _root;
};

// Reads one component's fields while a template is being made into objects. Reading a field of
// the wrong type logs an error (file, object, kind, field) and answers the fallback.
class TemplateFields {
public:
    TemplateFields(const Template& tpl, const TemplateComponent& spec, Object& templateRoot, Object& owner);

    bool Has(const std::string& key) const;
    double Number(const std::string& key, double fallback = 0.0) const;
    int Int(const std::string& key, int fallback = 0) const;
    bool Bool(const std::string& key, bool fallback = false) const;
    std::string String(const std::string& key, const std::string& fallback = {}) const;
    Vec2 Vector(const std::string& key, Vec2 fallback = {}) const;
    std::vector<double> Numbers(const std::string& key) const;
    std::vector<std::string> Strings(const std::string& key) const;
    // The raw JSON of a field, or none.
    const nlohmann::json* Raw(const std::string& key) const;

    // The object a reference field names, or none (a broken path logs an error).
    Object* ObjectRef(const std::string& key) const;
    std::vector<Object*> ObjectRefs(const std::string& key) const;
    template <typename T>
    T* ComponentRef(const std::string& key) const;
    template <typename T>
    std::vector<T*> ComponentRefs(const std::string& key) const;

    Object& Owner() const { return _owner; }
    void Error(const std::string& key, const std::string& problem) const;

private:
    Object* Resolve(const std::string& key, const nlohmann::json& value) const;
    const Template& _tpl;
    const TemplateComponent& _spec;
    Object& _root;
    Object& _owner;
};

// Component kinds by name: how to make one and how to read its template fields.
class ComponentKinds {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;
    using Reader = std::function<void(Component&, const TemplateFields&)>;

    void Register(std::string kind, Factory factory, Reader reader = {});
    template <typename T>
    void Register(std::string kind, std::function<void(T&, const TemplateFields&)> reader = {}) {
        Reader untyped;
        if (reader)
            untyped = [reader](Component& c, const TemplateFields& f) { reader(static_cast<T&>(c), f); };
        Register(std::move(kind), [] { return std::unique_ptr<Component>(std::make_unique<T>()); },
                 std::move(untyped));
    }
    bool Has(const std::string& kind) const { return _kinds.count(kind) != 0; }
    std::unique_ptr<Component> Make(const std::string& kind) const;
    void Read(const std::string& kind, Component& component, const TemplateFields& fields) const;

private:
    struct Entry {
        Factory factory;
        Reader reader;
    };
    std::map<std::string, Entry> _kinds;
};

// Templates by resource path, parsed once.
class TemplateLibrary {
public:
    explicit TemplateLibrary(Resources resources) : _resources(std::move(resources)) {}
    // The template at a resource path (".json" under the assets folder); none when missing or
    // broken (logged once per call).
    std::shared_ptr<const Template> Load(const std::string& path);
    // Registers a template from text (tools and tests); answers false when it does not parse.
    bool Add(const std::string& path, const std::string& text);

private:
    Resources _resources;
    std::map<std::string, std::shared_ptr<const Template>> _cache;
};

template <typename T>
T* TemplateFields::ComponentRef(const std::string& key) const {
    Object* target = ObjectRef(key);
    if (!target) return nullptr;
    T* found = target->GetComponent<T>();
    if (!found) Error(key, "the referenced object has no such component");
    return found;
}

template <typename T>
std::vector<T*> TemplateFields::ComponentRefs(const std::string& key) const {
    std::vector<T*> out;
    for (Object* target : ObjectRefs(key)) {
        if (T* found = target->GetComponent<T>()) out.push_back(found);
        else Error(key, "a referenced object has no such component");
    }
    return out;
}

}  // namespace Engine
