#!/bin/sh
# Speaks a line into a WAV file with a language's voice (its row in clips.cmake):
#   speak.sh SYNTH PROGRAM VOICE PITCH SPEED OUT LINE
#   espeak-ng: PROGRAM is espeak-ng, VOICE an espeak-ng voice, PITCH 0-99, SPEED words a minute;
#   festival:  PROGRAM is text2wave, VOICE a Festival voice (voice_VOICE), PITCH unused ("-"),
#              SPEED the voice's own pace times this (0.9: a tenth slower).
# The line is passed as one argument or through a file, never through a shell or Scheme string.
set -eu
synth=$1 program=$2 voice=$3 pitch=$4 speed=$5 out=$6 line=$7
case $synth in
  espeak-ng)
    exec "$program" -v "$voice" -p "$pitch" -s "$speed" -w "$out" "$line" ;;
  festival)
    tmp=$(mktemp -d)
    trap 'rm -rf "$tmp"' EXIT
    printf '%s\n' "$line" >"$tmp/line.txt"
    # The HTS engine's "-r" is that pace factor: below 1 slower, above 1 quicker.
    "$program" -eval "(voice_$voice)" \
      -eval "(set! hts_engine_params (append hts_engine_params (list (list \"-r\" $speed))))" \
      -o "$out" "$tmp/line.txt" ;;
  *)
    echo "speak.sh: unknown synthesiser $synth" >&2
    exit 2 ;;
esac
