/*
 * Feeds the text to nlohmann's SAX parser and assembles the value from its events, for both the
 * map-backed and the ordered form. Builder keeps a stack of open containers: Put places a value in
 * the innermost one, or as the root, and key chooses the member that the next value fills. Size is
 * checked before parsing and depth as containers open; a refused text surfaces as JsonTextError.
 */
#include "Engine/JsonText.h"

#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Engine {

namespace {

// True for ordered_json, whose object type exposes its Container; the std::map behind plain json
// has none.
template <typename J>
concept OrderedObjects = requires { typename J::object_t::Container; };

// nlohmann's messages start with "[json.exception.parse_error.101] "; the rest is the reason.
std::string Reason(const std::string& what) {
    auto end = what.find("] ");
    return what.rfind("[json.exception.", 0) == 0 && end != std::string::npos ? what.substr(end + 2) : what;
}

// Builds the value from the parser's events. The parser itself is iterative; the depth bound is
// checked here, before a container is opened.
template <typename J>
class Builder {
public:
    using string_t = typename J::string_t;
    using number_integer_t = typename J::number_integer_t;
    using number_unsigned_t = typename J::number_unsigned_t;
    using number_float_t = typename J::number_float_t;
    using binary_t = typename J::binary_t;

    explicit Builder(int maxDepth) : _maxDepth(maxDepth) {}

    // Put returns the address of the stored value, so these handlers answer true, which tells the
    // parser to go on.
    bool null() { return Put(J(nullptr)) != nullptr; }
    bool boolean(bool value) { return Put(J(value)) != nullptr; }
    bool number_integer(number_integer_t value) { return Put(J(value)) != nullptr; }
    bool number_unsigned(number_unsigned_t value) { return Put(J(value)) != nullptr; }
    bool number_float(number_float_t value, const string_t&) { return Put(J(value)) != nullptr; }
    bool string(string_t& value) { return Put(J(std::move(value))) != nullptr; }
    bool binary(binary_t& value) { return Put(J::binary(std::move(value))) != nullptr; }
    bool start_object(std::size_t) { return Open(J::object()); }
    bool start_array(std::size_t) { return Open(J::array()); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }

    // Finds or makes the member and leaves its address in _slot for the value that follows. For
    // {"a":1,"b":2,"a":3} the second "a" finds item 0, so the result is a=3, b=2.
    bool key(string_t& name) {
        Frame& frame = _frames.back();
        auto& object = frame.value->template get_ref<typename J::object_t&>();
        if constexpr (OrderedObjects<J>) {
            // Appended straight to the member list: ordered_map's own insert searches it first.
            auto& items = static_cast<typename J::object_t::Container&>(object);
            std::optional<std::size_t> at;
            if (frame.index) {
                if (auto it = frame.index->find(name); it != frame.index->end()) at = it->second;
            } else {
                // Up to SmallObject members a plain scan is cheap; past that the index takes over.
                // The 17th distinct key builds it from all 17 items.
                for (std::size_t i = 0; i < items.size() && !at; ++i)
                    if (items[i].first == name) at = i;
            }
            if (!at) {
                items.emplace_back(std::move(name), J());
                at = items.size() - 1;
                if (frame.index) {
                    // name has been moved from by now, so the key is read back from the item.
                    frame.index->emplace(items.back().first, *at);
                } else if (items.size() > SmallObject) {
                    frame.index = std::make_unique<std::unordered_map<string_t, std::size_t>>();
                    for (std::size_t i = 0; i < items.size(); ++i) frame.index->emplace(items[i].first, i);
                }
            }
            _slot = &items[*at].second;
        } else {
            _slot = &object[std::move(name)];
        }
        return true;
    }

    // Throwing, rather than returning false, carries the reason out through sax_parse.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) {
        throw JsonTextError(Reason(error.what()));
    }

    J Take() { return std::move(_root); }

private:
    static constexpr std::size_t SmallObject = 16;

    struct Frame {
        J* value;
        std::unique_ptr<std::unordered_map<string_t, std::size_t>> index;
    };

    // Where the value lands stays put while it is open: its parent grows only after it closes.
    J* Put(J&& value) {
        if (_frames.empty()) {
            _root = std::move(value);
            return &_root;
        }
        J& parent = *_frames.back().value;
        if (parent.is_array()) {
            auto& array = parent.template get_ref<typename J::array_t&>();
            array.push_back(std::move(value));
            return &array.back();
        }
        *_slot = std::move(value);
        return _slot;
    }

    bool Open(J&& container) {
        // With a maximum of 2, [[1]] passes and the third bracket of [[[1]]] throws.
        if (static_cast<int>(_frames.size()) >= _maxDepth)
            throw JsonTextError("nested deeper than " + std::to_string(_maxDepth) + " levels");
        // Put runs first, so the frame points at the container in its final place and not at the
        // temporary.
        _frames.push_back({Put(std::move(container)), nullptr});
        return true;
    }

    bool Close() {
        _frames.pop_back();
        return true;
    }

    int _maxDepth;
    // Frames and _slot point into this value, so the builder must not move while parsing.
    J _root;
    std::vector<Frame> _frames;
    J* _slot = nullptr;
};

template <typename J>
J ParseWith(std::string_view text, const JsonLimits& limits) {
    if (text.size() > limits.maxBytes)
        throw JsonTextError(std::to_string(text.size()) + " bytes, more than the limit of " +
                            std::to_string(limits.maxBytes));
    Builder<J> builder(limits.maxDepth);
    try {
        J::sax_parse(text.begin(), text.end(), &builder);
    } catch (const nlohmann::detail::exception& e) {
        // JsonTextError is not one of nlohmann's exceptions, so those thrown by Builder pass this
        // handler unchanged.
        throw JsonTextError(Reason(e.what()));
    }
    return builder.Take();
}

}  // namespace

nlohmann::json ParseJsonText(std::string_view text, const JsonLimits& limits) {
    return ParseWith<nlohmann::json>(text, limits);
}

nlohmann::ordered_json ParseOrderedJsonText(std::string_view text, const JsonLimits& limits) {
    return ParseWith<nlohmann::ordered_json>(text, limits);
}

nlohmann::json ParseJsonTextOrDiscarded(std::string_view text, const JsonLimits& limits, std::string* error) {
    try {
        return ParseJsonText(text, limits);
    } catch (const JsonTextError& e) {
        // Written only on refusal; after a success the caller's string keeps whatever it held
        // before.
        if (error) *error = e.what();
        return nlohmann::json(nlohmann::json::value_t::discarded);
    }
}

}  // namespace Engine
