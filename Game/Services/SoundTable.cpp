/*
 * Pairs sound ids with clip paths and volumes in one static array and turns it into the lookup
 * table for the audio service. Create walks Rows and wraps each path and volume in a new
 * AudioInfo, so two tables share no entries. Volumes run from 0.01 for the menu music to 1.0 for
 * the button and the statue's collapse.
 */
#include "Game/Services/SoundTable.h"

#include <memory>

namespace Tolvar {

const std::array<SoundRow, SoundTable::RowCount>& SoundTable::Rows() {
    using A = Audio;
    // Built once, on the first call, so the returned reference stays valid afterwards. RowCount
    // must match the rows: one row too many does not compile, while one too few leaves a zeroed
    // row whose null path Create would pass on.
    static const std::array<SoundRow, RowCount> rows{{
        {A::Button, "Audio/32.sfx-click", 1.0f},
        {A::Mining, "Audio/1.mining", 0.8f},
        {A::CollectGold, "Audio/2.collect-gold", 0.8f},
        {A::SwordAttack, "Audio/4.sword-attack-1", 0.8f},
        {A::ArcherAttack, "Audio/5.archer-attack", 0.8f},
        {A::ArcherTowerAttack, "Audio/6.archer-tower", 0.8f},
        {A::BombExplosion, "Audio/7.bomber-attack", 0.8f},
        {A::WizardEffect, "Audio/8.magickill-attack", 0.8f},
        {A::GiantPain, "Audio/10'.giant-pain", 0.8f},
        {A::GiantAttack1, "Audio/10.giant-attack-1", 0.8f},
        {A::GiantAttack2, "Audio/11.giant-attack-2", 0.8f},
        {A::NightwingAttack, "Audio/14.nightwing-attack", 0.8f},
        {A::BloodEffect, "Audio/15.blood-throw", 0.8f},
        {A::StatueBeAttacked, "Audio/16.shot-to-statue", 0.8f},
        {A::StatueCollapse, "Audio/17.statue-collapse-rb", 1.0f},
        {A::ClaimReward, "Audio/18.claim-reward", 0.8f},
        {A::ButtonBuySoldier, "Audio/19.buy-char", 0.8f},
        {A::NotEnoughCoin, "Audio/20.not-enough-gold", 0.8f},
        {A::LevelComplete, "Audio/21.win-pop-up", 0.8f},
        {A::LevelFail, "Audio/22.fail-pop-up", 0.8f},
        {A::SoldierDie1, "Audio/24.char-pain-1", 0.8f},
        {A::SoldierDie2, "Audio/25.char-pain-2", 0.8f},
        {A::ButtonAttack, "Audio/26.attack-button", 0.8f},
        {A::SpearAttack, "Audio/31.spear-attack", 0.8f},
        {A::LuckyWheel, "Audio/33.prize-wheel", 0.8f},
        {A::SpinButton, "Audio/34.spin button", 0.8f},
        {A::MenuMusic, "Audio/23.bg-music-menu", 0.01f},
        {A::GameMusic1, "Audio/27.bg-music-1", 0.3f},
        {A::GameMusic2, "Audio/28.bg-music-2", 0.3f},
        {A::GameMusicDefense, "Audio/29.bg-music-defense-mode", 0.8f},
    }};
    return rows;
}

CustomAudioTable SoundTable::Create() {
    CustomAudioTable table;
    for (const SoundRow& row : Rows()) table.emplace(row.id, std::make_shared<Ovra::AudioInfo>(row.path, row.volume));
    return table;
}

}  // namespace Tolvar
