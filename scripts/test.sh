#!/usr/bin/env bash
# Builds and runs the whole test suite twice: a warnings-as-errors build, then an
# address + undefined-behaviour sanitizer build. Installs what it needs first.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/deps.sh"
spacegame_install_packages "${SPACEGAME_PACKAGES[@]}" "${SPACEGAME_TEST_PACKAGES[@]}"
jobs="$(spacegame_jobs)"

run_suite() {
  local name="$1"; shift
  local build="$root/build/$name"
  echo "== $name build" >&2
  cmake -S "$root" -B "$build" -DSPACEGAME_WERROR=ON -DSPACEGAME_BENCH=ON "$@" >/dev/null
  cmake --build "$build" -j "$jobs"
  echo "== $name tests" >&2
  ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 600
}

run_suite check -DCMAKE_BUILD_TYPE=RelWithDebInfo
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  run_suite sanitize -DCMAKE_BUILD_TYPE=Debug -DSPACEGAME_SANITIZE=ON -DSPACEGAME_BENCH=OFF
