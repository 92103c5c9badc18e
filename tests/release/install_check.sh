#!/usr/bin/env bash
# Installs the build into a temporary prefix, moves the tree elsewhere, and plays the installed
# game headless from another folder: every clip and catalogue must be found there.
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

# The desktop's files: the menu entry, the metadata, the icon at every size, the manual pages.
share="$root/usr/share"
desktop-file-validate "$share/applications/spacegame.desktop" || fail=1
appstreamcli validate --no-net "$share"/metainfo/*.metainfo.xml >/dev/null || {
  appstreamcli validate --no-net "$share"/metainfo/*.metainfo.xml >&2; fail=1; }
for size in 16 22 24 32 48 64 128 256 512; do
  icon="$share/icons/hicolor/${size}x${size}/apps/spacegame.png"
  # A PNG's width and height are the big-endian words at bytes 16 and 20.
  dims=$(od -An -tx1 -j16 -N8 "$icon" 2>/dev/null | tr -d ' \n')
  [ "$dims" = "$(printf '%08x%08x' "$size" "$size")" ] || { echo "install: $icon is not a ${size}x${size} PNG" >&2; fail=1; }
done
for page in man6/spacegame.6 man1/savetool.1; do
  grep -q "^\.TH" "$share/man/$page" 2>/dev/null || { echo "install: manual page $page is missing" >&2; fail=1; }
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
# The catalogues, and the installed game showing the system's language with them.
for code in tr en; do
  [ -s "$share/locale/$code/LC_MESSAGES/spacegame.mo" ] || { echo "install: the $code catalogue is missing" >&2; fail=1; }
done
(cd / && env -u LANGUAGE -u LC_ALL -u LC_MESSAGES -u SPACEGAME_LOCALE_DIR LANG=en_US.UTF-8 \
  "$root/usr/bin/spacegame" --headless --scene Menu --seconds 1 --data-dir "$work/english" \
  --dump "$work/english.json" >/dev/null 2>&1) || { echo "install: the game did not play in English" >&2; fail=1; }
grep -q '"My Badges"' "$work/english.json" 2>/dev/null || {
  echo "install: with LANG=en_US.UTF-8 the installed game does not show English" >&2; fail=1; }
exit "$fail"
