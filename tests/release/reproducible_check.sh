#!/usr/bin/env bash
# Builds the clips again in a fresh folder and compares them byte for byte with the suite's
# build; and looks for the source or build folder's path inside the program.
#   reproducible_check.sh SOURCE_DIR BUILD_DIR PROGRAM [--clips-only]
set -euo pipefail
source_dir=$1 build=$2 program=$3 only=${4:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0

cmake -S "$source_dir" -B "$work/build" -DSPACEGAME_TESTS=OFF -DSPACEGAME_WINDOW=OFF >/dev/null
cmake --build "$work/build" --target content_audio_clips -j 2 >/dev/null
if ! diff -r "$build/share/spacegame/clips" "$work/build/share/spacegame/clips" >&2; then
  echo "reproducible: the clips of two builds differ" >&2
  fail=1
fi
count=$(find "$work/build/share/spacegame/clips" -name '*.wav' | wc -l)
[ "$count" -gt 0 ] || { echo "reproducible: no clips were made" >&2; fail=1; }

[ "$only" = --clips-only ] && exit "$fail"
for path in "$(cd "$source_dir" && pwd -P)" "$(cd "$build" && pwd -P)"; do
  if grep -q -F -- "$path" "$program"; then
    echo "reproducible: $program holds the build path $path:" >&2
    strings "$program" | grep -F -- "$path" | head -5 >&2
    fail=1
  fi
done
exit "$fail"
