#!/usr/bin/env python3
"""Makes every bird skin's drawings from the one bird drawing and the skin list.

    gen_skins.py --skins content/art/skins.json --bird content/art/bird/bird.svg --list
        prints the sprite names the skins give, one a line
    gen_skins.py ... --list-sidecars
        prints the names of the sprites that get a sidecar
    gen_skins.py ... --svg-dir DIR --art-dir DIR [--stamp FILE]
        writes DIR/<sprite>.svg for every part of every skin and ART-DIR/<sprite>.json for
        parts with a pivot of their own

Files are only rewritten when their content changes, so the build re-rasterises just the
sprites of skins whose palette or features changed. Standard library only.
"""

import argparse
import copy
import json
import os
import re
import sys
import xml.etree.ElementTree as ET

SVG_NS = "http://www.w3.org/2000/svg"
ET.register_namespace("", SVG_NS)

AVAILABILITIES = ["MiniGame", "Special", "Facebook", "PromotedGame", "Pay", "RateGame", "PayCurrency"]
RARITIES = ["Common", "Rare", "Legendary", "Special"]
SPECIAL_IDS = [1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 2001, 2002]
REQUIRED_PARTS = ["body_01", "body_02", "body_03", "wing_01", "wing_02", "particle"]

# Colours a skin must or may give; the rest are worked out from them.
BASE_KEYS = ["body", "belly", "wing", "beak", "eye", "cheek", "crest", "pattern", "accessory"]
DERIVED_KEYS = ["wing_far", "outline", "wing_outline", "beak_outline", "crest_outline",
                "accessory_outline", "lid"]
INK = (0x2A, 0x18, 0x38)  # the deep plum every outline leans towards
HEX = re.compile(r"^#[0-9A-Fa-f]{6}$")


class SkinError(Exception):
    pass


def parse_hex(text):
    return tuple(int(text[i:i + 2], 16) for i in (1, 3, 5))


def to_hex(rgb):
    return "#" + "".join("%02X" % max(0, min(255, round(c))) for c in rgb)


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def luminance(rgb):
    return (0.2126 * rgb[0] + 0.7152 * rgb[1] + 0.0722 * rgb[2]) / 255.0


def full_palette(given, features):
    """The skin's colours plus the shades the drawing needs, as #RRGGBB strings."""
    body = parse_hex(given["body"])
    c = {"body": body}
    c["belly"] = parse_hex(given["belly"]) if "belly" in given else mix(body, (255, 255, 255), 0.6)
    c["wing"] = parse_hex(given["wing"]) if "wing" in given else mix(body, INK, 0.12)
    c["beak"] = parse_hex(given.get("beak", "#FF8A3D"))
    c["eye"] = parse_hex(given.get("eye", "#2D2A3E"))
    c["cheek"] = parse_hex(given.get("cheek", "#FF8FA3"))
    c["crest"] = parse_hex(given["crest"]) if "crest" in given else c["wing"]
    c["pattern"] = parse_hex(given["pattern"]) if "pattern" in given else mix(body, INK, 0.2)
    c["accessory"] = parse_hex(given.get("accessory", "#FFD23F"))
    c["wing_far"] = mix(c["wing"], INK, 0.2)
    c["outline"] = mix(body, INK, 0.55)
    c["wing_outline"] = mix(c["wing"], INK, 0.55)
    c["beak_outline"] = mix(c["beak"], INK, 0.5)
    c["crest_outline"] = mix(c["crest"], INK, 0.55)
    c["accessory_outline"] = mix(c["accessory"], INK, 0.5)
    # Shut eyes are drawn as lines on the face: dark on light birds, light on dark ones (or on a mask).
    face = c["pattern"] if features.get("pattern") == "mask" else body
    c["lid"] = c["eye"] if luminance(face) > 0.35 else (0xF4, 0xF0, 0xFF)
    for key in DERIVED_KEYS:  # a skin may still pick any shade itself
        if key in given:
            c[key] = parse_hex(given[key])
    return {k: to_hex(v) for k, v in c.items()}


def palette_css(colours):
    rules = []
    for key, value in sorted(colours.items()):
        rules.append(".f-%s{fill:%s} .s-%s{stroke:%s}" % (key, value, key, value))
    return "\n" + "\n".join(rules) + "\n"


def sprite_suffix(skin_id):
    # Ids are written with at least two digits: 7 gives 07, 1001 gives 1001.
    return "%02d" % skin_id


class Drawing:
    def __init__(self, path):
        self.path = path
        try:
            self.tree = ET.parse(path)
        except (OSError, ET.ParseError) as error:
            raise SkinError("%s: cannot read the bird drawing: %s" % (path, error))
        self.root = self.tree.getroot()
        self.parts = {}
        for element in self.root.iter():
            part = element.get("data-part")
            if part:
                self.parts[part] = element
        missing = [p for p in REQUIRED_PARTS if p not in self.parts]
        if missing:
            raise SkinError("%s: the drawing has no part %s" % (path, ", ".join(missing)))
        self.features = {}
        for element in self.root.iter():
            feature = element.get("data-feature")
            if feature:
                kind, _, value = feature.partition(":")
                self.features.setdefault(kind, set()).add(value)
        if self._style() is None:
            raise SkinError("%s: the drawing has no <style id=\"palette\">" % path)

    def _style(self):
        for element in self.root.iter("{%s}style" % SVG_NS):
            if element.get("id") == "palette":
                return element
        return None

    def sprite_name(self, part, skin_id):
        prefix = self.parts[part].get("data-prefix")
        if prefix:
            return "%s_%s" % (prefix, sprite_suffix(skin_id))
        return "bird_sprite_%s_%s" % (sprite_suffix(skin_id), part)

    def pivot(self, part):
        text = self.parts[part].get("data-pivot")
        if not text:
            return None
        x, y = (float(v) for v in text.split())
        return [x, y]

    def render(self, part, colours, features):
        """The SVG text of one part for one skin."""
        root = copy.deepcopy(self.root)
        parent_of = {child: parent for parent in root.iter() for child in parent}
        for element in list(root.iter()):
            other = element.get("data-part")
            if other and other != part:
                parent_of[element].remove(element)
        for element in list(root.iter()):
            feature = element.get("data-feature")
            if feature and element in parent_of:
                kind, _, value = feature.partition(":")
                if features.get(kind, "none") != value:
                    parent_of[element].remove(element)
        for element in root.iter():
            for attribute in ("data-part", "data-pivot", "data-size", "data-prefix",
                              "data-feature"):
                element.attrib.pop(attribute, None)
        size = self.parts[part].get("data-size")
        if size:
            width, height = size.split()
            root.set("width", width)
            root.set("height", height)
            root.set("viewBox", "0 0 %s %s" % (width, height))
        for element in root.iter("{%s}style" % SVG_NS):
            if element.get("id") == "palette":
                element.text = palette_css(colours)
        return ET.tostring(root, encoding="unicode") + "\n"


def load_skins(path, drawing):
    try:
        with open(path, encoding="utf-8") as handle:
            data = json.load(handle)
    except OSError as error:
        raise SkinError("%s: cannot read: %s" % (path, error))
    except json.JSONDecodeError as error:
        raise SkinError("%s: not valid JSON: %s" % (path, error))
    if not isinstance(data, dict) or not isinstance(data.get("skins"), list) or not data["skins"]:
        raise SkinError("%s: expected an object with a non-empty list \"skins\"" % path)
    seen = set()
    for index, skin in enumerate(data["skins"]):
        where = "%s: skins[%d]" % (path, index)
        if not isinstance(skin, dict):
            raise SkinError("%s: expected an object" % where)
        skin_id = skin.get("id")
        if not isinstance(skin_id, int) or isinstance(skin_id, bool) or skin_id < 1:
            raise SkinError("%s.id: expected a positive integer" % where)
        if skin_id in seen:
            raise SkinError("%s.id: id %d is used twice" % (where, skin_id))
        seen.add(skin_id)
        if not isinstance(skin.get("name"), str) or not skin["name"]:
            raise SkinError("%s.name: expected a non-empty string" % where)
        if skin.get("availability") not in AVAILABILITIES:
            raise SkinError("%s.availability: expected one of %s" % (where, ", ".join(AVAILABILITIES)))
        if skin.get("rarity") not in RARITIES:
            raise SkinError("%s.rarity: expected one of %s" % (where, ", ".join(RARITIES)))
        price = skin.get("currencyPrice", 0)
        if not isinstance(price, int) or isinstance(price, bool) or price < 0:
            raise SkinError("%s.currencyPrice: expected an integer of 0 or more" % where)
        if skin["availability"] == "PayCurrency" and price <= 0:
            raise SkinError("%s.currencyPrice: a PayCurrency skin needs a price above 0" % where)
        if not isinstance(skin.get("audioKey", ""), str):
            raise SkinError("%s.audioKey: expected a string" % where)
        palette = skin.get("palette")
        if not isinstance(palette, dict) or "body" not in palette:
            raise SkinError("%s.palette: expected an object with at least \"body\"" % where)
        for key, value in palette.items():
            if key not in BASE_KEYS and key not in DERIVED_KEYS:
                raise SkinError("%s.palette.%s: unknown colour (known: %s)"
                                % (where, key, ", ".join(BASE_KEYS + DERIVED_KEYS)))
            if not isinstance(value, str) or not HEX.match(value):
                raise SkinError("%s.palette.%s: expected a colour #RRGGBB" % (where, key))
        features = skin.get("features", {})
        if not isinstance(features, dict):
            raise SkinError("%s.features: expected an object" % where)
        for kind, value in features.items():
            if kind not in drawing.features:
                raise SkinError("%s.features.%s: the drawing has no such feature (known: %s)"
                                % (where, kind, ", ".join(sorted(drawing.features))))
            if value != "none" and value not in drawing.features[kind]:
                raise SkinError("%s.features.%s: \"%s\" is not drawn (known: none, %s)"
                                % (where, kind, value, ", ".join(sorted(drawing.features[kind]))))
    if 1 not in seen:
        raise SkinError("%s: the starting skin, id 1, is missing" % path)
    missing = [str(i) for i in SPECIAL_IDS if i not in seen]
    if missing:
        raise SkinError("%s: special skins missing: %s" % (path, ", ".join(missing)))
    return data["skins"]


def write_if_changed(path, text):
    try:
        with open(path, encoding="utf-8") as handle:
            if handle.read() == text:
                return False
    except OSError:
        pass
    tmp = path + ".tmp"
    with open(tmp, "w", encoding="utf-8") as handle:
        handle.write(text)
    os.replace(tmp, path)
    return True


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--skins", required=True)
    parser.add_argument("--bird", required=True)
    parser.add_argument("--list", action="store_true")
    parser.add_argument("--list-sidecars", action="store_true")
    parser.add_argument("--svg-dir")
    parser.add_argument("--art-dir")
    parser.add_argument("--stamp")
    args = parser.parse_args(argv)

    try:
        drawing = Drawing(args.bird)
        skins = load_skins(args.skins, drawing)
    except SkinError as error:
        print("gen_skins: %s" % error, file=sys.stderr)
        return 1

    parts = [p for p in drawing.parts]
    if args.list or args.list_sidecars:
        for skin in skins:
            for part in parts:
                if args.list or drawing.pivot(part) is not None:
                    print(drawing.sprite_name(part, skin["id"]))
        return 0

    if not args.svg_dir or not args.art_dir:
        print("gen_skins: --svg-dir and --art-dir are needed to write drawings", file=sys.stderr)
        return 2
    os.makedirs(args.svg_dir, exist_ok=True)
    os.makedirs(args.art_dir, exist_ok=True)
    written = 0
    for skin in skins:
        colours = full_palette(skin["palette"], skin.get("features", {}))
        features = skin.get("features", {})
        for part in parts:
            name = drawing.sprite_name(part, skin["id"])
            svg = drawing.render(part, colours, features)
            written += write_if_changed(os.path.join(args.svg_dir, name + ".svg"), svg)
            pivot = drawing.pivot(part)
            if pivot is not None:
                sidecar = json.dumps({"ppu": 100, "pivot": pivot}) + "\n"
                written += write_if_changed(os.path.join(args.art_dir, name + ".json"), sidecar)
    if args.stamp:
        with open(args.stamp, "w", encoding="utf-8") as handle:
            handle.write("%d skins, %d files rewritten\n" % (len(skins), written))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
