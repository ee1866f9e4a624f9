/*
 * Drives DefaultAudioManager against a silent back end that records calls, and a key-value store
 * that counts writes. A play call looks up its id in a table, takes the clip path and the clip's
 * own volume from there, and reaches the back end only after Initialize. Settings are read from
 * the store under "ovra_audio" and written back when a value really changes. Most tests clear the
 * recorded calls after set-up, so that what they compare comes from the step under test alone.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Engine/Audio/SilentAudio.h"
#include "Engine/Host.h"
#include "Engine/Log.h"
#include "Runtime/Core/DataManager.h"
#include "Runtime/Services/AudioManager.h"

using namespace Ovra;
using Engine::AudioCall;

namespace {

// The numbers are the keys of the sound table. Missing has no entry there, which is what the
// missing-key test relies on.
enum class Sound { Click = 1, MenuMusic = 2, BattleMusic = 3, Missing = 4 };

// Counts writes made through the interface. Tests prepare saved data through inner directly, so
// their own writes stay out of the count.
struct CountingStore : Engine::IKeyValueStore {
    Engine::MemoryStore inner;
    int writes = 0;
    std::optional<std::string> GetString(const std::string& key) const override { return inner.GetString(key); }
    bool SetString(const std::string& key, const std::string& value) override {
        ++writes;
        return inner.SetString(key, value);
    }
    bool HasKey(const std::string& key) const override { return inner.HasKey(key); }
    bool DeleteKey(const std::string& key) override { return inner.DeleteKey(key); }
    void DeleteAll() override { inner.DeleteAll(); }
};

// Members are built in the order written: the host needs the clock, and the back end needs the
// host's resources. Moving them apart would hand an unbuilt member to another one's constructor.
struct AudioManagerTest : ::testing::Test {
    std::shared_ptr<Engine::ManualClock> clock = std::make_shared<Engine::ManualClock>();
    Engine::Host host{Engine::HostOptions{.clock = clock}};
    std::shared_ptr<CountingStore> store = std::make_shared<CountingStore>();
    std::shared_ptr<Engine::SilentAudio> audio = std::make_shared<Engine::SilentAudio>(host.GetResources());
    std::shared_ptr<DefaultAudioManager> manager;

    AudioManagerTest() {
        // Lets clip paths load without real files behind them. One test turns this off again to
        // see what a failed load does.
        audio->SetAcceptMissingFiles(true);
        AudioInfoTable infos{{static_cast<int>(Sound::Click), std::make_shared<AudioInfo>("Audio/click", 0.8f)},
                             {static_cast<int>(Sound::MenuMusic), std::make_shared<AudioInfo>("Audio/menu", 0.5f)},
                             {static_cast<int>(Sound::BattleMusic), std::make_shared<AudioInfo>("Audio/battle", 0.25f)}};
        // The null argument is the player: the manager then makes one of its own on the given back
        // end. A test that wants to read the player's volume passes its own instead.
        manager = std::make_shared<DefaultAudioManager>(std::make_shared<DefaultDataManager>(store), infos, nullptr, audio);
    }
    // Turns the recorded calls into short texts. One-shots carry their volume with six decimals,
    // so 0.8f reads "0.800000"; a music volume call is reduced to a bare word, so its number can't
    // be checked here.
    std::vector<std::string> Calls() const {
        std::vector<std::string> out;
        for (const auto& c : audio->Calls()) {
            switch (c.kind) {
                case AudioCall::Kind::PlayMusic: out.push_back("music " + c.path); break;
                case AudioCall::Kind::StopMusic: out.push_back("stop"); break;
                case AudioCall::Kind::OneShot: out.push_back("shot " + c.path + " " + std::to_string(c.value)); break;
                case AudioCall::Kind::MusicVolume: out.push_back("volume"); break;
                case AudioCall::Kind::MusicMute: out.push_back(c.value > 0.5f ? "mute" : "unmute"); break;
            }
        }
        return out;
    }
};

}  // namespace

TEST_F(AudioManagerTest, PlaysAreIgnoredUntilInitializedAndThenReachTheBackEnd) {
    manager->PlaySound(Sound::Click);
    // The new player mutes its music source until the first apply; nothing else happens.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"mute"}));
    auto init = manager->Initialize();
    // A second Initialize must return the same task, not start the loading again. Comparing the
    // state pointers shows this, where comparing results would not.
    EXPECT_EQ(manager->Initialize().StatePtr(), init.StatePtr());
    ASSERT_TRUE(init.Result());
    // Drops the calls made at construction and start-up, leaving the two plays below as the whole
    // record.
    audio->ClearCalls();
    manager->PlaySound(Sound::Click);
    manager->PlayMusic(Sound::MenuMusic);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"shot Audio/click 0.800000", "music Audio/menu"}));
    EXPECT_FALSE(audio->IsMusicMuted());
}

TEST_F(AudioManagerTest, SettingsLoadFromTheStoreAndSwitchesWriteOncePerChange) {
    // Must be stored before Initialize, which is when the settings are read.
    store->inner.SetString("ovra_audio", R"({"music_enabled":false,"sound_enabled":true,"music_volume":0.5,"sound_volume":1.0})");
    manager->Initialize();
    EXPECT_FALSE(manager->IsMusicEnabled());
    EXPECT_TRUE(audio->IsMusicMuted());
    // Taken after Initialize, so the checks below count only the writes caused by the setters,
    // whatever start-up itself wrote.
    int before = store->writes;
    manager->SetSoundEnabled(false);
    manager->SetSoundEnabled(false);
    EXPECT_EQ(store->writes, before + 1);
    // Only sound_enabled differs from the text stored above. The values loaded from it, such as
    // the music volume of 0.5, must survive the rewrite.
    EXPECT_EQ(store->GetString("ovra_audio"),
              R"({"music_enabled":false,"sound_enabled":false,"music_volume":0.5,"sound_volume":1.0})");
    manager->SetMusicVolume(0.5000001f);  // approximately equal: ignored
    EXPECT_EQ(store->writes, before + 1);
    manager->SetMusicVolume(0.25f);
    EXPECT_EQ(store->writes, before + 2);
    EXPECT_EQ(manager->MusicVolume(), 0.25f);
}

TEST_F(AudioManagerTest, TheTrackAlreadyPlayingIsNotRestartedButItsVolumeApplies) {
    // The test keeps its own pointer to the player, since the volume in effect is read there and
    // not from the recorded calls.
    auto player = std::make_shared<Internal::AudioPlayer>(audio);
    AudioInfoTable infos{{2, std::make_shared<AudioInfo>("Audio/menu", 0.5f)},
                         {3, std::make_shared<AudioInfo>("Audio/battle", 0.25f)}};
    DefaultAudioManager withPlayer(std::make_shared<DefaultDataManager>(store), infos, player, audio);
    withPlayer.Initialize();
    withPlayer.PlayMusic(Sound::MenuMusic);
    EXPECT_FLOAT_EQ(player->MusicVolume(), 0.5f);
    audio->ClearCalls();
    withPlayer.PlayMusic(Sound::MenuMusic);
    EXPECT_TRUE(Calls().empty());
    withPlayer.SetMusicVolume(0.5f);
    // The volume in effect is the clip's volume times the music setting. For the menu track that
    // is 0.5 * 0.5 = 0.25, applied without a restart; for the battle track below it is 0.25 * 0.5
    // = 0.125.
    EXPECT_FLOAT_EQ(player->MusicVolume(), 0.25f);
    withPlayer.PlayMusic(Sound::BattleMusic);
    EXPECT_FLOAT_EQ(player->MusicVolume(), 0.125f);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"music Audio/battle"}));
}

TEST_F(AudioManagerTest, WithSoundDisabledNothingPlaysAndNothingIsReplayedLater) {
    manager->Initialize();
    manager->SetSoundEnabled(false);
    audio->ClearCalls();
    manager->PlaySound(Sound::Click);
    manager->SetSoundEnabled(true);
    // Empty after both steps: the play made while disabled was dropped, not held, and turning
    // sound on causes no back-end call itself.
    EXPECT_TRUE(Calls().empty());
    manager->PlaySound(Sound::Click);
    EXPECT_EQ(Calls().size(), 1u);
}

TEST_F(AudioManagerTest, WithMusicDisabledTheTrackStillChangesOnTheMutedSource) {
    manager->Initialize();
    manager->SetMusicEnabled(false);
    // Unlike a sound, a music request made while disabled is still carried out. If it were
    // dropped, turning music back on would resume the wrong track or none.
    manager->PlayMusic(Sound::BattleMusic);
    EXPECT_TRUE(audio->IsMusicMuted());
    // ASSERT, not EXPECT: the next line dereferences the clip, so the test has to stop here if
    // there is none.
    ASSERT_TRUE(audio->MusicClip());
    EXPECT_EQ(audio->MusicClip()->Path(), "Audio/battle");
    audio->ClearCalls();
    manager->SetMusicEnabled(true);
    EXPECT_FALSE(audio->IsMusicMuted());
    EXPECT_EQ(Calls(), (std::vector<std::string>{"unmute"}));  // resumes, no restart
}

TEST_F(AudioManagerTest, AnIdWithoutATableEntryIsAMissingKeyError) {
    manager->Initialize();
    // The lookup error reaches the caller as std::out_of_range. An id without an entry is a
    // programming mistake, in contrast to a clip that fails to load, which plays nothing.
    EXPECT_THROW(manager->PlaySound(Sound::Missing), std::out_of_range);
    EXPECT_THROW(manager->PlayMusic(Sound::Missing), std::out_of_range);
}

TEST_F(AudioManagerTest, AClipThatFailedToLoadPlaysNothing) {
    audio->SetAcceptMissingFiles(false);
    // The key 1 is the value of Sound::Click, so the lookup succeeds and only the load fails.
    // Initialize still answers true.
    AudioInfoTable infos{{1, std::make_shared<AudioInfo>("Audio/not-there", 1.0f)}};
    DefaultAudioManager lonely(std::make_shared<DefaultDataManager>(store), infos, nullptr, audio);
    EXPECT_TRUE(lonely.Initialize().Result());
    audio->ClearCalls();
    lonely.PlaySound(Sound::Click);
    // Accepts no call at all as well as calls with an empty path. What must not appear is a call
    // that names the clip.
    for (const auto& call : audio->Calls()) EXPECT_TRUE(call.path.empty());
}

TEST_F(AudioManagerTest, ACorruptSettingsTextFallsBackToTheDefaults) {
    // The text is well-formed JSON, but "yes" is not a boolean. The whole text is kept under the
    // key with ".unreadable" appended, so the player's data isn't lost when the defaults take
    // over.
    store->inner.SetString("ovra_audio", "{\"music_enabled\":\"yes\"}");
    EXPECT_TRUE(manager->Initialize().Result());
    EXPECT_TRUE(manager->IsMusicEnabled());
    EXPECT_EQ(store->GetString("ovra_audio.unreadable"), "{\"music_enabled\":\"yes\"}");
}

TEST(AudioSettingsRecord, SavedVolumesOutsideZeroToOneReadBackIntoItWithAWarning) {
    struct Case {
        float music;
        float sound;
        float musicRead;
        float soundRead;
        std::size_t warnings;
    };
    // One warning for each value moved: -3 becomes 0 and 7.5 becomes 1, giving two. NaN needs
    // care, because it compares false with both bounds and plain range checks would let it
    // through; it must read back as 0. Infinity becomes 1.
    const Case cases[] = {
        {0.5f, 1.0f, 0.5f, 1.0f, 0},
        {-3.0f, 7.5f, 0.0f, 1.0f, 2},
        {std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f, 0.0f, 1},
        {std::numeric_limits<float>::infinity(), 0.25f, 1.0f, 0.25f, 1},
    };
    for (const auto& c : cases) {
        // Made inside the loop so that each case counts its own warnings and none from the case
        // before.
        Engine::LogCapture capture;
        Ovra::DefaultAudioManager::Data data;
        // Set to the opposite of the default, so the check below would notice if the range
        // correction reset the whole record.
        data.music_enabled = false;
        data.music_volume = c.music;
        data.sound_volume = c.sound;
        data.KeepInRange("ovra_audio");
        EXPECT_EQ(data.music_volume, c.musicRead) << c.music;
        EXPECT_EQ(data.sound_volume, c.soundRead) << c.sound;
        EXPECT_FALSE(data.music_enabled);
        EXPECT_EQ(capture.Count(Engine::LogLevel::Warning), c.warnings);
    }
}
