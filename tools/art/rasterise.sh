#!/usr/bin/env bash
# Rasterises one SVG into one PNG at the SVG's own pixel size.
#   rasterise.sh SOURCE.svg OUTPUT.png
# The PNG is written beside the target under a temporary name and moved into place only when
# rsvg-convert succeeded, so a broken drawing never leaves a half-written sprite behind.
set -euo pipefail

if [[ $# -ne 2 ]]; then
    echo "usage: rasterise.sh SOURCE.svg OUTPUT.png" >&2
    exit 2
fi
src=$1
out=$2
if [[ ! -f "$src" ]]; then
    echo "rasterise: $src: no such drawing" >&2
    exit 1
fi
rsvg=${RSVG_CONVERT:-rsvg-convert}
if ! command -v "$rsvg" >/dev/null 2>&1; then
    echo "rasterise: rsvg-convert not found (package librsvg2-bin; run scripts/install-deps.sh)" >&2
    exit 1
fi

mkdir -p "$(dirname "$out")"
tmp="$out.tmp.$$"
trap 'rm -f "$tmp"' EXIT
if ! "$rsvg" --format png --output "$tmp" "$src" 2>"$tmp.err"; then
    echo "rasterise: $src: rsvg-convert failed: $(tr '\n' ' ' <"$tmp.err")" >&2
    rm -f "$tmp.err"
    exit 1
fi
rm -f "$tmp.err"
# rsvg-convert writes an empty file for some malformed inputs; never accept one.
if [[ ! -s "$tmp" ]]; then
    echo "rasterise: $src: produced an empty image" >&2
    exit 1
fi
mv -f "$tmp" "$out"
trap - EXIT
