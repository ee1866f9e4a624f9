#pragma once
// One side's upgrade tree: for each unit kind a short list of skills, each raising one stat by
// a fixed rate per level.

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Engine/Log.h"
#include "Game/Data/BattleEnums.h"
#include "Runtime/Core/Json.h"

namespace Tolvar {

enum class SkillType : std::int32_t {
    BagSize = 0,
    MineSpeed = 1,
    MoveSpeed = 2,
    Health = 3,
    StatueCrown = 4,
    AttackDamage = 5,
    BlockAttack = 6,
};

constexpr auto OvraEnumNames(SkillType) {
    using S = SkillType;
    return std::to_array<EnumNameEntry<S>>({
        {S::BagSize, "BagSize"},
        {S::MineSpeed, "MineSpeed"},
        {S::MoveSpeed, "MoveSpeed"},
        {S::Health, "Health"},
        {S::StatueCrown, "StatueCrown"},
        {S::AttackDamage, "AttackDamage"},
        {S::BlockAttack, "BlockAttack"},
    });
}

struct Skill {
    // Skill::SkillType, as the rest of the game names it.
    using SkillType = Tolvar::SkillType;

    std::string Name;
    std::int32_t CurrentLevel = 0;
    std::int32_t MaxLevel = 0;
    // The description text itself ("+10% HP"), not a key.
    std::string DescriptionId;
    float Rate = 0.0f;
    SkillType Type = SkillType::BagSize;
    // Unix seconds of the last free upgrade taken.
    std::int32_t LastTimePoint = 0;
    // Free upgrades left in the current window.
    std::int32_t RemainCount = 0;

    // 1 + CurrentLevel x Rate, worked out in single precision.
    float LevelMultiplier() const { return 1.0f + static_cast<float>(CurrentLevel) * Rate; }

    bool operator==(const Skill&) const = default;
    OVRA_JSON_FIELDS(Skill, Name, CurrentLevel, MaxLevel, DescriptionId, Rate, Type, LastTimePoint, RemainCount)
};

// The kinds' skill lists in the order they were set (Statue first for the built-in tree); a
// kind appears at most once.
class SkillTree {
public:
    using Entry = std::pair<SoldierType, std::vector<Skill>>;

    std::vector<Skill>* Find(SoldierType type) {
        for (auto& entry : _entries)
            if (entry.first == type) return &entry.second;
        return nullptr;
    }
    const std::vector<Skill>* Find(SoldierType type) const {
        for (const auto& entry : _entries)
            if (entry.first == type) return &entry.second;
        return nullptr;
    }
    bool Contains(SoldierType type) const { return Find(type) != nullptr; }
    // Replaces the kind's list, or appends it when the kind is new.
    void Set(SoldierType type, std::vector<Skill> skills) {
        if (auto* existing = Find(type))
            *existing = std::move(skills);
        else
            _entries.emplace_back(type, std::move(skills));
    }
    void Clear() { _entries.clear(); }

    std::size_t size() const { return _entries.size(); }
    bool empty() const { return _entries.empty(); }
    auto begin() { return _entries.begin(); }
    auto end() { return _entries.end(); }
    auto begin() const { return _entries.begin(); }
    auto end() const { return _entries.end(); }
    bool operator==(const SkillTree&) const = default;

private:
    std::vector<Entry> _entries;
};

}  // namespace Tolvar

// The tree is a JSON object keyed by the kinds' names, in the tree's order.
template <>
struct Ovra::Json::Traits<Tolvar::SkillTree> {
    static Value Write(const Tolvar::SkillTree& tree) {
        Value object = Value::object();
        for (const auto& [type, skills] : tree) object[KeyText(type)] = Ovra::Json::Write(skills);
        return object;
    }
    static void Read(const Value& json, Tolvar::SkillTree& out) {
        Tolvar::SkillTree result;
        std::size_t unknown = 0;
        if (!json.is_null()) {
            if (!json.is_object()) Detail::Expected("", "a table", json);
            for (const auto& [key, element] : json.items()) {
                auto type = KeyFromText<Tolvar::SoldierType>(key, key);
                // A number that names no kind is dropped; the tree then stays as small as the kinds.
                if (!EnumName(type)) {
                    ++unknown;
                    continue;
                }
                std::vector<Tolvar::Skill> skills;
                ReadAt(element, skills, key);
                result.Set(type, std::move(skills));
            }
        }
        if (unknown) Engine::Log::Warning("skill tree: dropping " + std::to_string(unknown) + " unknown unit kinds");
        out = std::move(result);
    }
};
