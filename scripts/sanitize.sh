#!/usr/bin/env bash
# Builds the host tests under AddressSanitizer + UndefinedBehaviorSanitizer
# (build-asan/) and the concurrency tests (bridge, runtime, the command sweep
# through the worker pool) under ThreadSanitizer (build-tsan/), and runs them
# with CTest; the Linux port tests run under AddressSanitizer too, against the
# real private services of tests/services/run.sh. Exits non-zero when any
# build or test failed.
#
#   scripts/sanitize.sh          build, then run
#   scripts/sanitize.sh build    only configure and build (test.sh starts this
#                                early, in the background)
#   scripts/sanitize.sh run      only run what an earlier "build" built
set -uo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
# Cached objects are shared between build folders and clones on this machine.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}" CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
jobs="${TORVEL_JOBS:-$(nproc 2>/dev/null || echo 2)}"
phase="${1:-all}"

asan_targets=(core_tests settings_tests system_tests media_tests notifications_tests prism_tests
  productivity_tests devhost_tests command_sweep_tests fuzz_corpus_tests linux_tests platform_tests)
tsan_targets=(core_tests command_sweep_tests)

# Any sanitizer report ends the test with a failure; leaks count too.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$root/scripts/tsan-suppressions.txt"

status=0

# build_preset PRESET TARGET...: configures and builds the targets.
build_preset() {
  local preset="$1"
  shift
  local build="$root/build-$preset"
  printf '\n----- %s: building %s -----\n' "$preset" "$*"
  if ! (cd "$root" && cmake --preset "$preset" >/dev/null); then
    echo "configuring $preset failed" >&2
    return 1
  fi
  if ! cmake --build "$build" -j "$jobs" --target "$@"; then
    echo "building $preset failed" >&2
    return 1
  fi
}

# run_preset PRESET: runs the tests of the targets built in its folder.
run_preset() {
  local build="$root/build-$1"
  printf '\n----- %s: tests -----\n' "$1"
  # Only the targets built here run: every other suite is a "*_NOT_BUILT"
  # placeholder in this folder.
  ctest --test-dir "$build" --output-on-failure --timeout 300 -j "$jobs" -E '_NOT_BUILT$'
}

if [ "$phase" = all ] || [ "$phase" = build ]; then
  build_preset asan "${asan_targets[@]}" || status=1
  build_preset tsan "${tsan_targets[@]}" || status=1
fi
if [ "$phase" = all ] || [ "$phase" = run ]; then
  run_preset asan || status=1
  if [ -x "$root/build-asan/linux_tests" ]; then
    printf '\n----- asan: linux_tests against real services -----\n'
    # The sanitizer build has the tests only; the application's own stages
    # run with the main build.
    TORVEL_SERVICES_PORTS_ONLY=1 "$root/tests/services/run.sh" "$root/build-asan" || status=1
  fi
  run_preset tsan || status=1
fi

if [ "$status" -eq 0 ]; then
  echo "Sanitizer ${phase/all/builds and runs}: passed."
else
  echo "Sanitizer ${phase/all/builds and runs}: FAILED (see above)." >&2
fi
exit "$status"
