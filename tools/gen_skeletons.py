#!/usr/bin/env python3
"""Writes the battle's skeletons to Assets/Skeletons/, one module of tools/skeletons/ per family.

Poses are authored as targets (where a hand goes, which way its weapon points, how far the body
leans); a little forward kinematics and a two-bone reach turn them into bone keys, and the hip is
lowered so the lowest foot stands on the ground. Every unit shares the rig of skeletons/rig.py, so
they share one look. Run from anywhere:

    python3 tools/gen_skeletons.py                 # writes every file
    python3 tools/gen_skeletons.py Giant Bomb      # writes only these
    python3 tools/gen_skeletons.py --check         # fails when a file differs from what it would write
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from skeletons import bombardier, boss, buildings, demon, effects, giant, soldiers, towers, wizard, zombies  # noqa: E402
from skeletons.rig import write_skeletons  # noqa: E402

MAKERS = {
    "Swordsman": soldiers.swordsman,
    "Hoplite": soldiers.hoplite,
    "Archer": soldiers.archer,
    "Miner": soldiers.miner,
    "Statue": buildings.statue,
    "GoldMine": buildings.gold_mine,
    "Wizard": wizard.wizard,
    "EffectWizardWeapon": wizard.spell_strike,
    "Bombardier": bombardier.bombardier,
    "Bomb": bombardier.bomb,
    "EffectBombWeapon": bombardier.explosion,
    "Giant": giant.giant,
    "GiantWeapon": giant.giant_shock,
    "ArcherTower": towers.archer_tower,
    "Nightwing": demon.nightwing,
    "Fireball": demon.fireball,
    "Boss": boss.boss,
    "BossFire": lambda: boss.boss("Fire"),
    "BossIce": lambda: boss.boss("Ice"),
    "BossForest": lambda: boss.boss("Forest"),
    "WalkerZombie": zombies.walker_zombie,
    "CreeperZombie": zombies.creeper_zombie,
    "GroundZombie": zombies.ground_zombie,
    "JumpZombie": zombies.jump_zombie,
    "GiantZombie": zombies.giant_zombie,
    "BombardierZombie": zombies.bombardier_zombie,
    "GroundSpawnAnim": effects.ground_rock,
    "EffectBloodOnGround": effects.blood_splash,
    "ToxicRain": effects.toxic_rain,
    "BurningArrows": effects.burning_arrows,
    "FranticThunder": effects.frantic_thunder,
    "LaserTurret": towers.laser_turret,
}


def write_all(check, only=None):
    unknown = [name for name in only or () if name not in MAKERS]
    if unknown:
        print("no such skeleton:", ", ".join(unknown))
        return 2
    return write_skeletons(MAKERS, check, only)


if __name__ == "__main__":
    args = sys.argv[1:]
    sys.exit(write_all("--check" in args, [a for a in args if not a.startswith("--")]))
