#!/usr/bin/env bash
# A catalogue against the template: after msgmerge, msgfmt --check --statistics must report every
# message translated, none untranslated and none fuzzy.
#
#   check_catalogue.sh MSGMERGE MSGFMT LANG.po spacegame.pot
set -euo pipefail
msgmerge="$1" msgfmt="$2" po="$3" pot="$4"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$msgmerge" --quiet --output-file="$work/merged.po" "$po" "$pot"
stats="$("$msgfmt" --check --statistics --output-file=/dev/null "$work/merged.po" 2>&1)"
echo "$(basename "$po"): $stats"
if [[ ! "$stats" =~ ^[0-9]+\ translated\ messages?\.$ ]]; then
  echo "$(basename "$po") is not complete: translate what msgmerge $po $pot marks untranslated or fuzzy" >&2
  exit 1
fi
