#!/usr/bin/env python3
"""Writes the level's templates (obstacles, decorations, the coin) into content/templates/.

The templates are hand-tuned here so that the shared pieces (layers, sorting orders, the
hand-back of what the flock leaves behind) stay the same across every obstacle kind. Run it after
changing a kind and commit the JSON it writes. --out DIR writes them there instead (the tests
compare); names after the options write only those templates.
"""
import json
import os
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content", "templates")

OBSTACLE_ORDER = 10


def sprite(name, order=OBSTACLE_ORDER, **extra):
    c = {"type": "SpriteRenderer", "sprite": name, "sortingOrder": order}
    c.update(extra)
    return c


def kill(**extra):
    c = {"type": "Kill"}
    c.update(extra)
    return c


def box(w, h, ox=0.0, oy=0.0):
    c = {"type": "BoxCollider2D", "size": [w, h], "isTrigger": True}
    if ox or oy:
        c["offset"] = [ox, oy]
    return c


def circle(r, ox=0.0, oy=0.0):
    c = {"type": "CircleCollider2D", "radius": r, "isTrigger": True}
    if ox or oy:
        c["offset"] = [ox, oy]
    return c


RELEASE = {"type": "DestroyOnDistance"}

T = {}

# Sea stacks: the root is the stack's tip, so a pattern places the edge of its gap. The collider
# runs far past the drawing (under the water, above the sky) so nobody flies round the end.
T["PillarBottom"] = {
    "name": "PillarBottom", "layer": "Obstacle",
    "components": [box(0.8, 12, 0, -6), kill(), RELEASE, {"type": "WaterFoam", "m_width": 0.74}],
    "children": [
        {"name": "Top", "position": [0, -1.5, 0], "components": [sprite("obstacle_pillar_bottom")]},
        # Plain lengths under the top piece, end to end: no second cap part-way down.
        {"name": "Shaft", "position": [0, -4.5, 0],
         "components": [sprite("obstacle_pillar_shaft", OBSTACLE_ORDER - 1)]},
        {"name": "Base", "position": [0, -7.5, 0],
         "components": [sprite("obstacle_pillar_shaft", OBSTACLE_ORDER - 1)]},
    ],
}
T["PillarTop"] = {
    "name": "PillarTop", "layer": "Obstacle",
    "components": [box(0.8, 14, 0, 7), kill(), RELEASE],
    "children": [
        {"name": "Tip", "position": [0, 1.5, 0], "components": [sprite("obstacle_pillar_top")]},
        # Plain lengths above the tip, end to end, up past the top of any view.
        {"name": "Middle", "position": [0, 4.5, 0],
         "components": [sprite("obstacle_pillar_top_shaft", OBSTACLE_ORDER - 1)]},
        {"name": "Root", "position": [0, 7.5, 0],
         "components": [sprite("obstacle_pillar_top_shaft", OBSTACLE_ORDER - 1)]},
        {"name": "Crown", "position": [0, 10.5, 0],
         "components": [sprite("obstacle_pillar_top_shaft", OBSTACLE_ORDER - 1)]},
    ],
}

# The urchin: still, waving in place, or shaking.
T["Urchin"] = {
    "name": "Urchin", "layer": "Obstacle",
    "components": [sprite("obstacle_spike_ball"), circle(0.42), kill(), RELEASE],
}
T["UrchinWave"] = {
    "name": "UrchinWave", "layer": "Obstacle",
    "components": [
        {"type": "Move", "m_sinusoidFrequency": 0.4, "m_sinusoidMagnitude": 1.1, "m_speed": [0, 0, 0]},
        RELEASE,
    ],
    "children": [
        {"name": "Ball", "components": [
            sprite("obstacle_spike_ball"), circle(0.42), kill(), {"type": "AutoRotate", "m_speed": -90}]},
    ],
}
T["UrchinShake"] = {
    "name": "UrchinShake", "layer": "Obstacle",
    "components": [RELEASE],
    "children": [
        {"name": "Ball", "components": [
            sprite("obstacle_spike_ball"), circle(0.42), kill(),
            {"type": "AutoShake", "m_minShakeX": 0.05, "m_maxShakeX": 0.15, "m_minShakeY": 0.2,
             "m_maxShakeY": 0.4, "m_timeShake": 0.45, "m_minCooldown": 0.4, "m_maxCooldown": 1.2}]},
    ],
}

# Travelling obstacles: their level record's m_speed is minus their Move's m_speed.x.
# Copies of one template play their animation out of step.
def animated(clip):
    return [{"type": "Animation", "clip": "animations/" + clip}, {"type": "OffsetStartAnimation"}]


T["Wasp"] = {
    "name": "Wasp", "layer": "Obstacle",
    "components": [
        {"type": "Move", "m_sinusoidFrequency": 0.6, "m_sinusoidMagnitude": 0.9, "m_speed": [-1.5, 0, 0]},
        circle(0.36), kill(), RELEASE,
    ] + animated("WaspBuzz"),
    "children": [{"name": "Body", "components": [sprite("obstacle_wasp")]}],
}
T["Hawk"] = {
    "name": "Hawk", "layer": "Obstacle",
    "components": [
        {"type": "Move", "m_speed": [-2.5, 0, 0]},
        box(1.1, 0.55, -0.05, -0.05), kill(), RELEASE,
    ] + animated("HawkFlap"),
    "children": [
        {"name": "WingsUp", "components": [sprite("obstacle_hawk_01")]},
        {"name": "WingsDown", "active": False, "components": [sprite("obstacle_hawk_02")]},
    ],
}

# The spinning log: three units of spikes turning about its bolt.
T["Spinner"] = {
    "name": "Spinner", "layer": "Obstacle",
    "components": [RELEASE],
    "children": [
        {"name": "Log", "components": [
            sprite("obstacle_spinner"), box(2.8, 0.4), kill(), {"type": "AutoRotate", "m_speed": 70}]},
    ],
}
T["SpinnerReverse"] = {
    "template": "Spinner", "name": "SpinnerReverse",
    "overrides": {"Log#AutoRotate": {"m_speed": -95}},
}

# The cannon on its barrel, and its shot.
T["Cannon"] = {
    "name": "Cannon", "layer": "Obstacle",
    "components": [
        box(1.1, 0.95, 0.05, -0.05), kill(m_animator="#Animator"), RELEASE,
        {"type": "Animator", "controller": "animators/Cannon"},
    ],
    "children": [
        {"name": "Body", "components": [sprite("obstacle_cannon")]},
        {"name": "Muzzle", "position": [-0.6, 0.09, 0], "components": [
            {"type": "Shoot", "m_object": "Cannonball", "m_cooldown": 2.4, "m_animator": "#Animator",
             "m_audioEmitter": "Muzzle#AudioEmitter"},
            {"type": "AudioEmitter", "m_key": "Shoot"}]},
    ],
}
T["Cannonball"] = {
    "name": "Cannonball", "layer": "Obstacle",
    "components": [
        sprite("obstacle_cannonball", 11), circle(0.18),
        {"type": "Move", "m_speed": [-4, 0, 0], "m_alwaysMove": True},
        kill(m_destroyOnHit=True), {"type": "ReleaseAfterDelay", "m_delay": 4},
    ],
}

# Floating rocks that fill a column of slots: two or more from the bottom, three or more from
# the top, so that each spawn leaves a different gap.
T["Rock"] = {
    "name": "Rock", "layer": "Obstacle",
    "components": [
        sprite("obstacle_rock_01"), circle(0.4), kill(),
        {"type": "RandomizeParameter", "m_spriteDrawer": "#SpriteRenderer",
         "m_sprites": ["obstacle_rock_01", "obstacle_rock_02", "obstacle_rock_03"],
         "m_scaleMin": 0.9, "m_scaleMax": 1.1, "m_randomizeRotation": True},
    ],
}


def column(name, step):
    slots = [{"name": "Slot%d" % i, "position": [0, step * i, 0]} for i in range(4)]
    return {
        "name": name, "layer": "Obstacle",
        "components": [
            {"type": "ObstacleGroup", "m_children": ["Rock"],
             "m_positions": ["Slot%d" % i for i in range(4)]},
            RELEASE,
        ],
        "children": slots,
    }


T["RockColumn"] = column("RockColumn", 0.95)    # rising from the root
T["RockCurtain"] = column("RockCurtain", -0.95)  # hanging from the root

# The storm cloud: flying through it is harmless (the leader counts it for the thunder mission);
# the lightning under it kills.
T["ThunderCloud"] = {
    "name": "ThunderCloud", "layer": "Obstacle",
    "components": [
        {"type": "Move", "m_sinusoidFrequency": 0.25, "m_sinusoidMagnitude": 0.35, "m_speed": [-0.6, 0, 0]},
        sprite("obstacle_thundercloud", 13), circle(1.0, 0, 0.1), {"type": "CloudThunder"}, RELEASE,
    ],
    "children": [
        {"name": "Lightning", "position": [0.05, -1.55, 0], "components": [
            sprite("obstacle_lightning", 12), box(0.34, 1.8), kill(),
            {"type": "AutoShake", "m_minShakeX": 0.03, "m_maxShakeX": 0.08, "m_minShakeY": 0.0,
             "m_maxShakeY": 0.05, "m_timeShake": 0.2, "m_minCooldown": 0.1, "m_maxCooldown": 0.5}]},
    ],
}

# A buoy bobbing on the water: the low way round is not free either.
T["Buoy"] = {
    "name": "Buoy", "layer": "Obstacle",
    "components": [
        {"type": "Move", "m_sinusoidFrequency": 0.5, "m_sinusoidMagnitude": 0.12, "m_speed": [0, 0, 0],
         "m_alwaysMove": True},
        sprite("obstacle_buoy", 39), box(0.6, 1.4, 0, -0.05), kill(), RELEASE,
    ],
}

# Decorations: nothing to touch, handed back like the rest.
T["DecoReeds"] = {
    "name": "DecoReeds",
    "components": [sprite("deco_reeds", 42), RELEASE],
}
T["DecoLilyPad"] = {
    "name": "DecoLilyPad",
    "components": [sprite("deco_lilypad", 42), RELEASE],
}
T["DecoSeagull"] = {
    "name": "DecoSeagull",
    "components": [
        sprite("deco_seagull", 5), {"type": "Move", "m_speed": [0.4, 0, 0], "m_sinusoidFrequency": 0.3,
                                    "m_sinusoidMagnitude": 0.2, "m_alwaysMove": True},
        RELEASE,
    ],
}

# The coin and its pickup sparkle.
T["Coin"] = {
    "name": "Coin", "layer": "Collectable",
    "components": [
        {"type": "CircleCollider2D", "radius": 0.28, "isTrigger": True},
        {"type": "Collectable", "m_particle": "CoinPickup"}, RELEASE,
    ] + animated("CoinSpin"),
    "children": [{"name": "Body", "components": [sprite("coin", 12)]}],
}

# The coin's pickup: a sparkle burst and a "+1" that pops up and fades, outlined so it reads on a
# light and on a dark sky.
def plus_one(name, position, colour, order):
    return {"name": name, "position": position,
            "components": [{"type": "TextMesh", "text": "+1", "font": "Lato-Black", "fontSize": 44,
                            "characterSize": 0.1, "color": colour, "sortingOrder": order}]}


PLUS_OUTLINE = [[-0.035, 0, 0], [0.035, 0, 0], [0, -0.035, 0], [0, 0.035, 0], [-0.0245, -0.0345, 0],
                [0.0245, -0.0345, 0]]
T["CoinPickup"] = {
    "name": "CoinPickup",
    "components": [
        {"type": "ParticleSystem", "material": "CoinSparkle", "sortingOrder": 31, "looping": False,
         "duration": 0.6, "rateOverTime": 0, "bursts": [{"time": 0, "count": 10}], "shape": "Circle",
         "radius": 0.15, "startLifetime": [0.3, 0.6], "startSpeed": [1.0, 2.2], "startSize": [0.12, 0.26],
         "startColor": "#ffd54a", "rotationSpeed": [-180, 180], "simulationSpace": "World",
         "colorOverLifetime": {"keys": [[0, "#ffffffff"], [0.6, "#ffffffcc"], [1, "#ffffff00"]]},
         "sizeOverLifetime": [1, 0.4]},
        {"type": "DestroyAfterDelay", "m_delay": 0.9},
        {"type": "Animation", "clip": "animations/CoinPop"},
    ],
    "children": [{"name": "Plus", "position": [0, 0.3, 0],
                  "children": [plus_one(f"Outline{i}", at, "#3a2300e6", 60) for i, at in enumerate(PLUS_OUTLINE)]
                  + [plus_one("Text", [0, 0, 0], "#ffd54a", 61)]}],
}


def layered(tree, layer):
    """Children carry their own layer: every object of an obstacle meets what the obstacle meets."""
    for child in tree.get("children", []):
        child.setdefault("layer", layer)
        layered(child, layer)


# Colour-safe play rings these with an outline (a double one on the coin).
OUTLINED = ["PillarBottom", "PillarTop", "Urchin", "UrchinWave", "UrchinShake", "Wasp", "Hawk",
            "Spinner", "Cannon", "ThunderCloud", "Buoy", "Rock", "Cannonball", "Coin"]


def main():
    for tree in T.values():
        if "layer" in tree:
            layered(tree, tree["layer"])
    for name in OUTLINED:
        if name in T:
            outline = {"type": "ColourSafeOutline"}
            if name == "Coin":
                outline["m_coin"] = True
            T[name]["components"].insert(0, outline)
    global ROOT
    args = sys.argv[1:]
    if len(args) >= 2 and args[0] == "--out":
        ROOT = args[1]
        args = args[2:]
    only = set(args)
    for name, tree in T.items():
        if only and name not in only:
            continue
        with open(os.path.join(ROOT, name + ".json"), "w") as f:
            json.dump(tree, f, indent=2)
            f.write("\n")
    print("wrote %d templates" % len(T if not only else only))


if __name__ == "__main__":
    main()
