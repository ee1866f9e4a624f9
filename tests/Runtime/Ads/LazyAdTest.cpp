/*
 * Checks the holders that stand in for an ad before the real one exists. Until SetAd is called a
 * holder answers from itself and remembers settings and observers; SetAd then hands these to the
 * real ad and starts one load. The full-screen holders also share a Capper, which refuses a show
 * while another is running or too soon after one has ended. A journal shared with the fakes
 * records the order of calls, and a hand-stepped clock moves the time between shows.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "AdTestSupport.h"
#include "Runtime/Ads/Capper.h"
#include "Runtime/Ads/LazyAd.h"

using namespace AdTest;
using namespace Ovra::Internal;

TEST(LazyBannerAd, PushesTheRememberedStateInOrderAndStartsOneLoad) {
    ClockHost h;
    auto journal = std::make_shared<std::vector<std::string>>();
    LazyBannerAd holder;
    holder.SetAnchor({0.5f, 1.0f});
    holder.SetPosition({540, 1920});
    holder.SetSize({840, 131.25f});
    holder.SetVisible(true);
    auto inner = std::make_shared<FakeBannerAd>("banner", journal);
    holder.SetAd(inner);
    // The load comes last, so the banner already has its visibility, place and size when loading
    // starts.
    EXPECT_EQ(*journal, (std::vector<std::string>{"banner visible=true", "banner anchor=(0.5,1)",
                                                  "banner position=(540,1920)", "banner size=(840,131.25)",
                                                  "banner load"}));
    EXPECT_EQ(holder.Ad(), inner);
}

TEST(LazyBannerAd, SizeIsPushedOnlyWhenSet) {
    auto journal = std::make_shared<std::vector<std::string>>();
    LazyBannerAd holder;
    EXPECT_EQ(holder.Size(), (Vec2{0, 0}));
    auto inner = std::make_shared<FakeBannerAd>("b", journal);
    inner->size = {320, 50};
    holder.SetAd(inner);
    // Visibility, anchor and position are pushed even if nobody set them, as false and zeros. Size
    // is left out, because pushing the holder's unset (0,0) would overwrite the banner's own 320
    // by 50.
    EXPECT_EQ(*journal, (std::vector<std::string>{"b visible=false", "b anchor=(0,0)", "b position=(0,0)", "b load"}));
    EXPECT_EQ(holder.Size(), (Vec2{320, 50}));  // the bound banner's own size
}

TEST(LazyBannerAd, ReadsAnswerTheRememberedValues) {
    LazyBannerAd holder;
    auto inner = std::make_shared<FakeBannerAd>();
    holder.SetAd(inner);
    holder.SetAnchor({0.5f, 0});
    // Changing the fake behind the holder's back shows where a read comes from: the holder answers
    // with the value it was given, not with the banner's.
    inner->anchor = {9, 9};
    EXPECT_EQ(holder.Anchor(), (Vec2{0.5f, 0}));
    holder.SetSize({1, 2});
    inner->size = {7, 7};
    EXPECT_EQ(holder.Size(), (Vec2{1, 2}));
}

TEST(LazyBannerAd, ObserverAddedBeforeBindingHearsTheRealBanner) {
    LazyBannerAd holder;
    EventCounter counter;
    // Nothing is bound yet, so the holder has to keep this observer and connect it when SetAd is
    // called.
    holder.AddObserver(counter.Observer());
    auto inner = std::make_shared<FakeBannerAd>();
    holder.SetAd(inner);
    inner->RaiseLoaded();
    inner->RaiseClicked();
    inner->RaiseLoadResult({"ad_mob", true, 0, std::nullopt});
    EXPECT_EQ(counter.loaded, 1);
    EXPECT_EQ(counter.clicked, 1);
    EXPECT_EQ(counter.loadResults, 1);
}

TEST(LazyBannerAd, VisibleBannerIsShownAgainBeforeObserversHearTheLoad) {
    auto journal = std::make_shared<std::vector<std::string>>();
    LazyBannerAd holder;
    holder.SetVisible(true);
    auto inner = std::make_shared<FakeBannerAd>("b", journal);
    holder.SetAd(inner);
    holder.AddObserver(Ovra::AdObserver{[journal] { journal->push_back("observer loaded"); }, nullptr, nullptr});
    journal->clear();
    inner->RaiseLoaded();
    // On each load of a banner that should be visible, the holder switches it off and on again
    // before passing the event on. An observer therefore finds the banner already shown.
    EXPECT_EQ(*journal, (std::vector<std::string>{"b visible=false", "b visible=true", "observer loaded"}));

    holder.SetVisible(false);
    // Hiding writes to the journal as well, so it is cleared again to leave only what the next
    // load event causes.
    journal->clear();
    inner->RaiseLoaded();
    EXPECT_EQ(*journal, (std::vector<std::string>{"observer loaded"}));
}

TEST(LazyBannerAd, UnboundAnswersFromItselfAndDestroyReachesTheBanner) {
    LazyBannerAd holder;
    EXPECT_FALSE(holder.IsLoaded());
    auto load = holder.Load();
    ASSERT_TRUE(load.IsDone());
    EXPECT_FALSE(load.Result());
    holder.Destroy();  // nothing bound: nothing to do

    auto inner = std::make_shared<FakeBannerAd>();
    inner->loadAnswer = true;
    holder.SetAd(inner);
    // SetAd has already started a load and the fake answers it at once, so the holder is loaded
    // without a further call to Load.
    EXPECT_TRUE(holder.IsLoaded());
    holder.Destroy();
    EXPECT_EQ(inner->destroyCalls, 1);
}

TEST(LazyBannerAd, RebindingLetsTheOldBannerGoWithoutDestroyingIt) {
    LazyBannerAd holder;
    EventCounter counter;
    holder.AddObserver(counter.Observer());
    auto first = std::make_shared<FakeBannerAd>();
    auto second = std::make_shared<FakeBannerAd>();
    holder.SetAd(first);
    holder.SetAd(second);
    first->RaiseLoaded();
    // Rebinding disconnects the first banner, so its events no longer arrive. It is not destroyed
    // either, which leaves that to whoever else holds it.
    EXPECT_EQ(counter.loaded, 0);
    EXPECT_EQ(first->destroyCalls, 0);
    second->RaiseLoaded();
    EXPECT_EQ(counter.loaded, 1);
}

namespace {

// Two full-screen holders that share one Capper with a gap of 0.1, so a show through either one
// limits the other. The clock host is declared first, so it exists before the capper and is
// destroyed after it.
struct SharedHolders : ::testing::Test {
    ClockHost h;
    std::shared_ptr<Capper> capper = std::make_shared<Capper>(0.1f);
    LazyFullScreenAd interstitial{capper};
    LazyFullScreenAd rewarded{capper};
    std::shared_ptr<FakeFullScreenAd> interstitialAd = std::make_shared<FakeFullScreenAd>();
    std::shared_ptr<FakeFullScreenAd> rewardedAd = std::make_shared<FakeFullScreenAd>();

    // The answers are set before SetAd because binding starts the load straight away; set
    // afterwards, they would come too late for it. The show answers are left to each test.
    void Bind() {
        interstitialAd->loadAnswer = true;
        rewardedAd->loadAnswer = true;
        interstitial.SetAd(interstitialAd);
        rewarded.SetAd(rewardedAd);
    }
};

}  // namespace

TEST_F(SharedHolders, UnboundHolderAnswersNotInitialized) {
    // With no ad bound a show has its own answer, NotInitialized, which keeps it apart from Failed
    // and Capped.
    EXPECT_EQ(interstitial.Show().Result(), AdResult::NotInitialized);
    EXPECT_FALSE(interstitial.Load().Result());
    EXPECT_FALSE(interstitial.IsLoaded());
}

TEST_F(SharedHolders, BindingStartsOneLoad) {
    Bind();
    EXPECT_EQ(interstitialAd->loadCalls, 1);
    EXPECT_TRUE(interstitial.IsLoaded());
}

TEST_F(SharedHolders, ShowWhileAnotherFormatShowsIsCapped) {
    Bind();
    auto showing = rewarded.Show();
    EXPECT_EQ(interstitial.Show().Result(), AdResult::Capped);
    // The capped show ends in the holder and never reaches the ad.
    EXPECT_EQ(interstitialAd->showCalls, 0);
    rewardedAd->ResolveShow(AdResult::Completed);
    EXPECT_EQ(showing.Result(), AdResult::Completed);
}

TEST_F(SharedHolders, ShortGapAfterAShowIsCappedALongerOneIsNot) {
    Bind();
    interstitialAd->showAnswer = AdResult::Canceled;
    rewardedAd->showAnswer = AdResult::Completed;
    EXPECT_EQ(rewarded.Show().Result(), AdResult::Completed);
    h.Run(0.05);
    // Only 0.05 of the 0.1 gap has passed. The next step brings the total to 0.2, which is past
    // it.
    EXPECT_EQ(interstitial.Show().Result(), AdResult::Capped);
    h.Run(0.15);
    // Canceled is the ad's own answer, which proves that this show got through the capper.
    EXPECT_EQ(interstitial.Show().Result(), AdResult::Canceled);
}

// A broken show must not lock every full-screen format out for good.
TEST_F(SharedHolders, AShowThatFailsReleasesTheSharedLock) {
    Bind();
    auto show = rewarded.Show();
    rewardedAd->FailShow();
    EXPECT_TRUE(show.IsFaulted());
    // Waits out the 0.1 gap first, so if the capper still refused, only a lock left by the failed
    // show could be the cause.
    h.Run(0.2);
    EXPECT_FALSE(capper->IsCapped());
    interstitialAd->showAnswer = AdResult::Completed;
    EXPECT_EQ(interstitial.Show().Result(), AdResult::Completed);
}

TEST_F(SharedHolders, AShowDroppedUnansweredReleasesTheSharedLock) {
    Bind();
    {
        auto show = rewarded.Show();
        // The pending show is thrown away with neither a result nor a fault, and the caller's task
        // ends with this block. The lock must be given back on this path as well, since no answer
        // will ever come to release it.
        rewardedAd->pendingShows.clear();  // the inner ad goes away without answering
    }
    h.Run(0.2);
    EXPECT_FALSE(capper->IsCapped());
}

TEST_F(SharedHolders, EventsAndDestroyPassThrough) {
    Bind();
    EventCounter counter;
    interstitial.AddObserver(counter.Observer());
    interstitialAd->RaiseClicked();
    EXPECT_EQ(counter.clicked, 1);
    interstitial.Destroy();
    EXPECT_EQ(interstitialAd->destroyCalls, 1);
    interstitialAd->RaiseClicked();
    EXPECT_EQ(counter.clicked, 1);
}
