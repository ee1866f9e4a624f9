#pragma once
// The unit test battle with the zombie kinds, the boss, the summoned demon with its fireball,
// the damage-rain strike and the ground effects, besides every army kind; a Foe side that
// counts the boss's death; and the summoning of a demon as the booster does it.

#include <memory>
#include <string>
#include <vector>

#include "Game/Battle/World/Units/Nightwing.h"
#include "tests/Game/Battle/World/Units/SiegeUnitsKit.h"

namespace Tolvar::UnitTesting {

inline const std::vector<std::string>& ZombieBossTemplates() {
    static const std::vector<std::string> paths = [] {
        std::vector<std::string> p = SiegeUnitTemplates();
        for (const char* more :
             {"Prefabs/Battle/WalkerZombie", "Prefabs/Battle/CreeperZombie", "Prefabs/Battle/GroundZombie",
              "Prefabs/Battle/GroundSpawnAnim", "Prefabs/Battle/JumpZombie", "Prefabs/Battle/GiantZombie",
              "Prefabs/Battle/BombardierZombie", "Prefabs/Battle/Boss", "Prefabs/Battle/Nightwing",
              "Prefabs/Battle/NightwingWeapon", "Prefabs/Battle/DamageBooster", "Prefabs/Battle/EffectBloodOnGround"})
            p.emplace_back(more);
        return p;
    }();
    return paths;
}

// A side that also counts the reports of its boss's death, with the boss's state at the time.
class BossSide final : public Side {
public:
    using Side::Side;
    void OnBossDie() override {
        ++bossDeaths;
        if (IEntityManager* m = EntityManager())
            for (Soldier* s : m->FindEntities<Soldier>())
                if (s->SoldierType() == SoldierType::Boss) stateAtBossDeath = s->CurState();
    }
    int bossDeaths = 0;
    Soldier::State stateAtBossDeath = Soldier::State::INIT;
};

class ZombieBossFixture : public SiegeUnitsFixture {
protected:
    ZombieBossFixture() {
        auto creator = DefaultEntityCreator::FromPaths(world, ZombieBossTemplates());
        manager->SetEntityCreator(creator);
        manager->SetPoolManager(std::make_shared<DefaultPoolManager>(creator));
        auto side = std::make_shared<BossSide>(*manager, Faction::Foe, foe->HomePos());
        bossSide = side.get();
        foe = side;
        manager->SetRightFactionManager(foe);
    }

    // A demon summoned for a side as the booster does it: stats given before its registration,
    // no maximum health.
    Nightwing* Summon(Side& side, Engine::Vec2 at, float damage = 25.0f, float attackSpeed = 1.5f,
                      float distance = 8.0f, float moveSpeed = 3.0f) {
        return EntityHelper::CreateEntity<Nightwing>(*manager, [&](Nightwing& demon) {
            demon.SetLocalPosition(at);
            demon.SetFactionManager(&side);
            demon.SetAttackDamage(Stat(damage));
            demon.SetAttackSpeed(Stat(attackSpeed));
            demon.SetAttackDistance(Stat(distance));
            demon.SetMoveSpeed(Stat(moveSpeed));
            demon.SetFaction(side.Faction());
            demon.SetSkinType(SoldierSkin::Default);
        });
    }

    template <typename E>
    size_t Count() {
        return manager->FindEntities<E>().size();
    }

    BossSide* bossSide = nullptr;
};

}  // namespace Tolvar::UnitTesting
