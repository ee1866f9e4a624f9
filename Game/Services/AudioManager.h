#pragma once
// The registered game audio service. It turns the four variant ids (Hit, GiantAttack,
// SoldierDie, GameMusic) into one of their two clips at random, keeps each concrete variant
// from sounding again within VariantGuardSeconds of real time, and forwards the rest to
// DefaultCustomAudioManager.

#include <map>
#include <memory>

#include "Engine/Random.h"
#include "Game/Services/Audio.h"
#include "Game/Services/CustomAudioManager.h"

namespace Tolvar {

class DefaultAudioManager : public ICustomAudioManager {
public:
    static constexpr double VariantGuardSeconds = 0.05;

    // Without a player, the process-wide one; without a random source, the current host's.
    DefaultAudioManager(std::shared_ptr<Ovra::IDataManager> dataManager, CustomAudioTable infos,
                        std::shared_ptr<AudioPlayer> player = nullptr, Engine::Random* random = nullptr);

    bool IsMusicEnabled() const override { return _internal->IsMusicEnabled(); }
    void SetMusicEnabled(bool value) override { _internal->SetMusicEnabled(value); }
    bool IsSoundEnabled() const override { return _internal->IsSoundEnabled(); }
    void SetSoundEnabled(bool value) override { _internal->SetSoundEnabled(value); }
    float MusicVolume() const override { return _internal->MusicVolume(); }
    void SetMusicVolume(float value) override { _internal->SetMusicVolume(value); }
    float SoundVolume() const override { return _internal->SoundVolume(); }
    void SetSoundVolume(float value) override { _internal->SetSoundVolume(value); }
    void PlayMusic(Audio id) override;
    void PlaySound(Audio id) override { PlaySound(id, 1.0f); }
    void PlaySound(Audio id, float volumePercent) override;
    Engine::Task<bool> Initialize() override { return _internal->Initialize(); }
    void Destroy() override { _internal->Destroy(); }

    DefaultCustomAudioManager& Internal() { return *_internal; }
    // False while that concrete variant is blocked.
    bool IsVariantFree(Audio variant) const;

private:
    using Status = std::map<Audio, bool>;
    static Engine::Task<void> Release(std::weak_ptr<Status> status, Audio variant);
    Audio Pick(Audio first, Audio second);
    void PlayGuarded(Audio variant, float volumePercent);

    std::shared_ptr<DefaultCustomAudioManager> _internal;
    std::shared_ptr<Status> _status = std::make_shared<Status>();
    Engine::Random* _random;
};

}  // namespace Tolvar
