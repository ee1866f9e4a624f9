/*
 * Follows a configuration text on its way to finished ads. Parse reads it and asks a factory for a
 * network per entry, Initialize starts those networks one after another, and CreateAd builds the
 * ad for a format from them. The factory here hands out fake networks that note their calls in a
 * shared journal and can start late, never or with an exception. Describe flattens a built ad into
 * one line of text, so that a whole nest of wrappers can be compared with an expected string.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "AdTestSupport.h"
#include "Engine/Log.h"
#include "Engine/Resources.h"
#include "Runtime/Ads/AdsConfig.h"
#include "Runtime/Ads/GenericAd.h"
#include "Runtime/Ads/MultiAd.h"
#include "Runtime/Ads/NetworkConfig.h"
#include "Runtime/Ads/NullAd.h"

using namespace AdTest;
using namespace Ovra::Internal;
using Ovra::AdFormat;
using Ovra::AdNetwork;

namespace {

// Gives the spelling used in the configuration text, so journal lines and ad names read like the
// input. Values not listed come out as "null".
std::string NetworkText(AdNetwork network) {
    switch (network) {
        case AdNetwork::AdMob: return "ad_mob";
        case AdNetwork::FacebookAds: return "facebook_ads";
        case AdNetwork::IronSource: return "iron_source";
        case AdNetwork::UnityAds: return "unity_ads";
        default: return "null";
    }
}

// A network that starts as told and answers fake ads named "network:id".
class FakeNetwork final : public INetworkConfig {
public:
    // AtOnce is finished on return, Never leaves its task open for good, Throws fails inside the
    // call itself, and ByHand waits until the test resolves `source`.
    enum class Start { AtOnce, Never, Throws, ByHand };

    FakeNetwork(NetworkEntry entry, std::shared_ptr<std::vector<std::string>> journal)
        : entry(std::move(entry)), journal(std::move(journal)) {}

    Engine::Task<void> Initialize() override {
        // Noted before the mode is looked at, so a start that throws or never ends is in the
        // journal too.
        journal->push_back("start " + NetworkText(entry.network));
        // This is a plain function and not a coroutine, so the exception reaches the caller
        // directly and not through a failed task.
        if (start == Start::Throws) throw std::runtime_error("no native side");
        if (start == Start::AtOnce) return Engine::CompletedTask();
        if (start == Start::ByHand) return source.GetTask();
        return never.GetTask();
    }
    AdNetwork Network() const override { return entry.network; }
    void AddTestDevice(const std::string& hash) override { journal->push_back("test device " + hash); }
    void OpenTestSuite() override { journal->push_back("test suite " + NetworkText(entry.network)); }
    std::shared_ptr<Ovra::IAd> CreateAd(AdFormat format, const std::string& id) override {
        // Lets a test have a network that started well and still gives no ad.
        if (refuse) return nullptr;
        std::string name = NetworkText(entry.network) + ":" + id;
        // The ads get no journal, which keeps the list to calls made on the networks.
        if (AdsConfigUtils::IsBannerFormat(format)) return std::make_shared<FakeBannerAd>(name);
        return std::make_shared<FakeFullScreenAd>(name);
    }
    // A Unity entry brings its own limit and the others use 30 s. The time-out tests below count
    // on both values.
    double StartTimeOut() const override { return entry.network == AdNetwork::UnityAds ? entry.timeOut : 30.0; }

    NetworkEntry entry;
    std::shared_ptr<std::vector<std::string>> journal;
    Start start = Start::AtOnce;
    bool refuse = false;
    TaskCompletionSource<void> source;
    TaskCompletionSource<void> never;
};

// The function from Make holds this object's address, so the factory must outlive each use of that
// function.
struct Factory {
    std::shared_ptr<std::vector<std::string>> journal = std::make_shared<std::vector<std::string>>();
    std::vector<std::shared_ptr<FakeNetwork>> networks;
    // Networks beyond the end of this list start at once. Null entries are not counted.
    std::vector<FakeNetwork::Start> starts;  // by entry, in order

    NetworkConfigFactory Make() {
        return [this](const NetworkEntry& entry) -> std::shared_ptr<INetworkConfig> {
            // Null entries get the real null configuration and stay out of `networks`, so
            // positions in that list count the fakes alone.
            if (entry.network == AdNetwork::Null) return std::make_shared<NullNetworkConfig>();
            auto network = std::make_shared<FakeNetwork>(entry, journal);
            // The size before the push is this network's own position, which picks its start mode.
            if (networks.size() < starts.size()) network->start = starts[networks.size()];
            networks.push_back(network);
            return network;
        };
    }
};

// Anything but a Capper reads as "lock", the form seen when no interval is configured. Numbers are
// printed without padding, so 5 gives "cap 5" and 2.5 gives "cap 2.5".
std::string Describe(const ICapper& capper) {
    if (auto* c = dynamic_cast<const Capper*>(&capper)) {
        std::ostringstream out;
        out << "cap " << c->Interval();
        return out.str();
    }
    return "lock";
}

// Prints base delay, multiplier and limit in the order of reload_params: [1,2,30] gives "retry
// 1/2/30".
std::string Describe(const IRetrier& retrier) {
    if (auto* r = dynamic_cast<const Retrier*>(&retrier)) {
        std::ostringstream out;
        out << "retry " << r->BaseDelay() << "/" << r->Multiplier() << "/" << r->Limit();
        return out.str();
    }
    return "no retry";
}

// Tries each known class in turn and calls itself for what the ad wraps, so the text shows the
// nesting from the outside in. A missing ad reads as "none", which differs from "null", an ad
// object that does nothing.
std::string Describe(const std::shared_ptr<Ovra::IAd>& ad) {
    if (!ad) return "none";
    if (auto g = std::dynamic_pointer_cast<GenericFullScreenAd>(ad)) {
        return "generic[" + Describe(g->DisplayCapper()) + ", " + Describe(g->LoadCapper()) + ", " +
               Describe(g->LoadRetrier()) + "](" + Describe(g->Inner()) + ")";
    }
    // A banner has no display capper, so its brackets hold two parts where a full-screen ad has
    // three.
    if (auto g = std::dynamic_pointer_cast<GenericBannerAd>(ad)) {
        return "generic[" + Describe(g->LoadCapper()) + ", " + Describe(g->LoadRetrier()) + "](" +
               Describe(g->Inner()) + ")";
    }
    // A generic lambda, because the two waterfall classes hold lists of different types. Items a
    // and b give "multi(a,b)", and an empty list gives "multi()".
    auto list = [](const auto& items) {
        std::string out = "multi(";
        for (size_t i = 0; i < items.size(); ++i) out += (i ? "," : "") + Describe(items[i]);
        return out + ")";
    };
    if (auto m = std::dynamic_pointer_cast<Ovra::MultiFullScreenAd>(ad)) return list(m->Items());
    if (auto m = std::dynamic_pointer_cast<Ovra::MultiBannerAd>(ad)) return list(m->Items());
    if (auto f = std::dynamic_pointer_cast<FakeBannerAd>(ad)) return f->name;
    if (auto f = std::dynamic_pointer_cast<FakeFullScreenAd>(ad)) return f->name;
    if (std::dynamic_pointer_cast<Ovra::NullBannerAd>(ad)) return "null banner";
    if (std::dynamic_pointer_cast<Ovra::NullFullScreenAd>(ad)) return "null full-screen";
    // Tried after the two more specific null ads, so that an object matching both is named by its
    // own kind.
    if (std::dynamic_pointer_cast<Ovra::NullAd>(ad)) return "null";
    // No expectation contains a question mark, so an ad of an unknown class fails its comparison.
    return "?";
}

// Parses, starts the networks, and describes the ad built for `format`.
std::string Build(const std::string& text, AdFormat format) {
    // The locals go away in reverse order, the configuration first and the host last, so the loop
    // and the platform are there for its whole life.
    ClockHost h;
    PlatformScope platform;
    Factory factory;
    auto config = AdsConfig::Parse(text, factory.Make());
    // No frame is run afterwards: the fakes start at once by default, so the networks are ready
    // when the call returns.
    config.Initialize();
    return Describe(config.CreateAd(format));
}

// Just the member, without the outer braces, which With adds around it and the ads.
const char* AdMobOnly = R"("networks":[{"network":"ad_mob"}])";

std::string With(const std::string& ads, const std::string& networks = AdMobOnly) {
    // With("X") gives {"networks":[{"network":"ad_mob"}],"ads":[X]}. Several entries can be passed
    // as one text with commas between them.
    return "{" + networks + R"(,"ads":[)" + ads + "]}";
}

}  // namespace

TEST(AdsConfig, TheShippedConfigurationBuildsAnAdForEveryFormatItLists) {
    const Engine::Resources assets(Engine::Resources::DefaultRoot());
    const auto text = assets.LoadText("Configs/ads_config_android");
    ASSERT_TRUE(text.has_value());
    {
        // A block of its own ends this host and platform before Build makes new ones.
        ClockHost h;
        PlatformScope platform;
        Factory factory;
        EXPECT_NO_THROW(AdsConfig::Parse(*text, factory.Make()));
    }
    for (AdFormat format : {AdFormat::Banner, AdFormat::Interstitial, AdFormat::Rewarded}) {
        const std::string built = Build(*text, format);
        // Searching backwards from position 0 can match only at the start, so this asks whether
        // the text begins with "null", the result for a format without an entry.
        EXPECT_EQ(built.rfind("null", 0), std::string::npos) << static_cast<int>(format) << ": " << built;
    }
}

// Each row builds one ad from scratch and compares its description. The rows cover the format
// names, the intervals, the retry settings, waterfalls and networks that are unknown or not
// configured.
TEST(AdsConfig, ReadingRulesGiveTheseAds) {
    struct Case {
        std::string text;
        AdFormat format;
        std::string expected;
    };
    // A format without an entry gives "null", and the first of two entries wins. `interval` counts
    // for interstitial and app_open and is ignored for the rewarded formats, even when it is text.
    // `reload_params` needs an array of at least three: [1,2] gives no retry, and [1,2,30,99] uses
    // the first three. A network that is not configured gives "none" on its own and is left out of
    // a waterfall. Unknown network names all read as Null, so "mystery" finds the entry called
    // "other" and gets a null ad.
    const std::vector<Case> cases = {
        {"{}", AdFormat::Interstitial, "null"},
        {"{}", AdFormat::Banner, "null"},
        {With(R"({"format":"Banner","instance":{"network":"ad_mob","id":"b"}})"), AdFormat::Banner, "null"},
        {With(R"({"format":"banner","instance":{"network":"ad_mob","id":"b"}})"), AdFormat::Banner,
         "generic[lock, no retry](ad_mob:b)"},
        {With(R"({"format":"rect","load_interval":5,"instance":{"network":"ad_mob","id":"r"}})"), AdFormat::Rectangle,
         "generic[cap 5, no retry](ad_mob:r)"},
        {With(R"({"format":"interstitial","interval":60,"load_interval":2.5,"reload_params":[1,2,30],
                  "instance":{"network":"ad_mob","id":"i"}})"),
         AdFormat::Interstitial, "generic[cap 60, cap 2.5, retry 1/2/30](ad_mob:i)"},
        {With(R"({"format":"app_open","interval":10,"instance":{"network":"ad_mob","id":"o"}})"), AdFormat::AppOpen,
         "generic[cap 10, lock, no retry](ad_mob:o)"},
        {With(R"({"format":"interstitial","instance":{"network":"ad_mob","id":"i"}})"), AdFormat::Interstitial,
         "generic[lock, lock, no retry](ad_mob:i)"},
        {With(R"({"format":"rewarded","interval":60,"instance":{"network":"ad_mob","id":"w"}})"), AdFormat::Rewarded,
         "generic[lock, lock, no retry](ad_mob:w)"},
        {With(R"({"format":"rewarded_interstitial","interval":"ignored","instance":{"network":"ad_mob"}})"),
         AdFormat::RewardedInterstitial, "generic[lock, lock, no retry](ad_mob:)"},
        {With(R"({"format":"rewarded","reload_params":[1,2],"instance":{"network":"ad_mob"}})"), AdFormat::Rewarded,
         "generic[lock, lock, no retry](ad_mob:)"},
        {With(R"({"format":"rewarded","reload_params":[1,2,30,99],"instance":{"network":"ad_mob"}})"),
         AdFormat::Rewarded, "generic[lock, lock, retry 1/2/30](ad_mob:)"},
        {With(R"({"format":"rewarded","reload_params":"1,2,30","instance":{"network":"ad_mob"}})"), AdFormat::Rewarded,
         "generic[lock, lock, no retry](ad_mob:)"},
        {With(R"({"format":"interstitial","instance":{"network":"iron_source","id":"i"}})"), AdFormat::Interstitial,
         "none"},
        {With(R"({"format":"interstitial","instance":[{"network":"ad_mob","id":"a"}]})"), AdFormat::Interstitial,
         "generic[lock, lock, no retry](multi(ad_mob:a))"},
        {With(R"({"format":"banner","instance":[[{"network":"ad_mob","id":"a"}],{"network":"ad_mob","id":"b"}]})"),
         AdFormat::Banner, "generic[lock, no retry](multi(multi(ad_mob:a),ad_mob:b))"},
        {With(R"({"format":"rewarded","instance":[{"network":"unity_ads","id":"x"},{"network":"ad_mob","id":"b"}]})"),
         AdFormat::Rewarded, "generic[lock, lock, no retry](multi(ad_mob:b))"},
        {With(R"({"format":"rewarded","instance":[]})"), AdFormat::Rewarded, "generic[lock, lock, no retry](multi())"},
        {With(R"({"format":"interstitial","instance":{"network":"ad_mob","id":"first"}},
                 {"format":"interstitial","instance":{"network":"ad_mob","id":"second"}})"),
         AdFormat::Interstitial, "generic[lock, lock, no retry](ad_mob:first)"},
        {With(R"({"format":"interstitial","instance":{"network":"mystery","id":"i"}})",
              R"("networks":[{"network":"other"}])"),
         AdFormat::Interstitial, "generic[lock, lock, no retry](null full-screen)"},
        {With(R"({"format":"banner","instance":{"network":null,"id":"i"}})", R"("networks":[{"network":null}])"),
         AdFormat::Banner, "generic[lock, no retry](null banner)"},
        {With(R"({"format":"interstitial","instance":{"network":"mystery","id":"i"}})"), AdFormat::Interstitial,
         "none"},
        {With(R"({"format":"video"},{"format":null})"), AdFormat::Rewarded, "null"},
        {With(R"({"format":"banner","instance":{"network":"ad_mob","id":"b"}})"), AdFormat::Interstitial, "null"},
    };
    for (const auto& c : cases) {
        // The text is printed on failure, as the rows have no names.
        EXPECT_EQ(Build(c.text, c.format), c.expected) << c.text;
    }
}

TEST(AdsConfig, AnInstanceOfTheWrongKindGivesNoAd) {
    ClockHost h;
    PlatformScope platform;
    Factory factory;
    auto config = AdsConfig::Parse(With(R"({"format":"interstitial","instance":{"network":"ad_mob"}})"), factory.Make());
    config.Initialize();
    // Set after the start, so only creating the ad fails. The expected "none" shows that no
    // wrapper is built around a missing ad.
    factory.networks[0]->refuse = true;  // the plug-in refuses to create the ad
    EXPECT_EQ(Describe(config.CreateAd(AdFormat::Interstitial)), "none");
}

// A single bad value rejects the whole text, and it must do so with AdsConfigError, even where the
// text is not JSON at all.
TEST(AdsConfig, TextsThatAreNotAValidConfigurationFailAsAWhole) {
    // Some rows sit close to accepted input. An empty object is valid, an empty text or an array
    // is not. `time_out` must be a whole number that fits an int, which rules out 1.5, "5" and
    // 5000000000. `reload_params` as plain text merely means no retry, but an array with text
    // among its three values is an error. An entry whose format is null is passed over, while one
    // whose format is a number fails.
    const std::vector<std::string> texts = {
        "",
        "not json",
        "[]",
        "\"text\"",
        R"({"networks":{}})",
        R"({"networks":[1]})",
        R"({"networks":[{}]})",
        R"({"networks":[{"network":5}]})",
        R"({"networks":[{"network":"iron_source"}]})",
        R"({"networks":[{"network":"unity_ads","app_id":"g"}],"ads":"x"})",
        R"({"networks":[{"network":"unity_ads","app_id":"g","time_out":1.5}]})",
        R"({"networks":[{"network":"unity_ads","app_id":"g","time_out":"5"}]})",
        R"({"networks":[{"network":"unity_ads","app_id":"g","time_out":5000000000}]})",
        R"({"networks":[{"network":"unity_ads","app_id":7}]})",
        R"({"ads":[{"instance":{"network":"ad_mob"}}]})",
        R"({"ads":[{"format":"banner"}]})",
        R"({"ads":[{"format":"banner","instance":5}]})",
        R"({"ads":[{"format":"banner","instance":[{"network":"ad_mob"},"x"]}]})",
        R"({"ads":[{"format":"banner","instance":{"id":"x"}}]})",
        R"({"ads":[{"format":"banner","instance":{"network":"ad_mob","id":5}}]})",
        R"({"ads":[{"format":"interstitial","interval":"60","instance":{"network":"ad_mob"}}]})",
        R"({"ads":[{"format":"rewarded","load_interval":null,"instance":{"network":"ad_mob"}}]})",
        R"({"ads":[{"format":"rewarded","reload_params":[1,"2",3],"instance":{"network":"ad_mob"}}]})",
        R"({"ads":[{"format":5}]})",
        R"({"ads":[7]})",
    };
    for (const auto& text : texts) {
        // A new factory per text, so no networks carry over from an earlier row.
        Factory factory;
        EXPECT_THROW(AdsConfig::Parse(text, factory.Make()), AdsConfigError) << text;
    }
}

TEST(AdsConfig, NetworkEntriesAsRead) {
    Factory factory;
    // The parsed configuration is dropped at once; the factory's own pointers keep the fakes and
    // their entries alive for the checks.
    AdsConfig::Parse(R"({"networks":[
        {"network":"unity_ads","app_id":"game"},
        {"network":"unity_ads","app_id":null,"time_out":5},
        {"network":"iron_source","app_id":null},
        {"network":"facebook_ads","app_id":42},
        {"network":"ad_mob","time_out":"ignored"}]})",
                     factory.Make());
    // An ASSERT, because the lines below index the list.
    ASSERT_EQ(factory.networks.size(), 5u);
    // Without a time_out the entry gets 30.
    EXPECT_EQ(factory.networks[0]->entry.timeOut, 30);
    EXPECT_EQ(factory.networks[0]->entry.appId, std::optional<std::string>("game"));
    EXPECT_EQ(factory.networks[1]->entry.timeOut, 5);
    // An app_id of null is accepted and stored as no value. For iron_source, too, the key has to
    // be present but may be null.
    EXPECT_EQ(factory.networks[1]->entry.appId, std::nullopt);
    EXPECT_EQ(factory.networks[2]->entry.network, AdNetwork::IronSource);
    // A numeric app_id here and a text time_out for ad_mob are no errors, since those networks do
    // not read these keys.
    EXPECT_EQ(factory.networks[3]->entry.network, AdNetwork::FacebookAds);
    EXPECT_EQ(factory.networks[4]->entry.network, AdNetwork::AdMob);
}

// A name that does not match exactly gives the Null value and raises no error, so a wrong capital
// quietly turns an entry into one that serves nothing.
TEST(AdsConfig, NamesAreExactAndCaseSensitive) {
    EXPECT_EQ(AdsConfigUtils::ParseFormat("rect"), AdFormat::Rectangle);
    EXPECT_EQ(AdsConfigUtils::ParseFormat("Banner"), AdFormat::Null);
    EXPECT_EQ(AdsConfigUtils::ParseFormat("rewarded_interstitial"), AdFormat::RewardedInterstitial);
    EXPECT_EQ(AdsConfigUtils::ParseNetwork("unity_ads"), AdNetwork::UnityAds);
    EXPECT_EQ(AdsConfigUtils::ParseNetwork("AdMob"), AdNetwork::Null);
}

TEST(AdsConfig, RealNetworkEntriesMapToTheirConfigurations) {
    NetworkEntry unity{AdNetwork::UnityAds, std::string("g"), 7};
    auto config = CreateNetworkConfig(unity);
    // The plain pointer borrows from `config`, which must stay in scope while it is used.
    auto* u = dynamic_cast<UnityAdsConfig*>(config.get());
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->TimeOut(), 7);
    // The whole seconds from the entry come back as the floating-point limit for the start.
    EXPECT_DOUBLE_EQ(u->StartTimeOut(), 7.0);
    // The temporary configuration lives until the end of the full expression, so the pointer from
    // get() is still valid inside the check.
    EXPECT_NE(dynamic_cast<AdMobConfig*>(CreateNetworkConfig({AdNetwork::AdMob}).get()), nullptr);
    EXPECT_NE(dynamic_cast<FacebookAdsConfig*>(CreateNetworkConfig({AdNetwork::FacebookAds}).get()), nullptr);
    EXPECT_NE(dynamic_cast<IronSourceConfig*>(CreateNetworkConfig({AdNetwork::IronSource}).get()), nullptr);
    EXPECT_NE(dynamic_cast<NullNetworkConfig*>(CreateNetworkConfig({AdNetwork::Null}).get()), nullptr);
    // Not started: no plug-in yet, so no ad.
    EXPECT_EQ(CreateNetworkConfig({AdNetwork::AdMob})->CreateAd(AdFormat::Interstitial, "i"), nullptr);
}

TEST(AdsConfig, NetworksStartOneAfterAnotherInListOrder) {
    ClockHost h;
    Factory factory;
    // The first network waits for the test, which makes the pause between the two starts visible.
    factory.starts = {FakeNetwork::Start::ByHand, FakeNetwork::Start::AtOnce};
    auto config = AdsConfig::Parse(R"({"networks":[{"network":"ad_mob"},{"network":"ad_mob"}]})", factory.Make());
    EXPECT_TRUE(factory.journal->empty());  // parsing starts nothing
    auto start = config.Initialize();
    // The second network must not start while the first is still open.
    EXPECT_EQ(*factory.journal, std::vector<std::string>{"start ad_mob"});
    // The waiting code runs inside this call: the second network starts, finishes at once and ends
    // the whole start without a frame being run.
    factory.networks[0]->source.TrySetResult();
    EXPECT_EQ(*factory.journal, (std::vector<std::string>{"start ad_mob", "start ad_mob"}));
    EXPECT_TRUE(start.IsDone());
}

TEST(AdsConfig, UnityStartThatNeverAnswersLetsTheNextStartAfterItsTimeOut) {
    ClockHost h;
    Factory factory;
    factory.starts = {FakeNetwork::Start::Never, FakeNetwork::Start::AtOnce};
    auto config = AdsConfig::Parse(
        R"({"networks":[{"network":"unity_ads","app_id":"g","time_out":10},{"network":"ad_mob"}]})", factory.Make());
    auto start = config.Initialize();
    // 19 frames of 0.5 s stop short of the configured 10 s, so only the first start is in the
    // journal.
    h.Run(9.5, 0.5);
    EXPECT_EQ(factory.journal->size(), 1u);
    // Two more frames bring the time to 10.5 s. The silent network is given up, and the next one
    // starts and finishes.
    h.Run(1.0, 0.5);
    EXPECT_EQ(*factory.journal, (std::vector<std::string>{"start unity_ads", "start ad_mob"}));
    EXPECT_TRUE(start.IsDone());
}

// One network going wrong does not keep the others from starting.
TEST(AdsConfig, AFailingOrSilentNetworkDoesNotHoldUpTheOthers) {
    ClockHost h;
    Factory factory;
    // The three modes go by position: iron_source throws, ad_mob never answers, facebook_ads
    // starts at once.
    factory.starts = {FakeNetwork::Start::Throws, FakeNetwork::Start::Never, FakeNetwork::Start::AtOnce};
    auto config = AdsConfig::Parse(
        R"({"networks":[{"network":"iron_source","app_id":"k"},{"network":"ad_mob"},{"network":"facebook_ads"}],
            "ads":[{"format":"rewarded","instance":{"network":"facebook_ads","id":"r"}}]})",
        factory.Make());
    Engine::LogCapture logs;
    auto start = config.Initialize();
    // Two entries before any frame has run: iron_source has thrown and ad_mob is now waiting.
    EXPECT_EQ(factory.journal->size(), 2u);  // the failed start went straight on to the next
    // ad_mob has the 30 s limit, and 61 frames of 0.5 s take the time just past it.
    h.Run(30.5, 0.5);
    ASSERT_TRUE(start.IsDone());
    // Neither the exception nor the time-out may reach the caller, so the start as a whole ends
    // normally.
    EXPECT_FALSE(start.IsFaulted());
    EXPECT_EQ(*factory.journal,
              (std::vector<std::string>{"start iron_source", "start ad_mob", "start facebook_ads"}));
    // The network last in line still serves its ad after both failures before it.
    EXPECT_EQ(Describe(config.CreateAd(AdFormat::Rewarded)), "generic[lock, lock, no retry](facebook_ads:r)");
    // An exception is logged as an error and a time-out as a warning.
    EXPECT_TRUE(logs.Contains(Engine::LogLevel::Error, "iron_source failed to start"));
    EXPECT_TRUE(logs.Contains(Engine::LogLevel::Warning, "ad_mob timed out"));
}

TEST(AdsConfig, TestDevicesGoToEveryNetworkAndTheSuiteToTheFirstOfItsKind) {
    ClockHost h;
    Factory factory;
    auto config = AdsConfig::Parse(R"({"networks":[{"network":"facebook_ads"},{"network":"ad_mob"},{"network":"ad_mob"}]})",
                                   factory.Make());
    config.Initialize();
    // Drops the start lines, so the comparison sees only the calls made from here on.
    factory.journal->clear();
    config.AddTestDevice("h1");
    config.OpenTestSuite(AdNetwork::AdMob);
    config.OpenTestSuite(AdNetwork::UnityAds);  // none configured: nothing
    // Each of the three networks got the device, whereas the two ad_mob entries together opened a
    // single suite.
    EXPECT_EQ(*factory.journal, (std::vector<std::string>{"test device h1", "test device h1", "test device h1",
                                                          "test suite ad_mob"}));
}
