#!/usr/bin/env bash
# Installs what is missing, builds everything with its tests, and runs every
# suite: the layering check (no system header in the core), the host tests
# (CTest), the UI's unit tests and type check, the Linux ports against real
# private services, the real window and the pill under Xvfb, the tray, the
# overlay under headless sway, mutter (GNOME) and KWin (KDE), the desktop
# session, the end-to-end tests in Chromium against the dev host, the host
# tests again under the address, undefined-behaviour and thread sanitizers,
# and the Windows cross build's tests under Wine. Every suite runs even when
# an earlier one failed; the exit code is non-zero if any failed.
#
# The sanitizer builds need no display, bus or sound server, so they start in
# the background at the lowest CPU priority as soon as the main build is done:
# they take the processor time the window and service suites leave while they
# wait on their windows and services, and the foreground suites keep theirs.
set -uo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TORVEL_BUILD_DIR:-$root/build}"
jobs="$(nproc 2>/dev/null || echo 2)"
export TORVEL_DEVHOST_BIN="$build/torvel-devhost"

names=()
results=()
logs=()
failed=0
# Each suite's output is kept here too, and the background lanes' output.
lanes="$build/test-lanes"

# step NAME COMMAND...: runs one suite and records how it went.
step() {
  local name="$1"
  shift
  printf '\n===== %s =====\n' "$name"
  local started=$SECONDS status=0
  mkdir -p "$lanes"
  local log="$lanes/step-${#names[@]}.log"
  # Through a process substitution, not a pipe: a daemon a suite leaves behind holding its output must not
  # keep the step waiting.
  "$@" > >(tee "$log") 2>&1 || status=$?
  local took=$((SECONDS - started))
  logs+=("$log")
  names+=("$name")
  if [ "$status" -eq 0 ]; then
    results+=("PASS  ${took}s")
  else
    results+=("FAIL  ${took}s (exit $status)")
    failed=1
  fi
  return 0
}

# Background lane: bg_start NAME COMMAND... runs a command at the lowest CPU
# priority with its output kept aside; bg_finish NAME waits for it, prints its
# output and its own duration, and returns its exit status.
declare -A lane_pids=()
bg_start() {
  local name="$1"
  shift
  mkdir -p "$lanes"
  rm -f "$lanes/$name.rc" "$lanes/$name.log"
  (
    started=$SECONDS
    status=0
    nice -n 19 "$@" >"$lanes/$name.log" 2>&1 || status=$?
    echo "$status $((SECONDS - started))" >"$lanes/$name.rc"
  ) &
  lane_pids[$name]=$!
}
bg_finish() {
  local name="$1" status took
  wait "${lane_pids[$name]}" 2>/dev/null
  cat "$lanes/$name.log" 2>/dev/null
  read -r status took <"$lanes/$name.rc" 2>/dev/null || { status=1; took=0; }
  printf '(background %s: exit %s after %ss)\n' "$name" "$status" "$took"
  return "$status"
}

summary() {
  printf '\n===== Summary =====\n'
  for i in "${!names[@]}"; do
    printf '  %-34s %s\n' "${names[$i]}" "${results[$i]}"
  done
  printf '  %-34s %ss (%dm %02ds)\n' "total" "$SECONDS" $((SECONDS / 60)) $((SECONDS % 60))
  if [ "$failed" -eq 0 ]; then
    printf '\nAll suites passed.\n'
  else
    # A long run's output is often read from its two ends only: what failed goes here too.
    for i in "${!names[@]}"; do
      case "${results[$i]}" in
      FAIL*)
        printf '\n--- %s: the lines that name a failure ---\n' "${names[$i]}"
        grep -E '✘|FAIL|Error|error:|Timeout|timed out' "${logs[$i]}" 2>/dev/null | tail -n 12
        printf -- '--- and its last lines ---\n'
        tail -n 8 "${logs[$i]}" 2>/dev/null
        ;;
      esac
    done
    printf '\nSome suites FAILED (see their output above).\n'
  fi
}

ui() { (cd "$root/ui" && "$@"); }

# The Windows suite: its build ran in the background lane; then its tests under Wine.
windows_under_wine() {
  bg_finish windows-build || return 1
  "$root/tests/windows/run.sh" run
}

# The sanitizer suite: its builds ran in the background lane; then its tests.
sanitizers() {
  local built_ok=0
  bg_finish sanitizer-builds || built_ok=$?
  "$root/scripts/sanitize.sh" run || return 1
  return "$built_ok"
}

skip() {
  names+=("$1")
  logs+=("")
  results+=("SKIP  ($2)")
}

step "setup" "$root/scripts/setup.sh"
if [ "$failed" -ne 0 ]; then
  summary
  exit 1
fi
step "layering (no system headers in core)" "$root/scripts/check-layering.sh"
step "build" "$root/scripts/build.sh"
built=$((1 - failed))
if [ "$built" -eq 1 ]; then
  bg_start sanitizer-builds "$root/scripts/sanitize.sh" build
fi
# The Windows cross build needs nothing of the Linux one; it runs beside the
# sanitizer builds, on the processor time the other suites leave.
bg_start windows-build "$root/tests/windows/run.sh" build

# The UI's own checks need no build; everything else runs the built binaries.
if [ "$built" -eq 1 ]; then
  step "host tests (ctest)" ctest --test-dir "$build" --output-on-failure --timeout 300 -j "$jobs"
else
  skip "host tests (ctest)" "build failed"
fi
step "ui unit tests (vitest)" ui npm test
step "ui type check" ui npm run typecheck
step "e2e type check" ui npx tsc --noEmit -p e2e
build_suites=("dev host under hostile requests" "real services" "real window (Xvfb)" "pill shapes (Xvfb)" "tray and workflows (Xvfb)" "Wayland overlay (headless sway)" "GNOME compositor (headless mutter)"
  "KDE compositor (headless KWin)" "desktop session (Xorg)" "window manager (openbox)" "Debian package" "end-to-end (Chromium + dev host)" "sanitizers (ASan+UBSan, TSan)")
if [ "$built" -eq 1 ]; then
  step "dev host under hostile requests" "$root/tests/devhost/hostile.sh" "$build"
  step "real services" "$root/tests/services/run.sh" "$build"
  step "real window (Xvfb)" "$root/tests/window/run.sh" "$build"
  step "pill shapes (Xvfb)" "$root/tests/window/pill.sh" "$build"
  step "tray and workflows (Xvfb)" "$root/tests/tray/run.sh" "$build"
  step "Wayland overlay (headless sway)" "$root/tests/wayland/run.sh" "$build"
  step "GNOME compositor (headless mutter)" "$root/tests/wayland/mutter.sh" "$build"
  step "KDE compositor (headless KWin)" "$root/tests/wayland/kwin.sh" "$build"
  step "desktop session (Xorg)" "$root/tests/desktop/run.sh" "$build"
  step "window manager (openbox)" "$root/tests/wm/run.sh" "$build"
  step "Debian package" "$root/tests/packaging/run.sh" "$build"
  step "end-to-end (Chromium + dev host)" ui npm run e2e
  step "sanitizers (ASan+UBSan, TSan)" sanitizers
else
  for name in "${build_suites[@]}"; do skip "$name" "build failed"; done
fi

step "Windows cross build under Wine" windows_under_wine

summary
exit "$failed"
