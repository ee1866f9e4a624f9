/*
 * Reads the ads configuration text into network and ad configuration objects, and later builds the
 * ads from them. Parse handles "networks" first, then "ads", and throws AdsConfigError naming the
 * place of the first bad field; it starts no network. Initialize then starts the networks in list
 * order, after which CreateAd finds the entry for a format, asks its instance for a network ad and
 * wraps that with cappers and a retrier. Both managers share one network list, so ads come from
 * the very networks that were started. Unrecognised network and format names become Null values
 * instead of errors.
 */
#include "Runtime/Ads/AdsConfig.h"

#include <cstdint>
#include <limits>
#include <utility>

#include "Engine/Host.h"
#include "Engine/Log.h"
#include "Runtime/Ads/GenericAd.h"
#include "Runtime/Ads/MultiAd.h"
#include "Runtime/Ads/NullAd.h"
#include "Runtime/Core/Json.h"
#include "Runtime/Core/Utils.h"

namespace Ovra::Internal {

using Json = nlohmann::json;

namespace {

// The reverse of ParseNetwork, for log messages: they show the same spelling as the configuration
// text.
std::string NetworkName(AdNetwork network) {
    switch (network) {
        case AdNetwork::AdMob: return "ad_mob";
        case AdNetwork::FacebookAds: return "facebook_ads";
        case AdNetwork::IronSource: return "iron_source";
        case AdNetwork::UnityAds: return "unity_ads";
        default: return "null";
    }
}

// Gives field errors one shape, such as: ads configuration: networks[0]: "network" is missing.
// Being noreturn, it lets callers go on to use the value they have just checked.
[[noreturn]] void Fail(const std::string& where, const std::string& what) {
    throw AdsConfigError("ads configuration: " + where + ": " + what);
}

// Checks presence only: a key holding null passes and is left to the caller. The result refers
// into the object and must not outlive it.
const Json& Required(const Json& object, const char* key, const std::string& where) {
    auto it = object.find(key);
    if (it == object.end()) Fail(where, std::string("\"") + key + "\" is missing");
    return *it;
}

// A text or null (null reads as no text).
std::optional<std::string> TextOrNull(const Json& value, const char* key, const std::string& where) {
    if (value.is_null()) return std::nullopt;
    if (!value.is_string()) Fail(where, std::string("\"") + key + "\" must be a text or null");
    return value.get<std::string>();
}

// A missing key gives an empty list, but a key that holds null or anything else except an array is
// an error. The elements are copied out. A bad element is named by its index, so the third ad
// gives "ads[2]".
std::vector<Json> ObjectList(const Json& root, const char* key) {
    std::vector<Json> out;
    auto it = root.find(key);
    if (it == root.end()) return out;
    if (!it->is_array()) Fail(key, "must be an array");
    for (size_t i = 0; i < it->size(); ++i) {
        const Json& element = (*it)[i];
        if (!element.is_object()) Fail(std::string(key) + "[" + std::to_string(i) + "]", "must be an object");
        out.push_back(element);
    }
    return out;
}

// Whole numbers are accepted and converted; a boolean or a number written as text is refused.
float Number(const Json& value, const std::string& where) {
    if (!value.is_number()) Fail(where, "must be a number");
    return value.get<float>();
}

// Leaving the key out means no value, while an explicit null is an error, unlike the texts read by
// TextOrNull.
std::optional<float> OptionalNumber(const Json& entry, const char* key, const std::string& where) {
    auto it = entry.find(key);
    if (it == entry.end()) return std::nullopt;
    return Number(*it, where + "." + key);
}

NetworkEntry ParseNetworkEntry(const Json& element, const std::string& where) {
    NetworkEntry entry;
    // A null network name becomes the empty text, which ParseNetwork maps to Null; a missing key
    // still throws.
    entry.network = AdsConfigUtils::ParseNetwork(
        TextOrNull(Required(element, "network", where), "network", where).value_or(""));
    // For these two networks the "app_id" key must be present, though it may hold null, which
    // leaves appId empty. For the others the key is not read.
    if (entry.network == AdNetwork::IronSource || entry.network == AdNetwork::UnityAds) {
        entry.appId = TextOrNull(Required(element, "app_id", where), "app_id", where);
    }
    if (entry.network == AdNetwork::UnityAds) {
        // Read for this network alone; entries of other networks keep DefaultTimeOut, 30.
        if (auto it = element.find("time_out"); it != element.end()) {
            // The JSON type decides, not the value: 5 is whole, while 5.0 is a floating-point
            // number and is refused.
            bool whole = it->is_number_integer();
            if (whole && it->is_number_unsigned()) {
                // Compared as unsigned, because a value above the signed 64-bit range could turn
                // negative if read as signed and slip under the limit. 2147483647 passes and
                // 2147483648 does not.
                whole = it->get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());
            } else if (whole) {
                auto v = it->get<std::int64_t>();
                whole = v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max();
            }
            if (!whole) Fail(where + ".time_out", "must be a whole number of seconds");
            entry.timeOut = static_cast<int>(it->get<std::int64_t>());
        }
    }
    return entry;
}

// Missing, not an array, or fewer than three elements all mean no retrying, without an error. With
// three or more, the first three must be numbers and the rest are ignored: [2, 1.5, 60] gives base
// delay 2, multiplier 1.5 and limit 60.
RetrierConfig ParseRetrier(const Json& entry, const std::string& where) {
    auto it = entry.find("reload_params");
    if (it == entry.end() || !it->is_array() || it->size() < 3) return RetrierConfig();
    std::string at = where + ".reload_params";
    return RetrierConfig(RetrierParams{Number((*it)[0], at + "[0]"), Number((*it)[1], at + "[1]"),
                                       Number((*it)[2], at + "[2]")});
}

// An object becomes a single instance and an array a waterfall of its elements in order. It calls
// itself for each element, so arrays may nest. The path grows along the way: a bad id in the
// second element of the first ad is reported at "ads[0].instance[1].id". An empty array is
// accepted and gives a waterfall without items.
template <typename T, typename Waterfall>
std::shared_ptr<IAdInstanceConfig<T>> ParseInstance(const Json& value, AdFormat format, const std::string& where) {
    if (value.is_array()) {
        std::vector<std::shared_ptr<IAdInstanceConfig<T>>> instances;
        for (size_t i = 0; i < value.size(); ++i) {
            instances.push_back(ParseInstance<T, Waterfall>(value[i], format, where + "[" + std::to_string(i) + "]"));
        }
        return std::make_shared<WaterfallInstanceConfig<T, Waterfall>>(std::move(instances));
    }
    if (!value.is_object()) Fail(where, "must be an object or an array");
    auto network = AdsConfigUtils::ParseNetwork(
        TextOrNull(Required(value, "network", where), "network", where).value_or(""));
    // The id may be left out, which passes an empty text on to the network; a key holding null is
    // refused.
    std::string id;
    if (auto it = value.find("id"); it != value.end()) {
        if (!it->is_string()) Fail(where + ".id", "must be a text");
        id = it->get<std::string>();
    }
    return std::make_shared<SingleInstanceConfig<T>>(format, network, std::move(id));
}

std::shared_ptr<IAdConfig> ParseAdEntry(const Json& element, const std::string& where) {
    auto format = AdsConfigUtils::ParseFormat(TextOrNull(Required(element, "format", where), "format", where).value_or(""));
    // Returned before the other fields are read, so an entry of an unrecognised format is accepted
    // whatever else it holds.
    if (format == AdFormat::Null) return std::make_shared<NullAdConfig>();

    std::optional<float> interval;
    // The show interval is read for these two formats alone; on other formats the key is ignored,
    // even with a wrong type.
    if (format == AdFormat::AppOpen || format == AdFormat::Interstitial) {
        interval = OptionalNumber(element, "interval", where);
    }
    IntervalConfig loadConfig(OptionalNumber(element, "load_interval", where));
    RetrierConfig retrierConfig = ParseRetrier(element, where);
    const Json& instance = Required(element, "instance", where);
    std::string at = where + ".instance";

    // The format picks both the ad interface and the waterfall class, which are template arguments
    // and so need separate calls.
    if (AdsConfigUtils::IsBannerFormat(format)) {
        auto parsed = ParseInstance<IBannerAd, MultiBannerAd>(instance, format, at);
        if (format == AdFormat::Banner) return std::make_shared<BannerConfig>(loadConfig, retrierConfig, parsed);
        return std::make_shared<RectangleConfig>(loadConfig, retrierConfig, parsed);
    }
    auto parsed = ParseInstance<IFullScreenAd, MultiFullScreenAd>(instance, format, at);
    switch (format) {
        case AdFormat::AppOpen:
            return std::make_shared<AppOpenConfig>(IntervalConfig(interval), loadConfig, retrierConfig, parsed);
        case AdFormat::Interstitial:
            return std::make_shared<InterstitialConfig>(IntervalConfig(interval), loadConfig, retrierConfig, parsed);
        case AdFormat::RewardedInterstitial:
            return std::make_shared<RewardedInterstitialConfig>(loadConfig, retrierConfig, parsed);
        // Null and the banner formats have returned above, so Rewarded is the one format left for
        // this case.
        default:
            return std::make_shared<RewardedConfig>(loadConfig, retrierConfig, parsed);
    }
}

}  // namespace

AdNetwork AdsConfigUtils::ParseNetwork(const std::string& text) {
    if (text == "ad_mob") return AdNetwork::AdMob;
    if (text == "facebook_ads") return AdNetwork::FacebookAds;
    if (text == "iron_source") return AdNetwork::IronSource;
    if (text == "unity_ads") return AdNetwork::UnityAds;
    return AdNetwork::Null;
}

AdFormat AdsConfigUtils::ParseFormat(const std::string& text) {
    if (text == "banner") return AdFormat::Banner;
    if (text == "rect") return AdFormat::Rectangle;
    if (text == "app_open") return AdFormat::AppOpen;
    if (text == "interstitial") return AdFormat::Interstitial;
    if (text == "rewarded_interstitial") return AdFormat::RewardedInterstitial;
    if (text == "rewarded") return AdFormat::Rewarded;
    return AdFormat::Null;
}

// Null is neither a banner nor a full-screen format, so callers that test both still need a third
// outcome.
bool AdsConfigUtils::IsFullScreenFormat(AdFormat format) {
    return format == AdFormat::AppOpen || format == AdFormat::Interstitial ||
           format == AdFormat::RewardedInterstitial || format == AdFormat::Rewarded;
}

NetworkConfigManager::NetworkConfigManager(std::vector<std::shared_ptr<INetworkConfig>> networks)
    : _networks(std::move(networks)) {}

// Starts the networks strictly in turn. A time-out or an exception is logged and the loop goes on,
// so a network's failure does not reach whoever awaits this task.
Engine::Task<void> NetworkConfigManager::Initialize() {
    // The coroutine's own copy keeps the network objects alive while it is suspended and is what
    // the loop walks.
    auto networks = _networks;
    for (const auto& network : networks) {
        std::string name = NetworkName(network->Network());
        try {
            // Inside the try because the call itself may throw before it gives back a task.
            Engine::Task<void> start = network->Initialize();
            // A start that is already done skips the race with the delay. NullNetworkConfig
            // depends on this: its time-out is 0, yet it is not reported as timed out.
            if (!start.IsDone()) {
                // The result is the position of the task that finished first: 0 is the start,
                // anything else the time-out.
                int first = co_await Engine::WhenAny(start, Engine::Delay(network->StartTimeOut()));
                if (first != 0) {
                    Engine::Log::Warning("Ads: the start of network " + name + " timed out; starting the next one");
                    continue;
                }
            }
            start.Result();  // rethrows a failed start
        } catch (const std::exception& e) {
            // Also catches what Result() rethrows, so immediate and later failures end in the same
            // log line.
            Engine::Log::Error("Ads: network " + name + " failed to start: " + e.what());
        } catch (...) {
            Engine::Log::Error("Ads: network " + name + " failed to start");
        }
    }
}

void NetworkConfigManager::AddTestDevice(const std::string& hash) {
    for (const auto& network : _networks) network->AddTestDevice(hash);
}

// Opens the suite of the first entry of that network; a repeated entry is not reached, and an
// unlisted network does nothing.
void NetworkConfigManager::OpenTestSuite(AdNetwork network) {
    for (const auto& config : _networks) {
        if (config->Network() == network) {
            config->OpenTestSuite();
            return;
        }
    }
}

// Once an entry matches, its answer is final: a null from it is passed on, and later entries of
// the same network are not tried.
std::shared_ptr<IAd> NetworkConfigManager::CreateAd(AdNetwork network, AdFormat format, const std::string& id) {
    for (const auto& config : _networks) {
        if (config->Network() == network) return config->CreateAd(format, id);
    }
    return std::make_shared<NullAd>();
}

// Answers with a null ad of the requested kind so that it survives the cast in
// SingleInstanceConfig. The plain NullAd that the manager gives for an unlisted network does not,
// and such an instance yields no ad.
std::shared_ptr<IAd> NullNetworkConfig::CreateAd(AdFormat format, const std::string&) {
    if (AdsConfigUtils::IsBannerFormat(format)) return std::make_shared<NullBannerAd>();
    if (AdsConfigUtils::IsFullScreenFormat(format)) return std::make_shared<NullFullScreenAd>();
    return std::make_shared<NullAd>();
}

// Tests whether an interval was given, not its size, so an explicit 0 still makes a Capper. A new
// object on each call keeps one ad's capping state apart from another's.
std::shared_ptr<ICapper> IntervalConfig::CreateCapper() const {
    if (_interval) return std::make_shared<Capper>(*_interval);
    return std::make_shared<LockCapper>();
}

// Passes the three numbers on unchanged; their ranges are not checked here or in ParseRetrier.
std::shared_ptr<IRetrier> RetrierConfig::CreateRetrier() const {
    if (_params) return std::make_shared<Retrier>(_params->baseDelay, _params->multiplier, _params->limit);
    return std::make_shared<NullRetrier>();
}

BannerAdConfigBase::BannerAdConfigBase(IntervalConfig loadConfig, RetrierConfig retrierConfig,
                                       std::shared_ptr<IAdInstanceConfig<IBannerAd>> instance)
    : _loadConfig(std::move(loadConfig)), _retrierConfig(std::move(retrierConfig)), _instance(std::move(instance)) {}

std::shared_ptr<IAd> BannerAdConfigBase::CreateAd(INetworkConfigManager& manager) const {
    auto inner = _instance->CreateAd(manager);
    // No network ad means no wrapper, and the caller receives null. A waterfall without items is
    // not null, so it is still wrapped.
    if (!inner) return nullptr;
    return std::make_shared<GenericBannerAd>(inner, _loadConfig.CreateCapper(), _retrierConfig.CreateRetrier());
}

FullScreenAdConfigBase::FullScreenAdConfigBase(IntervalConfig displayConfig, IntervalConfig loadConfig,
                                               RetrierConfig retrierConfig,
                                               std::shared_ptr<IAdInstanceConfig<IFullScreenAd>> instance)
    : _displayConfig(std::move(displayConfig)),
      _loadConfig(std::move(loadConfig)),
      _retrierConfig(std::move(retrierConfig)),
      _instance(std::move(instance)) {}

// Builds separate cappers for showing and loading, from "interval" and "load_interval", so the two
// limits run independently. A null instance ad gives null, as for banners.
std::shared_ptr<IAd> FullScreenAdConfigBase::CreateAd(INetworkConfigManager& manager) const {
    auto inner = _instance->CreateAd(manager);
    if (!inner) return nullptr;
    return std::make_shared<GenericFullScreenAd>(inner, _displayConfig.CreateCapper(), _loadConfig.CreateCapper(),
                                                 _retrierConfig.CreateRetrier());
}

std::shared_ptr<IAd> NullAdConfig::CreateAd(INetworkConfigManager&) const { return std::make_shared<NullAd>(); }

AdConfigManager::AdConfigManager(std::shared_ptr<INetworkConfigManager> manager,
                                 std::vector<std::shared_ptr<IAdConfig>> ads)
    : _manager(std::move(manager)), _ads(std::move(ads)) {}

// The first entry of the format decides, even when it yields null, so a second entry for the same
// format has no effect. Callers must expect null as well as a NullAd.
std::shared_ptr<IAd> AdConfigManager::CreateAd(AdFormat format) {
    for (const auto& ad : _ads) {
        if (ad->Format() == format) return ad->CreateAd(*_manager);
    }
    return std::make_shared<NullAd>();
}

AdsConfig::AdsConfig(std::shared_ptr<NetworkConfigManager> networkManager, std::shared_ptr<AdConfigManager> adManager)
    : _networkManager(std::move(networkManager)), _adManager(std::move(adManager)) {}

// Both halves get the same empty network manager, so initializing finishes with nothing to start
// and ad requests end in NullAd.
AdsConfig AdsConfig::Empty() {
    auto networks = std::make_shared<NetworkConfigManager>(std::vector<std::shared_ptr<INetworkConfig>>{});
    return AdsConfig(networks, std::make_shared<AdConfigManager>(networks, std::vector<std::shared_ptr<IAdConfig>>{}));
}

// Builds the complete configuration or throws; no partial result is returned.
AdsConfig AdsConfig::Parse(const std::string& text, const NetworkConfigFactory& factory) {
    Json root;
    try {
        root = Engine::ParseJsonText(text, Ovra::Json::RecordLimits);
    } catch (const Engine::JsonTextError& e) {
        // The parser's own exception is turned into AdsConfigError, so callers handle one type for
        // a bad text.
        throw AdsConfigError(std::string("ads configuration: not JSON: ") + e.what());
    }
    if (!root.is_object()) Fail("top level", "must be an object");

    std::vector<std::shared_ptr<INetworkConfig>> networks;
    auto networkElements = ObjectList(root, "networks");
    for (size_t i = 0; i < networkElements.size(); ++i) {
        NetworkEntry entry = ParseNetworkEntry(networkElements[i], "networks[" + std::to_string(i) + "]");
        auto config = factory ? factory(entry) : CreateNetworkConfig(entry);
        // Keeps null pointers out of the list, since the manager calls its entries without
        // checking. The replacement reports the Null network, so ads that name the refused network
        // will not find it.
        if (!config) config = std::make_shared<NullNetworkConfig>();
        networks.push_back(std::move(config));
    }
    auto networkManager = std::make_shared<NetworkConfigManager>(std::move(networks));

    std::vector<std::shared_ptr<IAdConfig>> ads;
    auto adElements = ObjectList(root, "ads");
    for (size_t i = 0; i < adElements.size(); ++i) {
        // Ads are not checked against the network list here; an instance naming an unlisted
        // network shows up only as a missing ad when ads are created.
        ads.push_back(ParseAdEntry(adElements[i], "ads[" + std::to_string(i) + "]"));
    }
    return AdsConfig(networkManager, std::make_shared<AdConfigManager>(networkManager, std::move(ads)));
}

}  // namespace Ovra::Internal
