/*
 * Drives the game's ads service against fake ads, a fake remote configuration and the real game
 * audio and store services. GameRun wires one such set together: the ads manager switches audio
 * through a recording wrapper, while the fake ads write to the same journal, so one list shows how
 * muting and shows interleave. Tests start the run, ask for a show or change the banner, settle
 * the fake ad by hand or with a preset answer, then check the result, the journal and what is left
 * in storage. A few tests build the manager directly, without store or library factory, and the
 * last one covers the null manager's timing.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Engine/Audio/SilentAudio.h"
#include "Engine/Log.h"
#include "Game/Services/AdsManager.h"
#include "Game/Services/AudioManager.h"
#include "Game/Services/NullAdsManager.h"
#include "Game/Services/StoreHelper.h"
#include "Game/Services/StoreIds.h"
#include "ServiceTestSupport.h"
#include "tests/Runtime/Ads/AdTestSupport.h"

using namespace Tolvar;
using AdTest::FakeBannerAd;
using AdTest::FakeFullScreenAd;
using AdTest::PlatformScope;
using Ovra::AdResult;
using Position = IAdsManager::Position;
using ShowResult = IAdsManager::ShowResult;

namespace {

// Serves one configurable text for whichever string key is asked for and counts the reads. With
// text unset, GetString throws, which lets a test play a configuration that has no default; the
// counter goes up before the throw, so failed reads count too.
class FakeRemoteConfig final : public Ovra::IRemoteConfigManager {
public:
    std::chrono::system_clock::time_point Timestamp() const override { return {}; }
    bool GetBool(const std::string&) override { return false; }
    std::int64_t GetLong(const std::string&) override { return 0; }
    double GetDouble(const std::string&) override { return 0; }
    std::string GetString(const std::string& key) override {
        ++reads;
        if (!text) throw std::out_of_range("no default for " + key);
        return *text;
    }
    Engine::Task<bool> Initialize() override {
        ++initializations;
        return Engine::FromResult(true);
    }
    void Destroy() override {}

    std::optional<std::string> text = std::string("{}");
    int reads = 0;
    int initializations = 0;
};

// The library service over fake ads.
class FakeLibrary final : public Ovra::IAdsManager {
public:
    // All four fakes write to the journal passed in, which GameRun also hands to the audio
    // wrapper. That shared list is what makes the order between muting and showing testable.
    FakeLibrary(std::shared_ptr<std::vector<std::string>> journal)
        : banner(std::make_shared<FakeBannerAd>("banner", journal)),
          interstitial(std::make_shared<FakeFullScreenAd>("interstitial", journal)),
          rewarded(std::make_shared<FakeFullScreenAd>("rewarded", journal)),
          rewardedInterstitial(std::make_shared<FakeFullScreenAd>("rewarded_interstitial", journal)) {}
    void AddTestDevice(const std::string&) override {}
    void OpenTestSuite() override {}
    std::shared_ptr<Ovra::IBannerAd> BannerAd() const override { return banner; }
    // The rectangle shares the banner's fake, and the app-open ad below shares the interstitial's.
    // Calls made through either name land on the same object, so its counters cannot tell the two
    // formats apart.
    std::shared_ptr<Ovra::IBannerAd> RectangleAd() const override { return banner; }
    std::shared_ptr<Ovra::IFullScreenAd> AppOpenAd() const override { return interstitial; }
    std::shared_ptr<Ovra::IFullScreenAd> InterstitialAd() const override { return interstitial; }
    std::shared_ptr<Ovra::IFullScreenAd> RewardedInterstitialAd() const override { return rewardedInterstitial; }
    std::shared_ptr<Ovra::IFullScreenAd> RewardedAd() const override { return rewarded; }
    Engine::Task<bool> Initialize() override {
        ++initializations;
        return Engine::FromResult(true);
    }
    void Destroy() override {}

    std::shared_ptr<FakeBannerAd> banner;
    std::shared_ptr<FakeFullScreenAd> interstitial;
    std::shared_ptr<FakeFullScreenAd> rewarded;
    std::shared_ptr<FakeFullScreenAd> rewardedInterstitial;
    int initializations = 0;
};

// Records the order of the switch changes on top of the real game audio service.
class RecordingAudio final : public ICustomAudioManager {
public:
    // Each switch change is noted before it is forwarded, so an entry appears even when the value
    // is the same as before. Volumes and plays pass straight through without an entry, which keeps
    // the journal down to what the ads tests compare.
    RecordingAudio(std::shared_ptr<ICustomAudioManager> inner, std::shared_ptr<std::vector<std::string>> journal)
        : inner(std::move(inner)), journal(std::move(journal)) {}
    bool IsMusicEnabled() const override { return inner->IsMusicEnabled(); }
    void SetMusicEnabled(bool value) override {
        journal->push_back(std::string("music=") + (value ? "on" : "off"));
        inner->SetMusicEnabled(value);
    }
    bool IsSoundEnabled() const override { return inner->IsSoundEnabled(); }
    void SetSoundEnabled(bool value) override {
        journal->push_back(std::string("sound=") + (value ? "on" : "off"));
        inner->SetSoundEnabled(value);
    }
    float MusicVolume() const override { return inner->MusicVolume(); }
    void SetMusicVolume(float value) override { inner->SetMusicVolume(value); }
    float SoundVolume() const override { return inner->SoundVolume(); }
    void SetSoundVolume(float value) override { inner->SetSoundVolume(value); }
    void PlayMusic(Audio id) override { inner->PlayMusic(id); }
    void PlaySound(Audio id) override { inner->PlaySound(id); }
    void PlaySound(Audio id, float volumePercent) override { inner->PlaySound(id, volumePercent); }
    Engine::Task<bool> Initialize() override { return inner->Initialize(); }
    // Left empty so that destroying the wrapper does not shut down the inner service, which
    // GameRun owns and initialises separately.
    void Destroy() override {}

    std::shared_ptr<ICustomAudioManager> inner;
    std::shared_ptr<std::vector<std::string>> journal;
};

// One run of the game over a storage that outlives it.
struct GameRun {
    // Passing a storage lets a test begin with data left by another run; without one the run gets
    // a fresh memory store of its own. The journal and the remote configuration already exist here
    // through their member initialisers, so the body can hand them out.
    explicit GameRun(std::shared_ptr<Engine::IKeyValueStore> storage = std::make_shared<Engine::MemoryStore>())
        : env(std::move(storage)) {
        auto silent = std::make_shared<Engine::SilentAudio>(env.host->GetResources());
        auto player = std::make_shared<AudioPlayer>(silent);
        realAudio = std::make_shared<DefaultAudioManager>(env.data, CustomAudioTable{}, player);
        audio = std::make_shared<RecordingAudio>(realAudio, journal);
        store = StoreHelper::CreateStoreManager(env.data);
        library = std::make_shared<FakeLibrary>(journal);
        // The factory notes the configuration text the manager gives it and returns the one fake
        // library the tests hold. It captures this, so a GameRun has to stay at its address for as
        // long as the manager can call it.
        ads = std::make_shared<DefaultAdsManager>(
            std::make_shared<AdTest::RecordingAnalytics>(), audio, remote, store, env.data,
            [this](const std::string& text) {
                configTexts.push_back(text);
                return library;
            });
    }
    // The start-up's order: audio and store first, then ads.
    void Start() {
        EXPECT_TRUE(TolvarTest::Done(realAudio->Initialize()));
        EXPECT_TRUE(TolvarTest::Done(store->Initialize()));
        // Initialisation has to finish without a frame being run, since the fakes answer at once.
        // The ASSERT lines leave only Start on failure, not the calling test, and the journal is
        // then not cleared.
        auto init = ads->Initialize();
        ASSERT_TRUE(init.IsDone());
        ASSERT_TRUE(init.Result());
        // Start-up places the banner and may touch the audio, so those entries are dropped. Tests
        // can then compare the whole journal with what they caused themselves.
        journal->clear();
    }
    // Reads the result only when the task is done. A pending task is reported as a test failure
    // and gives a default ShowResult, so the test goes on instead of reading a result that does
    // not exist.
    static ShowResult Answer(const Engine::Task<ShowResult>& task) {
        EXPECT_TRUE(task.IsDone());
        return task.IsDone() ? task.Result() : ShowResult{};
    }

    TolvarTest::ServiceHost env;
    PlatformScope platform;
    std::shared_ptr<std::vector<std::string>> journal = std::make_shared<std::vector<std::string>>();
    std::shared_ptr<DefaultAudioManager> realAudio;
    std::shared_ptr<RecordingAudio> audio;
    std::shared_ptr<DefaultStoreManager> store;
    std::shared_ptr<FakeRemoteConfig> remote = std::make_shared<FakeRemoteConfig>();
    std::shared_ptr<FakeLibrary> library;
    std::vector<std::string> configTexts;
    // Declared last and therefore destroyed first, while the audio, store, library and data it was
    // given are still held by the run.
    std::shared_ptr<DefaultAdsManager> ads;
};

// Success carries no message at all, which is a different value from success with an empty
// message; the null manager's interstitial below returns the latter.
ShowResult Ok() { return {true, std::nullopt}; }
ShowResult No(const char* message) { return {false, std::string(message)}; }

}  // namespace

TEST(GameAds, ResultTable) {
    // Only cancelling, a missing connection and a missing ad have messages of their own. The other
    // failures share one text, and so does 42, a value that is no listed result, which shows that
    // unknown values end as a failure rather than a success.
    struct Case {
        AdResult result;
        ShowResult expected;
    };
    const Case cases[] = {
        {AdResult::Completed, Ok()},
        {AdResult::Canceled, No("Canceled")},
        {AdResult::NoInternet, No("No internet")},
        {AdResult::NotLoaded, No("No ad")},
        {AdResult::Failed, No("Failed to watch ad")},
        {AdResult::NotInitialized, No("Failed to watch ad")},
        {AdResult::NotConfigured, No("Failed to watch ad")},
        {AdResult::Capped, No("Failed to watch ad")},
        {static_cast<AdResult>(42), No("Failed to watch ad")},
    };
    for (const auto& c : cases) EXPECT_EQ(DefaultAdsManager::ParseResult(c.result), c.expected);
}

TEST(GameAds, InitialisationReadsTheConfigurationOnceAndPlacesTheBannerHidden) {
    GameRun run;
    run.remote->text = R"({"ads":[]})";
    run.Start();
    EXPECT_EQ(run.remote->initializations, 1);
    EXPECT_EQ(run.configTexts, std::vector<std::string>{R"({"ads":[]})"});
    EXPECT_EQ(run.library->initializations, 1);
    EXPECT_EQ(run.ads->BannerPosition(), Position::CenterTop);
    // With x running from left to right and y from bottom to top, (0.5, 1.0) is the middle of the
    // upper edge, which matches CenterTop.
    EXPECT_EQ(run.library->banner->anchor, (AdTest::Vec2{0.5f, 1.0f}));
    EXPECT_FALSE(run.ads->IsBannerAdVisible());
    // A second call must not fetch the configuration again, so the read count stays at 1.
    run.ads->Initialize();
    EXPECT_EQ(run.remote->reads, 1);
}

TEST(GameAds, InterstitialMutesDuringTheShowAndAnswersByTheTable) {
    GameRun run;
    run.Start();
    // No answer is preset on the fake, so the show stays pending here and the muted state can be
    // looked at before ResolveShow ends it.
    auto show = run.ads->ShowInterstitialAd();
    EXPECT_FALSE(run.audio->IsMusicEnabled());
    EXPECT_FALSE(run.audio->IsSoundEnabled());
    run.library->interstitial->ResolveShow(AdResult::Canceled);
    EXPECT_EQ(GameRun::Answer(show), No("Canceled"));
    // Muting goes sound then music and the way back is music then sound. Both off entries come
    // before the show itself, so the ad never starts over the game's audio, and both on entries
    // follow its end.
    EXPECT_EQ(*run.journal, (std::vector<std::string>{"sound=off", "music=off", "interstitial show", "music=on",
                                                      "sound=on"}));
}

TEST(GameAds, RewardedShowFallsBackOnlyAfterFailedOrNotLoaded) {
    // An empty fallback means the second format must not be tried. Where there is one, its answer
    // replaces the first: NotLoaded followed by Canceled gives "Canceled", not "No ad".
    struct Case {
        AdResult rewarded;
        std::optional<AdResult> fallback;
        ShowResult expected;
    };
    const Case cases[] = {
        {AdResult::Completed, std::nullopt, Ok()},
        {AdResult::Canceled, std::nullopt, No("Canceled")},
        {AdResult::NoInternet, std::nullopt, No("No internet")},
        {AdResult::Capped, std::nullopt, No("Failed to watch ad")},
        {AdResult::Failed, AdResult::Completed, Ok()},
        {AdResult::NotLoaded, AdResult::NotLoaded, No("No ad")},
        {AdResult::Failed, AdResult::Capped, No("Failed to watch ad")},
        {AdResult::NotLoaded, AdResult::Canceled, No("Canceled")},
    };
    for (const auto& c : cases) {
        // A fresh run per case keeps show counts, preset answers and the journal from leaking into
        // the next row.
        GameRun run;
        run.Start();
        // A preset answer makes the fake finish within the call, so Answer can read the result
        // straight away.
        run.library->rewarded->showAnswer = c.rewarded;
        if (c.fallback) run.library->rewardedInterstitial->showAnswer = *c.fallback;
        EXPECT_EQ(GameRun::Answer(run.ads->ShowRewardedAd()), c.expected) << static_cast<int>(c.rewarded);
        EXPECT_EQ(run.library->rewardedInterstitial->showCalls, c.fallback ? 1 : 0);
        // Muted once across both shows, restored once after the last.
        std::vector<std::string> expected{"sound=off", "music=off", "rewarded show"};
        if (c.fallback) expected.push_back("rewarded_interstitial show");
        expected.insert(expected.end(), {"music=on", "sound=on"});
        EXPECT_EQ(*run.journal, expected);
    }
}

TEST(GameAds, ThePlayersSwitchesComeBackAsTheyWere) {
    // All four combinations matter because a restore that simply switched both on would pass with
    // the default settings. The show fails here, so the restore is also checked on a path without
    // a completed ad.
    for (bool music : {false, true}) {
        for (bool sound : {false, true}) {
            GameRun run;
            run.Start();
            run.audio->SetMusicEnabled(music);
            run.audio->SetSoundEnabled(sound);
            run.library->interstitial->showAnswer = AdResult::Failed;
            run.ads->ShowInterstitialAd();
            EXPECT_EQ(run.audio->IsMusicEnabled(), music);
            EXPECT_EQ(run.audio->IsSoundEnabled(), sound);
        }
    }
}

// The first show notes the player's switches and the second finds them already muted. If the
// second noted that state as well, whichever ended last would leave the music off. The audio must
// come back only when no show is left, whichever order they end in.
TEST(GameAds, OverlappingShowsGiveThePlayersSwitchesBackInEitherOrder) {
    for (bool interstitialEndsFirst : {true, false}) {
        GameRun run;
        run.Start();
        run.audio->SetSoundEnabled(false);  // the player's own: music on, sound off
        auto interstitial = run.ads->ShowInterstitialAd();
        auto rewarded = run.ads->ShowRewardedAd();
        EXPECT_FALSE(run.audio->IsMusicEnabled());
        if (interstitialEndsFirst) {
            run.library->interstitial->ResolveShow(AdResult::Completed);
            EXPECT_FALSE(run.audio->IsMusicEnabled()) << "the other show still plays";
            run.library->rewarded->ResolveShow(AdResult::Completed);
        } else {
            run.library->rewarded->ResolveShow(AdResult::Completed);
            run.library->interstitial->ResolveShow(AdResult::Completed);
        }
        EXPECT_EQ(GameRun::Answer(interstitial), Ok());
        EXPECT_EQ(GameRun::Answer(rewarded), Ok());
        EXPECT_TRUE(run.audio->IsMusicEnabled());
        EXPECT_FALSE(run.audio->IsSoundEnabled());
        // Once both shows are over the note of the player's switches has to be gone too, or the
        // next start would take it for an interrupted show.
        EXPECT_EQ(run.env.Stored(DefaultAdsManager::MutedAudioKey), "");
    }
}

// Here both ads break with an error instead of giving a result. The first failure leads to the
// fallback format, so both have to fail before the caller gets an answer. The error must come out
// as an ordinary failed result, and the audio must still be restored.
TEST(GameAds, AShowThatBreaksIsAFailureAndRestoresTheAudio) {
    GameRun run;
    run.Start();
    auto show = run.ads->ShowRewardedAd();
    run.library->rewarded->FailShow();
    run.library->rewardedInterstitial->FailShow();
    EXPECT_EQ(GameRun::Answer(show), No("Failed to watch ad"));
    EXPECT_TRUE(run.audio->IsMusicEnabled());
    EXPECT_TRUE(run.audio->IsSoundEnabled());
}

// The muting is not the player's setting: a game stopped during an ad starts with their own.
TEST(GameAds, AGameStoppedDuringAnAdStartsAgainWithThePlayersSwitches) {
    // What the storage holds while the show runs is what a hard stop leaves behind.
    auto leftBehind = std::make_shared<Engine::MemoryStore>();
    {
        GameRun first;
        first.Start();
        first.audio->SetSoundEnabled(false);  // the player's own choice: music on, sound off
        auto show = first.ads->ShowInterstitialAd();
        // Two records are copied mid-show: the audio settings, which already hold the muted
        // switches, and the note with the player's own. Together they are what the next start
        // needs to undo the muting.
        for (const char* key : {"ovra_audio", DefaultAdsManager::MutedAudioKey}) {
            leftBehind->SetString(key, first.env.Stored(key));
        }
        // The show ends after the copy was taken, so the restore it causes reaches only the first
        // run's storage and not leftBehind.
        first.library->interstitial->ResolveShow(AdResult::Completed);
    }
    // Checks the premise: the muted music switch really was saved. Without this the second run
    // could pass simply because nothing had to be undone.
    ASSERT_NE(leftBehind->GetString("ovra_audio").value_or("").find("\"music_enabled\":false"), std::string::npos);

    GameRun second(leftBehind);
    second.Start();
    EXPECT_TRUE(second.audio->IsMusicEnabled());
    EXPECT_FALSE(second.audio->IsSoundEnabled());
    // The note is used up by the start, and the saved audio settings are corrected as well, so a
    // further restart would find the player's choice without needing the note.
    EXPECT_EQ(second.env.Stored(DefaultAdsManager::MutedAudioKey), "");
    auto audioText = second.env.Stored("ovra_audio");
    EXPECT_NE(audioText.find("\"music_enabled\":true"), std::string::npos) << audioText;
}

TEST(GameAds, DuringAShowThePlayersSwitchesAreNotedAndClearedAfterwards) {
    GameRun run;
    run.Start();
    run.audio->SetMusicEnabled(false);
    auto show = run.ads->ShowInterstitialAd();
    // The note holds the switches as they were before muting, music off and sound on, not the
    // current state in which both are off.
    auto noted = run.env.data->Get<DefaultAdsManager::MutedAudio>(DefaultAdsManager::MutedAudioKey, {});
    EXPECT_FALSE(noted.music_enabled);
    EXPECT_TRUE(noted.sound_enabled);
    run.library->interstitial->ResolveShow(AdResult::Completed);
    EXPECT_EQ(run.env.Stored(DefaultAdsManager::MutedAudioKey), "");
}

TEST(GameAds, BannerPlacement) {
    struct Case {
        Position position;
        AdTest::Vec2 anchor;
        AdTest::Vec2 place;
    };
    const Case cases[] = {
        {Position::CenterBottom, {0.5f, 0.0f}, {540, 0}},
        {Position::CenterTop, {0.5f, 1.0f}, {540, 1920}},
    };
    for (const auto& c : cases) {
        GameRun run;
        // Set before Start so that the first placement already uses this screen. Its journal
        // entries are cleared by Start, leaving those of the SetBannerPosition call.
        run.platform.platform->viewSize = {1080, 1920};
        run.platform.platform->density = 2.625f;
        run.Start();
        run.ads->SetBannerPosition(c.position);
        EXPECT_EQ(run.ads->BannerPosition(), c.position);
        // The place is the anchor times the view size: 0.5 * 1080 = 540 across, and 0 or 1 * 1920
        // up. The size is 320 by 50 units times the density of 2.625, giving 840 by 131.25. The
        // order is fixed too: anchor, position, then size.
        EXPECT_EQ(*run.journal, (std::vector<std::string>{"banner anchor=" + AdTest::Text(c.anchor),
                                                          "banner position=" + AdTest::Text(c.place),
                                                          "banner size=(840,131.25)"}));
    }
}

TEST(GameAds, SettingTheSamePositionPlacesTheBannerAgain) {
    GameRun run;
    run.Start();
    run.platform.platform->viewSize = {800, 600};
    run.platform.platform->density = 2.0f;
    // CenterTop is already the position after start-up, yet the view has changed since. Skipping
    // the call as no change would leave the banner placed for the old screen; instead it moves to
    // (400, 600) with a size of 320 * 2 by 50 * 2.
    run.ads->SetBannerPosition(Position::CenterTop);
    EXPECT_EQ(run.library->banner->position, (AdTest::Vec2{400, 600}));
    EXPECT_EQ(run.library->banner->size, (AdTest::Vec2{640, 100}));
    // 2 lies outside the two known positions and must be refused with an exception rather than
    // place the banner somewhere.
    EXPECT_THROW(run.ads->SetBannerPosition(static_cast<Position>(2)), std::out_of_range);
}

TEST(GameAds, BannerVisibilityGoesToTheLibraryBanner) {
    GameRun run;
    run.ads->SetBannerAdVisible(true);  // before initialisation: kept and applied
    run.Start();
    EXPECT_TRUE(run.library->banner->visible);
    EXPECT_TRUE(run.ads->IsBannerAdVisible());
    run.ads->SetBannerAdVisible(false);
    EXPECT_FALSE(run.ads->IsBannerAdVisible());
}

// A player who paid to remove ads sees no banner and no interstitial; rewarded ads stay.
TEST(GameAds, RemovedAdsMeanNoBannerAndNoInterstitial) {
    GameRun run;
    run.Start();
    run.store->AddBalance(StoreItemId::RemoveAds, 1);
    // The wish to show the banner is accepted without an error but has no effect on the library
    // banner, and the manager reports the banner as hidden.
    run.ads->SetBannerAdVisible(true);
    EXPECT_FALSE(run.library->banner->visible);
    EXPECT_FALSE(run.ads->IsBannerAdVisible());

    // The interstitial answers success without showing anything, so a caller that waits for the ad
    // before going on is not held up. The library's ad is never asked and the music is not muted.
    EXPECT_EQ(GameRun::Answer(run.ads->ShowInterstitialAd()), Ok());
    EXPECT_EQ(run.library->interstitial->showCalls, 0);
    EXPECT_TRUE(run.audio->IsMusicEnabled());

    run.library->rewarded->showAnswer = AdResult::Completed;
    EXPECT_EQ(GameRun::Answer(run.ads->ShowRewardedAd()), Ok());
    EXPECT_EQ(run.library->rewarded->showCalls, 1);
}

TEST(GameAds, BuyingTheRemovalHidesAVisibleBanner) {
    GameRun run;
    run.Start();
    run.ads->SetBannerAdVisible(true);
    EXPECT_TRUE(run.library->banner->visible);
    // The banner is already up when the balance changes. The manager has to react to the store
    // itself, because nobody calls SetBannerAdVisible again.
    run.store->AddBalance(StoreItemId::RemoveAds, 1);
    EXPECT_FALSE(run.library->banner->visible);
}

TEST(GameAds, AConfigurationThatCannotBeReadStillInitialisesAndShowsFail) {
    // The first text fails while it is parsed; the second, an unset one, makes the fake throw
    // while it is read. Both must end in the same state: start-up succeeds, an error is logged,
    // and shows fail at once without leaving the music muted.
    for (std::optional<std::string> text : {std::optional<std::string>("{not json"), std::optional<std::string>()}) {
        TolvarTest::ServiceHost env;
        PlatformScope platform;
        auto silent = std::make_shared<Engine::SilentAudio>(env.host->GetResources());
        auto audio = std::make_shared<DefaultAudioManager>(env.data, CustomAudioTable{},
                                                           std::make_shared<AudioPlayer>(silent));
        auto remote = std::make_shared<FakeRemoteConfig>();
        remote->text = text;
        Engine::LogCapture logs;
        // Store, data and library factory are left out, so this also covers the constructor's
        // defaults.
        DefaultAdsManager ads(std::make_shared<AdTest::RecordingAnalytics>(), audio, remote);
        auto init = ads.Initialize();
        ASSERT_TRUE(init.IsDone());
        EXPECT_TRUE(init.Result());
        EXPECT_GT(logs.Count(Engine::LogLevel::Error), 0u);
        EXPECT_EQ(GameRun::Answer(ads.ShowRewardedAd()), No("Failed to watch ad"));
        EXPECT_EQ(GameRun::Answer(ads.ShowInterstitialAd()), No("Failed to watch ad"));
        EXPECT_TRUE(audio->IsMusicEnabled());
    }
}

TEST(GameAds, ShowsBeforeTheLibraryBindsAFormatFail) {
    TolvarTest::ServiceHost env;
    PlatformScope platform;
    auto silent = std::make_shared<Engine::SilentAudio>(env.host->GetResources());
    auto audio = std::make_shared<DefaultAudioManager>(env.data, CustomAudioTable{}, std::make_shared<AudioPlayer>(silent));
    // The default text is "{}", a readable configuration that names no ads. The show therefore
    // fails for lack of a bound format, both before and after Initialize, and not because of a
    // parse error.
    auto remote = std::make_shared<FakeRemoteConfig>();
    DefaultAdsManager ads(std::make_shared<AdTest::RecordingAnalytics>(), audio, remote);
    EXPECT_EQ(GameRun::Answer(ads.ShowRewardedAd()), No("Failed to watch ad"));  // before Initialize
    ads.Initialize();
    EXPECT_EQ(GameRun::Answer(ads.ShowRewardedAd()), No("Failed to watch ad"));
}

TEST(NullAdsManager, FixedWaitsAndAnswers) {
    TolvarTest::ServiceHost env;
    NullAdsManager ads;
    EXPECT_TRUE(ads.Initialize().Result());
    EXPECT_EQ(ads.BannerPosition(), Position::CenterTop);
    EXPECT_FALSE(ads.IsBannerAdVisible());
    ads.SetBannerPosition(Position::CenterBottom);
    ads.SetBannerAdVisible(true);
    EXPECT_EQ(ads.BannerPosition(), Position::CenterBottom);
    EXPECT_TRUE(ads.IsBannerAdVisible());

    auto interstitial = ads.ShowInterstitialAd();
    // The waits are bracketed from both sides: the interstitial is still open after 0.45 s and
    // done by 0.55 s, the rewarded ad below still open after 0.95 s and done by 1.05 s. This
    // leaves room for frame steps around the exact time.
    env.Run(0.45);
    EXPECT_FALSE(interstitial.IsDone());
    env.Run(0.1);
    ASSERT_TRUE(interstitial.IsDone());
    EXPECT_EQ(interstitial.Result(), (ShowResult{true, std::string()}));

    auto rewarded = ads.ShowRewardedAd();
    env.Run(0.95);
    EXPECT_FALSE(rewarded.IsDone());
    env.Run(0.1);
    ASSERT_TRUE(rewarded.IsDone());
    EXPECT_EQ(rewarded.Result(), Ok());
}
