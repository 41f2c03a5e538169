#!/usr/bin/env python3
"""Writes the level data (content/assets/LevelObjectData.json) and the hand-made patterns
(content/assets/PatternData.json).

Each pattern below is laid out by hand: x runs from the pattern's start (0) to its length, y is
the height in the world (the water line is at -4.32, the flock cruises around 0.5). Gaps are
given by their centre and size; sea stacks are placed by their tips. Run it after editing a
pattern and commit both JSON files. --out DIR writes them there instead (the tests compare).
"""
import json
import os
import sys

ASSETS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content", "assets")

WATER = -4.32

# Obstacle kinds: template, icon, speed toward the flock (the template's Move moves it), width.
KINDS = {
    "PillarBottom": ("obstacle_pillar_bottom", 0, 1.0),
    "PillarTop": ("obstacle_pillar_top", 0, 1.0),
    "Urchin": ("obstacle_spike_ball", 0, 1.0),
    "UrchinWave": ("obstacle_spike_ball", 0, 1.0),
    "UrchinShake": ("obstacle_spike_ball", 0, 1.0),
    "Wasp": ("obstacle_wasp", 1.5, 1.0),
    "Hawk": ("obstacle_hawk_01", 2.5, 1.5),
    "Spinner": ("obstacle_spinner", 0, 3.0),
    "SpinnerReverse": ("obstacle_spinner", 0, 3.0),
    "Cannon": ("obstacle_cannon", 0, 1.4),
    "RockColumn": ("obstacle_rock_01", 0, 1.0),
    "RockCurtain": ("obstacle_rock_03", 0, 1.0),
    "ThunderCloud": ("obstacle_thundercloud", 0.6, 2.6),
    "Buoy": ("obstacle_buoy", 0, 1.0),
}
DECORATIONS = {
    "DecoReeds": "deco_reeds",
    "DecoLilyPad": "deco_lilypad",
    "DecoSeagull": "deco_seagull",
}


def obstacle_record(kind):
    icon, speed, width = KINDS[kind]
    return {"m_id": kind, "m_icon": icon, "m_layout": kind, "m_speed": speed, "m_width": width}


def decorator_record(kind):
    return {"m_id": kind, "m_icon": DECORATIONS[kind], "m_layout": kind}


def rnd(v):
    return round(v, 3)


class P:
    def __init__(self, name, difficulty, length):
        self.name, self.difficulty, self.length = name, difficulty, length
        self.elements = []

    def ob(self, kind, x, y):
        self.elements.append({"m_type": "Obstacle", "m_obstacle": obstacle_record(kind),
                              "m_position": [rnd(x), rnd(y), 0]})
        return self

    def gap(self, x, centre, size):
        """A sea stack from the water and a rock from the sky with a gap between them."""
        self.ob("PillarBottom", x, centre - size / 2)
        self.ob("PillarTop", x, centre + size / 2)
        return self

    def coins(self, points):
        for x, y in points:
            self.elements.append({"m_type": "Collectable", "m_position": [rnd(x), rnd(y), 0]})
        return self

    def line(self, x0, y0, x1, y1, n):
        if n == 1:
            return self.coins([(x0, y0)])
        return self.coins([(x0 + (x1 - x0) * i / (n - 1), y0 + (y1 - y0) * i / (n - 1)) for i in range(n)])

    def bird(self, x, y):
        self.elements.append({"m_type": "Character", "m_position": [rnd(x), rnd(y), 0]})
        return self

    def deco(self, kind, x, y=None, turn=0):
        if y is None:
            y = WATER
        e = {"m_type": "Decorator", "m_decorator": decorator_record(kind), "m_position": [rnd(x), rnd(y), 0]}
        if turn:
            e["m_rotation"] = [0, 0, turn]
        self.elements.append(e)
        return self

    def json(self):
        return {"m_elements": self.elements, "m_length": self.length, "m_difficulty": self.difficulty}


PATTERNS = []


def pattern(name, difficulty, length):
    p = P(name, difficulty, length)
    PATTERNS.append(p)
    return p


# ---- easy: wide gaps, one thing at a time, free birds to pick up -------------------------------

pattern("One gap", "Easy", 8).gap(4, 0.5, 3.8).line(2.4, 0.5, 5.6, 0.5, 5).deco("DecoReeds", 1.2)
pattern("Two gaps", "Easy", 9).gap(2, 0.2, 3.6).gap(6.2, 1.0, 3.6).line(3.4, 0.4, 4.8, 0.9, 3)
pattern("Low urchin", "Easy", 7).ob("Urchin", 3.5, -1.8).line(2.5, 1.0, 4.5, 1.0, 4).deco("DecoLilyPad", 5.5)
pattern("A friend waits", "Easy", 9).bird(3.5, 0.6).ob("PillarBottom", 7, -1.5).line(6.2, 0.8, 7.8, 0.8, 3)
pattern("Stack and rock", "Easy", 9).ob("PillarBottom", 3, -1.2).ob("PillarTop", 6, 2.6).line(3, 0.9, 6, 0.3, 4)
pattern("Lily pond", "Easy", 8).ob("Urchin", 5, 3.2).line(1, 0, 7, 0, 7) \
    .deco("DecoLilyPad", 1.5).deco("DecoReeds", 3).deco("DecoLilyPad", 4.6).deco("DecoReeds", 6.5)
pattern("Slow roller", "Easy", 8).ob("UrchinWave", 4, 2.6).line(3, -0.4, 5, -0.4, 3).bird(6.5, 0)
pattern("Buoys", "Easy", 8).ob("Buoy", 2, -3.7).ob("Buoy", 5.5, -3.7).ob("PillarTop", 3.8, 2.8) \
    .line(3, 0.2, 4.6, 0.2, 3)
pattern("Gull sky", "Easy", 8).deco("DecoSeagull", 3, 4.8).ob("PillarBottom", 5, -0.9) \
    .line(2, 0, 5, 1.6, 4).bird(7, 1.0)
pattern("Rock pile", "Easy", 9).ob("RockColumn", 4, -3.7).ob("PillarTop", 4, 3.4).line(3, 1.4, 5, 1.4, 3)
pattern("Drifting wasp", "Easy", 10).ob("Wasp", 6, 2.7).line(4, -0.6, 7, -0.6, 4).deco("DecoReeds", 8)
pattern("Gentle zigzag", "Easy", 10).gap(2, 1.0, 3.8).gap(5, -0.2, 3.8).gap(8, 0.8, 3.8) \
    .coins([(2, 1.0), (5, -0.2), (8, 0.8)])
pattern("Two friends", "Easy", 9).bird(3, 1.0).bird(5, -0.4).ob("PillarTop", 7.5, 3.0).line(6.5, 0.6, 8, 0.6, 3)

# ---- normal: tighter gaps, moving and shooting things ------------------------------------------

pattern("Three gaps", "Normal", 10).gap(2, 0.6, 3.1).gap(5, -0.5, 3.1).gap(8, 1.2, 3.1) \
    .coins([(2, 0.6), (3.5, 0.1), (5, -0.5), (6.5, 0.3), (8, 1.2)])
pattern("Spinner low", "Normal", 9).ob("Spinner", 4.5, -1.2).line(3, 1.8, 6, 1.8, 4).deco("DecoReeds", 7.5)
pattern("Urchin gate", "Normal", 9).ob("Urchin", 3, 2.0).ob("Urchin", 3, -1.3).ob("Urchin", 6.5, 0.6) \
    .coins([(3, 0.35), (5, 0.9), (6.5, 2.2), (8, 1.4)])
pattern("Shaky urchins", "Normal", 9).ob("UrchinShake", 3, 2.1).ob("UrchinShake", 6, -1.1) \
    .line(2, 0.2, 7, 0.9, 5)
pattern("Wasp pair", "Normal", 10).ob("Wasp", 4, 1.8).ob("Wasp", 7.5, -0.6).bird(9, 0.5)
pattern("Hawk", "Normal", 10).ob("PillarBottom", 3, -1.7).ob("Hawk", 7, 1.1).line(5, -0.4, 8, -0.4, 4)
pattern("Cannon", "Normal", 10).ob("PillarTop", 4, 3.4).ob("Cannon", 7.5, -1.4).line(3, 1.2, 8, 1.2, 5)
pattern("Rock curtain", "Normal", 9).ob("RockCurtain", 4, 4.9).ob("PillarBottom", 4, -1.7) \
    .line(3, 0.1, 5, 0.1, 3)
pattern("Storm cloud", "Normal", 10).ob("PillarBottom", 3, -2.4).ob("ThunderCloud", 6.5, 3.5) \
    .line(4, -0.6, 7, -0.6, 4)
pattern("Zigzag", "Normal", 10).gap(2, 1.2, 3.0).gap(5, -0.3, 3.0).gap(8, 1.1, 3.0) \
    .coins([(2, 1.2), (5, -0.3), (8, 1.1)])
pattern("Waving gate", "Normal", 9).ob("UrchinWave", 4, 0.6).ob("PillarTop", 4, 4.2) \
    .ob("PillarBottom", 4, -3.2).bird(7, 0.8)
pattern("Coin tunnel", "Normal", 8).gap(2, 0.2, 3.5).gap(3.5, 0.3, 3.4).gap(5, 0.2, 3.5) \
    .line(1.5, 0.2, 5.5, 0.2, 6)
pattern("Friend by the buoy", "Normal", 9).ob("Buoy", 3.5, -3.7).bird(5, -2.2).ob("PillarTop", 6.8, 1.9) \
    .line(6, -1.0, 7.6, -1.0, 3)

# ---- hard: tight gaps, several movers at once -----------------------------------------------------

pattern("Tight zigzag", "Hard", 11).gap(2, 1.7, 2.7).gap(4.2, -0.5, 2.7).gap(6.4, 1.4, 2.7).gap(8.6, -0.2, 2.7) \
    .coins([(2, 1.7), (4.2, -0.5), (6.4, 1.4), (8.6, -0.2)])
pattern("Two spinners", "Hard", 10).ob("Spinner", 3, 2.0).ob("SpinnerReverse", 7, -1.0) \
    .coins([(3, -0.5), (5, 0.5), (7, 1.5)])
pattern("Hawk squadron", "Hard", 11).ob("Hawk", 5, 2.0).ob("Hawk", 7.5, -0.9).ob("Hawk", 10, 0.9)
pattern("Cannon gate", "Hard", 10).ob("PillarTop", 6, 3.6).ob("PillarBottom", 6, -2.7).ob("Cannon", 6.6, 0.5) \
    .line(4, 2.2, 5.5, 2.2, 2).bird(8.5, 0.8)
pattern("Wasp swarm", "Hard", 11).ob("Wasp", 4, 2.2).ob("Wasp", 6.5, 0).ob("Wasp", 9, -2.0)
pattern("Rock gauntlet", "Hard", 9).ob("RockColumn", 4, -4.0).ob("RockCurtain", 4, 5.3) \
    .line(3, 0.6, 5, 0.6, 3)
pattern("Thunder and hawk", "Hard", 11).ob("PillarBottom", 3.5, -2.6).ob("ThunderCloud", 6, 3.1) \
    .ob("Hawk", 9, -1.0).line(4.5, -0.8, 6.5, -0.8, 3)
pattern("Shaking corridor", "Hard", 11).ob("UrchinShake", 3, 2.3).ob("UrchinShake", 3, -1.3) \
    .ob("UrchinShake", 6.5, 1.4).ob("UrchinShake", 6.5, -2.2).ob("UrchinShake", 9.5, 0.4) \
    .coins([(3, 0.5), (6.5, -0.4), (9.5, 2.0)])
pattern("Wave gate and wasp", "Hard", 11).ob("UrchinWave", 4, 0.6).ob("PillarTop", 4, 4.0) \
    .ob("PillarBottom", 4, -3.0).ob("Wasp", 8.5, 1.0)
pattern("Cannon and spinner", "Hard", 11).ob("Spinner", 4, 1.9).ob("Cannon", 8.5, -1.8) \
    .line(6, 0.9, 9.5, 0.9, 4)
pattern("Long tunnel", "Hard", 9).gap(2, 1.2, 2.8).gap(3.2, 0.8, 2.8).gap(4.4, 0.4, 2.8).gap(5.6, 0.0, 2.8) \
    .line(1.5, 1.2, 6.2, 0.0, 6)
pattern("Urchin walls", "Hard", 10) \
    .ob("Urchin", 3, -3.2).ob("Urchin", 3, -2.2).ob("Urchin", 3, -1.0).ob("Urchin", 3, 2.4).ob("Urchin", 3, 3.4) \
    .ob("Urchin", 7, -2.4).ob("Urchin", 7, 1.4).ob("Urchin", 7, 2.4).ob("Urchin", 7, 3.4) \
    .coins([(3, 0.7), (7, -0.5)])
pattern("Storm", "Hard", 11).ob("ThunderCloud", 4, 3.3).ob("PillarBottom", 6.5, -2.2).ob("ThunderCloud", 9, 2.7) \
    .line(5.5, 0.2, 7.5, 0.2, 3)


def write(name, data):
    with open(os.path.join(ASSETS, name + ".json"), "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


def main():
    global ASSETS
    if len(sys.argv) == 3 and sys.argv[1] == "--out":
        ASSETS = sys.argv[2]
    level = {
        "type": "LevelObjectData",
        "m_obstacles": [obstacle_record(k) for k in KINDS],
        "m_decorators": [decorator_record(k) for k in DECORATIONS],
        "m_collectableIcon": "coin",
        "m_collectable": "Coin",
        "m_characterIcon": "bird_sprite_01_body_01",
        "m_character": "FreeBird",
    }
    write("LevelObjectData", level)
    write("PatternData", {"type": "PatternData", "m_patterns": [p.json() for p in PATTERNS]})
    counts = {}
    for p in PATTERNS:
        counts[p.difficulty] = counts.get(p.difficulty, 0) + 1
    print("patterns:", counts)


if __name__ == "__main__":
    main()
