#!/usr/bin/env bash
# Installs every Debian package needed to build, test, run the demo and the benchmarks.
# Idempotent: returns quickly when everything is already present.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev qt6-websockets-dev chromium libgl-dev libegl-dev libegl-mesa0 libepoxy-dev
  libfreetype-dev libstb-dev libfmt-dev libhowardhinnant-date-dev tzdata nlohmann-json3-dev libfccp-dev libglm-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  pybind11-dev python3-pybind11 python3-numpy python3-pandas python3-pytest python3-dev
  python3-pip python3-venv python3-setuptools python3-ipython python3-nbconvert python3-ipykernel mypy
  python3-fonttools fonts-liberation fontconfig
  xvfb xauth libgl1-mesa-dri
  doxygen libspng-dev libtbb-dev
  libharfbuzz-dev libfribidi-dev libfontconfig-dev fonts-noto-core fonts-noto-cjk fonts-symbola
)

# Node.js with npm runs the type checker pyright (tests/typing); Debian's, unless one is there.
command -v npm >/dev/null 2>&1 || packages+=(nodejs npm)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q '^install ok installed$' || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo_cmd apt-get update -qq
  $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
