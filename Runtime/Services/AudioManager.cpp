/*
 * Keeps the saved music and sound settings and passes them to a player that drives the engine's
 * audio. Start-up waits for the data manager, reads and applies the settings, loads the clips and
 * only then lets playback through. A setter changes the settings record, saves it and applies it
 * to the player. The state sits in a core that the start-up coroutine holds weakly across its
 * waits, so the manager can be destroyed midway.
 */
#include "Runtime/Services/AudioManager.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "Engine/Host.h"
#include "Engine/Log.h"
#include "Runtime/Core/FloatUtils.h"

namespace Ovra {

void DefaultAudioManager::Data::KeepInRange(const std::string& key) {
    // A saved 1.4 is read as 1.0 and -0.2 as 0.0, while 0.5 stays as it is.
    for (auto [field, volume] : {std::pair{"music_volume", &music_volume}, std::pair{"sound_volume", &sound_volume}}) {
        // Not-a-number fails both comparisons and reads as silence.
        float kept = *volume >= 0.0f ? std::min(*volume, 1.0f) : 0.0f;
        // Not-a-number never equals anything, so it also gets past this test and is logged and
        // replaced.
        if (kept == *volume) continue;
        Engine::Log::Warning("the saved \"" + key + "\" has " + field + " " + std::to_string(*volume) +
                             ", outside 0 to 1; reading it as " + std::to_string(kept));
        *volume = kept;
    }
}

namespace Internal {

AudioPlayer::AudioPlayer(std::shared_ptr<Engine::IAudio> audio) : _audio(std::move(audio)) {
    // Music starts disabled, so the music source is muted until the first apply.
    if (_audio || Engine::Host::HasCurrent()) Audio().SetMusicMuted(!_isMusicEnabled);
}

AudioPlayer& AudioPlayer::Instance() {
    // Built on the first call and shared by every manager that was given neither a player nor an
    // audio.
    static AudioPlayer player;
    return player;
}

// Without an audio of its own, the player looks up the current one on each call, so a replacement
// is picked up.
Engine::IAudio& AudioPlayer::Audio() const { return _audio ? *_audio : Engine::CurrentAudio(); }

void AudioPlayer::SetMusicEnabled(bool value) {
    if (value == _isMusicEnabled) return;
    _isMusicEnabled = value;
    UpdateMusic();
}

void AudioPlayer::SetSoundEnabled(bool value) {
    // Sounds already playing go on.
    if (value == _isSoundEnabled) return;
    _isSoundEnabled = value;
    UpdateSound();
}

void AudioPlayer::SetMusicVolume(float value) {
    if (Approximately(value, _bgmVolume)) return;
    _bgmVolume = value;
}

void AudioPlayer::SetSoundVolume(float value) {
    if (Approximately(value, _sfxVolume)) return;
    _sfxVolume = value;
}

void AudioPlayer::UpdateMusic() { Audio().SetMusicMuted(!_isMusicEnabled); }

void AudioPlayer::PlayMusic(const Engine::AudioClipPtr& clip) {
    auto& audio = Audio();
    // The source follows the switch even if it was replaced since the last apply.
    if (audio.IsMusicMuted() == _isMusicEnabled) audio.SetMusicMuted(!_isMusicEnabled);
    // Asking for the clip already set lets it play on instead of restarting it. The mute state is
    // brought in line before this return, so a repeated request corrects it too. A new clip is
    // handed over even while music is off, since the switch only mutes the source.
    if (audio.MusicClip() == clip) return;
    audio.PlayMusic(clip);
}

void AudioPlayer::PlaySound(const Engine::AudioClipPtr& clip, float volume) {
    // Unlike music, a sound requested while sounds are off is dropped, not played muted.
    if (!_isSoundEnabled) return;
    Audio().PlayOneShot(clip, volume);
}

}  // namespace Internal

DefaultAudioManager::DefaultAudioManager(std::shared_ptr<IDataManager> dataManager, AudioInfoTable infos,
                                         std::shared_ptr<Internal::AudioPlayer> player,
                                         std::shared_ptr<Engine::IAudio> audio) {
    if (!dataManager) throw std::invalid_argument("DefaultAudioManager needs the data manager");
    _core->dataManager = std::move(dataManager);
    _core->infos = std::move(infos);
    _core->audio = std::move(audio);
    // A given player wins. Otherwise a given audio gets a player of its own, so its switches stay
    // apart from the shared one.
    if (!player && _core->audio) player = std::make_shared<Internal::AudioPlayer>(_core->audio);
    _core->ownedPlayer = std::move(player);
    // The raw pointer leads either to the player the core owns or to the static one, so it stays
    // valid as long as the core and is not null.
    _core->player = _core->ownedPlayer ? _core->ownedPlayer.get() : &Internal::AudioPlayer::Instance();
}

// The player gets the user's volume times that of the current music: 0.5 and 0.8 give 0.4.
void DefaultAudioManager::Core::ApplyMusic() {
    player->SetMusicEnabled(data.music_enabled);
    player->SetMusicVolume(data.music_volume * bgmVolume);
}

void DefaultAudioManager::Core::ApplySound() {
    player->SetSoundEnabled(data.sound_enabled);
    player->SetSoundVolume(data.sound_volume);
}

// The whole record is written under one key, so changing one setting saves the other three with
// it.
void DefaultAudioManager::Core::Save() { dataManager->Set(DataKey, data); }

void DefaultAudioManager::SetMusicEnabled(bool value) {
    if (value == _core->data.music_enabled) return;
    // The record changes first because both the save and the apply step read from it.
    _core->data.music_enabled = value;
    _core->Save();
    _core->ApplyMusic();
}

void DefaultAudioManager::SetSoundEnabled(bool value) {
    if (value == _core->data.sound_enabled) return;
    _core->data.sound_enabled = value;
    _core->Save();
    _core->ApplySound();
}

void DefaultAudioManager::SetMusicVolume(float value) {
    // A change too small to count as different is neither saved nor applied.
    if (Approximately(value, _core->data.music_volume)) return;
    _core->data.music_volume = value;
    _core->Save();
    _core->ApplyMusic();
}

void DefaultAudioManager::SetSoundVolume(float value) {
    if (Approximately(value, _core->data.sound_volume)) return;
    _core->data.sound_volume = value;
    _core->Save();
    _core->ApplySound();
}

const std::shared_ptr<const IAudioInfo>& DefaultAudioManager::InfoOf(int id) const {
    auto it = _core->infos.find(id);
    // An id listed with a null info is treated like an unknown one. The returned reference leads
    // into the table and lasts as long as its entry.
    if (it == _core->infos.end() || !it->second)
        throw std::out_of_range("DefaultAudioManager: no sound with id " + std::to_string(id));
    return it->second;
}

void DefaultAudioManager::PlayMusic(int id) {
    // Until start-up is done the id is not even looked up, so a wrong one throws only afterwards.
    if (!_core->initialized) return;
    const auto& info = InfoOf(id);
    // Set before ApplyMusic, which multiplies by it.
    _core->bgmVolume = info->Volume();
    _core->ApplyMusic();
    // Start-up stored an entry for each id with an info, so this lookup finds one; it holds none
    // if the load failed.
    _core->player->PlayMusic(_core->clips[id]);
}

void DefaultAudioManager::PlaySound(int id) {
    if (!_core->initialized) return;
    const auto& info = InfoOf(id);
    _core->player->PlaySound(_core->clips[id], info->Volume());
}

Engine::Task<bool> DefaultAudioManager::InitializeImpl(std::weak_ptr<Core> weakCore) {
    Engine::Task<bool> dataReady;
    {
        // The strong reference lives only in this block. Holding it across the wait would keep the
        // core alive after its manager is gone.
        auto core = weakCore.lock();
        if (!core) co_return false;
        dataReady = core->dataManager->Initialize();
    }
    co_await dataReady;

    std::vector<std::pair<int, Engine::Task<Engine::AudioClipPtr>>> loads;
    {
        auto core = weakCore.lock();
        if (!core) co_return false;
        core->data = core->dataManager->Get(DataKey, Data{});
        // Must come before the two apply calls, or an out-of-range saved volume would reach the
        // player.
        core->data.KeepInRange(DataKey);
        core->ApplyMusic();
        core->ApplySound();
        Engine::IAudio& audio = core->audio ? *core->audio : Engine::CurrentAudio();
        for (const auto& [id, info] : core->infos) {
            // The loads are all requested before the first wait, and each keeps its id beside it
            // for storing the clip later.
            if (info) loads.emplace_back(id, audio.LoadClipAsync(info->Path()));
        }
    }
    std::vector<Engine::Task<Engine::AudioClipPtr>> tasks;
    for (auto& [id, task] : loads) tasks.push_back(task);
    try {
        co_await Engine::WhenAll(tasks);
    } catch (...) {
        // A clip that failed to load is kept as none below.
    }

    auto core = weakCore.lock();
    if (!core) co_return false;
    // After a failure each task is judged on its own, so one bad clip does not discard the others:
    // if id 1 loads and id 2 fails, 1 gets its clip and 2 gets none.
    for (auto& [id, task] : loads)
        core->clips[id] = (task.IsDone() && !task.IsFaulted()) ? task.Result() : Engine::AudioClipPtr();
    // Set last, since playback reads the clips once this is true. Failed clips do not change the
    // result.
    core->initialized = true;
    co_return true;
}

Engine::Task<bool> DefaultAudioManager::Initialize() {
    // The task is kept, so repeated calls share one start-up and the clips are requested once.
    if (!_initializer.IsValid()) _initializer = InitializeImpl(_core);
    return _initializer;
}

}  // namespace Ovra
