#pragma once
// Analytics events: a name and named parameters (boolean, integer, floating-point or text).

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "Runtime/Services/AdTypes.h"

namespace Ovra {

// None, a boolean, an integer, a float, a double or a text.
using AnalyticsValue = std::variant<std::monostate, bool, std::int64_t, float, double, std::string>;

// The plain text form ("" for none, "true"/"false", decimal numbers in their shortest form).
std::string AnalyticsValueText(const AnalyticsValue& value);

// Parameters in the order they were first set; setting a name again replaces its value.
class AnalyticsParameters {
public:
    using Entry = std::pair<std::string, AnalyticsValue>;

    AnalyticsParameters() = default;
    AnalyticsParameters(std::initializer_list<Entry> entries) {
        for (const auto& [name, value] : entries) Set(name, value);
    }

    void Set(const std::string& name, AnalyticsValue value);
    const AnalyticsValue* Find(std::string_view name) const;
    bool Contains(std::string_view name) const { return Find(name) != nullptr; }
    std::size_t size() const { return _entries.size(); }
    bool empty() const { return _entries.empty(); }
    auto begin() const { return _entries.begin(); }
    auto end() const { return _entries.end(); }
    bool operator==(const AnalyticsParameters&) const = default;

private:
    std::vector<Entry> _entries;
};

class IAnalyticsEvent {
public:
    virtual ~IAnalyticsEvent() = default;
    virtual std::string EventName() const = 0;
    virtual AnalyticsParameters Parameters() const = 0;
};

using AnalyticsEventPtr = std::shared_ptr<const IAnalyticsEvent>;

// An event made of a fixed name and parameters (what the analytics configuration makes).
class AnalyticsEventImpl : public IAnalyticsEvent {
public:
    AnalyticsEventImpl(std::string name, AnalyticsParameters parameters = {})
        : _name(std::move(name)), _parameters(std::move(parameters)) {}
    std::string EventName() const override { return _name; }
    AnalyticsParameters Parameters() const override { return _parameters; }

private:
    std::string _name;
    AnalyticsParameters _parameters;
};

// Receives an event's marked members; a later member of the same name replaces an earlier one.
class AnalyticsParameterWriter {
public:
    explicit AnalyticsParameterWriter(AnalyticsParameters& out) : _out(out) {}
    void operator()(const std::string& name, AnalyticsValue value) { _out.Set(name, std::move(value)); }
    template <typename I>
        requires(std::is_integral_v<I> && !std::is_same_v<I, bool>)
    void operator()(const std::string& name, I value) {
        _out.Set(name, static_cast<std::int64_t>(value));
    }
    void operator()(const std::string& name, const char* value) { _out.Set(name, std::string(value)); }

private:
    AnalyticsParameters& _out;
};

// An event whose parameters are read from its marked members on every read, so a member that
// changes between two sends is reported with its new value. Subclasses mark members by
// writing them in MarkedParameters:
//
//     void MarkedParameters(AnalyticsParameterWriter& mark) const override {
//         OVRA_ANALYTICS_PARAMETER(mark, level);     // under its own name
//         mark("mode", ModeText());                  // under a name of its own
//     }
class DynamicAnalyticsEvent : public IAnalyticsEvent {
public:
    AnalyticsParameters Parameters() const override;

protected:
    virtual void MarkedParameters(AnalyticsParameterWriter& mark) const = 0;
    friend class AnalyticsUtils;
};

class AnalyticsUtils {
public:
    static constexpr const char* LibraryPrefix = "ovra_";

    // "ovra_" followed by the name.
    static std::string MakeLibraryEvent(const std::string& name) { return LibraryPrefix + name; }
    static bool IsLibraryEvent(std::string_view name) { return name.starts_with(LibraryPrefix); }
    static std::string ParseAdFormat(AdFormat value);
    static std::string ParseAdResult(AdResult value);
    // The parameter map of an event with marked members.
    static AnalyticsParameters ParseParameter(const DynamicAnalyticsEvent& analyticsEvent);
};

}  // namespace Ovra

// Marks a member under its own name.
#define OVRA_ANALYTICS_PARAMETER(writer, member) (writer)(#member, member)
