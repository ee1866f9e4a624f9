#pragma once
// The game's own analytics events: "track_click" for a pressed button, "track_play" when a
// battle is loaded and when it is won or lost.

#include <map>
#include <optional>
#include <string>

#include "Game/Data/BattleEnums.h"
#include "Game/Data/Skill.h"
#include "Runtime/Services/AnalyticsEvent.h"

namespace Tolvar {

class ClickEvent : public Ovra::DynamicAnalyticsEvent {
public:
    // The name of the pressed control ("back", "purchase_gem_pack_0", ...).
    std::optional<std::string> Button;

    std::string EventName() const override { return "track_click"; }

protected:
    void MarkedParameters(Ovra::AnalyticsParameterWriter& mark) const override;
};

class PlayEvent : public Ovra::DynamicAnalyticsEvent {
public:
    // The play mode's name in lower case: "campaign", "boss" or "zombie".
    std::optional<std::string> Mode;
    int Level = 0;

    const std::optional<std::string>& Skills() const { return _skills; }
    virtual std::string Result() const = 0;

    // The CurrentLevel of every skill of Miner, Swordmen, Archer, Hoplite, Bombardier, Wizard,
    // Giant and Statue, kind after kind, separated by blanks. Throws std::out_of_range when one
    // of the eight kinds is missing from the tree.
    void SetUpgradedSkills(const SkillTree& skills);

    std::string EventName() const override { return "track_play"; }

protected:
    void MarkedParameters(Ovra::AnalyticsParameterWriter& mark) const override;

private:
    std::optional<std::string> _skills;
};

class PlayStartEvent : public PlayEvent {
public:
    std::string Result() const override { return "start"; }
};

class PlayEndEvent : public PlayEvent {
public:
    // The battle's play time in whole milliseconds.
    int Duration = 0;

    const std::optional<std::string>& Boosters() const { return _boosters; }
    const std::optional<std::string>& Units() const { return _units; }

    // Twelve counts, TrainingHasty to CallReinforcement (InGameGold is not reported), 0 for a
    // kind missing from the map.
    void SetUsedBoosters(const std::map<BoosterType, int>& boosters);
    // Seven counts, Miner to Giant, 0 for a kind missing from the map.
    void SetBoughtUnits(const std::map<SoldierType, int>& units);

protected:
    void MarkedParameters(Ovra::AnalyticsParameterWriter& mark) const override;

private:
    std::optional<std::string> _boosters;
    std::optional<std::string> _units;
};

class PlayCompleteEvent : public PlayEndEvent {
public:
    std::string Result() const override { return "complete"; }
};

class PlayFailEvent : public PlayEndEvent {
public:
    std::string Result() const override { return "fail"; }
};

}  // namespace Tolvar
