#!/usr/bin/env python3
"""Fails when a source file includes a folder of src/ that its own folder may not include.

The rules are in src/layers.txt. Usage: check-layers.py SRC_DIR [STAMP_FILE]
"""
import os
import re
import sys


def read_rules(path):
    """Folder -> the folders it may include, and folder -> single headers it may also include.

    A name ending in .h is one header of a higher folder (a controller's static state that the
    folder reads); it is not passed on to the folders further up. A folder may have several lines:
    they add up."""
    below = {}
    headers = {}
    for raw in open(path, encoding="utf-8"):
        line = raw.split("#", 1)[0].strip()
        if not line:
            continue
        folder, _, deps = line.partition(":")
        names = deps.split()
        below.setdefault(folder.strip(), []).extend(n for n in names if not n.endswith(".h"))
        headers.setdefault(folder.strip(), set()).update(n for n in names if n.endswith(".h"))
    allowed = {}

    def reach(folder, seen):
        for dep in below.get(folder, []):
            if dep not in seen:
                seen.add(dep)
                reach(dep, seen)
        return seen

    for folder in below:
        allowed[folder] = reach(folder, {folder})
    return allowed, headers


def folder_of(rel, folders):
    """The longest rule folder that holds rel (a path relative to src/)."""
    best = None
    for f in folders:
        if rel == f or rel.startswith(f + "/"):
            if best is None or len(f) > len(best):
                best = f
    return best


def main():
    src = sys.argv[1]
    allowed, headers = read_rules(os.path.join(src, "layers.txt"))
    include = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
    faults = []
    for folder, names in sorted(headers.items()):
        for name in sorted(names):
            if not os.path.isfile(os.path.join(src, name)):
                faults.append(f"src/layers.txt: {folder} names {name}, which is not there")
    for root, _, files in os.walk(src):
        for name in sorted(files):
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(root, name)
            rel = os.path.relpath(path, src).replace(os.sep, "/")
            own = folder_of(rel, allowed)
            if own is None:
                faults.append(f"{path}: folder has no line in src/layers.txt")
                continue
            for number, line in enumerate(open(path, encoding="utf-8"), 1):
                m = include.match(line)
                if not m:
                    continue
                target = folder_of(m.group(1), allowed)
                if target is None:
                    continue  # a file beside it, or a library header
                if target not in allowed[own] and m.group(1) not in headers[own]:
                    faults.append(f"{path}:{number}: {own} may not include {m.group(1)} ({target} is not below it)")
    if faults:
        print("layer check failed (rules in src/layers.txt):", file=sys.stderr)
        for f in faults:
            print("  " + f, file=sys.stderr)
        return 1
    if len(sys.argv) > 2:
        open(sys.argv[2], "w").close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
