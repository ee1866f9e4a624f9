/*
 * Holds the upgrade tree of one side: builds the built-in skills, merges them with the saved tree,
 * and answers levels, multipliers and free-upgrade windows from it. A manager joins the live tree
 * for its data manager and key, or creates one and loads it. Queries then go through GetSkill into
 * that shared tree, and SetLevelSkill and EarnReward write the whole tree back. Loaded values are
 * put back into range before the tree is used.
 */
#include "Game/Data/SkillManager.h"

#include <algorithm>
#include <limits>
#include <map>
#include <string>
#include <utility>

#include "Engine/Log.h"
#include "Game/Data/Constant.h"
#include "Game/Data/SkillHelper.h"
#include "Game/Services/SavedValue.h"

namespace Tolvar {

namespace {

// The level, free count and last time are not set here, so they keep the defaults of Skill. The
// rate is the change of the multiplier per level.
Skill MakeSkill(const char* name, const char* description, SkillType type, int maxLevel, float rate) {
    Skill skill;
    skill.Name = name;
    skill.DescriptionId = description;
    skill.Type = type;
    skill.MaxLevel = maxLevel;
    skill.Rate = rate;
    return skill;
}

using Registry = std::map<std::pair<const Ovra::IDataManager*, std::string>, std::weak_ptr<void>>;

// Entries are weak, so the registry never keeps a tree alive; the managers using it do. They are
// typed as void because Shared is private to SkillManager and cannot be named here.
Registry& Trees() {
    static Registry registry;
    return registry;
}

}  // namespace

// Each kind and skill pair added here needs a row in SkillHelper too: without one, its free count
// is limited to 0 on load and refilled with 0.
void SkillManager::Data::Initialize() {
    InitStatue();
    InitMiner();
    InitSwordmen();
    InitArcher();
    InitHoplite();
    InitBombardier();
    InitWizard();
    InitGiant();
}

void SkillManager::Data::InitStatue() {
    Soldiers.Set(SoldierType::Statue, {
                                          MakeSkill("Statue size", "+10% HP", SkillType::Health, 10, 0.1f),
                                          MakeSkill("Statue crown", "+1 Defense Archer reinforcement",
                                                    SkillType::StatueCrown, 10, 1.0f),
                                          MakeSkill("Castle defender", "+5% defense archer damage",
                                                    SkillType::AttackDamage, 10, 0.05f),
                                      });
}

// Mine speed has a negative rate, so its multiplier shrinks as the level grows: level 4 gives 1 +
// 4 x -0.05 = 0.8. Code using it must treat a smaller value as the improvement.
void SkillManager::Data::InitMiner() {
    Soldiers.Set(SoldierType::Miner, {
                                         MakeSkill("Bag size", "+10 gold can be stored in bags", SkillType::BagSize,
                                                   20, 0.1f),
                                         MakeSkill("Move speed", "+2% walking speed", SkillType::MoveSpeed, 20, 0.02f),
                                         MakeSkill("Mine Speed", "+5% mining rate", SkillType::MineSpeed, 20, -0.05f),
                                     });
}

void SkillManager::Data::InitSwordmen() {
    Soldiers.Set(SoldierType::Swordmen, {MakeSkill("Sword", "+10% attack damage", SkillType::AttackDamage, 10, 0.1f)});
}

void SkillManager::Data::InitArcher() {
    Soldiers.Set(SoldierType::Archer, {MakeSkill("Bow", "+10% attack damage", SkillType::AttackDamage, 10, 0.1f)});
}

// Top levels differ between skills: the spear stops at level 5 with 1 + 5 x 0.15 = 1.75, while the
// helmet reaches 1 + 10 x 0.1 = 2.
void SkillManager::Data::InitHoplite() {
    Soldiers.Set(SoldierType::Hoplite, {
                                           MakeSkill("Helmet", "+10% HP", SkillType::Health, 10, 0.1f),
                                           MakeSkill("Shield", "+5% block chance", SkillType::BlockAttack, 10, 0.05f),
                                           MakeSkill("Spear", "+15% attack damage", SkillType::AttackDamage, 5, 0.15f),
                                       });
}

void SkillManager::Data::InitBombardier() {
    Soldiers.Set(SoldierType::Bombardier,
                 {
                     MakeSkill("Headscarf", "+10% HP", SkillType::Health, 10, 0.1f),
                     MakeSkill("Bomb Explosion", "+10% attack damage", SkillType::AttackDamage, 6, 0.1f),
                 });
}

void SkillManager::Data::InitWizard() {
    Soldiers.Set(SoldierType::Wizard, {
                                          MakeSkill("Hat", "+10% HP", SkillType::Health, 20, 0.1f),
                                          MakeSkill("Staff", "+5% attack damage", SkillType::AttackDamage, 15, 0.05f),
                                      });
}

void SkillManager::Data::InitGiant() {
    Soldiers.Set(SoldierType::Giant, {
                                         MakeSkill("Growth", "+15% HP", SkillType::Health, 10, 0.15f),
                                         MakeSkill("Weapon", "+5% attack damage", SkillType::AttackDamage, 13, 0.05f),
                                     });
}

// Builds a fresh tree at each call, so Load can use one as fallback and as the source of top
// levels without touching the live tree.
SkillManager::Data SkillManager::DefaultData() {
    Data data;
    data.Initialize();
    return data;
}

std::shared_ptr<SkillManager::Shared> SkillManager::Join(const std::shared_ptr<Ovra::IDataManager>& dataManager,
                                                         const std::string& key, bool& isNew) {
    // Ended trees are removed first. A live tree holds its data manager, so that address cannot be
    // reused while the entry counts; an ended entry could otherwise match a new data manager at
    // the same address.
    Registry& trees = Trees();
    std::erase_if(trees, [](const auto& entry) { return entry.second.expired(); });
    auto id = std::make_pair(static_cast<const Ovra::IDataManager*>(dataManager.get()), key);
    if (auto it = trees.find(id); it != trees.end()) {
        isNew = false;
        return std::static_pointer_cast<Shared>(it->second.lock());
    }
    auto shared = std::make_shared<Shared>();
    shared->dataManager = dataManager;
    shared->key = key;
    // Only a weak reference is stored; the caller must keep the returned pointer, or the tree ends
    // at once.
    trees[id] = shared;
    isNew = true;
    return shared;
}

SkillManager::SkillManager(std::shared_ptr<Ovra::IDataManager> dataManager, Faction faction,
                           std::shared_ptr<IUnixClock> clock)
    : _clock(clock ? std::move(clock) : SystemUnixClock::Shared()) {
    bool isNew = false;
    // Every faction other than Foe uses the ally key.
    _shared = Join(dataManager, faction == Faction::Foe ? FoeKey : AllyKey, isNew);
    // Only the creator loads. Loading again on joining would replace the live tree and lose
    // changes not yet saved, such as a refilled free count.
    if (isNew) Load();
}

void SkillManager::Load() {
    Data defaults = DefaultData();
    // An unreadable text is logged and kept aside by the data manager, which answers the defaults.
    Data stored = _shared->dataManager->Get<Data>(_shared->key, defaults);
    // A stored tree is taken as stored; a kind it lacks gets its built-in list.
    Data merged;
    // Gaps are filled per kind, not per skill: a stored list is kept whole, even when it is
    // shorter than the built-in one.
    for (auto& [type, skills] : defaults.Soldiers) {
        if (auto* kept = stored.Soldiers.Find(type)) {
            merged.Soldiers.Set(type, *kept);
        } else {
            Engine::Log::Warning("SkillManager: the saved \"" + _shared->key + "\" has no skills for " +
                                 EnumLabel(type) + "; using the built-in ones");
            merged.Soldiers.Set(type, skills);
        }
    }
    // Stored kinds without a built-in list are kept too; KeepInRange then gets a null list for
    // them and uses the general ceiling as top level.
    for (auto& [type, skills] : stored.Soldiers)
        if (!merged.Soldiers.Contains(type)) merged.Soldiers.Set(type, skills);
    for (auto& [type, skills] : merged.Soldiers) KeepInRange(type, skills, defaults.Soldiers.Find(type));
    // The live tree is replaced only after merging and range checks are done. Load does not call
    // Save, so corrections reach storage with the next save.
    _shared->data = std::move(merged);
}

void SkillManager::KeepInRange(SoldierType type, std::vector<Skill>& skills, const std::vector<Skill>* builtIn) const {
    using SavedValue::Clamp;
    const std::string& key = _shared->key;
    for (auto& skill : skills) {
        std::string field = EnumLabel(type) + "." + EnumLabel(skill.Type);
        // The top level is the built-in skill's: a saved one cannot raise it.
        std::int32_t top = SavedValue::CounterCeiling;
        if (builtIn)
            for (const auto& own : *builtIn)
                if (own.Type == skill.Type) top = own.MaxLevel;
        // MaxLevel must come first, since it is the limit for CurrentLevel. A Hoplite spear saved
        // with top 9 and level 8 gets top 5, then level 5. A saved top below the built-in one
        // stays.
        Clamp(key, field + ".MaxLevel", skill.MaxLevel, 0, top);
        Clamp(key, field + ".CurrentLevel", skill.CurrentLevel, 0, skill.MaxLevel);
        // The limit is the free count of a full window: a saved 7 for the miner's bag size becomes
        // 2.
        Clamp(key, field + ".RemainCount", skill.RemainCount, 0,
              std::max(0, SkillHelper::Configs(type, skill.Type).first));
        Clamp(key, field + ".LastTimePoint", skill.LastTimePoint, 0, std::numeric_limits<std::int32_t>::max());
    }
}

void SkillManager::Save() { _shared->dataManager->Set(_shared->key, _shared->data); }

// Skill pointers taken earlier must not be used after this, because the whole tree is replaced.
void SkillManager::Clear() {
    _shared->dataManager->SetText(_shared->key, std::string());
    // The shared tree forgets too, or the next save of any user would write the old levels back.
    _shared->data = DefaultData();
}

// Points into the shared tree: edits made through it are seen by the other managers of the side,
// but are stored only with the next save.
std::vector<Skill>* SkillManager::GetSoldierSkills(SoldierType type) { return _shared->data.Soldiers.Find(type); }

Skill* SkillManager::GetSkill(SoldierType type, SkillType skill) {
    auto* skills = GetSoldierSkills(type);
    if (!skills) return nullptr;
    for (auto& entry : *skills)
        if (entry.Type == skill) return &entry;
    return nullptr;
}

// A result of 0 does not tell a missing skill from one not upgraded yet.
int SkillManager::GetLevelSkill(SoldierType soldierType, SkillType skillType) {
    const Skill* skill = GetSkill(soldierType, skillType);
    return skill ? skill->CurrentLevel : 0;
}

// Takes no gold and leaves the free count alone; paying is up to the caller. A level equal to
// MaxLevel is accepted, a higher one is ignored without a save.
void SkillManager::SetLevelSkill(SoldierType type, SkillType skillType, int level) {
    Skill* skill = GetSkill(type, skillType);
    if (!skill || level > skill->MaxLevel) return;
    skill->CurrentLevel = level;
    Save();
}

// The fallback of 1 leaves a product unchanged. Giant health at level 3 gives 1 + 3 x 0.15 = 1.45.
float SkillManager::GetLevelMultiplier(SoldierType type, SkillType skillType) {
    const Skill* skill = GetSkill(type, skillType);
    return skill ? skill->LevelMultiplier() : 1.0f;
}

int SkillManager::GetRemainingTime(SoldierType type, SkillType skillType) {
    const Skill* skill = GetSkill(type, skillType);
    if (!skill) return 0;
    // Summed in 64 bits, because a late saved time plus the window length could overflow 32 bits;
    // the result is then clamped to int. With a last time of 1000 and a clock at 1100, the window
    // length minus 100 remains.
    return ClampToInt32(static_cast<std::int64_t>(skill->LastTimePoint) + Constant::DUR_FREE_UPGRADE - Now());
}

// A count above 0 answers at once, whatever the time. The refill happens only when the count is
// used up and the window has passed, so a partly used count is not topped up. A remaining time of
// exactly 0 counts as passed.
bool SkillManager::IsAvailable(SoldierType type, SkillType skillType) {
    Skill* skill = GetSkill(type, skillType);
    if (!skill) return false;
    if (skill->RemainCount > 0) return true;
    if (GetRemainingTime(type, skillType) > 0) return false;
    // Refilled in memory only; the next save writes it.
    skill->RemainCount = SkillHelper::Configs(type, skillType).first;
    return true;
}

// Call IsAvailable first: only it refills the count, and nothing is checked here. At count 0 this
// would still restart the window. Each take restarts it, so after two free bag upgrades the wait
// runs from the second.
void SkillManager::EarnReward(SoldierType type, SkillType skillType) {
    Skill* skill = GetSkill(type, skillType);
    if (!skill) return;
    skill->RemainCount = std::max(0, skill->RemainCount - 1);
    skill->LastTimePoint = Now();
    Save();
}

}  // namespace Tolvar
