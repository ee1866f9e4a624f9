#!/usr/bin/env python3
"""Writes the level definitions under Assets/Levels and Assets/ZombieLevels.

The campaign (50 levels) rises in difficulty: the automatic side gets more units, higher caps
and more random skill levels; unit kinds unlock one after another; defence and boss levels are
spread through it. Zombie levels (20) send ever more and stronger zombie kinds.

Run from anywhere: python3 tools/gen_levels.py  (standard library only; output is committed).
"""

import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Assets")

ARMY = ["Miner", "Swordmen", "Archer", "Hoplite", "Bombardier", "Wizard", "Giant"]
STATUE_TYPES = ["Swordmen", "Archer", "Hoplite", "Bombardier", "Wizard", "Giant"]
STATUE_SKINS = ["Blue", "Red", "Gold", "Violet", "Default"]
BOSS_TYPES = ["Fire", "Ice", "Forest"]

# Campaign level at which each kind becomes trainable (and is shown in the mission dialog).
UNLOCK_AT = {"Miner": 1, "Swordmen": 1, "Archer": 3, "Hoplite": 6, "Bombardier": 9, "Wizard": 14, "Giant": 20}
DEFENSE_LEVELS = {4, 8, 12, 17, 23, 27, 32, 37, 42, 47}
BOSS_LEVELS = set(range(5, 51, 5))
TUTORIAL_LEVELS = {1, 2}

# The automatic side's purchase weights: plenty of swordsmen, few giants.
SPAWN_WEIGHT = {"Miner": 1, "Swordmen": 6, "Archer": 4, "Hoplite": 3, "Bombardier": 2, "Wizard": 2, "Giant": 1}

SUN_FROM = {"x": 9.0, "y": 1.0}
SUN_TO = {"x": 4.0, "y": 6.5}


def unit(skill=0, max_units=0, initial=0, weight=0):
    return {"_skill": skill, "_maxUnits": max_units, "_initialUnits": initial, "_spawnWeight": weight}


def row(kind, data):
    return {"_type": kind, "_data": data}


def theme_of_campaign(n):
    if n <= 10:
        return "Grass"
    if n <= 20:
        return "Desert"
    if n <= 30:
        return "Snow"
    if n <= 40:
        return "Grass"
    return ["Snow", "Desert", "Grass"][n % 3]


def background(theme, sun):
    base = "Backgrounds/" + theme + "/"
    return {
        "_bg1": base + "Sky",
        "_bg2": base + "FarHills",
        "_bg3": base + "NearHills",
        "_bg4": base + "Ground",
        "_hasSnow": theme == "Snow",
        "_hasDesert": theme == "Desert",
        "_hasSun": sun,
        "_sunSprite": "Backgrounds/Sun",
        "_sunRiseFrom": dict(SUN_FROM),
        "_sunRiseTo": dict(SUN_TO),
    }


def level(gold, tower_skill, mode, delay_attack, delay_spawn, time_attack, zombie, boss_type, boss_health,
          boss_damage, theme, sun, statue_type, statue_skin, unlock, tutorial, left, right, unlocked):
    out = {
        "_basicGold": gold,
        "_towerSkill": tower_skill,
        "mode": mode,
        "_delayAttack": delay_attack,
        "_delaySpawn": delay_spawn,
        "_timeAttack": time_attack,
        "_zombieMode": zombie,
        "_bossType": boss_type,
        "_bossHealth": boss_health,
        "_bossDamage": boss_damage,
        "_hasBoss": False,
    }
    out.update(background(theme, sun))
    out.update({
        "_statueType": statue_type,
        "_statueSkin": statue_skin,
        "_hasUnlockChacter": unlock is not None,
        "_unlockCharacter": unlock or "Miner",
        "_hasTutorial": tutorial,
        "_initMiner": 2,
        "_leftUnits": left,
        "_rightUnits": right,
        "_unlockedCharacters": unlocked,
    })
    return out


def campaign_level(n):
    unlocked = [k for k in ARMY if UNLOCK_AT[k] <= n]
    unlock = next((k for k in ARMY if UNLOCK_AT[k] == n and n > 1), None)
    tutorial = n in TUTORIAL_LEVELS
    if n in BOSS_LEVELS:
        mode = "Boss"
    elif n in DEFENSE_LEVELS:
        mode = "Defense"
    else:
        mode = "Dual"
    theme = theme_of_campaign(n)
    sun = theme == "Desert" or (theme == "Grass" and n % 2 == 1) or mode == "Defense"
    skill = min(8, (n - 1) // 6)
    gold = 450 + 10 * (n - 1)

    left = [row("Miner", unit(initial=2))]
    if mode == "Defense":
        # The player gets a few defenders; the attackers come all at once after the delay.
        left.append(row("Swordmen", unit(initial=1 + n // 15)))
        right = []
        attackers = {
            "Swordmen": 4 + n // 4,
            "Archer": 2 + n // 8,
            "Hoplite": 1 + n // 10,
            "Bombardier": n // 12,
            "Wizard": n // 16,
            "Giant": n // 20,
        }
        for kind, count in attackers.items():
            if kind in unlocked and count > 0:
                right.append(row(kind, unit(skill=skill, initial=count)))
        delay_attack = max(10, 25 - n // 5)
        time_attack = 60 + n
    else:
        if tutorial:
            # The commander buys nothing in a tutorial: these are all the player meets.
            right = [row("Miner", unit(max_units=2, initial=1, weight=0)),
                     row("Swordmen", unit(max_units=n + 1, initial=n + 1, weight=1))]
        else:
            caps = {
                "Miner": min(6, 3 + n // 12),
                "Swordmen": min(12, 3 + n // 5),
                "Archer": min(10, 2 + n // 6),
                "Hoplite": min(8, 1 + n // 8),
                "Bombardier": min(6, 1 + n // 10),
                "Wizard": min(5, 1 + n // 12),
                "Giant": min(3, 1 + n // 20),
            }
            initial = {"Miner": 2, "Swordmen": 1 + n // 15, "Archer": n // 20, "Hoplite": n // 30}
            right = []
            for kind in ARMY:
                if kind in unlocked:
                    right.append(row(kind, unit(skill=0 if kind == "Miner" else skill, max_units=caps[kind],
                                                initial=initial.get(kind, 0), weight=SPAWN_WEIGHT[kind])))
        delay_attack = 0
        time_attack = 240 if sun else 0

    boss_index = n // 5 - 1
    boss_type = BOSS_TYPES[boss_index % 3] if mode == "Boss" else "Fire"
    boss_health = 2500 + 150 * n if mode == "Boss" else 0
    boss_damage = 40 + n if mode == "Boss" else 0
    statue_type = STATUE_TYPES[((n - 1) // 3) % len(STATUE_TYPES)]
    statue_skin = STATUE_SKINS[(n - 1) % len(STATUE_SKINS)]
    return level(gold, min(6, (n - 1) // 8), mode, delay_attack, 0, time_attack, False, boss_type, boss_health,
                 boss_damage, theme, sun, statue_type, statue_skin, unlock, tutorial, left, right, unlocked)


ZOMBIE_UNLOCK = [("WalkerZombie", 1), ("CreeperZombie", 3), ("GroundZombie", 5), ("JumpZombie", 8),
                 ("BombardierZombie", 11), ("GiantZombie", 14)]
ZOMBIE_ARMY_UNLOCK = {"Miner": 1, "Swordmen": 1, "Archer": 1, "Hoplite": 1, "Bombardier": 4, "Wizard": 8, "Giant": 12}


def zombie_count(kind, z):
    return {
        "WalkerZombie": 6 + z,
        "CreeperZombie": 2 + z // 3,
        "GroundZombie": 1 + z // 4,
        "JumpZombie": 1 + z // 4,
        "BombardierZombie": 1 + z // 5,
        "GiantZombie": 1 + (z - 14) // 3,
    }[kind]


def zombie_level(z):
    unlocked = [k for k in ARMY if ZOMBIE_ARMY_UNLOCK[k] <= z]
    unlock = next((k for k in ARMY if ZOMBIE_ARMY_UNLOCK[k] == z and z > 1), None)
    skill = min(6, z // 4)
    right = [row(kind, unit(skill=skill, initial=zombie_count(kind, z))) for kind, since in ZOMBIE_UNLOCK if since <= z]
    left = [row("Miner", unit(initial=2)), row("Swordmen", unit(initial=2)), row("Archer", unit(initial=1))]
    theme = ["Snow", "Desert", "Grass"][z % 3]
    return level(600 + 20 * z, 0, "Defense", 20, 5, 60 + 4 * z, True, "Fire", 0, 0, theme, theme == "Desert",
                 STATUE_TYPES[z % len(STATUE_TYPES)], STATUE_SKINS[z % len(STATUE_SKINS)], unlock, False, left,
                 right, unlocked)


def test_level():
    right = [row(kind, unit(skill=1, max_units=4, initial=1 if kind in ("Miner", "Swordmen") else 0,
                            weight=SPAWN_WEIGHT[kind])) for kind in ARMY]
    return level(800, 0, "Dual", 0, 0, 0, False, "Fire", 0, 0, "Grass", False, "Swordmen", "Blue", None, False,
                 [row("Miner", unit(initial=2))], right, list(ARMY))


def zombie_test_level():
    right = [row("WalkerZombie", unit(initial=5)), row("CreeperZombie", unit(initial=2))]
    left = [row("Miner", unit(initial=2)), row("Swordmen", unit(initial=2))]
    return level(700, 0, "Defense", 20, 5, 60, True, "Fire", 0, 0, "Grass", False, "Swordmen", "Blue", None, False,
                 left, right, ["Miner", "Swordmen", "Archer", "Hoplite"])


def write(folder, name, data):
    path = os.path.join(ROOT, folder, name + ".json")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="\n") as out:
        json.dump(data, out, indent=2)
        out.write("\n")


def main():
    for n in range(1, 51):
        write("Levels", "LevelConfig%d" % n, campaign_level(n))
    write("Levels", "LevelConfigTest", test_level())
    for z in range(1, 21):
        write("ZombieLevels", "LevelConfigZombie%d" % z, zombie_level(z))
    write("ZombieLevels", "LevelConfigZombieTest", zombie_test_level())


if __name__ == "__main__":
    main()
