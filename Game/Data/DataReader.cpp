/*
 * Turns the bytes of an authored data resource into checked C++ values. Text goes from LoadText to
 * ParseObject, and callers pick the resulting tree apart with Member or OptionalMember before
 * narrowing each value with one of the To functions. A value of the wrong JSON type is refused
 * instead of coerced, so "5" in quotes does not pass as a number. The functions share no state;
 * file and field are passed along only to word the errors.
 */
#include "Game/Data/DataReader.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "Engine/Resources.h"
#include "Game/Data/DataLimits.h"

namespace Tolvar::DataReader {

std::optional<std::string> LoadText(const Engine::Resources& resources, const std::string& path) {
    const auto file = resources.Find(path, {".txt", ".json", ""});
    if (!file) return std::nullopt;
    // The error_code form reports failure without throwing a filesystem exception, which callers
    // that catch DataError would miss.
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(*file, error);
    if (error) throw DataError(path, "", "cannot be read (" + error.message() + ")");
    if (size > DataLimits::MaxAssetBytes)
        throw DataError(path, "", "is " + std::to_string(size) + " bytes, above the limit of " +
                                      std::to_string(DataLimits::MaxAssetBytes) + "; not read");
    std::ifstream in(*file, std::ios::binary);
    if (!in) throw DataError(path, "", "cannot be read");
    std::string text;
    text.reserve(static_cast<std::size_t>(size));
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // The file may have grown since its size was taken.
    if (text.size() > DataLimits::MaxAssetBytes) throw DataError(path, "", "grew above the size limit while read");
    return text;
}

Json ParseObject(std::string_view text, const std::string& file) {
    Json json;
    // The member being read when parsing fails, so that the error can name it.
    std::string member;
    try {
        // The library gives the root depth 0, so with a limit of 64 the containers at depths 0 to
        // 63 pass and one opened at depth 64 is refused while parsing is still under way.
        const Json::parser_callback_t watch = [&file, &member](int depth, Json::parse_event_t event, Json& parsed) {
            if (event == Json::parse_event_t::key) member = parsed.get<std::string>();
            if ((event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start) &&
                depth >= DataLimits::MaxNesting)
                throw DataError(file, member, "nested more than " + std::to_string(DataLimits::MaxNesting) + " deep");
            // True keeps the parsed value; false would drop it from the result.
            return true;
        };
        json = Json::parse(text.begin(), text.end(), watch);
    } catch (const DataError&) {
        throw;
    } catch (const Json::exception& error) {
        // Syntax, numbers beyond a double (1e400), bad UTF-8: all are the file's fault.
        throw DataError(file, member, std::string("not valid JSON: ") + error.what());
    }
    if (!json.is_object()) throw DataError(file, "", std::string("expected an object, found ") + json.type_name());
    return json;
}

float ToFloat(const Json& value, const std::string& file, const std::string& field) {
    if (!value.is_number()) throw DataError(file, field, std::string("expected a number, found ") + value.type_name());
    const double number = value.get<double>();
    // Checked as a double because narrowing an out-of-range value is undefined: 1e39 is a finite
    // double but exceeds the largest float, about 3.4e38.
    if (!std::isfinite(number) || std::fabs(number) > std::numeric_limits<float>::max())
        throw DataError(file, field, "number out of range");
    return static_cast<float>(number);
}

int ToInt(const Json& value, const std::string& file, const std::string& field) {
    // Unsigned must be tested first, since is_number_integer is also true for unsigned values;
    // read as int64, 18446744073709551615 would turn into -1 and pass. A number written as 3.0 is
    // stored as floating point and reaches the final throw.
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

int ToIntIn(const Json& value, int low, int high, const std::string& file, const std::string& field) {
    const int number = ToInt(value, file, field);
    if (number < low || number > high)
        throw DataError(file, field, std::to_string(number) + " is outside " + std::to_string(low) + ".." +
                                         std::to_string(high));
    return number;
}

bool ToBool(const Json& value, const std::string& file, const std::string& field) {
    if (!value.is_boolean()) throw DataError(file, field, std::string("expected true or false, found ") + value.type_name());
    return value.get<bool>();
}

std::string ToText(const Json& value, const std::string& file, const std::string& field) {
    if (!value.is_string()) throw DataError(file, field, std::string("expected a text, found ") + value.type_name());
    return value.get<std::string>();
}

// The reference points into object, so object must outlive it. The key does the lookup while field
// only labels the error, which lets a nested member be reported by its full path.
const Json& Member(const Json& object, std::string_view key, const std::string& file, const std::string& field) {
    auto it = object.find(key);
    if (it == object.end()) throw DataError(file, field, "missing");
    return *it;
}

// A member written as null still counts as present: the pointer is not null and the typed read
// that follows refuses it.
const Json* OptionalMember(const Json& object, std::string_view key) {
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

}  // namespace Tolvar::DataReader
