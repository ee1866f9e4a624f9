/*
 * Runs the audio back ends over two tiny wave files: the silent one is judged by the calls it
 * records, the SDL one by opening it on SDL's dummy driver. The fixture writes the files before
 * each test and deletes them afterwards, and clips are asked for by their path below that root
 * without the extension. Tests that need a certain SDL driver name it in an environment variable,
 * which has to be set before the device is opened and is put back at the end of the test.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "Engine/Audio/SdlAudio.h"
#include "Engine/Audio/SilentAudio.h"
#include "Engine/Host.h"
#include "Engine/Log.h"

namespace Engine {
namespace {

// A tiny valid PCM wave file: 0.05 s of silence.
void WriteWav(const std::filesystem::path& file) {
    // The integer division gives 1102 samples, so 2204 bytes of 16-bit mono sound; the RIFF size
    // written below is then 2240, the whole file less its first 8 bytes.
    const std::uint32_t rate = 22050, samples = rate / 20, bytes = samples * 2;
    std::ofstream out(file, std::ios::binary);
    // Both writers copy the value as it lies in memory, which matches the byte order of RIFF on a
    // little-endian machine.
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    // The format chunk has 16 bytes: PCM, one channel, sample rate, bytes per second, bytes per
    // sample and bits per sample, in this fixed order.
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    for (std::uint32_t i = 0; i < samples; ++i) u16(0);
}

class AudioTest : public ::testing::Test {
protected:
    AudioTest() {
        // The process id keeps test programs running side by side out of each other's files.
        root = std::filesystem::temp_directory_path() / ("tolvar-audio-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root / "Audio");
        WriteWav(root / "Audio" / "32.sfx-click.wav");
        WriteWav(root / "Audio" / "23.bg-music-menu.wav");
    }
    ~AudioTest() override { std::filesystem::remove_all(root); }
    std::filesystem::path root;
};

TEST_F(AudioTest, SilentAudioRecordsCalls) {
    SilentAudio audio{Resources(root)};
    auto click = audio.LoadClip("Audio/32.sfx-click");
    auto music = audio.LoadClip("Audio/23.bg-music-menu");
    ASSERT_TRUE(click && music);
    EXPECT_EQ(audio.LoadClip("Audio/32.sfx-click"), click) << "loaded once";

    audio.PlayMusic(music);
    audio.SetMusicMuted(true);
    audio.SetMusicVolume(1.5f);
    audio.PlayOneShot(click, 0.8f);
    // A null clip leaves no entry, so the six calls from PlayMusic to StopMusic give five records.
    audio.PlayOneShot(nullptr, 1.0f);
    audio.StopMusic();

    using K = AudioCall::Kind;
    // The volume of 1.5 is expected as 1, because it is clamped before it is recorded; loading a
    // clip is not recorded.
    const std::vector<std::pair<K, float>> expected = {
        {K::PlayMusic, 0}, {K::MusicMute, 1}, {K::MusicVolume, 1}, {K::OneShot, 0.8f}, {K::StopMusic, 0}};
    ASSERT_EQ(audio.Calls().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(audio.Calls()[i].kind, expected[i].first) << i;
        EXPECT_FLOAT_EQ(audio.Calls()[i].value, expected[i].second) << i;
    }
    EXPECT_EQ(audio.Calls()[0].path, "Audio/23.bg-music-menu");
    EXPECT_EQ(audio.Calls()[3].path, "Audio/32.sfx-click");
    // Stopping keeps both the clip and the mute setting.
    EXPECT_EQ(audio.MusicClip(), music);
    EXPECT_FALSE(audio.IsMusicPlaying());
    EXPECT_TRUE(audio.IsMusicMuted());
}

TEST_F(AudioTest, MissingClipAnswersNoneWithAnError) {
    SilentAudio audio{Resources(root)};
    LogCapture log;
    EXPECT_EQ(audio.LoadClip("Audio/nothing"), nullptr);
    // A path that climbs out of the asset root is refused as well.
    EXPECT_EQ(audio.LoadClip("../outside"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Audio/nothing"));
    // The same path now answers a clip, so the earlier failure must not be remembered.
    audio.SetAcceptMissingFiles(true);
    EXPECT_NE(audio.LoadClip("Audio/nothing"), nullptr);
}

TEST_F(AudioTest, HostDefaultsToSilenceAndTakesAnotherBackEnd) {
    auto clock = std::make_shared<ManualClock>();
    Host host{HostOptions{.clock = clock, .assetsRoot = root}};
    EXPECT_NE(dynamic_cast<SilentAudio*>(&host.GetAudio()), nullptr);
    auto mine = std::make_shared<SilentAudio>(Resources(root));
    host.SetAudio(mine);
    // CurrentAudio has to lead to the back end just set; only the play counts as a call, hence one
    // entry.
    CurrentAudio().PlayOneShot(CurrentAudio().LoadClip("Audio/32.sfx-click"), 0.5f);
    EXPECT_EQ(mine->Calls().size(), 1u);
}

// Sets an environment variable for one scope.
class ScopedEnv {
public:
    // Only the pointer to the name is kept, so the name must outlive this object, as a literal
    // does.
    ScopedEnv(const char* name, const char* value) : _name(name) {
        // The old value is copied before setenv, which may invalidate the pointer from getenv.
        if (const char* old = std::getenv(name)) _old = old;
        ::setenv(name, value, 1);
    }
    ~ScopedEnv() {
        // A variable that was not set is removed again, not left behind as an empty one.
        if (_old) ::setenv(_name, _old->c_str(), 1);
        else ::unsetenv(_name);
    }

private:
    const char* _name;
    std::optional<std::string> _old;
};

TEST_F(AudioTest, MixerPlaysOnTheDummyDriver) {
    // Declared before the mixer and so destroyed after it: the variable still holds while the
    // mixer closes.
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    std::string error;
    auto audio = SdlAudio::Open(Resources(root), &error);
    if (!audio) GTEST_SKIP() << "no audio driver here: " << error;
    auto click = audio->LoadClip("Audio/32.sfx-click");
    auto music = audio->LoadClip("Audio/23.bg-music-menu");
    ASSERT_TRUE(click && music);
    audio->PlayMusic(music);
    EXPECT_TRUE(audio->IsMusicPlaying());
    audio->SetMusicMuted(true);
    EXPECT_TRUE(audio->IsMusicPlaying()) << "a muted source goes on playing";
    for (int i = 0; i < 40; ++i) audio->PlayOneShot(click, 0.8f);  // more than the first channels
    audio->StopMusic();
    EXPECT_FALSE(audio->IsMusicPlaying());
    EXPECT_EQ(audio->MusicClip(), music);
}

TEST_F(AudioTest, NoDeviceFallsBackToSilenceWithAWarning) {
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    LogCapture log;
    auto audio = CreateAudio(Resources(root));
    EXPECT_NE(dynamic_cast<SilentAudio*>(audio.get()), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "playing silently"));
}

}  // namespace
}  // namespace Engine
