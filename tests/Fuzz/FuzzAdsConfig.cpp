// The ads configuration as the advertising service reads it: the service is made over the
// bytes and started, which builds every format's ad stack from the configuration's tree.
// The networks are stand-ins that start at once and answer null ads, so nothing waits.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "Runtime/Ads/AdsConfig.h"
#include "Runtime/Services/AdsManager.h"
#include "Runtime/Services/AnalyticsManager.h"
#include "Runtime/Services/LogManager.h"
#include "FuzzSupport.h"

namespace {

using namespace Ovra::Internal;

class StandInNetwork final : public INetworkConfig {
public:
    explicit StandInNetwork(const NetworkEntry& entry) : _entry(entry) {}
    Engine::Task<void> Initialize() override { return Engine::CompletedTask(); }
    Ovra::AdNetwork Network() const override { return _entry.network; }
    void AddTestDevice(const std::string&) override {}
    void OpenTestSuite() override {}
    std::shared_ptr<Ovra::IAd> CreateAd(Ovra::AdFormat format, const std::string& id) override {
        return _null.CreateAd(format, id);
    }
    double StartTimeOut() const override { return _entry.timeOut; }

private:
    NetworkEntry _entry;
    NullNetworkConfig _null;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    TolvarFuzz::QuietLog();
    TolvarFuzz::TheHost();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto analytics = std::make_shared<Ovra::NullAnalyticsManager>(std::make_shared<Ovra::NullLogManager>());
    NetworkConfigFactory factory = [](const NetworkEntry& entry) { return std::make_shared<StandInNetwork>(entry); };
    Ovra::DefaultAdsManager ads(TolvarFuzz::Text(data, size), analytics, factory);
    auto started = ads.Initialize();
    TolvarFuzz::Settle();
    // The stand-ins leave nothing to wait for.
    if (!started.IsDone()) TolvarFuzz::Fail("the advertising service did not finish its start");
    (void)started.Result();  // rethrows a failed start
    return 0;
}
