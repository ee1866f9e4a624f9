#include "Game/Data/DataReader.h"

namespace Tolvar::DataReader {

Json ParseObject(std::string_view text, const std::string& file) {
    Json json;
    try {
        json = Json::parse(text.begin(), text.end());
    } catch (const Json::parse_error& error) {
        throw DataError(file, "", std::string("not valid JSON: ") + error.what());
    }
    if (!json.is_object()) throw DataError(file, "", std::string("expected an object, found ") + json.type_name());
    return json;
}

float ToFloat(const Json& value, const std::string& file, const std::string& field) {
    if (!value.is_number()) throw DataError(file, field, std::string("expected a number, found ") + value.type_name());
    const double number = value.get<double>();
    if (!std::isfinite(number) || std::fabs(number) > std::numeric_limits<float>::max())
        throw DataError(file, field, "number out of range");
    return static_cast<float>(number);
}

int ToInt(const Json& value, const std::string& file, const std::string& field) {
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
            throw DataError(file, field, "integer out of range");
        return static_cast<int>(number);
    }
    if (value.is_number_integer()) {
        const auto number = value.get<std::int64_t>();
        if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
            throw DataError(file, field, "integer out of range");
        return static_cast<int>(number);
    }
    throw DataError(file, field, std::string("expected a whole number, found ") + value.type_name());
}

bool ToBool(const Json& value, const std::string& file, const std::string& field) {
    if (!value.is_boolean()) throw DataError(file, field, std::string("expected true or false, found ") + value.type_name());
    return value.get<bool>();
}

std::string ToText(const Json& value, const std::string& file, const std::string& field) {
    if (!value.is_string()) throw DataError(file, field, std::string("expected a text, found ") + value.type_name());
    return value.get<std::string>();
}

const Json& Member(const Json& object, std::string_view key, const std::string& file, const std::string& field) {
    auto it = object.find(std::string(key));
    if (it == object.end()) throw DataError(file, field, "missing");
    return *it;
}

const Json* OptionalMember(const Json& object, std::string_view key) {
    auto it = object.find(std::string(key));
    return it == object.end() ? nullptr : &*it;
}

}  // namespace Tolvar::DataReader
