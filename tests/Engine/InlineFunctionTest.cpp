/*
 * Checks a callable wrapper that can only be moved, for targets of different sizes and for empty
 * ones. The first test captures an object that counts its live instances, so each move,
 * replacement and reset can be checked by that count.
 */
#include "Engine/InlineFunction.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>

namespace Engine {
namespace {

// Counts live copies, so that leaks and double destruction both show.
struct Tracked {
    explicit Tracked(int* live) : live(live) { ++*live; }
    // A move counts up too, since the object moved from still exists until its own destructor
    // counts it down.
    Tracked(Tracked&& other) noexcept : live(other.live) { ++*live; }
    Tracked(const Tracked& other) : live(other.live) { ++*live; }
    ~Tracked() { --*live; }
    int* live;
};

TEST(InlineFunctionTest, SmallAndLargeCallablesRunMoveAndAreDestroyedOnce) {
    int live = 0;
    int calls = 0;
    {
        // A handle-sized capture stays inside; a big one goes to the heap; both behave alike.
        InlineFunction<int(int)> small = [t = Tracked(&live), &calls](int x) { return ++calls, x + 1; };
        std::array<char, 200> padding{};
        InlineFunction<int(int)> large = [t = Tracked(&live), padding, &calls](int x) {
            return ++calls, x + static_cast<int>(padding.size());
        };
        // The temporaries made while wrapping are gone by now; one instance per wrapper remains.
        EXPECT_EQ(live, 2);
        EXPECT_EQ(small(1), 2);
        EXPECT_EQ(large(1), 201);

        InlineFunction<int(int)> moved = std::move(small);
        EXPECT_FALSE(small);
        EXPECT_EQ(moved(2), 3);
        moved = std::move(large);  // drops the first callable
        EXPECT_EQ(live, 1);
        EXPECT_EQ(moved(0), 200);
        moved = nullptr;
        EXPECT_EQ(live, 0);
        EXPECT_FALSE(moved);
    }
    EXPECT_EQ(live, 0);
    // One call of small, one of large and two through moved.
    EXPECT_EQ(calls, 4);
}

TEST(InlineFunctionTest, EmptyTargetsStayEmptyAndThrowWhenCalled) {
    InlineFunction<void()> none;
    EXPECT_FALSE(none);
    EXPECT_THROW(none(), std::bad_function_call);
    std::function<void()> emptyStd;
    // An empty std::function is an object like any other, so the wrapper has to look inside it to
    // stay empty itself.
    InlineFunction<void()> fromEmpty = emptyStd;
    EXPECT_FALSE(fromEmpty);
    void (*nullPointer)() = nullptr;
    InlineFunction<void()> fromNull = nullPointer;
    EXPECT_FALSE(fromNull);

    // Move-only captures are fine.
    auto owned = std::make_unique<std::string>("kept");
    // std::function would not take this lambda, as it needs a target that can be copied.
    InlineFunction<std::string()> f = [p = std::move(owned)] { return *p; };
    EXPECT_EQ(f(), "kept");
}

}  // namespace
}  // namespace Engine
