#pragma once
// Reading JSON text that comes from outside the program (saved records, remote values, files,
// native payloads): bounded in size and nesting, and linear in the number of members.
//
// The nesting bound keeps every later recursive walk (dump, copy, comparison) off the end of the
// stack; the ordered form is built without the per-key search of `ordered_json`, so reading an
// object of n members costs O(n). A duplicate key keeps its first place and its last value.

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace Engine {

struct JsonLimits {
    // Deep enough for every file we author.
    static constexpr int DefaultDepth = 64;
    static constexpr std::size_t DefaultBytes = 4u << 20;

    std::size_t maxBytes = DefaultBytes;
    int maxDepth = DefaultDepth;
};

// Why a text was refused: its size, its nesting, or where its syntax or a number went wrong.
class JsonTextError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Map-backed: for readers that look members up by name. Throws JsonTextError.
nlohmann::json ParseJsonText(std::string_view text, const JsonLimits& limits = {});
// Keeps the members' order: for texts whose order is part of their content. Throws JsonTextError.
nlohmann::ordered_json ParseOrderedJsonText(std::string_view text, const JsonLimits& limits = {});

// As ParseJsonText, but a refused text answers a discarded value (`is_discarded()`), and the
// reason in `error` when one is given.
nlohmann::json ParseJsonTextOrDiscarded(std::string_view text, const JsonLimits& limits = {},
                                        std::string* error = nullptr);

}  // namespace Engine
