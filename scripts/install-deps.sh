#!/usr/bin/env bash
# Installs every Debian package that building, playing and testing Tavvik needs.
# Quiet and quick when everything is already there.
set -euo pipefail

PACKAGES=(
  g++ cmake ninja-build make pkg-config git
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev
  libbox2d-dev libopenal-dev libopenal1
  nlohmann-json3-dev libpugixml-dev libssl-dev openssl libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev libboost-dev
  librsvg2-bin fonts-lato python3
  libegl1 libgl1-mesa-dri libgles2 libegl-mesa0
  xvfb xauth
  clang-format clang-tidy
  libhiredis-dev redis-server libnotify-dev
  clang-14 libclang-rt-14-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

cmd=(apt-get install -y --no-install-recommends "${missing[@]}")
echo "install-deps: installing ${missing[*]}"
if [[ $(id -u) -eq 0 ]]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq || true
  "${cmd[@]}" -qq >/dev/null
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
  sudo DEBIAN_FRONTEND=noninteractive apt-get update -qq || true
  sudo DEBIAN_FRONTEND=noninteractive "${cmd[@]}" -qq >/dev/null
else
  echo "install-deps: cannot install packages (not root, no sudo). Run as root:" >&2
  echo "  ${cmd[*]}" >&2
  exit 1
fi
