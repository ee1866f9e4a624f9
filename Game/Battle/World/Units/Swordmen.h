/*
 * Describes the two soldiers purely as constructor data: each class hands MeleeSoldier a record of
 * its type, its strikes with their durations, its strike sound and a function that returns its
 * skin rows. Neither class adds behaviour of its own here, so a change to how they fight belongs
 * in the base.
 */
#pragma once
// The two melee kinds of the armies (MeleeSoldier): the swordsman, with three strikes at random,
// and the hoplite, with one long thrust. Two classes, since the pools keep each kind apart.

#include <array>
#include <string_view>

#include "Game/Battle/World/Units/MeleeSoldier.h"

namespace Tolvar {

class Swordmen final : public MeleeSoldier {
    TOLVAR_ENTITY(Swordmen, MeleeSoldier)

public:
    // Pairs with DUR_ATTACKS by index, so "Attack2" lasts 0.8. The constructor lists the three
    // pairs by hand, and a fourth needs a line there too.
    static constexpr std::array<std::string_view, 3> NAME_ATTACKS{"Attack", "Attack2", "Attack3"};
    static constexpr std::array<float, 3> DUR_ATTACKS{1.0f, 0.8f, 0.8f};

    Swordmen()
        : MeleeSoldier({.type = Type::Swordmen,
                        .strikes = {{std::string(NAME_ATTACKS[0]), DUR_ATTACKS[0]},
                                    {std::string(NAME_ATTACKS[1]), DUR_ATTACKS[1]},
                                    {std::string(NAME_ATTACKS[2]), DUR_ATTACKS[2]}},
                        .strikeSound = Audio::SwordAttack,
                        .skins = []() -> const std::vector<SkinConfigRow>& {
                            // Built on the first call and shared by all swordsmen; being static,
                            // the rows outlive the call, which keeps the returned reference valid.
                            static const std::vector<SkinConfigRow> rows = SkinHelper::GetConfigSkinSword();
                            return rows;
                        }}) {}
};

class Hoplite final : public MeleeSoldier {
    TOLVAR_ENTITY(Hoplite, MeleeSoldier)

public:
    static constexpr float DUR_ANIM_ATTACK = 1.4f;
    static constexpr std::string_view ANIM_ATTACK = "Attack";

    Hoplite()
        : MeleeSoldier({.type = Type::Hoplite,
                        .strikes = {{std::string(ANIM_ATTACK), DUR_ANIM_ATTACK}},
                        .strikeSound = Audio::SpearAttack,
                        .skins = []() -> const std::vector<SkinConfigRow>& {
                            // This static belongs to this lambda alone, so the hoplite's rows stay
                            // separate from the swordsman's.
                            static const std::vector<SkinConfigRow> rows = SkinHelper::GetConfigSkinHoplite();
                            return rows;
                        }}) {}
};

}  // namespace Tolvar
