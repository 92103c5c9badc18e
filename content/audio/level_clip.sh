#!/bin/sh
# Levels a clip so it is heard at an RMS loudness once its player's volume is applied:
#   level_clip.sh SOX IN OUT HEARD_DB VOLUME [LOOP_SECONDS]
# A clip played at volume 0.1 is thus made 20 dB louder than one played at 1.0.
# With LOOP_SECONDS the clip is first made to loop without a click: its last LOOP_SECONDS are
# faded over its first ones (the tail continues exactly where the loop starts again).
set -eu
sox=$1 in=$2 out=$3 heard=$4 volume=$5 loop=${6:-}
target=$(awk -v h="$heard" -v v="$volume" 'BEGIN { printf "%.2f", h - 20 * log(v) / log(10) }')
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
src=$in
if [ -n "$loop" ]; then
  total=$("$sox" --i -D "$in")
  body=$(awk -v t="$total" -v f="$loop" 'BEGIN { printf "%.6f", t - f }')
  "$sox" -R "$in" "$tmp/head.wav" trim 0 "$loop" fade h "$loop" 0 0
  "$sox" -R "$in" "$tmp/tail.wav" trim "$body" fade h 0 "$loop" "$loop"
  "$sox" -R "$in" "$tmp/rest.wav" trim "$loop" =$body
  "$sox" -R -m -v 1 "$tmp/head.wav" -v 1 "$tmp/tail.wav" "$tmp/joint.wav"
  "$sox" -R "$tmp/joint.wav" "$tmp/rest.wav" "$tmp/looped.wav"
  src=$tmp/looped.wav
fi
rms=$("$sox" -R "$src" -n stats 2>&1 | awk '/^RMS lev dB/ { print $4 }')
gain=$(awk -v t="$target" -v r="$rms" 'BEGIN { printf "%.2f", t - r }')
# A limiter only where the level goes up: peaks pushed past full scale are rounded off, not clipped.
limit=$(awk -v g="$gain" 'BEGIN { if (g > 0) print "-l" }')
"$sox" -R "$src" -r 22050 -c 1 -b 16 "$out" gain $limit "$gain"
