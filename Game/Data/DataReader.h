#pragma once
// Typed reads from authored JSON data, each failure a DataError naming the file and the field.
// Values are parsed into a map-backed form (lookups stay logarithmic whatever the key count),
// with a bound on nesting; every failure of the JSON library becomes a DataError here.

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "Game/Data/BattleEnums.h"
#include "Game/Data/DataError.h"

namespace Engine {
class Resources;
}

namespace Tolvar::DataReader {

using Json = nlohmann::json;

// The text of a data resource (.txt, .json or the bare name); none when there is none.
// A file above DataLimits::MaxAssetBytes is refused unread with a DataError.
std::optional<std::string> LoadText(const Engine::Resources& resources, const std::string& path);

// The text as a JSON object.
Json ParseObject(std::string_view text, const std::string& file);

// A JSON number that fits a float.
float ToFloat(const Json& value, const std::string& file, const std::string& field);
// A whole JSON number that fits 32 bits.
int ToInt(const Json& value, const std::string& file, const std::string& field);
// A whole JSON number from low to high.
int ToIntIn(const Json& value, int low, int high, const std::string& file, const std::string& field);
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
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        if (number <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            if (auto member = EnumFromValue<E>(static_cast<std::int64_t>(number))) return *member;
        throw DataError(file, field, std::to_string(number) + " is not a known value");
    }
    if (value.is_number_integer()) {
        const auto number = value.get<std::int64_t>();
        if (auto member = EnumFromValue<E>(number)) return *member;
        throw DataError(file, field, std::to_string(number) + " is not a known value");
    }
    throw DataError(file, field, std::string("expected a name, found ") + value.type_name());
}

}  // namespace Tolvar::DataReader
