/*
 * Makes the units of a side, from mines, statue and towers to soldiers and bosses. For a soldier,
 * SpawnKind asks ProfileOf for the numbers, takes a unit of the right class from the pool and
 * passes both to SpawnSoldier, which places it, writes its stats and gives it the side's current
 * order; extras such as bag size or area damage follow. Purchases, initial units and boosters come
 * through the same path. None of these methods changes the soldier count except the booster one,
 * so other callers must book the space themselves.
 */
#include "Game/Battle/Control/FactionManager.h"

// Spawning every unit of a side: stats from the stat sheet's row of the kind, scaled by the
// side's skills, then placed, sided, skinned and given the side's order.

#include "Engine/Log.h"
#include "Engine/Random.h"
#include "Game/Battle/Control/KindStatRows.h"
#include "Game/Battle/World/CharacterStats.h"
#include "Game/Battle/World/HasHealth.h"
#include "Game/Battle/World/Units/Archer.h"
#include "Game/Battle/World/Units/ArcherTower.h"
#include "Game/Battle/World/Units/Bombardier.h"
#include "Game/Battle/World/Units/BombardierZombie.h"
#include "Game/Battle/World/Units/Boss.h"
#include "Game/Battle/World/Units/Giant.h"
#include "Game/Battle/World/Units/GiantZombie.h"
#include "Game/Battle/World/Units/GoldMine.h"
#include "Game/Battle/World/Units/GroundZombie.h"
#include "Game/Battle/World/Units/MeleeZombie.h"
#include "Game/Battle/World/Units/Miner.h"
#include "Game/Battle/World/Units/Soldier.h"
#include "Game/Battle/World/Units/Statue.h"
#include "Game/Battle/World/Units/Swordmen.h"
#include "Game/Battle/World/Units/Wizard.h"
#include "Game/Data/ConfigManager.h"
#include "Game/Data/Constant.h"
#include "Game/Data/LevelConfig.h"
#include "Game/Data/SkillManager.h"

namespace Tolvar {

namespace {

StatPtr Stat(float base, float multiplier) { return std::make_shared<DefaultCharacterStats>(base, multiplier); }

// The stat a unit taken again from its pool still holds, set as a new one would be, when
// nothing else holds it; else a new one. A spawn then allocates nothing.
StatPtr Restat(const StatPtr& held, float base, float multiplier) {
    // A count of one means the unit is the sole owner, so overwriting the stat cannot change
    // numbers someone else still reads. The parameter is a reference and adds no owner of its own.
    // A stat that is shared, absent or of another class is replaced by a new one.
    if (held && held.use_count() == 1)
        if (auto* stat = dynamic_cast<DefaultCharacterStats*>(held.get())) {
            *stat = DefaultCharacterStats(base, multiplier);
            return held;
        }
    return Stat(base, multiplier);
}

}  // namespace

void DefaultFactionManager::SpawnGoldMine() {
    // In a defense level the foe has no mines, just as it gets no statue.
    if (_faction == Tolvar::Faction::Foe && IsDefenseLevel()) return;
    IEntityCreator* creator = _entityManager.EntityCreator();
    if (!creator) {
        Engine::Log::Error("faction manager: the battle has no entity templates; no gold mines");
        return;
    }
    // Offsets are written for the ally and mirrored for the foe, so mines lie toward the middle:
    // from a home at (-30, 0) the first is at (-18.7, -1.2), from (30, 0) at (18.7, -1.2).
    const float d = _faction == Tolvar::Faction::Ally ? 1.0f : -1.0f;
    const Engine::Vec2 positions[] = {{_homePos.x + 11.3f * d, _homePos.y - 1.2f},
                                      {_homePos.x + 13.0f * d, _homePos.y + 0.8f},
                                      {_homePos.x + 16.0f * d, _homePos.y - 0.1f},
                                      {_homePos.x + 19.0f * d, _homePos.y - 1.1f}};
    for (const Engine::Vec2& position : positions) {
        GoldMine* mine = creator->Create<GoldMine>();
        // Mines already made before a failure stay in place and in the list.
        if (!mine) {
            Engine::Log::Error("faction manager: no gold mine template; the side has no mines");
            return;
        }
        mine->GetObject().SetParent(_entityManager.View(), false);
        mine->SetLocalPosition(position);
        _entityManager.AddEntity(*mine);
        mine->SetFaction(_faction);
        // ClearBattle kills and destroys the mines through this list, so each one made has to be
        // entered.
        _goldMines.push_back(mine);
    }
}

void DefaultFactionManager::SpawnStatue() {
    if (_statue && _statue->IsAlive() && _statue->IsRegistered() && _statue->FactionManager() == this) _statue->Kill();
    // A killed statue goes back to the pool and may serve the other side next: never keep it.
    _statue = nullptr;
    // This test comes after the old statue is dealt with, so a foe entering a defense level ends
    // up with none.
    if (_faction == Tolvar::Faction::Foe && IsDefenseLevel()) return;
    SpawnStatueUnit();
}

// Takes a statue from the pool, sets it in front of the home and remembers it in _statue. It
// returns null and leaves _statue unchanged when the pool cannot give one.
Soldier* DefaultFactionManager::SpawnStatueUnit() {
    IPoolManager* pools = _entityManager.PoolManager();
    Tolvar::Statue* statue = pools ? pools->Create<Tolvar::Statue>() : nullptr;
    if (!statue) {
        Engine::Log::Error("faction manager: no statue can be made; the side has none");
        return nullptr;
    }
    const IConfigManager* config = _entityManager.ConfigManager();
    statue->GetObject().SetParent(_entityManager.View(), false);
    // The statue stands 8 toward the middle from the home: an ally home at x = -30 puts it at -22.
    statue->SetLocalPosition(
        {_homePos.x + (_faction == Tolvar::Faction::Ally ? 8.0f : -8.0f), _homePos.y - 0.2f});
    _entityManager.AddEntity(*statue);
    _statue = statue;
    statue->SetFactionManager(this);
    // The tutorial's own health wins over the stat sheet, and without a sheet the base is zero.
    // The side's Health skill for the statue is applied to whichever is chosen.
    const float health = IsTutorial() ? static_cast<float>(StatueHealthTutorial()) : config ? config->StatueHP() : 0.0f;
    statue->SetMaxHealth(Stat(health, Multiplier(SoldierType::Statue, SkillType::Health)));
    // The statue deals no damage, yet it is given a stat so that a reused one does not keep an
    // older value.
    statue->SetAttackDamage(Stat(0.0f, 0.0f));
    statue->SetFaction(_faction);
    if (const ILevelConfig* level = Level()) {
        statue->SetStatueType(level->StatueType());
        statue->SetStatueSkin(level->StatueSkin());
    }
    return statue;
}

void DefaultFactionManager::SpawnArcherTowers(int count) {
    // The first failure ends the loop, since the next try would most likely fail the same way. A
    // count of zero or less makes no towers.
    for (int i = 0; i < count; ++i)
        if (!SpawnArcherTower()) return;
}

Soldier* DefaultFactionManager::SpawnArcherTower() {
    IPoolManager* pools = _entityManager.PoolManager();
    const IConfigManager* config = _entityManager.ConfigManager();
    // Without a stat sheet no tower is taken from the pool, which also makes the later uses of
    // config valid.
    ArcherTower* tower = pools && config ? pools->Create<ArcherTower>() : nullptr;
    if (!tower) {
        // The flag limits the message to one per side, however often towers are asked for.
        if (!_reportedNoTowers) {
            _reportedNoTowers = true;
            Engine::Log::Error("faction manager: no archer tower can be made; the side has none");
        }
        return nullptr;
    }
    // The tutorial replaces only the base damage. The multiplier below still applies, and it comes
    // from the statue's AttackDamage skill, as towers have no skill of their own here.
    const float damage = IsTutorial() ? 7.0f : config->ArcherTowerAttackDamage();
    tower->GetObject().SetParent(_entityManager.View(), false);
    // A random height within 2 of the home keeps several towers from standing on one spot.
    const float r = _entityManager.GetRandom().Range(-2.0f, 2.0f);
    tower->SetLocalPosition({_homePos.x, _homePos.y + r});
    _entityManager.AddEntity(*tower);
    tower->SetFactionManager(this);
    tower->SetAttackDamage(Stat(damage, Multiplier(SoldierType::Statue, SkillType::AttackDamage)));
    tower->SetAttackSpeed(Stat(config->ArcherTowerAttackSpeed(), 1.0f));
    tower->SetAttackDistance(Stat(config->ArcherTowerAttackDistance(), 1.0f));
    tower->SetMoveSpeed(Stat(config->ArcherTowerMoveSpeed(), 1.0f));
    tower->SetFaction(_faction);
    tower->SetFencePosX(_fencePos.x);
    tower->SetSkinType(GetSkin());
    tower->SetActiveDefend(false);
    // Towers enter the tally of spawned units but take no soldier space.
    ++_spawned[KindIndex(SoldierType::ArcherTower)];
    return tower;
}

// ---- spawning ------------------------------------------------------------------------------------

float DefaultFactionManager::Multiplier(SoldierType type, SkillType skill) {
    // Without skills the factor is 1, which leaves the base value as it is.
    return _skillManager ? _skillManager->GetLevelMultiplier(type, skill) : 1.0f;
}

// Collects the base values and skill factors for one kind. With no stat sheet, or for a kind
// without a row, the caller gets a Profile at its defaults.
Profile DefaultFactionManager::ProfileOf(SoldierType type) {
    Profile p;
    const IConfigManager* config = _entityManager.ConfigManager();
    if (!config) return p;
    const IConfigManager& c = *config;
    // A boss has no row: the level gives its health and damage, the giant's getters its two
    // speeds, and the attack distance is fixed at 2. Returning here means no skill factor is
    // applied to it.
    if (type == SoldierType::Boss) {
        const ILevelConfig* level = Level();
        p.HP = level ? static_cast<float>(level->BossHealth()) : 0.0f;
        p.AttackSpeed = c.GiantAttackSpeed();
        p.AttackDamage = level ? static_cast<float>(level->BossDamage()) : 0.0f;
        p.AttackDistance = 2.0f, p.MoveSpeed = c.GiantMoveSpeed();
        return p;
    }
    const KindStatRow* row = StatRowOf(type);
    if (!row) return p;
    p.HP = (c.*row->hp)();
    p.AttackSpeed = (c.*row->attackSpeed)();
    // A row with a null damage getter supplies a fixed number instead, as the BombardierZombie row
    // does with 20.
    p.AttackDamage = row->attackDamage ? (c.*row->attackDamage)() : row->fixedAttackDamage;
    p.AttackDistance = (c.*row->attackDistance)();
    p.MoveSpeed = (c.*row->moveSpeed)();
    // The skill is looked up under the row's source and not under the kind itself: a WalkerZombie
    // is scaled by this side's Swordmen level. A factor whose flag is off keeps its default.
    if (row->damageSkill) p.AttackDamageLevel = Multiplier(row->skillSource, SkillType::AttackDamage);
    if (row->healthSkill) p.HPLevel = Multiplier(row->skillSource, SkillType::Health);
    // This must follow the row's values, or the sheet's HP would overwrite the tutorial's.
    if (type == SoldierType::Swordmen && IsTutorial()) p.HP = 150.0f;
    if (type == SoldierType::Miner) {
        // The miner's row has both skill flags off; its upgrades act on bag size, mining time and
        // move speed instead.
        p.BagSize = c.MinerBagSize(), p.MineTime = c.MinerMiningTime();
        p.BagSizeLevel = Multiplier(SoldierType::Miner, SkillType::BagSize);
        p.MineTimeLevel = Multiplier(SoldierType::Miner, SkillType::MineSpeed);
        p.MoveSpeedLevel = Multiplier(SoldierType::Miner, SkillType::MoveSpeed);
    }
    return p;
}

// Does the part of a spawn common to all soldiers. Pooled units still carry values from their last
// use, so stats, faction, skin and order are all set anew. The soldier count is left to the
// caller, because purchases have booked their space already while initial units have not.
Soldier* DefaultFactionManager::SpawnSoldier(const Profile& profile, Soldier& entity) {
    entity.GetObject().SetParent(_entityManager.View(), false);
    // Units start at the home's x with a random height from 2 below to 1.2 above it.
    const float r = _entityManager.GetRandom().Range(-2.0f, 1.2f);
    entity.SetLocalPosition({_homePos.x, _homePos.y + r});
    _entityManager.AddEntity(entity);
    entity.SetFactionManager(this);
    entity.SetMaxHealth(Restat(entity.MaxHealth(), profile.HP, profile.HPLevel));
    entity.SetAttackDamage(Restat(entity.AttackDamage(), profile.AttackDamage, profile.AttackDamageLevel));
    entity.SetAttackSpeed(Restat(entity.AttackSpeed(), profile.AttackSpeed, profile.AttackSpeedLevel));
    entity.SetAttackDistance(Restat(entity.AttackDistance(), profile.AttackDistance, profile.AttackDistanceLevel));
    entity.SetMoveSpeed(Restat(entity.MoveSpeed(), profile.MoveSpeed, profile.MoveSpeedLevel));
    entity.SetFaction(_faction);
    entity.SetSkinType(GetSkin());
    // A newcomer takes up the order the side is following. Only defense also calls SortSoldier,
    // and does so before the unit gets its order.
    switch (_attackMode) {
        case AttackMode::ATTACK: entity.AttackMode(); break;
        case AttackMode::DEFENSE:
            SortSoldier();
            entity.DefenseMode();
            break;
        case AttackMode::RETREAT: entity.RetreatMode(); break;
        case AttackMode::BOSS: entity.BossMode(); break;
    }
    const SoldierType type = entity.SoldierType();
    // The tally has KindCount entries, so a kind beyond them is spawned but not counted.
    if (KindIndex(type) < KindCount) ++_spawned[KindIndex(type)];
    return &entity;
}

// Makes one unit of a kind, or returns null when the pools, the stat sheet or the class of unit is
// not to be had. Callers must test the result before they count it.
Soldier* DefaultFactionManager::SpawnKind(SoldierType type) {
    IPoolManager* pools = _entityManager.PoolManager();
    if (!pools) {
        Engine::Log::Error("faction manager: the battle has no pools; nothing can be spawned");
        return nullptr;
    }
    const IConfigManager* config = _entityManager.ConfigManager();
    if (!config) {
        Engine::Log::Error("faction manager: the battle has no stat sheet; nothing can be spawned");
        return nullptr;
    }
    const Profile profile = ProfileOf(type);
    switch (type) {
        case SoldierType::Miner: {
            auto* miner = pools->Create<Miner>();
            if (!miner) return nullptr;
            SpawnSoldier(profile, *miner);
            // The miner's two extra stats are no part of SpawnSoldier, so they are written here on
            // every spawn, reused unit or not.
            miner->SetTimeMining(Restat(miner->TimeMining(), profile.MineTime, profile.MineTimeLevel));
            miner->SetBagSize(Restat(miner->BagSize(), static_cast<float>(profile.BagSize), profile.BagSizeLevel));
            return miner;
        }
        case SoldierType::Swordmen: {
            auto* unit = pools->Create<Swordmen>();
            return unit ? SpawnSoldier(profile, *unit) : nullptr;
        }
        case SoldierType::Archer: {
            auto* unit = pools->Create<Archer>();
            return unit ? SpawnSoldier(profile, *unit) : nullptr;
        }
        case SoldierType::Hoplite: {
            auto* unit = pools->Create<Hoplite>();
            if (!unit) return nullptr;
            SpawnSoldier(profile, *unit);
            if (HasHealth* health = unit->GetHasHealth()) {
                const Skill* block = _skillManager->GetSkill(SoldierType::Hoplite, SkillType::BlockAttack);
                // The chance grows with the skill: a Rate of 0.05 at level 3 gives 0.15. Without
                // the skill it is set to 0, so a reused Hoplite does not keep an earlier chance.
                health->BlockChance = block ? block->Rate * static_cast<float>(block->CurrentLevel) : 0.0f;
            }
            return unit;
        }
        case SoldierType::Bombardier: {
            auto* unit = pools->Create<Bombardier>();
            if (!unit) return nullptr;
            SpawnSoldier(profile, *unit);
            unit->SetAreaDamge(Restat(unit->AreaDamge(), config->BombardierAreaDamage(), 1.0f));
            return unit;
        }
        case SoldierType::Wizard: {
            auto* unit = pools->Create<Wizard>();
            if (!unit) return nullptr;
            SpawnSoldier(profile, *unit);
            unit->SetAreaDamage(Restat(unit->AreaDamage(), config->WizardAreaDamage(), 1.0f));
            return unit;
        }
        case SoldierType::Giant: return Made(pools->Create<Giant>(), profile);
        case SoldierType::Boss: {
            auto* boss = pools->Create<Boss>();
            if (!boss) return nullptr;
            // The boss type is chosen before SpawnSoldier hands over the stats, skin and order.
            if (const ILevelConfig* level = Level()) boss->SetBossType(level->BossType());
            return SpawnSoldier(profile, *boss);
        }
        case SoldierType::WalkerZombie: return Made(pools->Create<WalkerZombie>(), profile);
        case SoldierType::CreeperZombie: return Made(pools->Create<CreeperZombie>(), profile);
        case SoldierType::GroundZombie: return Made(pools->Create<GroundZombie>(), profile);
        case SoldierType::JumpZombie: return Made(pools->Create<JumpZombie>(), profile);
        case SoldierType::GiantZombie: return Made(pools->Create<GiantZombie>(), profile);
        case SoldierType::BombardierZombie: {
            auto* unit = pools->Create<BombardierZombie>();
            if (!unit) return nullptr;
            SpawnSoldier(profile, *unit);
            // The area damage is the wizard's, in line with this kind's row, which also takes its
            // attack speed and skill source from the wizard.
            unit->SetAreaDamge(Restat(unit->AreaDamge(), config->WizardAreaDamage(), 1.0f));
            return unit;
        }
        // Towers are built by their own method, which reads the sheet itself and ignores the
        // profile computed above.
        case SoldierType::ArcherTower: return SpawnArcherTower();
        default:
            // Each kind is reported once per side. The range test comes first because the flags
            // have KindCount entries.
            if (KindIndex(type) < KindCount && !_reportedMissingKind[KindIndex(type)]) {
                _reportedMissingKind[KindIndex(type)] = true;
                Engine::Log::Error("faction manager: " + EnumLabel(type) +
                                   " units are not available in this build; none is spawned");
            }
            return nullptr;
    }
}

// Lets a failed pool request pass through as null, for the kinds that need nothing beyond
// SpawnSoldier.
Soldier* DefaultFactionManager::Made(Soldier* unit, const Profile& profile) {
    return unit ? SpawnSoldier(profile, *unit) : nullptr;
}

DefaultFactionManager::Spawner DefaultFactionManager::SpawnerFor(SoldierType type) {
    // The callable keeps a plain pointer to this manager, so it must not outlive it; the
    // destructor cancels the timers that hold one.
    return [this, type] { return SpawnKind(type); };
}

Soldier* DefaultFactionManager::Spawn(SoldierType type) { return SpawnKind(type); }

SoldierSkin DefaultFactionManager::GetSkin() {
    const int level = CurrentCampaignLevel();
    const bool ally = _faction == Tolvar::Faction::Ally;
    // The first level looks the same for both sides, and from level 40 on the skins no longer
    // vary.
    if (level == 1) return SoldierSkin::Default;
    if (level >= 40) return ally ? SoldierSkin::Gold : SoldierSkin::Bone;
    // In between, the skins repeat every four levels: level 6 gives 2, so gold against yellow;
    // level 7 gives 3, so violet against bone; level 8 gives 0, so gold against bone. Adding 4
    // keeps the remainder from being negative, so -1 counts as 3.
    switch (((level % 4) + 4) % 4) {
        case 2: return ally ? SoldierSkin::Gold : SoldierSkin::Yellow;
        case 3: return ally ? SoldierSkin::Violet : SoldierSkin::Bone;
        default: return ally ? SoldierSkin::Gold : SoldierSkin::Bone;
    }
}

// Called when a booster begins. The three spawning kinds are handled here, and other types pass
// without effect.
void DefaultFactionManager::BoosterStart(IBoosterInfo& info) {
    switch (info.Type()) {
        case BoosterType::Spawn3Archer: BoosterSpawnSoldier(SpawnerFor(SoldierType::Archer), SoldierSkin::Gold, 3); break;
        case BoosterType::Spawn2Hoplite:
            BoosterSpawnSoldier(SpawnerFor(SoldierType::Hoplite), SoldierSkin::Gold, 2);
            break;
        case BoosterType::Spawn1Wizard: BoosterSpawnSoldier(SpawnerFor(SoldierType::Wizard), SoldierSkin::Gold, 1); break;
        default: break;
    }
}

void DefaultFactionManager::BoosterSpawnSoldier(const Spawner& spawner, SoldierSkin skin, int amount) {
    // Room is checked before each unit, so a booster may be cut short: with two places left,
    // Spawn3Archer brings two archers.
    for (int spawned = 0; spawned < amount && _countSoldier < Constant::SOLDIER_SPACE; ++spawned) {
        Soldier* unit = spawner();
        if (!unit) return;
        // This must come after the spawn, which has already given the unit the skin of the level.
        unit->SetSkinType(skin);
        // Each booster unit takes one place, whatever its Space says. A failed spawn returns
        // earlier and books nothing.
        SetCountSoldier(_countSoldier + 1);
    }
}


}  // namespace Tolvar
