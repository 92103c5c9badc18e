#!/usr/bin/env bash
# Builds the game (installing what it needs) and plays it. Extra arguments go to spacegame,
# for example:  scripts/play.sh --scene "Space Scene"   or   scripts/play.sh --help
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/deps.sh"
spacegame_install_packages "${SPACEGAME_PACKAGES[@]}"

build="$root/build/release"
# Configured once; after that the build itself notices changed sources and CMake files.
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DSPACEGAME_TESTS=OFF >/dev/null
fi
cmake --build "$build" --target spacegame content_audio_clips -j "$(spacegame_jobs)" | { grep -v -e '^ninja: no work to do' -e '^\[[ 0-9]*%\] Built target' || true; }
# A process of its own, so that what the game times from its start is the game, not the build.
status=0
"$build/app/spacegame" "$@" || status=$?
exit "$status"
