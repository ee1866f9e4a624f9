#pragma once
// The analytics configuration: lookup tables ("mappers") and ordered rules that turn each
// library event ("ovra_...") into the game's own events, whose names and parameters are
// templates filled from the incoming event and the tables:
//
//     {"mappers": {"result": {"completed": "done"}},
//      "events": [{"from": {"name": "ad", "parameters": {"format": "rewarded"}},
//                  "to": {"name": "ad_{mappers.result[event.parameters.result]}",
//                         "parameters": {"kind": "{event.parameters.format}"}}}]}

#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Runtime/Core/Json.h"
#include "Runtime/Services/AnalyticsEvent.h"

namespace Ovra {

// The document breaks the format (raised while reading it).
class AnalyticsConfigError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An event cannot be mapped (a missing parameter, mapper or mapper key; a bad key expression).
class AnalyticsMappingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class AnalyticsConfig {
public:
    class IMapperManager {
    public:
        virtual ~IMapperManager() = default;
        // The value the mapper `path` holds for `key`; none for a null value.
        virtual std::optional<std::string> Find(const std::string& path, const std::string& key) const = 0;
    };

    class IEvaluator {
    public:
        virtual ~IEvaluator() = default;
        virtual AnalyticsValue Evaluate(const IMapperManager& mappers, const IAnalyticsEvent& analyticsEvent,
                                        const AnalyticsParameters& parameters) const = 0;
    };

    class IFromEvent {
    public:
        virtual ~IFromEvent() = default;
        virtual bool IsMatched(const IAnalyticsEvent& analyticsEvent, const AnalyticsParameters& parameters) const = 0;
    };

    class IToEvent {
    public:
        virtual ~IToEvent() = default;
        virtual AnalyticsEventPtr Map(const IMapperManager& mappers, const IAnalyticsEvent& analyticsEvent,
                                      const AnalyticsParameters& parameters) const = 0;
    };

    class IEventManager {
    public:
        virtual ~IEventManager() = default;
        virtual std::vector<AnalyticsEventPtr> Map(const IMapperManager& mappers,
                                                   const IAnalyticsEvent& analyticsEvent) const = 0;
    };

    // Throws AnalyticsConfigError when the text is not JSON or breaks the format.
    static AnalyticsConfig Parse(const std::string& text);
    static AnalyticsConfig Parse(const char* text) { return Parse(std::string(text)); }
    static AnalyticsConfig Parse(const Json::Value& node);
    // An empty configuration: every library event maps to nothing.
    AnalyticsConfig();

    // The events a library event maps to, in document order. Throws AnalyticsMappingError.
    std::vector<AnalyticsEventPtr> Map(const IAnalyticsEvent& analyticsEvent) const;

private:
    AnalyticsConfig(std::shared_ptr<const IMapperManager> mappers, std::shared_ptr<const IEventManager> events);

    std::shared_ptr<const IMapperManager> _mapperManager;
    std::shared_ptr<const IEventManager> _eventManager;
};

}  // namespace Ovra
