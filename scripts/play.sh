#!/usr/bin/env bash
# Builds the game (installing what it needs) and plays it. Extra arguments go to spacegame,
# for example:  scripts/play.sh --scene "Space Scene"   or   scripts/play.sh --help
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/deps.sh"
spacegame_install_packages "${SPACEGAME_PACKAGES[@]}"

build="$root/build/release"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DSPACEGAME_TESTS=OFF >/dev/null
cmake --build "$build" --target spacegame -j "$(spacegame_jobs)"
exec "$build/app/spacegame" "$@"
