#!/usr/bin/env bash
# Installs the build into a temporary prefix, moves the tree elsewhere, and plays the installed
# game headless from another folder: every clip must be found there.
#   install_check.sh BUILD_DIR
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake --install "$build" --prefix "$work/first/usr" >/dev/null
# Copied anywhere, the tree still finds its data: nothing absolute is compiled in.
mv "$work/first" "$work/moved"
root="$work/moved"
fail=0
for file in usr/bin/spacegame usr/bin/savetool; do
  [ -x "$root/$file" ] || { echo "install: $file is missing" >&2; fail=1; }
done

want=$(find "$build/share/spacegame/clips" -name '*.wav' | wc -l)
got=$(find "$root/usr/share/spacegame/clips" -name '*.wav' | wc -l)
[ "$want" -gt 0 ] && [ "$got" -eq "$want" ] || { echo "install: $got of $want clips installed" >&2; fail=1; }

out=$(cd / && env -u SPACEGAME_CLIPS_DIR SPACEGAME_DATA_DIR="$work/data" \
  "$root/usr/bin/spacegame" --headless --seconds 2 --verbose 2>&1) || { echo "$out" >&2; exit 1; }
if ! grep -q "sound: $want clips found in $root/usr/share/spacegame/clips" <<<"$out"; then
  echo "install: the installed game did not find its clips:" >&2
  grep "sound:" <<<"$out" >&2 || echo "$out" | head -20 >&2
  fail=1
fi
exit "$fail"
