#!/usr/bin/env bash
# Builds and runs the whole test suite twice: a warnings-as-errors unity build (with the long
# checks: a short kill test and soak), then an address + undefined-behaviour sanitizer build
# (without them) compiled file by file, so that every file still includes what it uses; then
# runs each fuzz target for a short time. Installs what it needs first.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/deps.sh"
spacegame_install_packages "${SPACEGAME_PACKAGES[@]}" "${SPACEGAME_TEST_PACKAGES[@]}"
jobs="$(spacegame_jobs)"

run_suite() {
  local name="$1" ctest_args="$2"; shift 2
  local build="$root/build/$name"
  echo "== $name build" >&2
  cmake -S "$root" -B "$build" -DSPACEGAME_WERROR=ON -DSPACEGAME_BENCH=ON "$@" >/dev/null
  cmake --build "$build" -j "$jobs"
  echo "== $name tests" >&2
  # shellcheck disable=SC2086
  ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 600 $ctest_args
}

run_suite check "" -DCMAKE_BUILD_TYPE=RelWithDebInfo
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  run_suite sanitize "-LE long" -DCMAKE_BUILD_TYPE=Debug -DSPACEGAME_SANITIZE=ON -DSPACEGAME_BENCH=OFF -DSPACEGAME_UNITY=OFF
echo "== fuzz" >&2
SPACEGAME_JOBS="$jobs" "$root/scripts/fuzz.sh" "${SPACEGAME_FUZZ_SECONDS:-20}"
