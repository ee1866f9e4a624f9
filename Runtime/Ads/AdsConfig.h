#pragma once
// The ads configuration: one JSON text naming the networks to start and, per format, where its
// ads come from and how often they may be loaded, retried and shown. Parsing builds a tree of
// small configuration objects; after the networks have started, the tree builds each format's
// ad stack (a generic layer over one network ad or a waterfall of them).

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Runtime/Ads/Capper.h"
#include "Runtime/Ads/IAd.h"

namespace Ovra::Internal {

// A text that is not a valid ads configuration; the message names the field.
class AdsConfigError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class AdsConfigUtils {
public:
    // Exact, case-sensitive names; any other text, or null, is Null.
    static AdNetwork ParseNetwork(const std::string& text);
    static AdFormat ParseFormat(const std::string& text);
    static bool IsBannerFormat(AdFormat format) { return format == AdFormat::Banner || format == AdFormat::Rectangle; }
    static bool IsFullScreenFormat(AdFormat format);
};

class INetworkConfig {
public:
    virtual ~INetworkConfig() = default;
    // Starts the network; the answer of the network itself does not matter.
    virtual Engine::Task<void> Initialize() = 0;
    virtual AdNetwork Network() const = 0;
    virtual void AddTestDevice(const std::string& hash) = 0;
    virtual void OpenTestSuite() = 0;
    // An ad of the network, or none when it cannot make one (not started, refused).
    virtual std::shared_ptr<IAd> CreateAd(AdFormat format, const std::string& id) = 0;
    // The longest its start is waited for before the next network starts.
    virtual double StartTimeOut() const = 0;
};

class INetworkConfigManager {
public:
    virtual ~INetworkConfigManager() = default;
    virtual Engine::Task<void> Initialize() = 0;
    virtual void AddTestDevice(const std::string& hash) = 0;
    virtual void OpenTestSuite(AdNetwork network) = 0;
    // From the first entry of that network; a plain NullAd when there is none.
    virtual std::shared_ptr<IAd> CreateAd(AdNetwork network, AdFormat format, const std::string& id) = 0;
};

// One "networks" element as read.
struct NetworkEntry {
    static constexpr int DefaultTimeOut = 30;
    AdNetwork network = AdNetwork::Null;
    std::optional<std::string> appId;
    int timeOut = DefaultTimeOut;
};

using NetworkConfigFactory = std::function<std::shared_ptr<INetworkConfig>(const NetworkEntry&)>;

// Starts its networks one after another. Each start is bounded by its time-out, and a start
// that fails is logged: one network going wrong does not keep the others from starting.
class NetworkConfigManager final : public INetworkConfigManager {
public:
    explicit NetworkConfigManager(std::vector<std::shared_ptr<INetworkConfig>> networks);
    Engine::Task<void> Initialize() override;
    void AddTestDevice(const std::string& hash) override;
    void OpenTestSuite(AdNetwork network) override;
    std::shared_ptr<IAd> CreateAd(AdNetwork network, AdFormat format, const std::string& id) override;
    const std::vector<std::shared_ptr<INetworkConfig>>& Networks() const { return _networks; }

private:
    std::vector<std::shared_ptr<INetworkConfig>> _networks;
};

// A network entry with an unrecognised id: starts at once and answers null ads of the kind.
class NullNetworkConfig final : public INetworkConfig {
public:
    Engine::Task<void> Initialize() override { return Engine::CompletedTask(); }
    AdNetwork Network() const override { return AdNetwork::Null; }
    void AddTestDevice(const std::string&) override {}
    void OpenTestSuite() override {}
    std::shared_ptr<IAd> CreateAd(AdFormat format, const std::string& id) override;
    double StartTimeOut() const override { return 0.0; }
};

// Makes a new capper on every request: a time capper when the key was given, else lock-only.
class IntervalConfig {
public:
    explicit IntervalConfig(std::optional<float> interval = std::nullopt) : _interval(interval) {}
    std::shared_ptr<ICapper> CreateCapper() const;
    const std::optional<float>& Interval() const { return _interval; }

private:
    std::optional<float> _interval;
};

struct RetrierParams {
    float baseDelay = 0;
    float multiplier = 0;
    float limit = 0;
};

// A back-off retrier from three numbers, else one that does nothing.
class RetrierConfig {
public:
    explicit RetrierConfig(std::optional<RetrierParams> params = std::nullopt) : _params(params) {}
    std::shared_ptr<IRetrier> CreateRetrier() const;
    const std::optional<RetrierParams>& Params() const { return _params; }

private:
    std::optional<RetrierParams> _params;
};

template <typename T>
class IAdInstanceConfig {
public:
    virtual ~IAdInstanceConfig() = default;
    // The instance's ad, or none.
    virtual std::shared_ptr<T> CreateAd(INetworkConfigManager& manager) const = 0;
};

template <typename T>
class SingleInstanceConfig final : public IAdInstanceConfig<T> {
public:
    SingleInstanceConfig(AdFormat format, AdNetwork network, std::string id)
        : _format(format), _network(network), _id(std::move(id)) {}
    // Taken only when the network's answer is an ad of the format's kind.
    std::shared_ptr<T> CreateAd(INetworkConfigManager& manager) const override {
        return std::dynamic_pointer_cast<T>(manager.CreateAd(_network, _format, _id));
    }
    AdNetwork Network() const { return _network; }
    const std::string& Id() const { return _id; }

private:
    AdFormat _format;
    AdNetwork _network;
    std::string _id;
};

template <typename T, typename Waterfall>
class WaterfallInstanceConfig final : public IAdInstanceConfig<T> {
public:
    explicit WaterfallInstanceConfig(std::vector<std::shared_ptr<IAdInstanceConfig<T>>> instances)
        : _instances(std::move(instances)) {}
    // An instance that gives no ad is left out; with none the waterfall is empty.
    std::shared_ptr<T> CreateAd(INetworkConfigManager& manager) const override {
        auto waterfall = std::make_shared<Waterfall>();
        for (const auto& instance : _instances) {
            if (auto item = instance->CreateAd(manager)) waterfall->AddItem(std::move(item));
        }
        return waterfall;
    }
    const std::vector<std::shared_ptr<IAdInstanceConfig<T>>>& Instances() const { return _instances; }

private:
    std::vector<std::shared_ptr<IAdInstanceConfig<T>>> _instances;
};

class IAdConfig {
public:
    virtual ~IAdConfig() = default;
    virtual AdFormat Format() const = 0;
    // The format's stack under the holder, or none.
    virtual std::shared_ptr<IAd> CreateAd(INetworkConfigManager& manager) const = 0;
};

class BannerAdConfigBase : public IAdConfig {
public:
    BannerAdConfigBase(IntervalConfig loadConfig, RetrierConfig retrierConfig,
                       std::shared_ptr<IAdInstanceConfig<IBannerAd>> instance);
    std::shared_ptr<IAd> CreateAd(INetworkConfigManager& manager) const override;
    const IntervalConfig& LoadConfig() const { return _loadConfig; }
    const RetrierConfig& RetrierConf() const { return _retrierConfig; }
    const IAdInstanceConfig<IBannerAd>& Instance() const { return *_instance; }

private:
    IntervalConfig _loadConfig;
    RetrierConfig _retrierConfig;
    std::shared_ptr<IAdInstanceConfig<IBannerAd>> _instance;
};

class FullScreenAdConfigBase : public IAdConfig {
public:
    FullScreenAdConfigBase(IntervalConfig displayConfig, IntervalConfig loadConfig, RetrierConfig retrierConfig,
                           std::shared_ptr<IAdInstanceConfig<IFullScreenAd>> instance);
    std::shared_ptr<IAd> CreateAd(INetworkConfigManager& manager) const override;
    const IntervalConfig& DisplayConfig() const { return _displayConfig; }
    const IntervalConfig& LoadConfig() const { return _loadConfig; }
    const RetrierConfig& RetrierConf() const { return _retrierConfig; }
    const IAdInstanceConfig<IFullScreenAd>& Instance() const { return *_instance; }

private:
    IntervalConfig _displayConfig;
    IntervalConfig _loadConfig;
    RetrierConfig _retrierConfig;
    std::shared_ptr<IAdInstanceConfig<IFullScreenAd>> _instance;
};

class BannerConfig final : public BannerAdConfigBase {
public:
    using BannerAdConfigBase::BannerAdConfigBase;
    AdFormat Format() const override { return AdFormat::Banner; }
};

class RectangleConfig final : public BannerAdConfigBase {
public:
    using BannerAdConfigBase::BannerAdConfigBase;
    AdFormat Format() const override { return AdFormat::Rectangle; }
};

class AppOpenConfig final : public FullScreenAdConfigBase {
public:
    using FullScreenAdConfigBase::FullScreenAdConfigBase;
    AdFormat Format() const override { return AdFormat::AppOpen; }
};

class InterstitialConfig final : public FullScreenAdConfigBase {
public:
    using FullScreenAdConfigBase::FullScreenAdConfigBase;
    AdFormat Format() const override { return AdFormat::Interstitial; }
};

// The rewarded kinds are never time-capped for shows: their display capper is lock-only.
class RewardedInterstitialConfig final : public FullScreenAdConfigBase {
public:
    RewardedInterstitialConfig(IntervalConfig loadConfig, RetrierConfig retrierConfig,
                               std::shared_ptr<IAdInstanceConfig<IFullScreenAd>> instance)
        : FullScreenAdConfigBase(IntervalConfig(), std::move(loadConfig), std::move(retrierConfig),
                                 std::move(instance)) {}
    AdFormat Format() const override { return AdFormat::RewardedInterstitial; }
};

class RewardedConfig final : public FullScreenAdConfigBase {
public:
    RewardedConfig(IntervalConfig loadConfig, RetrierConfig retrierConfig,
                   std::shared_ptr<IAdInstanceConfig<IFullScreenAd>> instance)
        : FullScreenAdConfigBase(IntervalConfig(), std::move(loadConfig), std::move(retrierConfig),
                                 std::move(instance)) {}
    AdFormat Format() const override { return AdFormat::Rewarded; }
};

class NullAdConfig final : public IAdConfig {
public:
    AdFormat Format() const override { return AdFormat::Null; }
    std::shared_ptr<IAd> CreateAd(INetworkConfigManager& manager) const override;
};

class IAdConfigManager {
public:
    virtual ~IAdConfigManager() = default;
    virtual std::shared_ptr<IAd> CreateAd(AdFormat format) = 0;
};

class AdConfigManager final : public IAdConfigManager {
public:
    AdConfigManager(std::shared_ptr<INetworkConfigManager> manager, std::vector<std::shared_ptr<IAdConfig>> ads);
    // From the first entry of the format; a plain NullAd (of neither kind) when there is none.
    std::shared_ptr<IAd> CreateAd(AdFormat format) override;
    const std::vector<std::shared_ptr<IAdConfig>>& Ads() const { return _ads; }

private:
    std::shared_ptr<INetworkConfigManager> _manager;
    std::vector<std::shared_ptr<IAdConfig>> _ads;
};

class AdsConfig {
public:
    AdsConfig(std::shared_ptr<NetworkConfigManager> networkManager, std::shared_ptr<AdConfigManager> adManager);

    // Throws AdsConfigError for a text that is not a valid configuration. Without a factory,
    // the networks are the real plug-ins.
    static AdsConfig Parse(const std::string& text, const NetworkConfigFactory& factory = {});
    // No networks and no ads.
    static AdsConfig Empty();

    Engine::Task<void> Initialize() { return _networkManager->Initialize(); }
    void AddTestDevice(const std::string& hash) { _networkManager->AddTestDevice(hash); }
    void OpenTestSuite(AdNetwork network) { _networkManager->OpenTestSuite(network); }
    std::shared_ptr<IAd> CreateAd(AdFormat format) { return _adManager->CreateAd(format); }

    const NetworkConfigManager& Networks() const { return *_networkManager; }
    const AdConfigManager& Ads() const { return *_adManager; }

private:
    std::shared_ptr<NetworkConfigManager> _networkManager;
    std::shared_ptr<AdConfigManager> _adManager;
};

// The real network plug-in behind one entry (Null for an unrecognised id).
std::shared_ptr<INetworkConfig> CreateNetworkConfig(const NetworkEntry& entry);

}  // namespace Ovra::Internal
