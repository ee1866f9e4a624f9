/*
 * Translates analytics events into other events by rules read from JSON. Parse turns the document
 * into mapper tables and an ordered rule list, each rule pairing a selector with a target whose
 * texts are compiled into evaluators. Map then tries every rule in order, and each match adds one
 * new event, so one input can yield none or several. Faults in the document's structure throw
 * AnalyticsConfigError while parsing; a lookup that fails for a particular event throws
 * AnalyticsMappingError from Map.
 */
#include "Runtime/Services/AnalyticsConfig.h"

#include <regex>
#include <utility>

namespace Ovra {

namespace {

using IMapperManager = AnalyticsConfig::IMapperManager;
using IEvaluator = AnalyticsConfig::IEvaluator;
using IFromEvent = AnalyticsConfig::IFromEvent;
using IToEvent = AnalyticsConfig::IToEvent;
using IEventManager = AnalyticsConfig::IEventManager;

// An event token's path other than "name" drops this many characters ("parameters.").
constexpr std::size_t ParameterPathPrefix = 11;

// The lazy group ends at the first closing brace, so "{a}{b}" gives two placeholders. It needs at
// least one character, so a text of just "{}" has no placeholder and stays literal.
const std::regex& PlaceholderPattern() {
    static const std::regex pattern(R"(\{(.+?)\})");
    return pattern;
}
// For "mappers.tier[event.name]" the first group is "tier" and the second is the key token
// "event.name".
const std::regex& MapperPattern() {
    static const std::regex pattern(R"(mappers\.(.+?)\[(.+?)\])");
    return pattern;
}
// The group is greedy and takes the rest of the token, so a parameter name may itself contain
// dots.
const std::regex& EventPattern() {
    static const std::regex pattern(R"(event\.(.+))");
    return pattern;
}

[[noreturn]] void ConfigFail(const std::string& what) { throw AnalyticsConfigError("analytics config: " + what); }
[[noreturn]] void MapFail(const std::string& what) { throw AnalyticsMappingError("analytics mapping: " + what); }

// The reference points into the JSON node, so use or copy it while that node is alive.
const std::string& RequireText(const Json::Value& value, const std::string& where) {
    if (!value.is_string()) ConfigFail(where + " is not a text");
    return value.get_ref<const std::string&>();
}

class MapperManager final : public IMapperManager {
public:
    explicit MapperManager(std::map<std::string, std::map<std::string, std::optional<std::string>>> mappers)
        : _mappers(std::move(mappers)) {}

    // An empty optional means the key is present with a JSON null. An absent mapper or key throws
    // instead, so the two cases stay distinct.
    std::optional<std::string> Find(const std::string& path, const std::string& key) const override {
        auto mapper = _mappers.find(path);
        if (mapper == _mappers.end()) MapFail("no mapper \"" + path + "\"");
        auto value = mapper->second.find(key);
        if (value == mapper->second.end()) MapFail("mapper \"" + path + "\" has no key \"" + key + "\"");
        return value->second;
    }

private:
    std::map<std::string, std::map<std::string, std::optional<std::string>>> _mappers;
};

// Fallback for a placeholder that is neither a mapper nor an event token: "{abc}" simply yields
// "abc".
class RawEvaluator final : public IEvaluator {
public:
    explicit RawEvaluator(std::string token) : _token(std::move(token)) {}
    AnalyticsValue Evaluate(const IMapperManager&, const IAnalyticsEvent&, const AnalyticsParameters&) const override {
        return _token;
    }

private:
    std::string _token;
};

class EventEvaluator final : public IEvaluator {
public:
    EventEvaluator(bool useName, std::string parameter) : _useName(useName), _parameter(std::move(parameter)) {}

    // None when the token is no event token.
    static std::unique_ptr<EventEvaluator> ParseImpl(const std::string& token) {
        std::smatch match;
        if (!std::regex_search(token, match, EventPattern())) return nullptr;
        std::string path = match[1].str();
        if (path == "name") return std::make_unique<EventEvaluator>(true, std::string());
        // With "event.parameters.level" the path is "parameters.level", 16 characters, and
        // dropping 11 leaves "level". A path under 11 characters is refused here, which also keeps
        // substr within its range.
        if (path.size() < ParameterPathPrefix)
            ConfigFail("event token \"" + token + "\" names neither the event's name nor a parameter");
        return std::make_unique<EventEvaluator>(false, path.substr(ParameterPathPrefix));
    }

    // The parameter is returned in its own type, not as text, which lets a mapper tell a text key
    // from any other value.
    AnalyticsValue Evaluate(const IMapperManager&, const IAnalyticsEvent& analyticsEvent,
                            const AnalyticsParameters& parameters) const override {
        if (_useName) return analyticsEvent.EventName();
        const AnalyticsValue* value = parameters.Find(_parameter);
        if (!value) MapFail("event \"" + analyticsEvent.EventName() + "\" has no parameter \"" + _parameter + "\"");
        return *value;
    }

private:
    bool _useName;
    std::string _parameter;
};

// Looks up an event value in a named mapper. The inner evaluator is null when the key is not an
// event token; that is accepted while parsing and throws only once a matching event is evaluated.
class MapperEvaluator final : public IEvaluator {
public:
    MapperEvaluator(std::string path, std::string keyToken, std::unique_ptr<EventEvaluator> evaluator)
        : _path(std::move(path)), _keyToken(std::move(keyToken)), _evaluator(std::move(evaluator)) {}

    // None when the token is no mapper token.
    static std::unique_ptr<MapperEvaluator> ParseImpl(const std::string& token) {
        std::smatch match;
        if (!std::regex_search(token, match, MapperPattern())) return nullptr;
        std::string key = match[2].str();
        // The key is used twice in one call, whose arguments have no fixed evaluation order, so it
        // is copied rather than moved.
        return std::make_unique<MapperEvaluator>(match[1].str(), key, EventEvaluator::ParseImpl(key));
    }

    AnalyticsValue Evaluate(const IMapperManager& mappers, const IAnalyticsEvent& analyticsEvent,
                            const AnalyticsParameters& parameters) const override {
        if (!_evaluator) MapFail("the key \"" + _keyToken + "\" of mapper \"" + _path + "\" is not an event token");
        AnalyticsValue key = _evaluator->Evaluate(mappers, analyticsEvent, parameters);
        // Mapper keys are texts and no conversion is made: a parameter holding a number cannot
        // select an entry, even one whose key has the same digits.
        const auto* text = std::get_if<std::string>(&key);
        if (!text) MapFail("the key \"" + _keyToken + "\" of mapper \"" + _path + "\" is not a text");
        auto value = mappers.Find(_path, *text);
        // A null entry becomes the empty value; the enclosing template then turns it into text
        // like any other.
        if (!value) return std::monostate{};
        return *value;
    }

private:
    std::string _path;
    std::string _keyToken;
    std::unique_ptr<EventEvaluator> _evaluator;
};

// A whole template: literal texts around numbered slots, one token evaluator per slot.
class Evaluator final : public IEvaluator {
public:
    // Splits the text once so that later events need no regex work. "lvl_{event.name}_x" becomes
    // the literals "lvl_" and "_x" with one evaluator between them. There is always exactly one
    // more literal than there are evaluators.
    explicit Evaluator(const std::string& text) : _text(text) {
        auto begin = std::sregex_iterator(text.begin(), text.end(), PlaceholderPattern());
        std::size_t last = 0;
        for (auto it = begin; it != std::sregex_iterator(); ++it) {
            const auto& match = *it;
            _literals.push_back(text.substr(last, static_cast<std::size_t>(match.position(0)) - last));
            _evaluators.push_back(ParseTokenEvaluator(match[1].str()));
            last = static_cast<std::size_t>(match.position(0) + match.length(0));
        }
        // Added even when empty, as for a text ending in a placeholder; Evaluate counts on this
        // extra literal to close the result.
        _literals.push_back(text.substr(last));
    }

    static std::unique_ptr<IEvaluator> ParseTokenEvaluator(const std::string& token) {
        // Mapper tokens must be tried first, because the event pattern also matches inside them.
        // "mappers.tier[event.name]" would otherwise be read as the event path "name]" and refused
        // as too short.
        if (auto mapper = MapperEvaluator::ParseImpl(token)) return mapper;
        if (auto event = EventEvaluator::ParseImpl(token)) return event;
        return std::make_unique<RawEvaluator>(token);
    }

    AnalyticsValue Evaluate(const IMapperManager& mappers, const IAnalyticsEvent& analyticsEvent,
                            const AnalyticsParameters& parameters) const override {
        std::vector<std::string> values;
        values.reserve(_evaluators.size());
        // All slots are evaluated before any literal is checked, so a missing parameter is
        // reported ahead of a stray brace.
        for (const auto& evaluator : _evaluators)
            values.push_back(AnalyticsValueText(evaluator->Evaluate(mappers, analyticsEvent, parameters)));
        std::string result;
        for (std::size_t i = 0; i < _literals.size(); ++i) {
            // Only literals are checked, so braces that arrive inside an event's values pass
            // through unchanged.
            if (_literals[i].find_first_of("{}") != std::string::npos)
                MapFail("the template \"" + _text + "\" has a brace outside its placeholders");
            result += _literals[i];
            if (i < values.size()) result += values[i];
        }
        return result;
    }

private:
    std::string _text;
    std::vector<std::string> _literals;
    std::vector<std::unique_ptr<IEvaluator>> _evaluators;
};

// All conditions must hold together. Without a name any event name fits, and without parameters
// nothing more is asked, so an empty "from" object selects every event.
class FromEvent final : public IFromEvent {
public:
    FromEvent(std::optional<std::string> name, std::vector<std::pair<std::string, std::string>> parameters)
        : _name(std::move(name)), _parameters(std::move(parameters)) {}

    bool IsMatched(const IAnalyticsEvent& analyticsEvent, const AnalyticsParameters& parameters) const override {
        if (_name && *_name != analyticsEvent.EventName()) return false;
        for (const auto& [name, text] : _parameters) {
            const AnalyticsValue* value = parameters.Find(name);
            // Only a parameter held as text can match: a number 3 does not equal the configured
            // "3", and a missing parameter fails as well.
            const auto* held = value ? std::get_if<std::string>(value) : nullptr;
            if (!held || *held != text) return false;
        }
        return true;
    }

private:
    std::optional<std::string> _name;
    std::vector<std::pair<std::string, std::string>> _parameters;
};

// Builds the new event from templates. Parameter keys are taken literally, and every value ends up
// as text whatever type the source had.
class ToEvent final : public IToEvent {
public:
    ToEvent(std::unique_ptr<IEvaluator> name, std::vector<std::pair<std::string, std::unique_ptr<IEvaluator>>> parameters)
        : _nameEvaluator(std::move(name)), _parameterEvaluators(std::move(parameters)) {}

    AnalyticsEventPtr Map(const IMapperManager& mappers, const IAnalyticsEvent& analyticsEvent,
                          const AnalyticsParameters& parameters) const override {
        std::string name = AnalyticsValueText(_nameEvaluator->Evaluate(mappers, analyticsEvent, parameters));
        AnalyticsParameters made;
        for (const auto& [key, evaluator] : _parameterEvaluators)
            made.Set(key, AnalyticsValueText(evaluator->Evaluate(mappers, analyticsEvent, parameters)));
        return std::make_shared<AnalyticsEventImpl>(std::move(name), std::move(made));
    }

private:
    std::unique_ptr<IEvaluator> _nameEvaluator;
    std::vector<std::pair<std::string, std::unique_ptr<IEvaluator>>> _parameterEvaluators;
};

class EventManager final : public IEventManager {
public:
    using Rule = std::pair<std::unique_ptr<IFromEvent>, std::unique_ptr<IToEvent>>;
    explicit EventManager(std::vector<Rule> events) : _events(std::move(events)) {}

    std::vector<AnalyticsEventPtr> Map(const IMapperManager& mappers, const IAnalyticsEvent& analyticsEvent) const override {
        std::vector<AnalyticsEventPtr> result;
        if (_events.empty()) return result;
        // Fetched once, after the check for no rules, so that all selectors and targets of this
        // call work on the same parameters.
        AnalyticsParameters parameters = analyticsEvent.Parameters();
        for (const auto& [from, to] : _events) {
            // If a target throws, the exception leaves the loop and the events already made for
            // this input are lost with it.
            if (from->IsMatched(analyticsEvent, parameters)) result.push_back(to->Map(mappers, analyticsEvent, parameters));
        }
        return result;
    }

private:
    std::vector<Rule> _events;
};

// Shared by selectors and targets. A null or numeric value is refused, unlike in mappers, where
// null is allowed.
std::vector<std::pair<std::string, std::string>> TextTable(const Json::Value& node, const std::string& where) {
    if (!node.is_object()) ConfigFail(where + " is not an object");
    std::vector<std::pair<std::string, std::string>> table;
    for (const auto& [key, value] : node.items()) table.emplace_back(key, RequireText(value, where + "." + key));
    return table;
}

std::unique_ptr<IFromEvent> ParseFrom(const Json::Value& node, const std::string& where) {
    std::optional<std::string> name;
    std::vector<std::pair<std::string, std::string>> parameters;
    // The selector's name goes through MakeLibraryEvent before it is stored, so the comparison is
    // with that form and not the raw text. Target names get no such step.
    if (auto it = node.find("name"); it != node.end())
        name = AnalyticsUtils::MakeLibraryEvent(RequireText(*it, where + ".name"));
    if (auto it = node.find("parameters"); it != node.end()) parameters = TextTable(*it, where + ".parameters");
    return std::make_unique<FromEvent>(std::move(name), std::move(parameters));
}

std::unique_ptr<IToEvent> ParseTo(const Json::Value& node, const std::string& where) {
    auto name = node.find("name");
    // A target must name its event, whereas a selector may leave the name out. Parameters are
    // optional in both.
    if (name == node.end()) ConfigFail(where + " has no \"name\"");
    auto nameEvaluator = std::make_unique<Evaluator>(RequireText(*name, where + ".name"));
    std::vector<std::pair<std::string, std::unique_ptr<IEvaluator>>> parameters;
    if (auto it = node.find("parameters"); it != node.end()) {
        for (auto& [key, text] : TextTable(*it, where + ".parameters"))
            parameters.emplace_back(key, std::make_unique<Evaluator>(text));
    }
    return std::make_unique<ToEvent>(std::move(nameEvaluator), std::move(parameters));
}

}  // namespace

// Both managers are real but empty objects, so Map needs no null check and returns no events.
AnalyticsConfig::AnalyticsConfig()
    : AnalyticsConfig(std::make_shared<MapperManager>(std::map<std::string, std::map<std::string, std::optional<std::string>>>{}),
                      std::make_shared<EventManager>(std::vector<EventManager::Rule>{})) {}

AnalyticsConfig::AnalyticsConfig(std::shared_ptr<const IMapperManager> mappers, std::shared_ptr<const IEventManager> events)
    : _mapperManager(std::move(mappers)), _eventManager(std::move(events)) {}

AnalyticsConfig AnalyticsConfig::Parse(const std::string& text) {
    Json::Value node;
    try {
        node = Json::Parse(text);
    } catch (const Json::JsonError& e) {
        // Rethrown as this module's own error type, so callers handle bad syntax and bad structure
        // alike.
        ConfigFail(e.what());
    }
    return Parse(node);
}

AnalyticsConfig AnalyticsConfig::Parse(const Json::Value& node) {
    // Both sections are optional: "{}" is a valid document that maps nothing. Nothing is returned
    // until everything has been read, so one bad rule rejects the whole configuration.
    if (!node.is_object()) ConfigFail("the document is not an object");

    std::map<std::string, std::map<std::string, std::optional<std::string>>> mappers;
    if (auto it = node.find("mappers"); it != node.end()) {
        if (!it->is_object()) ConfigFail("\"mappers\" is not an object");
        for (const auto& [name, mapper] : it->items()) {
            if (!mapper.is_object()) ConfigFail("mapper \"" + name + "\" is not an object");
            // Creates the table even for a mapper without entries, so a later lookup reports a
            // missing key and not a missing mapper.
            auto& table = mappers[name];
            for (const auto& [key, value] : mapper.items()) {
                if (value.is_null())
                    table[key] = std::nullopt;
                else
                    table[key] = RequireText(value, "mappers." + name + "." + key);
            }
        }
    }

    std::vector<EventManager::Rule> rules;
    if (auto it = node.find("events"); it != node.end()) {
        if (!it->is_array()) ConfigFail("\"events\" is not an array");
        std::size_t index = 0;
        for (const auto& rule : *it) {
            // Positions count from zero, so the first rule's errors start with "events[0]".
            std::string where = "events[" + std::to_string(index++) + "]";
            if (!rule.is_object()) ConfigFail(where + " is not an object");
            auto from = rule.find("from");
            auto to = rule.find("to");
            if (from == rule.end() || !from->is_object()) ConfigFail(where + ".from is missing or not an object");
            if (to == rule.end() || !to->is_object()) ConfigFail(where + ".to is missing or not an object");
            auto selector = ParseFrom(*from, where + ".from");
            auto target = ParseTo(*to, where + ".to");
            rules.emplace_back(std::move(selector), std::move(target));
        }
    }
    return AnalyticsConfig(std::make_shared<MapperManager>(std::move(mappers)),
                           std::make_shared<EventManager>(std::move(rules)));
}

std::vector<AnalyticsEventPtr> AnalyticsConfig::Map(const IAnalyticsEvent& analyticsEvent) const {
    return _eventManager->Map(*_mapperManager, analyticsEvent);
}

}  // namespace Ovra
