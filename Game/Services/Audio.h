/*
 * Defines the ids by which game code asks for a sound or a track, their names as text, and the
 * interface that plays them. Some ids stand for a pair of clips: DefaultAudioManager swaps such an
 * id for one of its two concrete ids, and DefaultCustomAudioManager then looks the concrete id up
 * in the table of clips and volumes.
 */
#pragma once
// The game's sound ids and its audio service, which plays them by id.

#include <array>
#include <cstdint>
#include <map>
#include <memory>

#include "Game/Data/BattleEnums.h"
#include "Runtime/Core/Service.h"
#include "Runtime/Services/AudioManager.h"

namespace Tolvar {

// Each value is written out and they run from 0 to 36 without gaps. A new id also needs a row in
// OvraEnumNames, and a table entry before it can be heard.
enum class Audio : std::int32_t {
    Button = 0,
    Hit = 1,  // plays Hit0 or Hit1
    Hit0 = 2,
    Hit1 = 3,
    Mining = 4,
    CollectGold = 5,
    SwordAttack = 6,
    ArcherAttack = 7,
    GiantAttack = 8,  // plays GiantAttack1 or GiantAttack2
    GiantAttack1 = 9,
    GiantAttack2 = 10,
    ArcherTowerAttack = 11,
    BombExplosion = 12,
    WizardEffect = 13,
    GiantBreath = 14,
    GiantPain = 15,
    StatueBeAttacked = 16,
    StatueCollapse = 17,
    ButtonBuySoldier = 18,
    SoldierDie = 19,  // plays SoldierDie1 or SoldierDie2
    SoldierDie1 = 20,
    SoldierDie2 = 21,
    ButtonAttack = 22,
    LevelComplete = 23,
    LevelFail = 24,
    NightwingAttack = 25,
    NotEnoughCoin = 26,
    ClaimReward = 27,
    SpearAttack = 28,
    BloodEffect = 29,
    SpinButton = 30,
    LuckyWheel = 31,
    MenuMusic = 32,
    GameMusic = 33,  // plays GameMusic1 or GameMusic2
    GameMusic1 = 34,
    GameMusic2 = 35,
    GameMusicDefense = 36,
};

// The unnamed parameter carries no data; its type alone selects this overload. The array takes its
// size from the rows, one for each of the 37 ids, in the order of the enum.
constexpr auto OvraEnumNames(Audio) {
    using A = Audio;
    return std::to_array<EnumNameEntry<A>>({
        {A::Button, "Button"},
        {A::Hit, "Hit"},
        {A::Hit0, "Hit0"},
        {A::Hit1, "Hit1"},
        {A::Mining, "Mining"},
        {A::CollectGold, "CollectGold"},
        {A::SwordAttack, "SwordAttack"},
        {A::ArcherAttack, "ArcherAttack"},
        {A::GiantAttack, "GiantAttack"},
        {A::GiantAttack1, "GiantAttack1"},
        {A::GiantAttack2, "GiantAttack2"},
        {A::ArcherTowerAttack, "ArcherTowerAttack"},
        {A::BombExplosion, "BombExplosion"},
        {A::WizardEffect, "WizardEffect"},
        {A::GiantBreath, "GiantBreath"},
        {A::GiantPain, "GiantPain"},
        {A::StatueBeAttacked, "StatueBeAttacked"},
        {A::StatueCollapse, "StatueCollapse"},
        {A::ButtonBuySoldier, "ButtonBuySoldier"},
        {A::SoldierDie, "SoldierDie"},
        {A::SoldierDie1, "SoldierDie1"},
        {A::SoldierDie2, "SoldierDie2"},
        {A::ButtonAttack, "ButtonAttack"},
        {A::LevelComplete, "LevelComplete"},
        {A::LevelFail, "LevelFail"},
        {A::NightwingAttack, "NightwingAttack"},
        {A::NotEnoughCoin, "NotEnoughCoin"},
        {A::ClaimReward, "ClaimReward"},
        {A::SpearAttack, "SpearAttack"},
        {A::BloodEffect, "BloodEffect"},
        {A::SpinButton, "SpinButton"},
        {A::LuckyWheel, "LuckyWheel"},
        {A::MenuMusic, "MenuMusic"},
        {A::GameMusic, "GameMusic"},
        {A::GameMusic1, "GameMusic1"},
        {A::GameMusic2, "GameMusic2"},
        {A::GameMusicDefense, "GameMusicDefense"},
    });
}

// Clip path and volume by sound id; an id sounds only when it has an entry.
using CustomAudioTable = std::map<Audio, std::shared_ptr<const Ovra::IAudioInfo>>;

// The switches and volumes are the player's settings, not passing playback state. The
// implementations here save each change, so code that mutes for a while has to remember the old
// values and set them back, as the ads service does around a show.
class ICustomAudioManager : public Ovra::IService {
public:
    static constexpr const char* ServiceName = "ICustomAudioManager";

    virtual bool IsMusicEnabled() const = 0;
    virtual void SetMusicEnabled(bool value) = 0;
    virtual bool IsSoundEnabled() const = 0;
    virtual void SetSoundEnabled(bool value) = 0;
    virtual float MusicVolume() const = 0;
    // Scales the track's own volume: a setting of 0.5 and an entry of 0.8 play at 0.4.
    virtual void SetMusicVolume(float value) = 0;
    virtual float SoundVolume() const = 0;
    // Works as a further factor on each sound: a setting of 0.5, an entry of 0.8 and a
    // volumePercent of 0.5 give 0.2.
    virtual void SetSoundVolume(float value) = 0;
    // An unchanged track goes on without restarting.
    virtual void PlayMusic(Audio id) = 0;
    // Same as the overload below with a volumePercent of 1.
    virtual void PlaySound(Audio id) = 0;
    // At the entry's volume times `volumePercent` (0 to 1).
    virtual void PlaySound(Audio id, float volumePercent) = 0;
};

}  // namespace Tolvar
