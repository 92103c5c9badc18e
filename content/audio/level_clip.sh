#!/bin/sh
# Levels a clip so it is heard at a loudness once its player's volume is applied:
#   level_clip.sh SOX IN OUT HEARD VOLUME [LOOP_SECONDS [METER]]
# A clip played at volume 0.1 is thus made 20 dB louder than one played at 1.0. HEARD is an RMS
# level (dBFS), or with METER (content/audio/clip_loudness) an EBU R128 loudness (LUFS).
# With LOOP_SECONDS (0: none) the clip is first made to loop without a click: its last LOOP_SECONDS
# are faded over its first ones (the tail continues exactly where the loop starts again).
set -eu
sox=$1 in=$2 out=$3 heard=$4 volume=$5 loop=${6:-0} meter=${7:-}
target=$(awk -v h="$heard" -v v="$volume" 'BEGIN { printf "%.2f", h - 20 * log(v) / log(10) }')
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
src=$in
if [ "$loop" != 0 ]; then
  total=$("$sox" --i -D "$in")
  body=$(awk -v t="$total" -v f="$loop" 'BEGIN { printf "%.6f", t - f }')
  "$sox" -R "$in" "$tmp/head.wav" trim 0 "$loop" fade h "$loop" 0 0
  "$sox" -R "$in" "$tmp/tail.wav" trim "$body" fade h 0 "$loop" "$loop"
  "$sox" -R "$in" "$tmp/rest.wav" trim "$loop" =$body
  "$sox" -R -m -v 1 "$tmp/head.wav" -v 1 "$tmp/tail.wav" "$tmp/joint.wav"
  "$sox" -R "$tmp/joint.wav" "$tmp/rest.wav" "$tmp/looped.wav"
  src=$tmp/looped.wav
fi
measure() {
  if [ -n "$meter" ]; then
    "$sox" -R "$1" -t raw -e signed -b 16 -c 1 -r 22050 - | "$meter" 22050
  else
    "$sox" -R "$1" -n stats 2>&1 | awk '/^RMS lev dB/ { print $4 }'
  fi
}
# A limiter only where the level goes up: peaks pushed past full scale are rounded off, not clipped.
# What it rounds off lowers the loudness a little, so a measured level is met again, a few times.
passes=1
[ -n "$meter" ] && passes=4
pass=0
while [ "$pass" -lt "$passes" ]; do
  gain=$(awk -v t="$target" -v r="$(measure "$src")" 'BEGIN { printf "%.2f", t - r }')
  if [ "$pass" -gt 0 ] && awk -v g="$gain" 'BEGIN { exit !(g <= 0.05 && g >= -0.05) }'; then break; fi
  limit=$(awk -v g="$gain" 'BEGIN { if (g > 0) print "-l" }')
  pass=$((pass + 1))
  "$sox" -R "$src" -r 22050 -c 1 -b 16 "$tmp/pass$pass.wav" gain $limit "$gain"
  src=$tmp/pass$pass.wav
done
cp "$src" "$out"
