#!/usr/bin/env bash
# Installs what is missing, builds everything with its tests, and runs every
# suite: the host tests (CTest), the UI's unit tests and type check, the Linux
# ports against real private services, the real window and the pill under
# Xvfb, the tray, the end-to-end tests in Chromium against the dev host, the
# host tests again under the address, undefined-behaviour and thread
# sanitizers, and the Windows cross build's tests under Wine. Every suite runs
# even when an earlier one failed; the exit code is non-zero if any failed.
set -uo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TORVEL_BUILD_DIR:-$root/build}"
jobs="$(nproc 2>/dev/null || echo 2)"
export TORVEL_DEVHOST_BIN="$build/torvel-devhost"

names=()
results=()
failed=0

# step NAME COMMAND...: runs one suite and records how it went.
step() {
  local name="$1"
  shift
  printf '\n===== %s =====\n' "$name"
  local started=$SECONDS status=0
  "$@" || status=$?
  local took=$((SECONDS - started))
  names+=("$name")
  if [ "$status" -eq 0 ]; then
    results+=("PASS  ${took}s")
  else
    results+=("FAIL  ${took}s (exit $status)")
    failed=1
  fi
  return 0
}

summary() {
  printf '\n===== Summary =====\n'
  for i in "${!names[@]}"; do
    printf '  %-34s %s\n' "${names[$i]}" "${results[$i]}"
  done
  if [ "$failed" -eq 0 ]; then
    printf '\nAll suites passed.\n'
  else
    printf '\nSome suites FAILED (see their output above).\n'
  fi
}

ui() { (cd "$root/ui" && "$@"); }

skip() {
  names+=("$1")
  results+=("SKIP  ($2)")
}

step "setup" "$root/scripts/setup.sh"
if [ "$failed" -ne 0 ]; then
  summary
  exit 1
fi
step "build" "$root/scripts/build.sh"
built=$((1 - failed))

# The UI's own checks need no build; everything else runs the built binaries.
if [ "$built" -eq 1 ]; then
  step "host tests (ctest)" ctest --test-dir "$build" --output-on-failure --timeout 300 -j "$jobs"
else
  skip "host tests (ctest)" "build failed"
fi
step "ui unit tests (vitest)" ui npm test
step "ui type check" ui npm run typecheck
step "e2e type check" ui npx tsc --noEmit -p e2e
build_suites=("real services" "real window (Xvfb)" "pill shapes (Xvfb)" "tray and workflows (Xvfb)" "end-to-end (Chromium + dev host)" "sanitizers (ASan+UBSan, TSan)")
if [ "$built" -eq 1 ]; then
  step "real services" "$root/tests/services/run.sh" "$build"
  step "real window (Xvfb)" "$root/tests/window/run.sh" "$build"
  step "pill shapes (Xvfb)" "$root/tests/window/pill.sh" "$build"
  step "tray and workflows (Xvfb)" "$root/tests/tray/run.sh" "$build"
  step "end-to-end (Chromium + dev host)" ui npm run e2e
  step "sanitizers (ASan+UBSan, TSan)" "$root/scripts/sanitize.sh"
else
  for name in "${build_suites[@]}"; do skip "$name" "build failed"; done
fi
# A build of its own (build-windows/), so it runs whatever the Linux build did.
step "windows (mingw-w64 + Wine)" "$root/tests/windows/run.sh"

summary
exit "$failed"
