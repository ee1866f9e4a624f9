#pragma once
// The configured ad networks: each entry obtains its plug-in when it starts and asks it for
// ads by format and ad unit id, or answers a null ad for a format the network does not offer.
// The ads an entry asks for have their loads bounded by its "time_out" (30 s when it has none).

#include <memory>
#include <optional>
#include <string>

#include "Runtime/Ads/AdsConfig.h"
#include "Runtime/Ads/Networks/AdMob.h"
#include "Runtime/Ads/Networks/FacebookAds.h"
#include "Runtime/Ads/Networks/IronSource.h"
#include "Runtime/Ads/Networks/UnityAds.h"

namespace Ovra::Internal {

// The longest a network's start is waited for when its entry names no time-out of its own.
inline constexpr double NetworkStartTimeOut = 30.0;

class AdMobConfig final : public INetworkConfig {
public:
    explicit AdMobConfig(double loadTimeOut = NetworkStartTimeOut) : _loadTimeOut(loadTimeOut) {}
    Engine::Task<void> Initialize() override;
    AdNetwork Network() const override { return AdNetwork::AdMob; }
    void AddTestDevice(const std::string& hash) override;
    void OpenTestSuite() override;
    std::shared_ptr<IAd> CreateAd(AdFormat format, const std::string& id) override;
    double StartTimeOut() const override { return NetworkStartTimeOut; }

    double LoadTimeOut() const { return _loadTimeOut; }

private:
    std::shared_ptr<IAdMob> _plugin;
    double _loadTimeOut;
};

class FacebookAdsConfig final : public INetworkConfig {
public:
    explicit FacebookAdsConfig(double loadTimeOut = NetworkStartTimeOut) : _loadTimeOut(loadTimeOut) {}
    Engine::Task<void> Initialize() override;
    AdNetwork Network() const override { return AdNetwork::FacebookAds; }
    void AddTestDevice(const std::string& hash) override;
    void OpenTestSuite() override {}
    std::shared_ptr<IAd> CreateAd(AdFormat format, const std::string& id) override;
    double StartTimeOut() const override { return NetworkStartTimeOut; }

    double LoadTimeOut() const { return _loadTimeOut; }

private:
    std::shared_ptr<IFacebookAds> _plugin;
    double _loadTimeOut;
};

class IronSourceConfig final : public INetworkConfig {
public:
    explicit IronSourceConfig(std::optional<std::string> appId, double loadTimeOut = NetworkStartTimeOut)
        : _appId(std::move(appId)), _loadTimeOut(loadTimeOut) {}
    Engine::Task<void> Initialize() override;
    AdNetwork Network() const override { return AdNetwork::IronSource; }
    void AddTestDevice(const std::string&) override {}
    void OpenTestSuite() override {}
    std::shared_ptr<IAd> CreateAd(AdFormat format, const std::string& id) override;
    double StartTimeOut() const override { return NetworkStartTimeOut; }

    double LoadTimeOut() const { return _loadTimeOut; }

private:
    std::shared_ptr<IIronSource> _plugin;
    std::optional<std::string> _appId;
    double _loadTimeOut;
};

class UnityAdsConfig final : public INetworkConfig {
public:
    UnityAdsConfig(std::optional<std::string> appId, int timeOut) : _appId(std::move(appId)), _timeOut(timeOut) {}
    // Test mode off; waited for at most the entry's "time_out", which also bounds its loads.
    Engine::Task<void> Initialize() override;
    AdNetwork Network() const override { return AdNetwork::UnityAds; }
    void AddTestDevice(const std::string&) override {}
    void OpenTestSuite() override {}
    std::shared_ptr<IAd> CreateAd(AdFormat format, const std::string& id) override;
    double StartTimeOut() const override { return _timeOut; }
    int TimeOut() const { return _timeOut; }
    double LoadTimeOut() const { return _timeOut; }

private:
    std::shared_ptr<IUnityAds> _plugin;
    std::optional<std::string> _appId;
    int _timeOut;
};

}  // namespace Ovra::Internal
