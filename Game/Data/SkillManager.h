#pragma once
// One side's upgrade tree, saved under "skill_ally_" or "skill_foe_". Not a registered service:
// each user builds its own SkillManager. All managers of one side over one data manager share
// one tree, so a change made through any of them is seen by all and none overwrites another's
// save with an older copy.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Game/Data/BattleEnums.h"
#include "Game/Data/Skill.h"
#include "Game/Services/UnixClock.h"
#include "Runtime/Core/DataManager.h"
#include "Runtime/Core/Json.h"

namespace Tolvar {

class ISkillManager {
public:
    virtual ~ISkillManager() = default;
    // The tree itself (live objects).
    virtual SkillTree& AllSkills() = 0;
    // The kind's list; none for a kind without one.
    virtual std::vector<Skill>* GetSoldierSkills(SoldierType type) = 0;
    // The first skill of that type in the kind's list, or none.
    virtual Skill* GetSkill(SoldierType type, SkillType skill) = 0;
    // 0 when there is no such skill.
    virtual int GetLevelSkill(SoldierType soldierType, SkillType skillType) = 0;
    // Only when the skill exists and `level` is at most its MaxLevel; then saved.
    virtual void SetLevelSkill(SoldierType type, SkillType skillType, int level) = 0;
    // 1 + CurrentLevel x Rate; 1 when there is no such skill.
    virtual float GetLevelMultiplier(SoldierType type, SkillType skillType) = 0;
    // Seconds until the free-upgrade window reopens (may be 0 or negative); 0 for no skill.
    virtual int GetRemainingTime(SoldierType type, SkillType skillType) = 0;
    // Whether a free upgrade can be taken now; refills the window's count when it has passed.
    virtual bool IsAvailable(SoldierType type, SkillType skillType) = 0;
    // Takes one free upgrade and restarts the window.
    virtual void EarnReward(SoldierType type, SkillType skillType) = 0;
};

class SkillManager : public ISkillManager {
public:
    static constexpr const char* AllyKey = "skill_ally_";
    static constexpr const char* FoeKey = "skill_foe_";

    struct Data {
        SkillTree Soldiers;
        OVRA_JSON_FIELDS(Data, Soldiers)

        // Fills the tree with the built-in skills of every kind.
        void Initialize();
        void InitStatue();
        void InitMiner();
        void InitSwordmen();
        void InitArcher();
        void InitHoplite();
        void InitBombardier();
        void InitWizard();
        void InitGiant();
        std::vector<Skill>* GetSoldierSkills(SoldierType type) { return Soldiers.Find(type); }
    };

    // Loads the side's tree (or joins the tree already loaded by another manager of the side).
    // Without a clock, the system clock.
    SkillManager(std::shared_ptr<Ovra::IDataManager> dataManager, Faction faction,
                 std::shared_ptr<IUnixClock> clock = nullptr);

    SkillTree& AllSkills() override { return _shared->data.Soldiers; }
    std::vector<Skill>* GetSoldierSkills(SoldierType type) override;
    Skill* GetSkill(SoldierType type, SkillType skill) override;
    int GetLevelSkill(SoldierType soldierType, SkillType skillType) override;
    void SetLevelSkill(SoldierType type, SkillType skillType, int level) override;
    float GetLevelMultiplier(SoldierType type, SkillType skillType) override;
    int GetRemainingTime(SoldierType type, SkillType skillType) override;
    bool IsAvailable(SoldierType type, SkillType skillType) override;
    void EarnReward(SoldierType type, SkillType skillType) override;

    void Load();
    void Save();
    // Deletes the stored tree of the side.
    void Clear();
    std::int32_t Now() const { return _clock->Now(); }
    const std::string& Id() const { return _shared->key; }
    const Data& GetData() const { return _shared->data; }

    static Data DefaultData();

private:
    struct Shared {
        std::shared_ptr<Ovra::IDataManager> dataManager;
        std::string key;
        Data data;
    };
    static std::shared_ptr<Shared> Join(const std::shared_ptr<Ovra::IDataManager>& dataManager, const std::string& key,
                                        bool& isNew);
    // Levels, free upgrades and times of a loaded kind back into range (the top level is the
    // built-in skill's), with a warning for each value moved.
    void KeepInRange(SoldierType type, std::vector<Skill>& skills, const std::vector<Skill>* builtIn) const;

    std::shared_ptr<Shared> _shared;
    std::shared_ptr<IUnixClock> _clock;
};

}  // namespace Tolvar
