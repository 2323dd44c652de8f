#!/usr/bin/env bash
# Installs every Debian package the project needs to build, run and test,
# the benchmarks' comparison library (tinyobjloader), the Collada schema
# the writer's tests check documents against (opencollada-tools: its .xsd only)
# and a DXF reader of another make for the DXF writer's tests (python3-ezdxf).
# Safe to run again: packages already present are left as they are.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config ccache
  libgtest-dev
  libglfw3-dev libglew-dev libgl1-mesa-dri xvfb xauth xdotool x11-apps imagemagick
  libsdl2-mixer-dev libmp3lame-dev
  nettle-dev libtiff-dev libxml2-dev zlib1g-dev
  clang lld libclang-rt-14-dev
  locales
  libtinyobjloader-dev libassimp-dev lib3ds-dev python3-ezdxf
  opencollada-tools
)

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update
  $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi

# A locale whose decimal mark is a comma, for the tests that check that
# numbers in files do not follow the process's locale.
if ! locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'; then
  if grep -q '^# *de_DE\.UTF-8 UTF-8' /etc/locale.gen; then
    $sudo sed -i 's/^# *\(de_DE\.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  elif ! grep -q '^de_DE\.UTF-8 UTF-8' /etc/locale.gen; then
    echo 'de_DE.UTF-8 UTF-8' | $sudo tee -a /etc/locale.gen > /dev/null
  fi
  $sudo locale-gen
fi
