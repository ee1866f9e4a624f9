/*
 * Checks the game's audio service by reading back the calls that a silent audio backend records.
 * AudioFixture joins a small clip table, a seeded random source and the service over a chosen
 * storage; Initialize has to finish before plays are heard. Volumes, switches and variant choice
 * are then judged by the path and value of the recorded calls, and persistence by the text under
 * "ovra_audio". One test reopens a database file across three runs, and the last one goes through
 * the distance helper and its global camera hook.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Engine/Audio/SilentAudio.h"
#include "Engine/Log.h"
#include "Game/Services/AudioHelper.h"
#include "Game/Services/AudioManager.h"
#include "ServiceTestSupport.h"

using namespace Tolvar;
using Engine::AudioCall;
using TolvarTest::Done;
using TolvarTest::ServiceHost;

namespace {

// Deliberately small: two soldier variants, two game tracks, one button and one menu track. Ids
// left out, such as Hit, are used below to check that a missing clip plays nothing. The differing
// volumes show which clip a recorded value came from.
CustomAudioTable Table() {
    auto info = [](const char* path, float volume) { return std::make_shared<Ovra::AudioInfo>(path, volume); };
    return {
        {Audio::Button, info("Audio/button", 0.8f)},      {Audio::SoldierDie1, info("Audio/die1", 0.5f)},
        {Audio::SoldierDie2, info("Audio/die2", 0.5f)},   {Audio::MenuMusic, info("Audio/menu", 0.6f)},
        {Audio::GameMusic1, info("Audio/game1", 1.0f)},   {Audio::GameMusic2, info("Audio/game2", 1.0f)},
    };
}

struct AudioFixture {
    explicit AudioFixture(std::shared_ptr<Engine::IKeyValueStore> storage = std::make_shared<Engine::MemoryStore>())
        : env(std::move(storage)) {
        silent = std::make_shared<Engine::SilentAudio>(env.host->GetResources());
        // The paths in the table have no files behind them here; without this the clips could not
        // load.
        silent->SetAcceptMissingFiles(true);
        player = std::make_shared<AudioPlayer>(silent);
        // The service gets a pointer to the fixture's random source, so random is declared above
        // audio and outlives it.
        audio = std::make_unique<DefaultAudioManager>(env.data, Table(), player, &random);
    }

    // Returns copies of the recorded calls of one kind in the order they were made, so back() is
    // the latest. ClearCalls on the backend resets what this sees.
    std::vector<AudioCall> Calls(AudioCall::Kind kind) const {
        std::vector<AudioCall> out;
        for (const auto& call : silent->Calls())
            if (call.kind == kind) out.push_back(call);
        return out;
    }

    ServiceHost env;
    Engine::Random random{7};
    std::shared_ptr<Engine::SilentAudio> silent;
    std::shared_ptr<AudioPlayer> player;
    std::unique_ptr<DefaultAudioManager> audio;
};

}  // namespace

TEST(GameAudio, PlaysAreIgnoredUntilTheClipsHaveLoaded) {
    AudioFixture f;
    EXPECT_TRUE(f.silent->IsMusicMuted());  // music starts disabled until the settings apply
    f.audio->PlaySound(Audio::Button);
    f.audio->PlayMusic(Audio::MenuMusic);
    EXPECT_TRUE(f.Calls(AudioCall::Kind::OneShot).empty());
    ASSERT_TRUE(Done(f.audio->Initialize()));
    EXPECT_FALSE(f.silent->IsMusicMuted());
    // One recorded shot shows that the earlier request was dropped, not queued until loading
    // ended. Its value of 0.8 is the clip's table volume at the default sound volume of 1.0.
    f.audio->PlaySound(Audio::Button);
    auto shots = f.Calls(AudioCall::Kind::OneShot);
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0].path, "Audio/button");
    EXPECT_FLOAT_EQ(shots[0].value, 0.8f);
}

TEST(GameAudio, SavedVolumesAreAppliedToPlayback) {
    AudioFixture f;
    Done(f.audio->Initialize());
    f.audio->SetSoundVolume(0.5f);
    f.audio->SetMusicVolume(0.5f);
    EXPECT_EQ(f.env.Stored("ovra_audio"),
              R"({"music_enabled":true,"sound_enabled":true,"music_volume":0.5,"sound_volume":0.5})");
    f.audio->PlaySound(Audio::Button, 0.5f);
    // Clip volume, saved sound volume and the volume of the call are multiplied: 0.8 * 0.5 * 0.5 =
    // 0.2. Music has no volume per call, so it is 0.6 * 0.5 = 0.3.
    EXPECT_FLOAT_EQ(f.Calls(AudioCall::Kind::OneShot).back().value, 0.8f * 0.5f * 0.5f);
    f.audio->PlayMusic(Audio::MenuMusic);
    EXPECT_FLOAT_EQ(f.silent->MusicVolume(), 0.6f * 0.5f);
    EXPECT_EQ(f.silent->MusicClip()->Path(), "Audio/menu");

    // Nearly the same value is no change.
    f.env.storage->SetString("ovra_audio", "marker");
    f.audio->SetSoundVolume(0.5000001f);
    f.audio->SetMusicEnabled(true);
    EXPECT_EQ(f.env.Stored("ovra_audio"), "marker");
}

TEST(GameAudio, SwitchesMuteMusicAndSilenceSounds) {
    AudioFixture f;
    Done(f.audio->Initialize());
    f.audio->PlayMusic(Audio::MenuMusic);
    f.audio->PlayMusic(Audio::MenuMusic);
    EXPECT_EQ(f.Calls(AudioCall::Kind::PlayMusic).size(), 1u);  // not restarted
    f.audio->SetMusicEnabled(false);
    EXPECT_TRUE(f.silent->IsMusicMuted());
    EXPECT_TRUE(f.silent->IsMusicPlaying());  // goes on silently
    f.audio->SetMusicEnabled(true);
    EXPECT_FALSE(f.silent->IsMusicMuted());

    f.audio->SetSoundEnabled(false);
    f.audio->PlaySound(Audio::Button);
    f.audio->PlaySound(Audio::SoldierDie);
    EXPECT_TRUE(f.Calls(AudioCall::Kind::OneShot).empty());
    // A variant asked for while sound is off is still blocked for its 50 ms.
    EXPECT_FALSE(f.audio->IsVariantFree(Audio::SoldierDie1) && f.audio->IsVariantFree(Audio::SoldierDie2));
    EXPECT_EQ(f.env.Stored("ovra_audio"),
              R"({"music_enabled":true,"sound_enabled":false,"music_volume":1.0,"sound_volume":1.0})");
}

TEST(GameAudio, EachVariantSoundsAtMostOnceIn50Milliseconds) {
    AudioFixture f;
    Done(f.audio->Initialize());
    // Twenty requests in one frame give two shots, one per variant. When no variant is free the
    // request is dropped, so a large fight does not stack the same clip.
    for (int i = 0; i < 20; ++i) f.audio->PlaySound(Audio::SoldierDie);
    auto shots = f.Calls(AudioCall::Kind::OneShot);
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_NE(shots[0].path, shots[1].path);
    EXPECT_FALSE(f.audio->IsVariantFree(Audio::SoldierDie1));
    f.env.Step(0.04);
    EXPECT_FALSE(f.audio->IsVariantFree(Audio::SoldierDie1));
    // 0.04 + 0.01 reaches the 0.05 s limit, and the variants are free from that moment on.
    f.env.Step(0.01);
    EXPECT_TRUE(f.audio->IsVariantFree(Audio::SoldierDie1));
    EXPECT_TRUE(f.audio->IsVariantFree(Audio::SoldierDie2));
    f.audio->PlaySound(Audio::SoldierDie);
    EXPECT_EQ(f.Calls(AudioCall::Kind::OneShot).size(), 3u);
}

TEST(GameAudio, GameMusicPicksOneOfItsTracksAndMissingIdsPlayNothing) {
    AudioFixture f;
    Done(f.audio->Initialize());
    f.audio->PlayMusic(Audio::GameMusic);
    std::string track = f.silent->MusicClip()->Path();
    EXPECT_TRUE(track == "Audio/game1" || track == "Audio/game2") << track;

    f.silent->ClearCalls();
    EXPECT_NO_THROW(f.audio->PlaySound(Audio::GiantBreath));
    EXPECT_NO_THROW(f.audio->PlaySound(Audio::Hit));
    // A music id without a clip must also leave the music that is already playing alone, as the
    // empty call list shows.
    EXPECT_NO_THROW(f.audio->PlayMusic(Audio::GameMusicDefense));
    EXPECT_TRUE(f.silent->Calls().empty());
}

TEST(GameAudio, SettingsSurviveARestartAndAreAppliedAtTheStart) {
    // Three runs share this file. The inner scopes close a run and its store before the next one
    // opens the file.
    TolvarTest::TempDatabase file;
    {
        AudioFixture f(std::make_shared<Engine::SqliteStore>(file.Path()));
        Done(f.audio->Initialize());
        f.audio->SetMusicVolume(0.25f);
        f.audio->SetSoundVolume(0.75f);
        f.audio->SetMusicEnabled(false);
    }
    {
        AudioFixture f(std::make_shared<Engine::SqliteStore>(file.Path()));
        Done(f.audio->Initialize());
        EXPECT_FALSE(f.audio->IsMusicEnabled());
        EXPECT_FLOAT_EQ(f.audio->MusicVolume(), 0.25f);
        EXPECT_TRUE(f.silent->IsMusicMuted());
        EXPECT_FLOAT_EQ(f.silent->MusicVolume(), 0.25f);
        f.audio->PlaySound(Audio::Button);
        EXPECT_FLOAT_EQ(f.Calls(AudioCall::Kind::OneShot).back().value, 0.8f * 0.75f);
        // Plants a record with text where a switch belongs, after this run's last change. The next
        // start must log the error, fall back to the defaults and still succeed, keeping the bad
        // text under a second key instead of losing it.
        f.env.storage->SetString("ovra_audio", R"({"music_enabled":"no"})");
    }
    AudioFixture f(std::make_shared<Engine::SqliteStore>(file.Path()));
    Engine::LogCapture capture;
    EXPECT_TRUE(Done(f.audio->Initialize()));
    EXPECT_TRUE(f.audio->IsMusicEnabled());
    EXPECT_FLOAT_EQ(f.audio->SoundVolume(), 1.0f);
    EXPECT_TRUE(capture.Contains(Engine::LogLevel::Error, "ovra_audio"));
    EXPECT_EQ(f.env.Stored("ovra_audio.unreadable"), R"({"music_enabled":"no"})");
}

TEST(GameAudio, SoundsFadeWithTheDistanceFromTheCamera) {
    AudioFixture f;
    Done(f.audio->Initialize());
    // The share falls in a line from 1 at the camera to 0 at a distance of 40: at 20 it is 1 -
    // 20/40 = 0.5. (12, 16) is also 20 away, which shows that the straight distance counts and not
    // one axis. Beyond 40 it stays at 0 and does not turn negative.
    const std::pair<Engine::Vec2, float> cases[] = {
        {{0, 0}, 1.0f}, {{20, 0}, 0.5f}, {{12, 16}, 0.5f}, {{40, 0}, 0.0f}, {{100, 0}, 0.0f},
    };
    for (auto [point, share] : cases) {
        AudioHelper::PLaySoundAtPoint(*f.audio, Audio::Button, point, Engine::Vec2{0, 0});
        EXPECT_FLOAT_EQ(f.Calls(AudioCall::Kind::OneShot).back().value, 0.8f * share);
    }
    // Without a main camera nothing plays.
    size_t before = f.Calls(AudioCall::Kind::OneShot).size();
    AudioHelper::MainCamera() = nullptr;
    AudioHelper::PLaySoundAtPoint(*f.audio, Audio::Button, {0, 0});
    EXPECT_EQ(f.Calls(AudioCall::Kind::OneShot).size(), before);
    // With the camera at 10 and the sound at 30 the distance is 20, hence half volume. Measured
    // from the origin it would be 30 and give a quarter.
    AudioHelper::MainCamera() = [] { return std::optional<Engine::Vec2>(Engine::Vec2{10, 0}); };
    AudioHelper::PLaySoundAtPoint(*f.audio, Audio::Button, {30, 0});
    EXPECT_FLOAT_EQ(f.Calls(AudioCall::Kind::OneShot).back().value, 0.8f * 0.5f);
    // The hook is global to the process, so it is reset to keep this camera out of tests that run
    // later.
    AudioHelper::MainCamera() = nullptr;
}
