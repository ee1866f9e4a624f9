/*
 * Turns battle data into the parameters of analytics events. The Set methods flatten levels and
 * counts into one text in a fixed order, and MarkedParameters later passes the stored texts to the
 * writer. A text that was never set goes out as std::monostate.
 */
#include "Game/Services/PlayEvents.h"

#include <stdexcept>

namespace Tolvar {

namespace {

Ovra::AnalyticsValue TextValue(const std::optional<std::string>& text) {
    if (!text) return std::monostate{};
    return *text;
}

void AppendNumber(std::string& text, long long value) {
    // The blank goes only between numbers: 3, 0 and 2 give "3 0 2".
    if (!text.empty()) text += ' ';
    text += std::to_string(value);
}

}  // namespace

void ClickEvent::MarkedParameters(Ovra::AnalyticsParameterWriter& mark) const { mark("button", TextValue(Button)); }

void PlayEvent::MarkedParameters(Ovra::AnalyticsParameterWriter& mark) const {
    mark("mode", TextValue(Mode));
    mark("level", Level);
    mark("upgraded_skills", TextValue(_skills));
    mark("result", Result());
}

void PlayEvent::SetUpgradedSkills(const SkillTree& skills) {
    // The text carries no kind names, so changing this order or a kind's number of skills shifts
    // the numbers after it.
    constexpr SoldierType kinds[] = {SoldierType::Miner,      SoldierType::Swordmen, SoldierType::Archer,
                                     SoldierType::Hoplite,    SoldierType::Bombardier, SoldierType::Wizard,
                                     SoldierType::Giant,      SoldierType::Statue};
    std::string text;
    for (SoldierType kind : kinds) {
        const auto* list = skills.Find(kind);
        if (!list) throw std::out_of_range("upgraded skills: no skills for " + EnumLabel(kind));
        for (const Skill& skill : *list) AppendNumber(text, skill.CurrentLevel);
    }
    // Stored only after all kinds are read, so a throw above leaves the earlier text in place.
    _skills = std::move(text);
}

void PlayEndEvent::MarkedParameters(Ovra::AnalyticsParameterWriter& mark) const {
    // Without this call an end event would lose its mode, level, skills and result.
    PlayEvent::MarkedParameters(mark);
    mark("duration", Duration);
    mark("used_boosters", TextValue(_boosters));
    mark("bought_units", TextValue(_units));
}

void PlayEndEvent::SetUsedBoosters(const std::map<BoosterType, int>& boosters) {
    std::string text;
    // Walks the enum's numeric values, so each value between the two ends takes a place, used or
    // not.
    for (int value = static_cast<int>(BoosterType::TrainingHasty); value <= static_cast<int>(BoosterType::CallReinforcement);
         ++value) {
        auto it = boosters.find(static_cast<BoosterType>(value));
        AppendNumber(text, it == boosters.end() ? 0 : it->second);
    }
    _boosters = std::move(text);
}

void PlayEndEvent::SetBoughtUnits(const std::map<SoldierType, int>& units) {
    std::string text;
    // An empty map gives "0 0 0 0 0 0 0", so the places stay fixed.
    for (int value = static_cast<int>(SoldierType::Miner); value <= static_cast<int>(SoldierType::Giant); ++value) {
        auto it = units.find(static_cast<SoldierType>(value));
        AppendNumber(text, it == units.end() ? 0 : it->second);
    }
    _units = std::move(text);
}

}  // namespace Tolvar
