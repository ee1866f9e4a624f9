/*
 * Holds the non-template part of the JSON helper: number texts, the compact dump, and a parse that
 * turns the engine's JsonTextError into JsonError, so that callers catch one type.
 */
#include "Runtime/Core/Json.h"

namespace Ovra::Json {

std::string FloatText(float value) {
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

std::string DoubleText(double value) {
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

// 0.1f goes through the text "0.1" to the double 0.1; a plain cast would print
// 0.10000000149011612. Non-finite values become null, as JSON has no number for them.
Value FloatValue(float value) {
    if (!std::isfinite(value)) return Value(nullptr);
    // The double nearest the float's shortest text prints as that text.
    std::string text = FloatText(value);
    double number = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), number);
    return Value(number);
}

std::string Dump(const Value& value) {
    return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

Value Parse(std::string_view text, const Engine::JsonLimits& limits) {
    try {
        return Engine::ParseOrderedJsonText(text, limits);
    } catch (const Engine::JsonTextError& e) {
        throw JsonError(std::string("refused as JSON: ") + e.what());
    }
}

}  // namespace Ovra::Json
