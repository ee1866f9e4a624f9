/*
 * Turns C++ values into ordered JSON and back, choosing one branch per type at compile time.
 * Serialize runs Write and then Dump; Deserialize runs Parse and then ReadAt, through Read, on a
 * default-constructed object. Both directions walk a record through the same tuple of Field
 * entries from FieldsOf, so their keys agree, and both recurse into members, elements and table
 * values. ReadAt carries a path such as levels[2].count, which ends up in the JsonError text. The
 * macros at the end build the tuple from a plain list of members.
 */
#pragma once
// JSON conventions of every persisted record, and the helper that writes and reads records.
//
// A record lists its fields once, keys spelled exactly as the fields:
//
//     struct LevelData {
//         int currentLevel = 1;
//         std::map<BoosterType, int> boosters;
//         OVRA_JSON_FIELDS(LevelData, currentLevel, boosters)
//     };
//
// (or, for a type that cannot be changed, a free function found by argument-dependent lookup:
// `auto OvraJsonFields(const LevelData*) { return std::make_tuple(Ovra::Json::MakeField(...), ...); }`).
// An enumeration gives its members' names, used for table keys, the same way:
//
//     constexpr auto OvraEnumNames(BoosterType) {
//         return std::to_array<Ovra::Json::EnumEntry<BoosterType>>({{BoosterType::TrainingHasty, "TrainingHasty"}});
//     }
//
// Conventions: fields in declaration order, every field written; integers as integers,
// enumeration values as their underlying integer, floats in the shortest form that reads
// back to the same float (0.1f is 0.1; 1.0f is 1.0); empty optionals and pointers as null;
// table keys: texts unchanged, enumerations by name (their integer when unnamed), integers in
// decimal. Reading starts from the record's own defaults: present keys overwrite them,
// missing keys leave them, unknown keys are ignored; a value of the wrong kind is an error.

#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "Engine/JsonText.h"

namespace Ovra::Json {

using Value = nlohmann::ordered_json;

// Saved records and remote values: far above anything the game writes, far below what would
// stall the start-up. Nesting as for every outside text.
inline constexpr Engine::JsonLimits RecordLimits{.maxBytes = 2u << 20, .maxDepth = Engine::JsonLimits::DefaultDepth};

// A text that is not JSON, or JSON that does not fit the record; names where it went wrong.
class JsonError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Pairs a key with a pointer to member, so one entry serves both writing and reading. The name is
// a view: its text must outlive the entry, as the string literals made by the macros do.
template <typename R, typename M>
struct Field {
    std::string_view name;
    M R::*member;
};

template <typename R, typename M>
constexpr Field<R, M> MakeField(std::string_view name, M R::*member) {
    return {name, member};
}

template <typename E>
struct EnumEntry {
    E value;
    std::string_view name;
};

// Extension point for a type of one's own: specialise with
// `static Value Write(const T&)` and `static void Read(const Value&, T&)` (throwing JsonError).
template <typename T>
struct Traits;

namespace Detail {

// Traits has no primary definition, so this is false for a type without a specialisation. Write
// and ReadAt test it first, so a specialisation also overrides a built-in form or a field list.
template <typename T>
concept HasTraits = requires(const T& t, const Value& v, T& out) {
    { Traits<T>::Write(t) } -> std::convertible_to<Value>;
    Traits<T>::Read(v, out);
};
// A type derived from a record inherits JsonFields and therefore counts as a record too, with only
// the base's fields unless it declares its own list.
template <typename T>
concept MemberFields = requires { T::JsonFields(); };
template <typename T>
concept FreeFields = requires { OvraJsonFields(static_cast<const T*>(nullptr)); };
template <typename T>
concept Record = MemberFields<T> || FreeFields<T>;
// E{} only selects the overload by its type; zero need not be a member of the enumeration.
template <typename E>
concept NamedEnum = std::is_enum_v<E> && requires { OvraEnumNames(E{}); };

// These tests match the exact type. That is enough because the const T& parameter of Write deduces
// T without const.
template <typename T>
struct IsOptional : std::false_type {};
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <typename T>
struct IsSharedPtr : std::false_type {};
template <typename T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};
template <typename T>
struct IsVector : std::false_type {};
template <typename T, typename A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <typename T>
struct IsMap : std::false_type {};
template <typename K, typename V, typename C, typename A>
struct IsMap<std::map<K, V, C, A>> : std::true_type {};
template <typename K, typename V, typename H, typename E, typename A>
struct IsMap<std::unordered_map<K, V, H, E, A>> : std::true_type {};

// A member list wins over a free function when a type has both. The free function is really called
// with a null pointer, so it must use its parameter for overload choice only.
template <typename T>
auto FieldsOf() {
    if constexpr (MemberFields<T>)
        return T::JsonFields();
    else
        return OvraJsonFields(static_cast<const T*>(nullptr));
}

// Depends on T, so the static_assert fires only when an unsupported type reaches that branch; a
// plain false could reject the template itself.
template <typename T>
inline constexpr bool AlwaysFalse = false;

// With the path "stats.level" the message reads 'stats.level': expected an integer, found string.
// An empty path, meaning the outermost value, reads value: and then the reason.
[[noreturn]] inline void Fail(const std::string& path, const std::string& what) {
    throw JsonError((path.empty() ? std::string("value") : "'" + path + "'") + ": " + what);
}

[[noreturn]] inline void Expected(const std::string& path, const char* expected, const Value& found) {
    Fail(path, std::string("expected ") + expected + ", found " + found.type_name());
}

inline std::string Member(const std::string& path, std::string_view name) {
    return path.empty() ? std::string(name) : path + "." + std::string(name);
}

}  // namespace Detail

// The members' names of a named enumeration; none for an unnamed value.
template <typename E>
std::optional<std::string_view> EnumName(E value) {
    if constexpr (Detail::NamedEnum<E>) {
        // The array is a temporary, but the name returned is a view into the text behind the
        // entry, so the entries must name string literals or other lasting text. When two entries
        // share a value, the first one gives the name.
        for (const auto& entry : OvraEnumNames(E{}))
            if (entry.value == value) return entry.name;
    }
    return std::nullopt;
}

// The match is exact, including case. Names must be unique for a key to read back as the member
// that wrote it, since the first match wins.
template <typename E>
std::optional<E> EnumFromName(std::string_view name) {
    if constexpr (Detail::NamedEnum<E>) {
        for (const auto& entry : OvraEnumNames(E{}))
            if (entry.name == name) return entry.value;
    }
    return std::nullopt;
}

// The shortest text that reads back to the same float ("0.1", "1", "1e+20").
std::string FloatText(float value);
std::string DoubleText(double value);
// A float as a JSON number that is written in its shortest float form.
Value FloatValue(float value);

template <typename T>
Value Write(const T& value);

// The path serves error texts only and does not affect what is read.
template <typename T>
void ReadAt(const Value& json, T& out, const std::string& path);

// The text of a table key.
template <typename K>
std::string KeyText(const K& key) {
    if constexpr (std::is_convertible_v<const K&, std::string_view>) {
        return std::string(std::string_view(key));
    } else if constexpr (std::is_enum_v<K>) {
        // An unnamed value falls back to its integer, which KeyFromText accepts as well, so such a
        // key survives a save and a load.
        if (auto name = EnumName(key)) return std::string(*name);
        return std::to_string(static_cast<std::underlying_type_t<K>>(key));
    } else if constexpr (std::is_integral_v<K> && !std::is_same_v<K, bool>) {
        return std::to_string(key);
    } else {
        static_assert(Detail::AlwaysFalse<K>, "unsupported table key type");
    }
}

// The whole text must be one integer that fits I. "12" gives 12, while "", " 12", "+12" and "12a"
// give nothing, and so does "300" for an 8-bit type.
template <typename I>
std::optional<I> ParseInteger(std::string_view text) {
    I value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

template <typename K>
K KeyFromText(const std::string& text, const std::string& path) {
    if constexpr (std::is_same_v<K, std::string>) {
        return text;
    } else if constexpr (std::is_enum_v<K>) {
        // Names are tried before numbers, so a member whose name looks like a number is still
        // found by name. A number is not checked against the members, which lets values without a
        // name through.
        if (auto named = EnumFromName<K>(text)) return *named;
        if (auto number = ParseInteger<std::underlying_type_t<K>>(text)) return static_cast<K>(*number);
        // Fail never returns, so this path needs no return value.
        Detail::Fail(path, "'" + text + "' is not a member name or number");
    } else if constexpr (std::is_integral_v<K> && !std::is_same_v<K, bool>) {
        if (auto number = ParseInteger<K>(text)) return *number;
        Detail::Fail(path, "key '" + text + "' is not an integer");
    } else {
        static_assert(Detail::AlwaysFalse<K>, "unsupported table key type");
    }
}

// The order of the branches matters: Traits come first, and bool is tested before the integers
// because is_integral holds for it too. ReadAt tests the types in a matching order, so a change to
// one chain usually needs the same change in the other.
template <typename T>
Value Write(const T& value) {
    using namespace Detail;
    if constexpr (HasTraits<T>) {
        return Traits<T>::Write(value);
    } else if constexpr (std::is_same_v<T, Value>) {
        return value;
    } else if constexpr (std::is_same_v<T, bool>) {
        return Value(value);
    } else if constexpr (std::is_enum_v<T>) {
        return Value(static_cast<std::underlying_type_t<T>>(value));
    } else if constexpr (std::is_integral_v<T>) {
        return Value(value);
    } else if constexpr (std::is_same_v<T, float>) {
        return FloatValue(value);
    } else if constexpr (std::is_same_v<T, double>) {
        // No check for non-finite values is needed here: the library's dump writes them as null.
        return Value(value);
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        return Value(std::string(std::string_view(value)));
    } else if constexpr (IsOptional<T>::value || IsSharedPtr<T>::value) {
        // Tests presence, not content: an optional holding false or 0 is written as false or 0.
        // Sharing is not recorded, so two pointers to one object are written as two copies and
        // read back as two objects.
        if (!value) return Value(nullptr);
        return Write(*value);
    } else if constexpr (IsVector<T>::value) {
        Value array = Value::array();
        for (const auto& element : value) {
            // Binds to the element type by name because a standard library may yield a proxy
            // object for vector<bool>, a type for which Write has no branch.
            const typename T::value_type& item = element;
            array.push_back(Write(item));
        }
        return array;
    } else if constexpr (IsMap<T>::value) {
        Value object = Value::object();
        // The object keeps insertion order, so a std::map comes out in its own key order (integer
        // keys 2 and 10 stay in that order, enumerations go by value) and an unordered_map in its
        // iteration order.
        for (const auto& [key, item] : value) object[KeyText(key)] = Write(item);
        return object;
    } else if constexpr (Record<T>) {
        Value object = Value::object();
        // A fold over the comma operator runs left to right, which is what keeps the fields in
        // listed order.
        std::apply([&](const auto&... field) { ((object[std::string(field.name)] = Write(value.*(field.member))), ...); },
                   FieldsOf<T>());
        return object;
    } else {
        static_assert(AlwaysFalse<T>, "type has no JSON form: give it OVRA_JSON_FIELDS or Ovra::Json::Traits");
    }
}

// Optionals, pointers, lists and tables are built aside and then moved in, so a failure inside one
// leaves the old value in place. Record fields are read directly into `out`, so a failure there
// leaves the earlier fields already overwritten.
template <typename T>
void ReadAt(const Value& json, T& out, const std::string& path) {
    using namespace Detail;
    if constexpr (HasTraits<T>) {
        try {
            Traits<T>::Read(json, out);
        } catch (const JsonError& e) {
            // Traits::Read receives no path, so its error is wrapped again here. An error about
            // amount inside a field price reads 'price': 'amount': and then the reason.
            Fail(path, e.what());
        }
    } else if constexpr (std::is_same_v<T, Value>) {
        out = json;
    } else if constexpr (std::is_same_v<T, bool>) {
        if (!json.is_boolean()) Expected(path, "a boolean", json);
        out = json.get<bool>();
    } else if constexpr (std::is_enum_v<T>) {
        using U = std::underlying_type_t<T>;
        // Write emits enumeration values as integers, but a member name is accepted here too.
        // Unlike in a table key, a number in quotes is refused.
        if (json.is_string()) {
            auto text = json.get<std::string>();
            if (auto named = EnumFromName<T>(text)) {
                out = *named;
                return;
            }
            Fail(path, "'" + text + "' is not a member name");
        }
        // Going through the integer branch checks the range of the underlying type: 300 fails for
        // an 8-bit one. Whether the number is a member is not checked.
        U number{};
        ReadAt(json, number, path);
        out = static_cast<T>(number);
    } else if constexpr (std::is_integral_v<T>) {
        // Must come before is_number_integer, which is also true for unsigned numbers: a value
        // above the signed 64-bit maximum would otherwise be fetched as a negative one.
        if (json.is_number_unsigned()) {
            auto number = json.get<std::uint64_t>();
            if (!std::in_range<T>(number)) Fail(path, std::to_string(number) + " is out of range");
            out = static_cast<T>(number);
        } else if (json.is_number_integer()) {
            auto number = json.get<std::int64_t>();
            if (!std::in_range<T>(number)) Fail(path, std::to_string(number) + " is out of range");
            out = static_cast<T>(number);
        } else if (json.is_number_float()) {
            // Accepts whole numbers in float form: 3.0 reads as 3, 3.5 fails. For a signed 8-bit
            // type the limit is 2^7, so 127.0 passes and 128.0 fails. The lowest value is zero or
            // a negative power of two, so its conversion to double is exact.
            double number = json.get<double>();
            // The top of the range is 2^digits exactly, excluded: T's maximum itself may not be a double.
            if (std::trunc(number) != number || number < static_cast<double>(std::numeric_limits<T>::lowest()) ||
                number >= std::ldexp(1.0, std::numeric_limits<T>::digits))
                Fail(path, DoubleText(number) + " is not an integer in range");
            out = static_cast<T>(number);
        } else {
            // Null ends up here as well: integers, like booleans, do not accept it, whereas
            // numbers with a fraction, texts, containers and records do.
            Expected(path, "an integer", json);
        }
    } else if constexpr (std::is_floating_point_v<T>) {
        // Not-a-number and infinities are written as null; they read back as the default.
        if (json.is_null()) return;
        if (!json.is_number()) Expected(path, "a number", json);
        double number = json.get<double>();
        // Checked before the cast because converting a double outside the range of a float is
        // undefined; 1e39 fails for a float.
        if (std::abs(number) > static_cast<double>(std::numeric_limits<T>::max()))
            Fail(path, DoubleText(number) + " is out of range");
        out = static_cast<T>(number);
    } else if constexpr (std::is_same_v<T, std::string>) {
        // Null empties the text, whereas a missing key keeps the default the record gave it.
        if (json.is_null()) {
            out.clear();
        } else {
            if (!json.is_string()) Expected(path, "a text", json);
            out = json.get<std::string>();
        }
    } else if constexpr (IsOptional<T>::value) {
        if (json.is_null()) {
            out.reset();
        } else {
            // Starts from a fresh value, so fields missing in the JSON take the type's own
            // defaults, not what the optional held before. The type must be default-constructible.
            typename T::value_type value{};
            ReadAt(json, value, path);
            out = std::move(value);
        }
    } else if constexpr (IsSharedPtr<T>::value) {
        if (json.is_null()) {
            out.reset();
        } else {
            // A new object replaces the old one instead of being written through the pointer, so
            // other holders of the old object see no change.
            auto value = std::make_shared<typename T::element_type>();
            ReadAt(json, *value, path);
            out = std::move(value);
        }
    } else if constexpr (IsVector<T>::value) {
        // The list read replaces the old one and is not appended to it; null gives an empty list.
        T result;
        if (!json.is_null()) {
            if (!json.is_array()) Expected(path, "a list", json);
            result.reserve(json.size());
            size_t index = 0;
            for (const auto& element : json) {
                typename T::value_type item{};
                // The index makes the error point at the element, as in levels[2] for the third
                // one.
                ReadAt(element, item, path + "[" + std::to_string(index++) + "]");
                result.push_back(std::move(item));
            }
        }
        out = std::move(result);
    } else if constexpr (IsMap<T>::value) {
        // Tables are replaced, not merged: a default of {a: 1} read from {"b": 2} holds only b
        // afterwards. Null gives an empty table.
        T result;
        if (!json.is_null()) {
            if (!json.is_object()) Expected(path, "a table", json);
            for (const auto& [key, element] : json.items()) {
                // The path already includes the key, so a bad key Foo in boosters is reported as
                // 'boosters.Foo'.
                std::string at = Member(path, key);
                auto k = KeyFromText<typename T::key_type>(key, at);
                typename T::mapped_type item{};
                ReadAt(element, item, at);
                // Two different texts can mean one key, such as an enumeration member given once
                // by name and once by its integer. The later entry wins.
                result.insert_or_assign(std::move(k), std::move(item));
            }
        }
        out = std::move(result);
    } else if constexpr (Record<T>) {
        // Null leaves the record as it is, unlike null for a list or table, which empties it.
        if (json.is_null()) return;
        if (!json.is_object()) Expected(path, "an object", json);
        std::apply(
            [&](const auto&... field) {
                (
                    [&] {
                        auto it = json.find(std::string(field.name));
                        // A key that is present with null still goes to ReadAt, so it is an error
                        // for an integer field, while a missing key is simply skipped.
                        if (it != json.end()) ReadAt(*it, out.*(field.member), Member(path, field.name));
                    }(),
                    ...);
            },
            FieldsOf<T>());
    } else {
        static_assert(AlwaysFalse<T>, "type has no JSON form: give it OVRA_JSON_FIELDS or Ovra::Json::Traits");
    }
}

// Overwrites an existing object in place. If this throws, a record may be partly updated, so
// callers that need all or nothing should read into a separate object.
template <typename T>
void Read(const Value& json, T& out) {
    ReadAt(json, out, std::string());
}

// Compact text (no blanks, no line breaks). Invalid UTF-8 in texts is replaced, never fatal.
std::string Dump(const Value& value);
// Throws JsonError when the text is not JSON, or is larger or deeper than `limits` allow. Linear
// in the number of members; the members keep their order.
Value Parse(std::string_view text, const Engine::JsonLimits& limits = RecordLimits);

template <typename T>
std::string Serialize(const T& value) {
    return Dump(Write(value));
}

// A new T with its own defaults, overwritten by what the text holds.
template <typename T>
T Deserialize(std::string_view text) {
    // A failure in Parse or Read discards this object, so a half-read record does not reach the
    // caller.
    T result{};
    Read(Parse(text), result);
    return result;
}

}  // namespace Ovra::Json

// Lists a record's fields for the JSON helper: OVRA_JSON_FIELDS(Type, field1, field2, ...).
#define OVRA_JSON_FIELDS(Type, ...) \
    static auto JsonFields() { return std::make_tuple(OVRA_JSON_FOR_EACH_(Type, __VA_ARGS__)); }

// #f makes the member's name the key, so renaming a member changes the saved format: the old key
// becomes unknown, is ignored, and the member keeps its default. The leading :: lets the macro
// work inside any namespace.
#define OVRA_JSON_FIELD_(T, f) ::Ovra::Json::MakeField(#f, &T::f)
// Ends the recursion without a trailing comma, which make_tuple could not accept.
#define OVRA_JSON_FE_1(T, a) OVRA_JSON_FIELD_(T, a)
// Each step emits one field and hands the rest to the macro numbered one lower. For T with x and y
// this gives MakeField("x", &T::x), MakeField("y", &T::y).
#define OVRA_JSON_FE_2(T, a, ...) OVRA_JSON_FIELD_(T, a), OVRA_JSON_FE_1(T, __VA_ARGS__)
#define OVRA_JSON_FE_3(T, a, ...) OVRA_JSON_FIELD_(T, a), OVRA_JSON_FE_2(T, __VA_ARGS__)
#define OVRA_JSON_FE_4(T, a, ...) OVRA_JSON_FIELD_(T, a), OVRA_JSON_FE_3(T, __VA_ARGS__)
#define OVRA_JSON_FE_5(T, a, ...) OVRA_JSON_FIELD_(T, a), OVRA_JSON_FE_4(T, __VA_ARGS__)
#define OVRA_JSON_FE_6(T, a, ...) OVRA_JSON_FIELD_(T, a), OVRA_JSON_FE_5(T, __VA_ARGS__)
#define OVRA_JSON_FE_7(T, a, ...) OVRA_JSON_FIELD_(T, a), OVRA_JSON_FE_6(T, __VA_ARGS__)
#define OVRA_JSON_FE_8(T, a, ...) OVRA_JSON_FIELD_(T, a), OVRA_JSON_FE_7(T, __VA_ARGS__)
#define OVRA_JSON_FE_9(T, a, ...) OVRA_JSON_FIELD_(T, a), OVRA_JSON_FE_8(T, __VA_ARGS__)
#define OVRA_JSON_FE_10(T, a, ...) OVRA_JSON_FIELD_(T, a), OVRA_JSON_FE_9(T, __VA_ARGS__)
#define OVRA_JSON_FE_11(T, a, ...) OVRA_JSON_FIELD_(T, a), OVRA_JSON_FE_10(T, __VA_ARGS__)
#define OVRA_JSON_FE_12(T, a, ...) OVRA_JSON_FIELD_(T, a), OVRA_JSON_FE_11(T, __VA_ARGS__)
#define OVRA_JSON_FE_13(T, a, ...) OVRA_JSON_FIELD_(T, a), OVRA_JSON_FE_12(T, __VA_ARGS__)
#define OVRA_JSON_FE_14(T, a, ...) OVRA_JSON_FIELD_(T, a), OVRA_JSON_FE_13(T, __VA_ARGS__)
#define OVRA_JSON_FE_15(T, a, ...) OVRA_JSON_FIELD_(T, a), OVRA_JSON_FE_14(T, __VA_ARGS__)
#define OVRA_JSON_FE_16(T, a, ...) OVRA_JSON_FIELD_(T, a), OVRA_JSON_FE_15(T, __VA_ARGS__)
#define OVRA_JSON_FE_17(T, a, ...) OVRA_JSON_FIELD_(T, a), OVRA_JSON_FE_16(T, __VA_ARGS__)
#define OVRA_JSON_FE_18(T, a, ...) OVRA_JSON_FIELD_(T, a), OVRA_JSON_FE_17(T, __VA_ARGS__)
#define OVRA_JSON_FE_19(T, a, ...) OVRA_JSON_FIELD_(T, a), OVRA_JSON_FE_18(T, __VA_ARGS__)
#define OVRA_JSON_FE_20(T, a, ...) OVRA_JSON_FIELD_(T, a), OVRA_JSON_FE_19(T, __VA_ARGS__)
#define OVRA_JSON_FE_21(T, a, ...) OVRA_JSON_FIELD_(T, a), OVRA_JSON_FE_20(T, __VA_ARGS__)
#define OVRA_JSON_FE_22(T, a, ...) OVRA_JSON_FIELD_(T, a), OVRA_JSON_FE_21(T, __VA_ARGS__)
#define OVRA_JSON_FE_23(T, a, ...) OVRA_JSON_FIELD_(T, a), OVRA_JSON_FE_22(T, __VA_ARGS__)
#define OVRA_JSON_FE_24(T, a, ...) OVRA_JSON_FIELD_(T, a), OVRA_JSON_FE_23(T, __VA_ARGS__)
#define OVRA_JSON_FE_25(T, a, ...) OVRA_JSON_FIELD_(T, a), OVRA_JSON_FE_24(T, __VA_ARGS__)
#define OVRA_JSON_FE_26(T, a, ...) OVRA_JSON_FIELD_(T, a), OVRA_JSON_FE_25(T, __VA_ARGS__)
#define OVRA_JSON_FE_27(T, a, ...) OVRA_JSON_FIELD_(T, a), OVRA_JSON_FE_26(T, __VA_ARGS__)
#define OVRA_JSON_FE_28(T, a, ...) OVRA_JSON_FIELD_(T, a), OVRA_JSON_FE_27(T, __VA_ARGS__)
#define OVRA_JSON_FE_29(T, a, ...) OVRA_JSON_FIELD_(T, a), OVRA_JSON_FE_28(T, __VA_ARGS__)
#define OVRA_JSON_FE_30(T, a, ...) OVRA_JSON_FIELD_(T, a), OVRA_JSON_FE_29(T, __VA_ARGS__)
#define OVRA_JSON_FE_31(T, a, ...) OVRA_JSON_FIELD_(T, a), OVRA_JSON_FE_30(T, __VA_ARGS__)
#define OVRA_JSON_FE_32(T, a, ...) OVRA_JSON_FIELD_(T, a), OVRA_JSON_FE_31(T, __VA_ARGS__)
#define OVRA_JSON_FE_33(T, a, ...) OVRA_JSON_FIELD_(T, a), OVRA_JSON_FE_32(T, __VA_ARGS__)
#define OVRA_JSON_FE_34(T, a, ...) OVRA_JSON_FIELD_(T, a), OVRA_JSON_FE_33(T, __VA_ARGS__)
#define OVRA_JSON_FE_35(T, a, ...) OVRA_JSON_FIELD_(T, a), OVRA_JSON_FE_34(T, __VA_ARGS__)
#define OVRA_JSON_FE_36(T, a, ...) OVRA_JSON_FIELD_(T, a), OVRA_JSON_FE_35(T, __VA_ARGS__)
#define OVRA_JSON_FE_37(T, a, ...) OVRA_JSON_FIELD_(T, a), OVRA_JSON_FE_36(T, __VA_ARGS__)
#define OVRA_JSON_FE_38(T, a, ...) OVRA_JSON_FIELD_(T, a), OVRA_JSON_FE_37(T, __VA_ARGS__)
#define OVRA_JSON_FE_39(T, a, ...) OVRA_JSON_FIELD_(T, a), OVRA_JSON_FE_38(T, __VA_ARGS__)
#define OVRA_JSON_FE_40(T, a, ...) OVRA_JSON_FIELD_(T, a), OVRA_JSON_FE_39(T, __VA_ARGS__)
#define OVRA_JSON_FE_41(T, a, ...) OVRA_JSON_FIELD_(T, a), OVRA_JSON_FE_40(T, __VA_ARGS__)
#define OVRA_JSON_FE_42(T, a, ...) OVRA_JSON_FIELD_(T, a), OVRA_JSON_FE_41(T, __VA_ARGS__)
#define OVRA_JSON_FE_43(T, a, ...) OVRA_JSON_FIELD_(T, a), OVRA_JSON_FE_42(T, __VA_ARGS__)
#define OVRA_JSON_FE_44(T, a, ...) OVRA_JSON_FIELD_(T, a), OVRA_JSON_FE_43(T, __VA_ARGS__)
#define OVRA_JSON_FE_45(T, a, ...) OVRA_JSON_FIELD_(T, a), OVRA_JSON_FE_44(T, __VA_ARGS__)
#define OVRA_JSON_FE_46(T, a, ...) OVRA_JSON_FIELD_(T, a), OVRA_JSON_FE_45(T, __VA_ARGS__)
#define OVRA_JSON_FE_47(T, a, ...) OVRA_JSON_FIELD_(T, a), OVRA_JSON_FE_46(T, __VA_ARGS__)
#define OVRA_JSON_FE_48(T, a, ...) OVRA_JSON_FIELD_(T, a), OVRA_JSON_FE_47(T, __VA_ARGS__)
// Always yields its 49th argument. The fields come first and push the list of macro names to the
// right, so the number of fields decides which name lands in that place.
#define OVRA_JSON_PICK_(_1, _2, _3, _4, _5, _6, _7, _8, _9, _10, _11, _12, _13, _14, _15, _16, _17, _18, _19, _20, _21, _22, _23, _24, _25, _26, _27, _28, _29, _30, _31, _32, _33, _34, _35, _36, _37, _38, _39, _40, _41, _42, _43, _44, _45, _46, _47, _48, NAME, ...) NAME
// With three fields, slots 1 to 3 hold the fields and slots 4 to 48 hold FE_48 down to FE_4, so
// NAME is FE_3. The names must therefore stay in descending order without gaps. A record takes 1
// to 48 fields; allowing 49 needs an FE_49 macro, a _49 parameter before NAME and OVRA_JSON_FE_49
// at the head of this list.
#define OVRA_JSON_FOR_EACH_(T, ...) OVRA_JSON_PICK_(__VA_ARGS__, OVRA_JSON_FE_48, OVRA_JSON_FE_47, OVRA_JSON_FE_46, OVRA_JSON_FE_45, OVRA_JSON_FE_44, OVRA_JSON_FE_43, OVRA_JSON_FE_42, OVRA_JSON_FE_41, OVRA_JSON_FE_40, OVRA_JSON_FE_39, OVRA_JSON_FE_38, OVRA_JSON_FE_37, OVRA_JSON_FE_36, OVRA_JSON_FE_35, OVRA_JSON_FE_34, OVRA_JSON_FE_33, OVRA_JSON_FE_32, OVRA_JSON_FE_31, OVRA_JSON_FE_30, OVRA_JSON_FE_29, OVRA_JSON_FE_28, OVRA_JSON_FE_27, OVRA_JSON_FE_26, OVRA_JSON_FE_25, OVRA_JSON_FE_24, OVRA_JSON_FE_23, OVRA_JSON_FE_22, OVRA_JSON_FE_21, OVRA_JSON_FE_20, OVRA_JSON_FE_19, OVRA_JSON_FE_18, OVRA_JSON_FE_17, OVRA_JSON_FE_16, OVRA_JSON_FE_15, OVRA_JSON_FE_14, OVRA_JSON_FE_13, OVRA_JSON_FE_12, OVRA_JSON_FE_11, OVRA_JSON_FE_10, OVRA_JSON_FE_9, OVRA_JSON_FE_8, OVRA_JSON_FE_7, OVRA_JSON_FE_6, OVRA_JSON_FE_5, OVRA_JSON_FE_4, OVRA_JSON_FE_3, OVRA_JSON_FE_2, OVRA_JSON_FE_1)(T, __VA_ARGS__)
