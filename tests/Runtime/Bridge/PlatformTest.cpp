/*
 * Checks the platform queries from the typed call down to the bridge message and back. The fixture
 * gives the desktop native side known settings, and tests compare the converted answers, the
 * payloads sent and the behaviour of tasks that wait for a frame or a timeout. Conversions of odd
 * replies are tested separately over a small table of canned answers, with no native side.
 * Referrer parsing is tested directly on text.
 */
#include "Runtime/Bridge/Platform.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

#include "BridgeTestSupport.h"
#include "Engine/Log.h"

namespace {

using Ovra::Platform;
using Ovra::Internal::ParseInstallReferrer;

class PlatformTest : public BridgeTest::NativeFixture {
protected:
    // Called from the fixture's SetUp, when the object is fully built, so this override takes
    // effect. View and screen sizes differ on purpose, so that a query reading the wrong one
    // fails.
    Native::NativeSettings MakeSettings() override {
        Native::NativeSettings s;
        s.applicationId = "com.example.tolvar";
        s.applicationName = "Tolvar Test";
        s.versionName = "1.2.3";
        s.installedApplications = {"com.example.mail"};
        s.signatures = {"AB:CD", "EF:01"};
        s.viewSizeSource = [] { return Native::PixelSize{1600, 900}; };
        s.screenSize = {1920, 1080};
        s.density = 2.75f;
        s.tablet = true;
        s.safeInset = {80, 0, 0, 40};
        s.installReferrer = "utm_source=google%20play&utm_medium=organic&utm_campaign=a=b";
        return s;
    }
};

TEST_F(PlatformTest, SynchronousQueriesAnswerDesktopValues) {
    EXPECT_TRUE(Platform::IsApplicationInstalled("com.example.tolvar"));
    EXPECT_TRUE(Platform::IsApplicationInstalled("com.example.mail"));
    EXPECT_FALSE(Platform::IsApplicationInstalled("com.example.none"));
    EXPECT_TRUE(Platform::OpenApplication("com.example.tolvar"));
    // Being installed is not enough to be opened here: the mail application is reported as
    // installed above, yet only the application's own id opens.
    EXPECT_FALSE(Platform::OpenApplication("com.example.mail"));
    EXPECT_EQ(Platform::GetApplicationId(), "com.example.tolvar");
    EXPECT_EQ(Platform::GetApplicationName(), "Tolvar Test");
    EXPECT_EQ(Platform::GetVersionName(), "1.2.3");
    // The code matches the version name with two digits for each later part: 1 * 10000 + 2 * 100 +
    // 3 = 10203.
    EXPECT_EQ(Platform::GetVersionCode(), "10203");
    EXPECT_EQ(Platform::GetApplicationSignatures("SHA1"), (std::vector<std::string>{"AB:CD", "EF:01"}));
    // Of the two signatures listed, the single-value query gives the first.
    EXPECT_EQ(Platform::GetSha1Signature(), "AB:CD");
    EXPECT_FALSE(Platform::IsInstantApp());
    EXPECT_TRUE(Platform::IsTablet());
    EXPECT_FLOAT_EQ(Platform::GetDensity(), 2.75f);
    EXPECT_EQ(Platform::GetViewSize(), (Ovra::PixelPair{1600, 900}));
    EXPECT_EQ(Platform::GetScreenSize(), (Ovra::PixelPair{1920, 1080}));
    EXPECT_EQ(Platform::GetSafeInset(), (Ovra::SafeInset{80, 0, 0, 40}));
}

TEST_F(PlatformTest, QueriesUseTheirTagsAndPayloads) {
    native->MessageBridge()->ClearCalls();
    (void)Platform::GetApplicationSignatures("SHA1");
    (void)Platform::SendMail("a@b.c", "Hi \"you\"", "line\nnext");
    auto calls = native->MessageBridge()->Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].tag, "Platform_getApplicationSignatures");
    EXPECT_EQ(calls[0].message, R"({"algorithm":"SHA1"})");
    EXPECT_EQ(calls[1].tag, "Platform_sendMail");
    // Quotes and line breaks in the mail text are escaped, so the payload stays one valid JSON
    // record.
    EXPECT_EQ(calls[1].message, R"({"recipient":"a@b.c","subject":"Hi \"you\"","body":"line\nnext"})");
}

TEST_F(PlatformTest, SendMailAnswersWhetherAMailClientExists) {
    EXPECT_FALSE(Platform::SendMail("a@b.c", "s", "b"));
    native->UpdateSettings([](Native::NativeSettings& s) { s.mailAvailable = true; });
    EXPECT_TRUE(Platform::SendMail("a@b.c", "s", "b"));
}

TEST_F(PlatformTest, ViewSizeFollowsTheLiveWindow) {
    // The size comes from a function and not from a stored value, so replacing the source changes
    // the next answer without a restart.
    native->UpdateSettings([](Native::NativeSettings& s) { s.viewSizeSource = [] { return Native::PixelSize{800, 600}; }; });
    EXPECT_EQ(Platform::GetViewSize(), (Ovra::PixelPair{800, 600}));
}

TEST_F(PlatformTest, DeviceIdIsRandomOnceThenKeptInStorage) {
    auto first = Platform::GetDeviceId();
    Pump();
    ASSERT_TRUE(first.IsDone());
    const std::string id = first.Result();
    EXPECT_EQ(id.size(), 36u);
    // The id is written to the store under this key, which is what lets later runs find it.
    EXPECT_EQ(storage->GetStringOr(Native::PlatformNative::DeviceIdKey), id);
    auto second = Platform::GetDeviceId();
    Pump();
    EXPECT_EQ(second.Result(), id);
    // Another run over the same storage keeps the id.
    Native::NativeSide again({}, storage);
    EXPECT_EQ(again.Platform().DeviceId(), id);
}

TEST_F(PlatformTest, ConnectionAnswerArrivesBeforeTimeout) {
    native->MessageBridge()->ClearCalls();
    auto online = Platform::TestConnection("example.com", 0.5f);
    auto calls = native->MessageBridge()->CallsWithTag("Platform_testConnection");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].message,
              R"({"callback_tag":"Platform_testConnection0","message":"{\"host_name\":\"example.com\",\"time_out\":0.5}"})");
    Pump();
    ASSERT_TRUE(online.IsDone());
    EXPECT_TRUE(online.Result());

    native->SetOnline(false);
    auto offline = Platform::TestConnection("example.com", 0.5f);
    // A pump moves the clock by only a sixtieth of a second, far less than the 0.5 allowed, so
    // this false is a real answer and not the timeout.
    Pump();
    ASSERT_TRUE(offline.IsDone());
    EXPECT_FALSE(offline.Result());
}

TEST_F(PlatformTest, ConnectionWithoutAnswerIsFalseWhenDelayEnds) {
    native->UpdateSettings([](Native::NativeSettings& s) { s.neverAnswer = true; });
    auto task = Platform::TestConnection("example.com", 2.0f);
    // Together with the two long frames this puts the clock at about 0.02, 1.02 and 2.02 seconds.
    // Only the last is past the 2 second limit, so only then may the task complete.
    Pump();
    Frame(1.0);
    EXPECT_FALSE(task.IsDone());
    Frame(1.0);
    ASSERT_TRUE(task.IsDone());
    EXPECT_FALSE(task.Result());
    // The request's one-off handler waits for a late answer, which then goes nowhere.
    EXPECT_TRUE(Bridge()->HasHandler("Platform_testConnection0"));
    native->MessageBridge()->SendToManaged("Platform_testConnection0", "true");
    EXPECT_FALSE(Bridge()->HasHandler("Platform_testConnection0"));
    // The late true must not change a result that the timeout has already settled.
    EXPECT_FALSE(task.Result());
}

// The comparison respects case, so TRUE counts as false. Any reply other than the exact lower-case
// word would look like no connection.
TEST_F(PlatformTest, ConnectionAnswerMustBeExactlyTrue) {
    native->MessageBridge()->RegisterAsyncHandler("Platform_testConnection",
                                                  [](const std::string&) -> std::optional<std::string> { return "TRUE"; });
    auto task = Platform::TestConnection("example.com", 1.0f);
    Pump();
    ASSERT_TRUE(task.IsDone());
    EXPECT_FALSE(task.Result());
}

TEST_F(PlatformTest, InstallReferrerIsParsedFromNativeAnswer) {
    auto task = Platform::GetInstallReferrer();
    Pump();
    ASSERT_TRUE(task.IsDone());
    auto referrer = task.Result();
    EXPECT_EQ(referrer.raw, "utm_source=google%20play&utm_medium=organic&utm_campaign=a=b");
    EXPECT_EQ(referrer.utm_source, "google play");
    EXPECT_EQ(referrer.utm_medium, "organic");
    EXPECT_EQ(referrer.utm_campaign, "a=b");
}

TEST_F(PlatformTest, TrackingAuthorizationIsOtherAndSendsNothing) {
    native->MessageBridge()->ClearCalls();
    auto task = Platform::RequestTrackingAuthorization();
    // No pump is needed: the task is complete on return, because the desktop answer is given
    // without asking the native side.
    ASSERT_TRUE(task.IsDone());
    EXPECT_EQ(task.Result(), Ovra::AuthorizationStatus::Other);
    EXPECT_TRUE(native->MessageBridge()->Calls().empty());
}

TEST(PlatformStartTest, QueriesBeforeStartUpFailClearly) {
    // The platform keeps its state statically, so it is reset first in case something earlier in
    // the process left it started.
    Platform::Reset();
    EXPECT_THROW(Platform::GetApplicationId(), std::logic_error);
}

// Replies from a table, for the conversions.
class TableTransport final : public Ovra::Internal::IMessageBridgeImpl {
public:
    explicit TableTransport(std::map<std::string, std::string> replies) : _replies(std::move(replies)) {}
    std::string Call(const std::string& tag, const std::string&) override {
        auto it = _replies.find(tag);
        // A tag missing from the table answers with an empty string, and the payload is ignored.
        return it == _replies.end() ? "" : it->second;
    }

private:
    std::map<std::string, std::string> _replies;
};

Ovra::Internal::PlatformImplNative PlatformOver(std::map<std::string, std::string> replies) {
    // The bridge takes a factory for its transport. The table is captured by value so the factory
    // owns its copy, and the inbound callback is dropped because this transport never sends
    // anything back.
    auto bridge = std::make_shared<Ovra::Internal::MessageBridge>([replies](Ovra::Internal::InboundCallback) {
        return std::make_unique<TableTransport>(replies);
    });
    return Ovra::Internal::PlatformImplNative(bridge);
}

struct DensityCase {
    const char* reply;
    bool valid;
    float value;
};

class DensityTest : public ::testing::TestWithParam<DensityCase> {};

TEST_P(DensityTest, ParsedWithPointAsDecimalSeparator) {
    auto platform = PlatformOver({{"Platform_getDensity", GetParam().reply}});
    if (GetParam().valid) {
        EXPECT_FLOAT_EQ(platform.GetDensity(), GetParam().value);
    } else {
        EXPECT_THROW(platform.GetDensity(), std::invalid_argument);
    }
}

// The whole reply must be a number with a point, though spaces around it are allowed. So " 1.5 "
// reads as 1.5, while "2,75" and "2.75x" are rejected instead of being cut to 2 or 2.75. An empty
// reply is an error too, not zero.
INSTANTIATE_TEST_SUITE_P(Replies, DensityTest,
                         ::testing::Values(DensityCase{"2.75", true, 2.75f}, DensityCase{"3", true, 3.0f},
                                           DensityCase{" 1.5 ", true, 1.5f}, DensityCase{"2,75", false, 0},
                                           DensityCase{"abc", false, 0}, DensityCase{"", false, 0},
                                           DensityCase{"2.75x", false, 0}));

// Each bad part falls back by itself: a missing height gives 320 by 0, and a text value for top
// gives 0 while left keeps its 5. A reply that is not JSON gives zeros throughout and logs an
// error naming the tag. An empty signature list gives an empty string.
TEST(PlatformRepliesTest, MissingOrMalformedMembersReadAsZero) {
    Engine::LogCapture log;
    auto platform = PlatformOver({{"Platform_getViewSize", R"({"width":320})"},
                                  {"Platform_getScreenSize", "not json"},
                                  {"Platform_getSafeInset", R"({"left":5,"top":"x"})"},
                                  {"Platform_getApplicationSignatures", R"({"signatures":[]})"}});
    EXPECT_EQ(platform.GetViewSize(), (Ovra::PixelPair{320, 0}));
    EXPECT_EQ(platform.GetScreenSize(), (Ovra::PixelPair{0, 0}));
    EXPECT_EQ(platform.GetSafeInset(), (Ovra::SafeInset{5, 0, 0, 0}));
    EXPECT_EQ(platform.GetSha1Signature(), "");
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Platform_getScreenSize"));
}

struct ReferrerCase {
    const char* text;
    // The initialisers below run in the order raw, source, medium, term, content, campaign, so
    // campaign comes last although it is often written earlier in a link.
    Ovra::InstallReferrer expected;  // raw is the text
};

class ReferrerTest : public ::testing::TestWithParam<ReferrerCase> {};

TEST_P(ReferrerTest, SplitsPairsKeepingEqualsAndDecoding) {
    auto expected = GetParam().expected;
    expected.raw = GetParam().text;
    EXPECT_EQ(ParseInstallReferrer(GetParam().text), expected);
}

// Pairs split at the first equals sign, so a=b survives as a value. Pieces without one, such as
// junk or the gaps between ampersands, are skipped, and a repeated key keeps its last value.
// Decoding covers keys as well as values and comes after the split, so %3D becomes an equals sign
// inside the campaign. A broken escape such as %zz stays as written, and a plus is not turned into
// a space.
INSTANTIATE_TEST_SUITE_P(
    Texts, ReferrerTest,
    ::testing::Values(
        ReferrerCase{"utm_source=a&utm_medium=b&junk", {"", "a", "b", "", "", ""}},
        ReferrerCase{"utm_source=a=b", {"", "a=b", "", "", "", ""}},
        ReferrerCase{"utm_term=t", {"", "", "", "t", "", ""}},
        ReferrerCase{"", {"", "", "", "", "", ""}},
        ReferrerCase{"&&utm_content=c&", {"", "", "", "", "c", ""}},
        ReferrerCase{"utm_source=a&utm_source=z", {"", "z", "", "", "", ""}},
        ReferrerCase{"utm_campaign=summer%20sale%3D1&utm_medium=", {"", "", "", "", "", "summer sale=1"}},
        ReferrerCase{"utm_source=100%&utm_medium=%zz+x", {"", "100%", "%zz+x", "", "", ""}},
        ReferrerCase{"utm%5Fsource=enc", {"", "enc", "", "", "", ""}}));

}  // namespace
