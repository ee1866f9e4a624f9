/*
 * Wraps another level and forwards each getter to it, apart from Units, which answers for the ally
 * side from a table of its own. That table is filled in the constructor, while requests for the
 * foe still go to the wrapped level at each call. Code that takes an ILevelConfig can therefore
 * use the wrapper in place of the level.
 */
#pragma once
// The level as loaded, except that the player's side may train what the opponent trains
// (its caps and weights), so that a commander on the left has something to buy.

#include <memory>
#include <string>
#include <vector>

#include "Game/Data/LevelConfig.h"

namespace TolvarBattle {

class BothAutomaticLevel final : public Tolvar::ILevelConfig {
public:
    // The level must not be null: the constructor reads its unit tables at once, and the getters
    // dereference it unchecked.
    explicit BothAutomaticLevel(std::shared_ptr<Tolvar::ILevelConfig> level);

    int BasicGold() const override { return _level->BasicGold(); }
    int TowerSkill() const override { return _level->TowerSkill(); }
    GameMode Mode() const override { return _level->Mode(); }
    // The reference comes straight from the wrapped level, with no copy made here.
    const std::string& Bg1() const override { return _level->Bg1(); }
    const std::string& Bg2() const override { return _level->Bg2(); }
    const std::string& Bg3() const override { return _level->Bg3(); }
    const std::string& Bg4() const override { return _level->Bg4(); }
    bool HasSun() const override { return _level->HasSun(); }
    const std::string& Sun() const override { return _level->Sun(); }
    Engine::Vec2 SunRiseFrom() const override { return _level->SunRiseFrom(); }
    Engine::Vec2 SunRiseTo() const override { return _level->SunRiseTo(); }
    bool HasSnow() const override { return _level->HasSnow(); }
    bool HasDesert() const override { return _level->HasDesert(); }
    bool HasUnlockCharacter() const override { return _level->HasUnlockCharacter(); }
    Tolvar::SoldierType UnlockCharacter() const override { return _level->UnlockCharacter(); }
    Tolvar::SoldierType StatueType() const override { return _level->StatueType(); }
    Tolvar::StatueSkin StatueSkin() const override { return _level->StatueSkin(); }
    bool HasTutorial() const override { return _level->HasTutorial(); }
    Tolvar::BossType BossType() const override { return _level->BossType(); }
    int BossHealth() const override { return _level->BossHealth(); }
    int BossDamage() const override { return _level->BossDamage(); }
    bool HasBoss() const override { return _level->HasBoss(); }
    int InitMiner() const override { return _level->InitMiner(); }
    float DelayAttackDefenseMode() const override { return _level->DelayAttackDefenseMode(); }
    float TimeAttackDefenseMode() const override { return _level->TimeAttackDefenseMode(); }
    float DelaySpawnDefenseMode() const override { return _level->DelaySpawnDefenseMode(); }
    bool ZombieMode() const override { return _level->ZombieMode(); }
    // For Ally this returns a reference into the wrapper, valid no longer than the wrapper itself.
    const UnitMap& Units(Tolvar::Faction faction) const override;
    const std::vector<Tolvar::SoldierType>& UnlockedCharacters() const override {
        return _level->UnlockedCharacters();
    }

private:
    // Shared ownership keeps the level alive while this wrapper forwards to it, even if the caller
    // drops its pointer.
    std::shared_ptr<Tolvar::ILevelConfig> _level;
    // Filled only in the constructor, own units first and the foe's trainable types after them.
    UnitMap _ally;
};

}  // namespace TolvarBattle
