#pragma once
// The numbers that balance the economy and a few battle rules. Fixed at compile time:
// nothing persists them and remote configuration does not override them.

#include <array>
#include <utility>

#include "Game/Data/BattleEnums.h"

namespace Tolvar {

struct Constant {
    static constexpr int SOLDIER_SPACE = 50;  // places in one army; a giant takes 4
    static constexpr int REWARD_COIN_LEVEL_COMPLETE = 200;
    static constexpr int REWARD_GEM_LEVEL_COMPLETE = 10;
    static constexpr int REWARD_COIN_BOSS_LEVEL_COMPLETE = 400;
    static constexpr int REWARD_GEM_BOSS_LEVEL_COMPLETE = 20;
    static constexpr int REWARD_COIN_NEW_USER = 1000;
    static constexpr int PLAY_COST = 100;
    static constexpr int REWARD_END_LEVEL = 100;
    static constexpr int REWARD_GEM_WATCH_ADS = 40;
    static constexpr int REWARD_COIN_WATCH_ADS = 1000;
    static constexpr int REWARD_COIN_NEWBIE = 200;
    static constexpr int REWARD_GEM_NEWBIE = 20;
    static constexpr int REWARD_MINE_HARDER_NEWBIE = 1;
    static constexpr int DUR_BOOSTER_TRAINING = 20;        // seconds
    static constexpr int DUR_BOOSTER_NIGHTWING = 30;       // seconds
    static constexpr int DUR_FREE_ADS_BONUS = 7200;        // two hours
    static constexpr int MAX_TIME_WATCH_FREE_ADS = 3;
    static constexpr int DUR_FREE_UPGRADE = 86400;         // one day
    static constexpr int DUR_LIMITED_OFFER = 172800;       // two days
    static constexpr float LIMITED_OFFER_DELAY_SHOW = 2.0f;
    static constexpr int LIMITED_OFFER_COIN = 1000;
    // In the order they are granted.
    static constexpr std::array<std::pair<BoosterType, int>, 6> LIMITED_OFFER_BOOSTERS{{
        {BoosterType::MineHarder, 1},
        {BoosterType::BurningArrows, 1},
        {BoosterType::FranticThunder, 1},
        {BoosterType::Nightwing, 1},
        {BoosterType::StatueTurret, 1},
        {BoosterType::TrainingHasty, 1},
    }};
    static constexpr int LUCKY_WHEEL_DUR_FREE_TICKET = 28800;  // eight hours
    static constexpr int LUCKY_WHEEL_MAX_TIME_WATCH_FREE_ADS = 1;
    static constexpr int MAX_TIME_SHOW_NEWBIE_DIALOG = 2;
    static constexpr bool ENABLE_CHEAT_GEM = false;
    static constexpr bool ENABLE_CHEAT_MAP = false;
    static constexpr float DEFAULT_BUY_MULTIPLIER = 1.0f;
};

}  // namespace Tolvar
