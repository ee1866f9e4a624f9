/*
 * Checks the waterfalls, which put several ads behind one and rank them in the order they were
 * added. The banner waterfall picks its active item when items report a load, and keeps only that
 * one visible. The full-screen waterfall chooses at show time, by trying items in turn until one
 * gives an answer other than Failed. Both pass the items' events on to their own observers, and
 * Destroy reaches the items and ends that forwarding.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "AdTestSupport.h"
#include "Runtime/Ads/MultiAd.h"

using namespace AdTest;
using Ovra::MultiBannerAd;
using Ovra::MultiFullScreenAd;

TEST(MultiBannerAd, BetterItemLoadingLaterTakesOver) {
    MultiBannerAd waterfall;
    auto a = std::make_shared<FakeBannerAd>("A");
    auto b = std::make_shared<FakeBannerAd>("B");
    waterfall.AddItem(a);
    waterfall.AddItem(b);
    waterfall.SetVisible(true);
    // The wish to be visible is only remembered here: no item is shown until one has reported a
    // load.
    EXPECT_FALSE(a->visible);
    EXPECT_FALSE(b->visible);
    b->RaiseLoaded();
    EXPECT_EQ(waterfall.ActiveItem(), b);
    EXPECT_TRUE(b->visible);
    EXPECT_FALSE(a->visible);
    // A was added first and so ranks above B. It takes over although B is already on screen, and B
    // is hidden so that two banners never show together.
    a->RaiseLoaded();
    EXPECT_EQ(waterfall.ActiveItem(), a);
    EXPECT_TRUE(a->visible);
    EXPECT_FALSE(b->visible);
    b->RaiseLoaded();  // a worse item loading again changes nothing
    EXPECT_EQ(waterfall.ActiveItem(), a);
    EXPECT_FALSE(b->visible);
}

TEST(MultiBannerAd, ItemLoadIsPassedOnAfterTheChoice) {
    MultiBannerAd waterfall;
    auto a = std::make_shared<FakeBannerAd>("A");
    waterfall.AddItem(a);
    waterfall.SetVisible(true);
    bool activeWhenHeard = false;
    // Records what an observer sees at the moment of the event. The waterfall must have chosen and
    // shown the item before it passes the load on, or the flag would stay false.
    waterfall.AddObserver(Ovra::AdObserver{[&] { activeWhenHeard = waterfall.ActiveItem() == a && a->visible; },
                                           nullptr, nullptr});
    a->RaiseLoaded();
    EXPECT_TRUE(activeWhenHeard);
}

TEST(MultiBannerAd, ActiveVisibleItemIsNotAskedToLoad) {
    MultiBannerAd waterfall;
    auto a = std::make_shared<FakeBannerAd>("A");
    waterfall.AddItem(a);
    waterfall.SetVisible(true);
    a->RaiseLoaded();
    // The count is compared with a snapshot and not a fixed number, as the calls above may already
    // have asked for a load.
    int calls = a->loadCalls;
    auto load = waterfall.Load();
    ASSERT_TRUE(load.IsDone());
    // False means that no load was started, not that the item is unloaded: it is loaded and on
    // screen.
    EXPECT_FALSE(load.Result());
    EXPECT_EQ(a->loadCalls, calls);
}

TEST(MultiBannerAd, HidingHidesTheActiveItemAndLoadsTheOthers) {
    MultiBannerAd waterfall;
    auto a = std::make_shared<FakeBannerAd>("A");
    auto b = std::make_shared<FakeBannerAd>("B");
    waterfall.AddItem(a);
    waterfall.AddItem(b);
    waterfall.SetVisible(true);
    a->RaiseLoaded();
    // Drops loads the fakes may still hold and then takes the counts, so that only requests made
    // by hiding are measured.
    a->pendingLoads.clear();
    b->pendingLoads.clear();
    int aCalls = a->loadCalls;
    int bCalls = b->loadCalls;
    waterfall.SetVisible(false);
    EXPECT_FALSE(a->visible);
    EXPECT_EQ(a->loadCalls, aCalls);      // reported a load once: not asked again
    EXPECT_EQ(b->loadCalls, bCalls + 1);  // never loaded: asked
}

TEST(MultiBannerAd, LoadedItemAnswersTrueWhenHidden) {
    MultiBannerAd waterfall;
    auto a = std::make_shared<FakeBannerAd>("A");
    waterfall.AddItem(a);
    // The event alone marks the item as loaded for the waterfall, which then answers true without
    // asking the item.
    a->RaiseLoaded();
    auto load = waterfall.Load();
    ASSERT_TRUE(load.IsDone());
    EXPECT_TRUE(load.Result());
    EXPECT_EQ(a->loadCalls, 0);
}

TEST(MultiBannerAd, GeometryGoesToEveryItemAndSizeIsTheLargest) {
    MultiBannerAd waterfall;
    EXPECT_EQ(waterfall.Size(), (Vec2{0, 0}));
    auto a = std::make_shared<FakeBannerAd>("A");
    auto b = std::make_shared<FakeBannerAd>("B");
    waterfall.AddItem(a);
    waterfall.SetAnchor({0.5f, 0});
    waterfall.SetPosition({540, 0});
    waterfall.AddItem(b);  // added later: does not get the earlier values
    EXPECT_EQ(a->anchor, (Vec2{0.5f, 0}));
    EXPECT_EQ(b->anchor, (Vec2{0, 0}));
    EXPECT_EQ(waterfall.Position(), (Vec2{540, 0}));
    a->size = {320, 50};
    b->size = {300, 250};
    // Width and height are taken separately: max(320, 300) is 320 and max(50, 250) is 250. The
    // result need not be the size of any one item.
    EXPECT_EQ(waterfall.Size(), (Vec2{320, 250}));
    waterfall.SetSize({1, 1});
    // Setting a size overwrites the items' own sizes, so afterwards they are all equal.
    EXPECT_EQ(a->size, (Vec2{1, 1}));
    EXPECT_EQ(b->size, (Vec2{1, 1}));
}

TEST(MultiBannerAd, DestroyEmptiesTheWaterfall) {
    MultiBannerAd waterfall;
    auto a = std::make_shared<FakeBannerAd>("A");
    waterfall.AddItem(a);
    EventCounter counter;
    waterfall.AddObserver(counter.Observer());
    a->RaiseLoaded();
    waterfall.Destroy();
    EXPECT_EQ(a->destroyCalls, 1);
    EXPECT_TRUE(waterfall.Items().empty());
    EXPECT_EQ(waterfall.ActiveItem(), nullptr);
    // The item is still alive in the test, but the waterfall has let go of it, so the count stays
    // at 1.
    a->RaiseLoaded();
    EXPECT_EQ(counter.loaded, 1);
}

TEST(MultiFullScreenAd, TriesItemsUntilOneAnswersOtherThanFailedThenReloads) {
    auto journal = std::make_shared<std::vector<std::string>>();
    MultiFullScreenAd waterfall;
    auto a = std::make_shared<FakeFullScreenAd>("A", journal);
    auto b = std::make_shared<FakeFullScreenAd>("B", journal);
    auto c = std::make_shared<FakeFullScreenAd>("C", journal);
    // A fails, so B is tried; B answers Canceled, which ends the search. C is marked as loaded, so
    // it has no need of a reload.
    a->showAnswer = AdResult::Failed;
    b->showAnswer = AdResult::Canceled;
    c->loaded = true;
    for (auto& item : {a, b, c}) waterfall.AddItem(item);
    EXPECT_EQ(waterfall.Show().Result(), AdResult::Canceled);
    // Each tried item is asked to load again right after its own show, before the next one is
    // tried. C does not appear at all: it is neither shown nor loaded.
    EXPECT_EQ(*journal, (std::vector<std::string>{"A show", "A load", "B show", "B load"}));
    EXPECT_EQ(c->showCalls, 0);
}

TEST(MultiFullScreenAd, NotLoadedStopsTheSearch) {
    MultiFullScreenAd waterfall;
    auto a = std::make_shared<FakeFullScreenAd>("A");
    auto b = std::make_shared<FakeFullScreenAd>("B");
    a->showAnswer = AdResult::NotLoaded;
    b->showAnswer = AdResult::Completed;
    waterfall.AddItem(a);
    waterfall.AddItem(b);
    // Only Failed moves on to the next item. NotLoaded is passed back as it is, although B would
    // have completed.
    EXPECT_EQ(waterfall.Show().Result(), AdResult::NotLoaded);
    EXPECT_EQ(b->showCalls, 0);
    EXPECT_EQ(b->loadCalls, 1);  // not loaded afterwards: reloads
}

TEST(MultiFullScreenAd, LoadAnswersAtTheFirstItemThatLoads) {
    ClockHost h;
    MultiFullScreenAd waterfall;
    auto a = std::make_shared<FakeFullScreenAd>("A");
    auto b = std::make_shared<FakeFullScreenAd>("B");
    waterfall.AddItem(a);
    waterfall.AddItem(b);
    auto load = waterfall.Load();
    EXPECT_EQ(a->loadCalls, 1);
    EXPECT_EQ(b->loadCalls, 1);
    // The clock moves on by two seconds to show that the task keeps waiting for an item and does
    // not end by itself in that time.
    h.Run(2.0);
    EXPECT_FALSE(load.IsDone());
    b->ResolveLoad(true);
    ASSERT_TRUE(load.IsDone());
    EXPECT_TRUE(load.Result());
    // The waterfall has already answered true, so this late failure must change nothing.
    a->ResolveLoad(false);  // the rest goes on unwaited
}

TEST(MultiFullScreenAd, LoadIsFalseWhenAllFailAndLoadedItemsAreNotAsked) {
    MultiFullScreenAd waterfall;
    auto a = std::make_shared<FakeFullScreenAd>("A");
    auto b = std::make_shared<FakeFullScreenAd>("B");
    waterfall.AddItem(a);
    waterfall.AddItem(b);
    auto load = waterfall.Load();
    a->ResolveLoad(false);
    // One failure settles nothing while B can still load; false comes only after the last item has
    // failed.
    EXPECT_FALSE(load.IsDone());
    b->ResolveLoad(false);
    ASSERT_TRUE(load.IsDone());
    EXPECT_FALSE(load.Result());

    b->loaded = true;
    auto again = waterfall.Load();
    ASSERT_TRUE(again.IsDone());
    // B is loaded, so the answer is true at once, even though A has been asked again and is still
    // pending. B's count stays at 1, from the first round.
    EXPECT_TRUE(again.Result());
    EXPECT_EQ(b->loadCalls, 1);
    a->ResolveLoad(false);
}

TEST(MultiFullScreenAd, EmptyWaterfallIsValid) {
    MultiFullScreenAd waterfall;
    EXPECT_FALSE(waterfall.IsLoaded());
    EXPECT_FALSE(waterfall.Load().Result());
    // With no item to try the answer is Failed, the same as when a show is refused.
    EXPECT_EQ(waterfall.Show().Result(), AdResult::Failed);
    MultiBannerAd banners;
    EXPECT_FALSE(banners.Load().Result());
    EXPECT_EQ(banners.Size(), (Vec2{0, 0}));
}

TEST(MultiFullScreenAd, EventsPassOnAndDestroyReachesEveryItem) {
    MultiFullScreenAd waterfall;
    auto a = std::make_shared<FakeFullScreenAd>("A");
    auto b = std::make_shared<FakeFullScreenAd>("B");
    waterfall.AddItem(a);
    waterfall.AddItem(b);
    EventCounter counter;
    waterfall.AddObserver(counter.Observer());
    b->RaiseClicked();
    a->RaiseLoaded();
    EXPECT_EQ(counter.clicked, 1);
    EXPECT_EQ(counter.loaded, 1);
    // The event from A does not count as loaded here: this waterfall asks its items for their
    // state. Setting B's flag below is enough to turn the answer to true.
    EXPECT_TRUE(!waterfall.IsLoaded());
    b->loaded = true;
    EXPECT_TRUE(waterfall.IsLoaded());
    waterfall.Destroy();
    EXPECT_EQ(a->destroyCalls, 1);
    EXPECT_EQ(b->destroyCalls, 1);
    // After Destroy the items' events no longer pass through, so the count stays at 1.
    b->RaiseClicked();
    EXPECT_EQ(counter.clicked, 1);
}
