/*
 * Turns event data into the forms the analytics layer passes on: values into text, ad enums into
 * fixed words, and marked members into a parameter list. The list is a plain vector searched from
 * the front, so iteration follows the order in which names were first set. An event with marked
 * members stores no list; each read calls back into the subclass through a writer that fills a
 * fresh one.
 */
#include "Runtime/Services/AnalyticsEvent.h"

#include <type_traits>

#include "Runtime/Core/Json.h"

namespace Ovra {

std::string AnalyticsValueText(const AnalyticsValue& value) {
    return std::visit(
        [](const auto& v) -> std::string {
            using V = std::decay_t<decltype(v)>;
            // The branch is chosen at compile time for each alternative, and the last one returns
            // the value itself, so it fits only std::string. A new alternative in the variant
            // needs its own branch above it.
            if constexpr (std::is_same_v<V, std::monostate>)
                return "";
            else if constexpr (std::is_same_v<V, bool>)
                return v ? "true" : "false";
            else if constexpr (std::is_same_v<V, std::int64_t>)
                return std::to_string(v);
            else if constexpr (std::is_same_v<V, float>)
                return Json::FloatText(v);
            else if constexpr (std::is_same_v<V, double>)
                return Json::DoubleText(v);
            else
                return v;
        },
        value);
}

void AnalyticsParameters::Set(const std::string& name, AnalyticsValue value) {
    for (auto& entry : _entries) {
        if (entry.first == name) {
            // A repeated name keeps its old place: setting a=1, b=2, a=3 leaves a=3, b=2.
            entry.second = std::move(value);
            return;
        }
    }
    _entries.emplace_back(name, std::move(value));
}

// Null means the name is absent; a stored none still gives a pointer. The pointer leads into the
// vector, so adding a name later can invalidate it.
const AnalyticsValue* AnalyticsParameters::Find(std::string_view name) const {
    for (const auto& entry : _entries)
        if (entry.first == name) return &entry.second;
    return nullptr;
}

AnalyticsParameters DynamicAnalyticsEvent::Parameters() const { return AnalyticsUtils::ParseParameter(*this); }

AnalyticsParameters AnalyticsUtils::ParseParameter(const DynamicAnalyticsEvent& analyticsEvent) {
    AnalyticsParameters parameters;
    AnalyticsParameterWriter writer(parameters);
    analyticsEvent.MarkedParameters(writer);
    return parameters;
}

std::string AnalyticsUtils::ParseAdFormat(AdFormat value) {
    switch (value) {
        case AdFormat::AppOpen: return "app_open";
        case AdFormat::Interstitial: return "interstitial";
        case AdFormat::RewardedInterstitial: return "rewarded_interstitial";
        case AdFormat::Rewarded: return "rewarded";
        // A value without a case gives the text "null", not an empty string.
        default: return "null";
    }
}

std::string AnalyticsUtils::ParseAdResult(AdResult value) {
    switch (value) {
        case AdResult::Failed: return "failed";
        case AdResult::Canceled: return "canceled";
        case AdResult::Completed: return "completed";
        case AdResult::NotInitialized: return "not_initialized";
        case AdResult::NotConfigured: return "not_configured";
        case AdResult::Capped: return "capped";
        case AdResult::NoInternet: return "no_internet";
        case AdResult::NotLoaded: return "not_loaded";
        default: return "null";
    }
}

}  // namespace Ovra
