#!/usr/bin/env python3
"""Lays generated sprites side by side on one picture, to look at the art in one go.

    contact_sheet.py OUT.png SPRITE.png [SPRITE.png ...] [--width 1000] [--background #BFE6FF]

Each sprite keeps its own pixel size (shrunk only when wider than the sheet) and gets its name
under it. Needs rsvg-convert; standard library only.
"""

import argparse
import base64
import os
import struct
import subprocess
import sys
import tempfile
from xml.sax.saxutils import escape, quoteattr


def png_size(path):
    with open(path, "rb") as handle:
        head = handle.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        raise ValueError("%s: not a PNG" % path)
    return struct.unpack(">II", head[16:24])


def data_uri(path):
    # rsvg-convert only reads images next to the drawing; embedding works from anywhere.
    with open(path, "rb") as handle:
        return "data:image/png;base64," + base64.b64encode(handle.read()).decode("ascii")


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("out")
    parser.add_argument("sprites", nargs="+")
    parser.add_argument("--width", type=int, default=1000)
    parser.add_argument("--background", default="#BFE6FF")
    args = parser.parse_args(argv)

    x, y, row, items = 10, 10, 0, []
    for path in args.sprites:
        w, h = png_size(path)
        scale = min(1.0, (args.width - 20) / w)
        w, h = w * scale, h * scale
        if x + w > args.width - 10 and x > 10:
            x, y, row = 10, y + row + 26, 0
        name = os.path.splitext(os.path.basename(path))[0]
        items.append('<rect x="%g" y="%g" width="%g" height="%g" fill="none" stroke="#00000022"/>'
                     % (x, y, w, h))
        items.append('<image x="%g" y="%g" width="%g" height="%g" href=%s/>'
                     % (x, y, w, h, quoteattr(data_uri(path))))
        items.append('<text x="%g" y="%g" font-family="Lato" font-size="11">%s</text>'
                     % (x, y + h + 13, escape(name)))
        x += max(w, 7 * len(name)) + 14
        row = max(row, h)
    height = y + row + 30
    svg = ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d">'
           '<rect width="100%%" height="100%%" fill="%s"/>%s</svg>'
           % (args.width, height, args.background, "".join(items)))
    with tempfile.NamedTemporaryFile("w", suffix=".svg", delete=False) as handle:
        handle.write(svg)
        sheet = handle.name
    try:
        subprocess.run(["rsvg-convert", "--unlimited", "-o", args.out, sheet], check=True)
    finally:
        os.unlink(sheet)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
