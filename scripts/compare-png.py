#!/usr/bin/env python3
"""Compares two folders (or two files) of PNG screenshots pixel for pixel.

    scripts/compare-png.py BEFORE AFTER

Prints, for each picture, how many pixels differ and by how much at most; exits 1 when any differ.
Reads 8-bit RGB and RGBA PNGs (what the game writes) with the standard library alone.
"""
import os
import struct
import sys
import zlib


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG file")
    pos, idat, width, height, channels = 8, b"", 0, 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in (2, 6) or interlace:
                raise ValueError(f"{path}: only 8-bit RGB/RGBA without interlacing is read")
            channels = 4 if colour == 6 else 3
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = previous[i]
            c = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        previous = line
    return width, height, channels, rows


def compare(a, b):
    wa, ha, ca, ra = read_png(a)
    wb, hb, cb, rb = read_png(b)
    if (wa, ha) != (wb, hb):
        return f"size {wa}x{ha} against {wb}x{hb}", False
    differ, worst = 0, 0
    for la, lb in zip(ra, rb):
        if la == lb and ca == cb:
            continue
        for x in range(wa):
            pa, pb = la[x * ca:x * ca + 3], lb[x * cb:x * cb + 3]
            if pa != pb:
                differ += 1
                worst = max(worst, max(abs(p - q) for p, q in zip(pa, pb)))
    if differ == 0:
        return "identical", True
    return f"{differ} pixels differ (by up to {worst})", False


def main():
    if len(sys.argv) != 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    before, after = sys.argv[1], sys.argv[2]
    if os.path.isdir(before):
        names = sorted(n for n in os.listdir(before) if n.endswith(".png"))
        pairs = [(os.path.join(before, n), os.path.join(after, n), n) for n in names]
    else:
        pairs = [(before, after, os.path.basename(before))]
    same = True
    for a, b, name in pairs:
        if not os.path.exists(b):
            print(f"{name}: missing in {after}")
            same = False
            continue
        text, ok = compare(a, b)
        print(f"{name}: {text}")
        same = same and ok
    return 0 if same else 1


if __name__ == "__main__":
    sys.exit(main())
