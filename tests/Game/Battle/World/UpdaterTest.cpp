// The Updater's lists: their order, registrations made while a list runs, and callables of
// every size.

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "Engine/Clock.h"
#include "Engine/Host.h"
#include "Game/Battle/World/Entity.h"
#include "Game/Battle/World/Updater.h"

namespace Tolvar {
namespace {

class UpdaterTest : public ::testing::Test {
protected:
    Updater& Make() {
        Engine::Object& o = host.GetWorld().CreateObject("Probe");
        return o.AddComponent<Updater>();
    }
    Engine::Host host{Engine::HostOptions{.clock = std::make_shared<Engine::ManualClock>()}};
};

TEST_F(UpdaterTest, ManyCallbacksRunLastFirstAndOnesAddedWhileRunningWaitForTheNextWalk) {
    Updater& updater = Make();
    std::string order;
    // Big captures live on the heap, small ones in place; both keep their order.
    const std::array<char, 64> big{'b'};
    updater.OnUpdate([&](float) {
        order += "1";
        // The first callable adds several while it runs: it must stay where it is.
        for (char c : std::string("xyz")) updater.OnUpdate([&order, c](float) { order += c; });
    });
    updater.OnUpdate([&, big](float) { order += big[0]; });
    updater.OnUpdate([&](float) { order += "3"; });
    updater.ProcessUpdate(0.02f);
    EXPECT_EQ(order, "3b1");
    order.clear();
    updater.ProcessUpdate(0.02f);
    EXPECT_EQ(order.substr(0, 6), "zyx3b1");
}

TEST_F(UpdaterTest, EveryListRunsItsOwnCallbacksAndEmptyOnesAreSkipped) {
    Updater& updater = Make();
    std::string log;
    updater.OnBegin([&] { log += "begin "; })
        .OnEnd([&] { log += "end "; })
        .OnPause([&] { log += "pause "; })
        .OnResume([&] { log += "resume "; })
        .OnUpdate({})
        .OnBegin(nullptr);
    updater.Begin();
    updater.Pause();
    updater.Resume();
    updater.ProcessUpdate(0.02f);
    updater.End();
    EXPECT_EQ(log, "begin pause resume end ");
}

}  // namespace
}  // namespace Tolvar
