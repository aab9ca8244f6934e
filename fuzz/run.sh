#!/usr/bin/env bash
# Fuzzes one target (or all of them in turn) for a given time with libFuzzer.
#
#   fuzz/run.sh TARGET [SECONDS] [extra libFuzzer options...]
#   fuzz/run.sh all [SECONDS]
#
# TARGET is command_args, settings_reader, backup_envelope or chat_content.
# The fuzzers are built with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer in build-fuzz/ (the "fuzz" CMake preset). The
# committed seeds in fuzz/corpus/TARGET are only read; inputs the fuzzer finds
# go to build-fuzz/fuzz/corpus/TARGET and findings (crash-*, timeout-*, ...)
# to build-fuzz/fuzz/findings/. The exit code is non-zero when a finding was made.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-fuzz"
targets=(command_args settings_reader backup_envelope chat_content)

usage() {
  local IFS='|'
  echo "usage: $0 {${targets[*]}|all} [SECONDS] [libFuzzer options...]" >&2
  exit 2
}

[ $# -ge 1 ] || usage
target="$1"
seconds="${2:-60}"
shift $(($# >= 2 ? 2 : 1))

if [ "$target" = all ]; then
  status=0
  for each in "${targets[@]}"; do
    "$0" "$each" "$seconds" "$@" || status=1
  done
  exit "$status"
fi
case " ${targets[*]} " in
  *" $target "*) ;;
  *) usage ;;
esac

if ! command -v clang++-19 >/dev/null; then
  echo "clang++-19 is missing: apt-get install clang-19 libclang-rt-19-dev" >&2
  exit 1
fi

jobs="${TORVEL_JOBS:-$(nproc 2>/dev/null || echo 2)}"
if [ ! -f "$build/CMakeCache.txt" ]; then
  (cd "$root" && cmake --preset fuzz >/dev/null)
fi
cmake --build "$build" -j "$jobs" --target "${target}_fuzz"

found="$build/fuzz/corpus/$target"
findings="$build/fuzz/findings"
mkdir -p "$found" "$findings"

echo "Fuzzing $target for ${seconds}s (new inputs in $found, findings in $findings)"
cd "$build/fuzz"
ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}" \
UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}" \
  "./${target}_fuzz" "$found" "$root/fuzz/corpus/$target" \
    -dict="$root/fuzz/json.dict" \
    -max_total_time="$seconds" \
    -timeout=10 \
    -max_len=8192 \
    -artifact_prefix="$findings/$target-" \
    -print_final_stats=1 \
    "$@"
