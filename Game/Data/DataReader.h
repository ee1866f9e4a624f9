#pragma once
// Typed reads from authored JSON data, each failure a DataError naming the file and the field.

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "Game/Data/BattleEnums.h"
#include "Game/Data/DataError.h"

namespace Tolvar::DataReader {

using Json = nlohmann::ordered_json;

// The text as a JSON object.
Json ParseObject(std::string_view text, const std::string& file);

// A JSON number that fits a float.
float ToFloat(const Json& value, const std::string& file, const std::string& field);
// A whole JSON number that fits 32 bits.
int ToInt(const Json& value, const std::string& file, const std::string& field);
bool ToBool(const Json& value, const std::string& file, const std::string& field);
std::string ToText(const Json& value, const std::string& file, const std::string& field);

// The member, required.
const Json& Member(const Json& object, std::string_view key, const std::string& file, const std::string& field);
// The member, none when absent.
const Json* OptionalMember(const Json& object, std::string_view key);

// An enumeration written by member name or by value.
template <NamedEnumeration E>
E ToEnum(const Json& value, const std::string& file, const std::string& field) {
    if (value.is_string()) {
        const auto& text = value.get_ref<const std::string&>();
        if (auto member = EnumFromText<E>(text)) return *member;
        throw DataError(file, field, "'" + text + "' is not a known name");
    }
    if (value.is_number_integer()) {
        const auto number = value.get<std::int64_t>();
        if (auto member = EnumFromValue<E>(number)) return *member;
        throw DataError(file, field, std::to_string(number) + " is not a known value");
    }
    throw DataError(file, field, std::string("expected a name, found ") + value.type_name());
}

}  // namespace Tolvar::DataReader
