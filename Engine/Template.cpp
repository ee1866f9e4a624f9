/*
 * Turns JSON text into template trees, reads component fields out of them, and keeps the component
 * registry and template cache. Loading goes from the library's cache, or a file found through its
 * resources, to the parser, which walks the nodes recursively and gives up on the whole template
 * at the first malformed one. Fields inside a component are left as raw JSON at that stage. They
 * are checked only when a kind's reader asks for them through the field accessors, where a bad
 * value costs a log line and a fallback instead of the template.
 */
#include "Engine/Template.h"

#include <fstream>
#include <sstream>

#include "Engine/JsonText.h"
#include "Engine/Log.h"

namespace Engine {

namespace {

using nlohmann::json;

// Thrown by the readers below and caught within this code: by Parse, which logs both parts, and by
// TemplateFields::Vector, which reports through Error instead. It does not derive from
// std::exception, so each place needs its own catch for it.
struct ParseError {
    std::string where;
    std::string problem;
};

// Takes either form, [1, 2] or {"x": 1, "y": 2}. An array must hold exactly two numbers, while an
// object may carry other keys too. Anything else throws, leaving the caller to decide whether that
// is fatal.
Vec2 ReadVec2(const json& value, const std::string& where, Vec2 fallback) {
    if (value.is_array() && value.size() == 2 && value[0].is_number() && value[1].is_number())
        return {value[0].get<float>(), value[1].get<float>()};
    if (value.is_object() && value.contains("x") && value.contains("y") && value["x"].is_number() &&
        value["y"].is_number())
        return {value["x"].get<float>(), value["y"].get<float>()};
    throw ParseError{where, "expected [x, y]"};
    return fallback;
}

// Builds one node and, by recursion, its subtree. Absent keys keep the defaults and unknown keys
// are ignored, but a known key of the wrong type throws, which discards the entire template.
// `where` is the node's position in the file and is used only for messages.
TemplateNode ReadNode(const json& j, const std::string& where) {
    if (!j.is_object()) throw ParseError{where, "expected an object"};
    TemplateNode node;
    node.name = "Object";
    if (auto it = j.find("name"); it != j.end()) {
        if (!it->is_string()) throw ParseError{where + ".name", "expected text"};
        node.name = it->get<std::string>();
        // Records that the name was written out, since the default "Object" cannot otherwise be
        // told from a node that is really named so.
        node.hasName = true;
    }
    if (auto it = j.find("prefab"); it != j.end()) {
        if (!it->is_string()) throw ParseError{where + ".prefab", "expected a template path"};
        node.prefab = it->get<std::string>();
    }
    if (auto it = j.find("override"); it != j.end()) {
        if (!it->is_object()) throw ParseError{where + ".override", "expected {path: {kind: fields}}"};
        for (auto& [path, kinds] : it->items()) {
            if (!kinds.is_object()) throw ParseError{where + ".override." + path, "expected {kind: fields}"};
            for (auto& [kind, fields] : kinds.items()) {
                if (!fields.is_object())
                    throw ParseError{where + ".override." + path + "." + kind, "expected an object of fields"};
                // Flattens the nested objects to one entry per path and kind: {"Caption":
                // {"Label": {"text": "OK"}}} becomes the pair of "Caption" and a Label component
                // whose fields are {"text": "OK"}. Entries come in the JSON object's iteration
                // order, which is sorted by key, not in file order.
                node.overrides.push_back({path, TemplateComponent{kind, true, fields}});
            }
        }
    }
    // From here on messages can include the name, so a bad position in a first child reads
    // root(Unit).children[0](Bar).position. The checks above use the plain `where` because the
    // name is not settled until they have run.
    std::string here = where + "(" + node.name + ")";
    if (auto it = j.find("active"); it != j.end()) {
        if (!it->is_boolean()) throw ParseError{here + ".active", "expected true or false"};
        node.active = it->get<bool>();
    }
    // Any one of the three keys counts as giving a transform; those left out keep their defaults
    // in `local`. A "rect" alone does not set this.
    node.hasTransform = j.contains("position") || j.contains("scale") || j.contains("rotation");
    if (auto it = j.find("rect"); it != j.end()) {
        if (!it->is_object()) throw ParseError{here + ".rect", "expected an object"};
        // The rect becomes an ordinary component, pushed before the "components" list is read so
        // that RectTransform comes first in the node's components.
        node.components.push_back({"RectTransform", true, *it});
    }
    if (auto it = j.find("position"); it != j.end()) node.local.position = ReadVec2(*it, here + ".position", {});
    if (auto it = j.find("scale"); it != j.end()) node.local.scale = ReadVec2(*it, here + ".scale", {1, 1});
    if (auto it = j.find("rotation"); it != j.end()) {
        if (!it->is_number()) throw ParseError{here + ".rotation", "expected a number"};
        node.local.rotation = it->get<float>();
    }
    if (auto it = j.find("components"); it != j.end()) {
        if (!it->is_array()) throw ParseError{here + ".components", "expected a list"};
        for (size_t i = 0; i < it->size(); ++i) {
            const json& c = (*it)[i];
            std::string cw = here + ".components[" + std::to_string(i) + "]";
            // The kind is the one required key of a component. Only its type is checked here;
            // whether such a kind is registered comes out later, in ComponentKinds::Make.
            if (!c.is_object() || !c.contains("kind") || !c["kind"].is_string())
                throw ParseError{cw + ".kind", "expected the component's kind name"};
            TemplateComponent spec;
            spec.kind = c["kind"].get<std::string>();
            if (auto e = c.find("enabled"); e != c.end()) {
                if (!e->is_boolean()) throw ParseError{cw + ".enabled", "expected true or false"};
                spec.enabled = e->get<bool>();
            }
            if (auto f = c.find("fields"); f != c.end()) {
                if (!f->is_object()) throw ParseError{cw + ".fields", "expected an object"};
                spec.fields = *f;
            }
            node.components.push_back(std::move(spec));
        }
    }
    if (auto it = j.find("children"); it != j.end()) {
        if (!it->is_array()) throw ParseError{here + ".children", "expected a list"};
        for (size_t i = 0; i < it->size(); ++i)
            node.children.push_back(ReadNode((*it)[i], here + ".children[" + std::to_string(i) + "]"));
    }
    return node;
}

}  // namespace

// Answers a complete template or null, never a partly filled one: any exception on the way drops
// the object being built.
std::shared_ptr<const Template> Template::Parse(const std::string& path, const std::string& text) {
    std::string refused;
    json j = ParseJsonTextOrDiscarded(text, {}, &refused);
    if (j.is_discarded()) {
        Log::Error("template " + path + ": not valid JSON (" + refused + ")");
        return nullptr;
    }
    try {
        auto tpl = std::make_shared<Template>();
        tpl->_path = path;
        tpl->_root = ReadNode(j, "root");
        return tpl;
    } catch (const ParseError& e) {
        Log::Error("template " + path + ": " + e.where + ": " + e.problem);
        return nullptr;
    } catch (const json::exception& e) {
        Log::Error("template " + path + ": " + e.what());
        return nullptr;
    }
}

// --- fields ------------------------------------------------------------------------------

TemplateFields::TemplateFields(const Template& tpl, const TemplateComponent& spec, Object& templateRoot,
                               Object& owner)
    : _tpl(tpl), _spec(spec), _root(templateRoot), _owner(owner) {}

void TemplateFields::Error(const std::string& key, const std::string& problem) const {
    Log::Error("template " + _tpl.Path() + ": object '" + _owner.PathFrom(_root.Parent()) + "', " + _spec.kind +
               "." + key + ": " + problem);
}

// The pointer leads into the component's own JSON, so it must not outlive that. A field written as
// null is still present: it answers a pointer, not nullptr, and the typed accessors for numbers,
// flags and text then report a wrong type.
const nlohmann::json* TemplateFields::Raw(const std::string& key) const {
    auto it = _spec.fields.find(key);
    return it == _spec.fields.end() ? nullptr : &*it;
}

bool TemplateFields::Has(const std::string& key) const { return Raw(key) != nullptr; }

// An absent field is normal and gives the fallback silently; only a present one of the wrong type
// is logged. Int, Bool, String and Vector follow the same pattern. Whole numbers are accepted here
// as well, so 3 reads as 3.0.
double TemplateFields::Number(const std::string& key, double fallback) const {
    const json* v = Raw(key);
    if (!v) return fallback;
    if (!v->is_number()) {
        Error(key, "expected a number");
        return fallback;
    }
    return v->get<double>();
}

int TemplateFields::Int(const std::string& key, int fallback) const {
    const json* v = Raw(key);
    if (!v) return fallback;
    // Tests how the number was written, not its value: 2 passes, but 2.0 is parsed as floating
    // point and gives the fallback with an error.
    if (!v->is_number_integer()) {
        Error(key, "expected a whole number");
        return fallback;
    }
    return v->get<int>();
}

bool TemplateFields::Bool(const std::string& key, bool fallback) const {
    const json* v = Raw(key);
    if (!v) return fallback;
    if (!v->is_boolean()) {
        Error(key, "expected true or false");
        return fallback;
    }
    return v->get<bool>();
}

std::string TemplateFields::String(const std::string& key, const std::string& fallback) const {
    const json* v = Raw(key);
    if (!v) return fallback;
    if (!v->is_string()) {
        Error(key, "expected text");
        return fallback;
    }
    return v->get<std::string>();
}

Vec2 TemplateFields::Vector(const std::string& key, Vec2 fallback) const {
    const json* v = Raw(key);
    if (!v) return fallback;
    try {
        // Shares the node parser's reader, but catches its exception so that a bad vector field
        // does not stop the template from being built.
        return ReadVec2(*v, key, fallback);
    } catch (const ParseError&) {
        Error(key, "expected [x, y]");
        return fallback;
    }
}

// Bad items are logged and skipped, so [1, "a", 3] gives {1, 3}, and positions in the result may
// not match those in the file. Strings treats its items likewise.
std::vector<double> TemplateFields::Numbers(const std::string& key) const {
    std::vector<double> out;
    const json* v = Raw(key);
    if (!v) return out;
    if (!v->is_array()) {
        Error(key, "expected a list of numbers");
        return out;
    }
    for (const auto& item : *v) {
        if (item.is_number()) out.push_back(item.get<double>());
        else Error(key, "expected a list of numbers");
    }
    return out;
}

std::vector<std::string> TemplateFields::Strings(const std::string& key) const {
    std::vector<std::string> out;
    const json* v = Raw(key);
    if (!v) return out;
    if (!v->is_array()) {
        Error(key, "expected a list of texts");
        return out;
    }
    for (const auto& item : *v) {
        if (item.is_string()) out.push_back(item.get<std::string>());
        else Error(key, "expected a list of texts");
    }
    return out;
}

Object* TemplateFields::Resolve(const std::string& key, const json& value) const {
    // An explicit null means "no object" and is not an error, unlike a malformed reference or a
    // path that finds nothing.
    if (value.is_null()) return nullptr;
    if (!value.is_object() || !value.contains("ref") || !value["ref"].is_string()) {
        Error(key, "expected a reference {\"ref\": \"path\"}");
        return nullptr;
    }
    std::string path = value["ref"].get<std::string>();
    // The search starts at the template's root, not at the owner, and runs on live objects, so the
    // referenced object must already be in the tree when fields are read.
    Object* target = _root.Find(path);
    if (!target) Error(key, "no object at '" + path + "' in the template");
    return target;
}

Object* TemplateFields::ObjectRef(const std::string& key) const {
    const json* v = Raw(key);
    return v ? Resolve(key, *v) : nullptr;
}

// Null and unresolved references are left out, so the result holds no null pointers but may be
// shorter than the list in the file.
std::vector<Object*> TemplateFields::ObjectRefs(const std::string& key) const {
    std::vector<Object*> out;
    const json* v = Raw(key);
    if (!v) return out;
    if (!v->is_array()) {
        Error(key, "expected a list of references");
        return out;
    }
    for (const auto& item : *v)
        if (Object* o = Resolve(key, item)) out.push_back(o);
    return out;
}

// --- kinds and library ---------------------------------------------------------------------

void ComponentKinds::Register(std::string kind, Factory factory, Reader reader) {
    // Registering a kind again replaces its earlier factory and reader.
    _kinds[std::move(kind)] = Entry{std::move(factory), std::move(reader)};
}

std::unique_ptr<Component> ComponentKinds::Make(const std::string& kind) const {
    auto it = _kinds.find(kind);
    if (it == _kinds.end()) {
        Log::Error("unknown component kind '" + kind + "'");
        return nullptr;
    }
    return it->second.factory();
}

// A kind without a reader, or an unknown one, is passed over silently; Make has already logged the
// latter. The component must be of the type registered under `kind`, because typed readers cast to
// it unchecked.
void ComponentKinds::Read(const std::string& kind, Component& component, const TemplateFields& fields) const {
    auto it = _kinds.find(kind);
    if (it != _kinds.end() && it->second.reader) it->second.reader(component, fields);
}

std::shared_ptr<const Template> TemplateLibrary::Load(const std::string& path) {
    // The cache comes before the disk, so a template registered through Add is used even when a
    // file exists at the same path.
    if (auto it = _cache.find(path); it != _cache.end()) return it->second;
    auto file = _resources.Find(path, {".json"});
    if (!file) {
        Log::Error("template not found: " + path);
        return nullptr;
    }
    std::ifstream in(*file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // Catches a file that could not be opened. An empty file sets the failure on `text` rather
    // than on `in`, so it passes this check and goes on to the parser.
    if (!in) {
        Log::Error("template " + path + ": cannot read " + file->string());
        return nullptr;
    }
    auto tpl = Template::Parse(path, text.str());
    // Broken files are not cached, so a fixed file is picked up on the next try.
    if (tpl) _cache[path] = tpl;
    return tpl;
}

bool TemplateLibrary::Add(const std::string& path, const std::string& text) {
    auto tpl = Template::Parse(path, text);
    if (!tpl) return false;
    // Replaces any cached template at this path. Callers still holding the old one keep it alive
    // through their shared pointer, and text that fails to parse leaves the old entry in place.
    _cache[path] = tpl;
    return true;
}

}  // namespace Engine
