/*
 * Checks how services are filed and found by name in a ServiceLocatorImpl, in its name cache and
 * in the static ServiceLocator. Provide stores a service under the name its interface declares,
 * and Resolve or TryResolve finds it by that name and then checks that the object is of the
 * requested class. Small fake services count their Destroy calls, which shows when a replaced
 * service is shut down. Most tests have a locator of their own, while the static one is shared by
 * the process and has to be reset.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Runtime/Core/Service.h"

using namespace Ovra;

namespace {

class IFooManager : public IService {
public:
    // Implementing classes inherit this constant, which is how a lookup by class reaches the same
    // name as a lookup by interface.
    static constexpr const char* ServiceName = "OvraIFooManager";
    virtual int Value() const = 0;
};

class IBarManager : public IService {
public:
    static constexpr const char* ServiceName = "IBarManager";
};

// Declares no ServiceName, so a lookup fails with a message built from the type's own name.
class IUnnamed : public IService {};

// Kept outside the services, so two services can be given separate counters and a test can tell
// which one was destroyed.
struct Counters {
    int destroyed = 0;
};

class DefaultFooManager : public IFooManager {
public:
    DefaultFooManager(int value, Counters& counters) : _value(value), _counters(counters) {}
    int Value() const override { return _value; }
    Engine::Task<bool> Initialize() override { return Engine::FromResult(true); }
    void Destroy() override {
        // Counted before the possible throw, so a failing attempt counts too.
        ++_counters.destroyed;
        if (_failDestroy) throw std::runtime_error("destroy failed");
    }
    bool _failDestroy = false;

private:
    int _value;
    Counters& _counters;
};

// Shares its service name with DefaultFooManager but is an unrelated class, which makes it the
// case where the name matches and the class does not.
class OtherFooManager : public IFooManager {
public:
    int Value() const override { return -1; }
    Engine::Task<bool> Initialize() override { return Engine::FromResult(true); }
    void Destroy() override {}
};

class BarManager : public IBarManager {
public:
    Engine::Task<bool> Initialize() override { return Engine::FromResult(true); }
    void Destroy() override {}
};

// Gives the message of a ServiceError, or an empty text when nothing was thrown. Any other
// exception passes through and fails the test.
template <typename F>
std::string ErrorOf(F&& f) {
    try {
        f();
    } catch (const ServiceError& e) {
        return e.what();
    }
    return "";
}

struct ServiceLocatorTest : ::testing::Test {
    ServiceLocatorImpl locator;
    Counters counters;
};

}  // namespace

TEST_F(ServiceLocatorTest, ErrorTextsForMissingAndUnnamedServices) {
    // A type with a declared name that is not provided gets "Cannot find"; types without a
    // declared name get "not registered".
    EXPECT_EQ(ErrorOf([&] { locator.Resolve<IFooManager>(); }), "Cannot find the requested service: OvraIFooManager");
    EXPECT_EQ(ErrorOf([&] { locator.Resolve<IService>(); }), "The requested service is not registered: IService");
    EXPECT_EQ(ErrorOf([&] { locator.Resolve<IUnnamed>(); }), "The requested service is not registered: IUnnamed");
    // A failed lookup stores nothing.
    EXPECT_EQ(locator.NameCache().Size(), 1u);
    EXPECT_EQ(locator.Count(), 0u);
}

TEST_F(ServiceLocatorTest, NamesComeFromTheInterface) {
    ServiceNameCache cache;
    EXPECT_EQ(cache.GetServiceName<IFooManager>(), "OvraIFooManager");
    EXPECT_EQ(cache.GetServiceName<DefaultFooManager>(), "OvraIFooManager");
    EXPECT_EQ(cache.GetServiceName<IBarManager>(), "IBarManager");
    EXPECT_EQ(cache.GetServiceName<BarManager>(), "IBarManager");
    // Four types were asked for, giving two distinct names. The cache is keyed by type, so a class
    // has its own entry beside its interface.
    EXPECT_EQ(cache.Computations(), 4u);
    // Later lookups come from the cache.
    cache.GetServiceName<DefaultFooManager>();
    cache.GetServiceName<IFooManager>();
    EXPECT_EQ(cache.Computations(), 4u);
    EXPECT_EQ(cache.Size(), 4u);
}

TEST_F(ServiceLocatorTest, ProvideThenResolveByInterfaceAndByClass) {
    auto foo = std::make_shared<DefaultFooManager>(7, counters);
    locator.Provide(foo);
    // These comparisons are between pointers, so they show that the very object provided comes
    // back, not a copy.
    EXPECT_EQ(locator.Resolve<IFooManager>(), foo);
    EXPECT_EQ(locator.Resolve<DefaultFooManager>(), foo);
    // Another class under the same name is not what is registered.
    EXPECT_EQ(ErrorOf([&] { locator.Resolve<OtherFooManager>(); }), "Cannot find the requested service: OvraIFooManager");
    EXPECT_EQ(ErrorOf([&] { locator.Resolve<IBarManager>(); }), "Cannot find the requested service: IBarManager");
}

TEST_F(ServiceLocatorTest, TryResolveAnswersNullWhereResolveWouldThrow) {
    EXPECT_EQ(locator.TryResolve<IFooManager>(), nullptr);
    EXPECT_FALSE(locator.IsProvided<IFooManager>());
    auto foo = std::make_shared<DefaultFooManager>(7, counters);
    locator.Provide(foo);
    EXPECT_EQ(locator.TryResolve<IFooManager>(), foo);
    EXPECT_EQ(locator.TryResolve<DefaultFooManager>(), foo);
    EXPECT_TRUE(locator.IsProvided<IFooManager>());
    // Filed under the name, but not of the asked class.
    EXPECT_EQ(locator.TryResolve<OtherFooManager>(), nullptr);
    // IsProvided looks at the class as well as the name, in line with TryResolve.
    EXPECT_FALSE(locator.IsProvided<OtherFooManager>());
}

TEST_F(ServiceLocatorTest, ProvidingUnderATakenNameDestroysTheOldOnce) {
    auto first = std::make_shared<DefaultFooManager>(1, counters);
    Counters secondCounters;
    auto second = std::make_shared<DefaultFooManager>(2, secondCounters);
    locator.Provide(first);
    locator.Provide(second);
    // Only the replaced service is destroyed. The new one takes over its entry, so the count stays
    // at 1.
    EXPECT_EQ(counters.destroyed, 1);
    EXPECT_EQ(secondCounters.destroyed, 0);
    EXPECT_EQ(locator.Resolve<IFooManager>()->Value(), 2);
    EXPECT_EQ(locator.Count(), 1u);
}

TEST_F(ServiceLocatorTest, ProvidingTheSameObjectTwiceKeepsItAlive) {
    auto foo = std::make_shared<DefaultFooManager>(3, counters);
    locator.Provide(foo);
    // Replacing normally destroys the old service. Here old and new are the same object, and
    // destroying it would leave a dead service registered.
    locator.Provide(foo);
    EXPECT_EQ(counters.destroyed, 0);
    EXPECT_EQ(locator.Resolve<IFooManager>(), foo);
}

TEST_F(ServiceLocatorTest, FailingDestroyKeepsTheOldServiceRegistered) {
    auto first = std::make_shared<DefaultFooManager>(1, counters);
    first->_failDestroy = true;
    locator.Provide(first);
    Counters other;
    // The old service's Destroy throws out of Provide before the new service is stored. Storing
    // first would make the lookup below return the new one.
    EXPECT_THROW(locator.Provide(std::make_shared<DefaultFooManager>(2, other)), std::runtime_error);
    EXPECT_EQ(locator.Resolve<IFooManager>(), first);
}

TEST_F(ServiceLocatorTest, ServicesOfDifferentNamesLiveSideBySide) {
    locator.Provide(std::make_shared<DefaultFooManager>(5, counters));
    locator.Provide(std::make_shared<BarManager>());
    EXPECT_EQ(locator.Count(), 2u);
    EXPECT_TRUE(locator.IsProvided<IBarManager>());
    EXPECT_EQ(locator.Resolve<IFooManager>()->Value(), 5);
}

TEST(ServiceLocatorStatic, ForwardsToTheProcessRegistry) {
    // The registry outlives a single test, so it is emptied first to drop earlier leftovers and
    // again at the end.
    ServiceLocator::Reset();
    auto bar = std::make_shared<BarManager>();
    ServiceLocator::Provide(bar);
    EXPECT_EQ(ServiceLocator::Resolve<IBarManager>(), bar);
    ServiceLocator::Reset();
    EXPECT_FALSE(ServiceLocator::IsProvided<IBarManager>());
}

TEST(SimpleTypeName, DropsNamespacesAndTemplateArguments) {
    EXPECT_EQ(SimpleTypeName(typeid(Ovra::IService)), "IService");
    // Both the "std::" in front and the argument list behind are cut off.
    EXPECT_EQ(SimpleTypeName(typeid(std::shared_ptr<Ovra::IService>)), "shared_ptr");
}
