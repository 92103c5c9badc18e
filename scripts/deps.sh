#!/usr/bin/env bash
# Installs the Debian packages the game needs to build, test and play, when any is missing.
# Sourced by play.sh and test.sh; safe to run again.
set -euo pipefail

SPACEGAME_PACKAGES=(
  build-essential cmake pkg-config
  libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libsdl2-image-dev libpng-dev
  libbox2d-dev libtweeny-dev nlohmann-json3-dev
  libcurl4-openssl-dev libcpp-httplib-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  espeak-ng festival festvox-us-slt-hts sox libebur128-dev fonts-dejavu-core help2man gettext
)
# python3 for the unity build's name check; clang with its runtime libraries (libclang-rt-14-dev holds
# libFuzzer) for the fuzz step;
# jq for the kill and soak checks; the validators of the
# desktop entry and the AppStream metadata.
SPACEGAME_TEST_PACKAGES=(python3 xvfb xauth libgl1-mesa-dri clang libclang-rt-14-dev jq
  desktop-file-utils appstream)
# Building and checking the Debian package (scripts/package.sh), and the clean root of its long check.
SPACEGAME_PACKAGE_PACKAGES=(debhelper dpkg-dev fakeroot lintian mmdebstrap)

spacegame_install_packages() {
  local wanted=("$@") missing=()
  for pkg in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "These Debian packages are missing. Install them, then run this command again:" >&2
    echo "  sudo apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
  echo "Installing: ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
}

spacegame_jobs() {
  local n
  n=$(nproc 2>/dev/null || echo 2)
  echo "$n"
}
