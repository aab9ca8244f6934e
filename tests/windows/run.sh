#!/usr/bin/env bash
# Cross-builds the Windows test executables (CMake preset "windows":
# mingw-w64, into build-windows/) and runs them under Wine: the core, every
# feature service over the simulated platform, the command sweep, the fuzz
# corpus replay and the Win32 port tests.
#
#   tests/windows/run.sh          build, then run
#   tests/windows/run.sh build    only configure and build (scripts/test.sh
#                                 starts this early, in the background)
#   tests/windows/run.sh run      only run what an earlier "build" built
#
# TORVEL_WINDOWS_TESTS picks executables (default: all of them).
#
# Wine gets a private prefix, made once with `wineboot -i` and kept in the
# build folder (making it costs about 20 s here; reusing it a second or two), a
# private PulseAudio for Core Audio, a virtual X display for windows and
# monitors, and an HTTPS server on loopback whose certificate nobody signed.
# Everything is stopped by its pid (Wine with `wineserver -k` on the same
# prefix).
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="${TORVEL_WINDOWS_BUILD_DIR:-$root/build-windows}"
phase="${1:-all}"
read -r -a tests <<<"${TORVEL_WINDOWS_TESTS:-core_tests platform_tests settings_tests system_tests media_tests notifications_tests prism_tests productivity_tests command_sweep_tests fuzz_corpus_tests windows_tests}"
jobs="${TORVEL_JOBS:-$(nproc 2>/dev/null || echo 2)}"
wine_dir="${TORVEL_WINE_DIR:-/usr/lib/wine}"
say() { printf '[windows] %s\n' "$*"; }

case "$phase" in
  all | build | run) ;;
  *)
    echo "usage: $0 [build|run]" >&2
    exit 2
    ;;
esac

for tool in x86_64-w64-mingw32-g++-posix "$wine_dir/wine64" "$wine_dir/wineserver"; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    say "$tool is missing: run scripts/setup.sh (g++-mingw-w64-x86-64-posix, wine64)"
    exit 1
  fi
done

# 1. The cross build of the test executables and what they link.
if [ "$phase" != run ]; then
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}" CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
  (cd "$root" && cmake --preset windows >/dev/null)
  cmake --build "$build" -j "$jobs" --target "${tests[@]}"
fi
[ "$phase" = build ] && exit 0

# 2. Private services, as tests/services/run.sh starts them for Linux.
SERVICES_DIR="$(mktemp -d /tmp/torvel-windows.XXXXXX)"
export SERVICES_DIR
pids=()
track_pid() { pids+=("$1"); }
export WINEPREFIX="$build/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
teardown() {
  "$wine_dir/wineserver" -k >/dev/null 2>&1 || true
  local pid
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill "${pids[$i]}" 2>/dev/null || true
  done
  for pid in "${pids[@]}"; do
    for _ in $(seq 1 50); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.05
    done
    kill -9 "$pid" 2>/dev/null || true
  done
  rm -rf "$SERVICES_DIR"
}
trap teardown EXIT

export XDG_RUNTIME_DIR="$SERVICES_DIR/runtime" HOME="$SERVICES_DIR/home"
mkdir -p "$XDG_RUNTIME_DIR" "$HOME"
chmod 700 "$XDG_RUNTIME_DIR"
unset DISPLAY WAYLAND_DISPLAY
# shellcheck source=../services/start-pulse.sh
source "$root/tests/services/start-pulse.sh"
# shellcheck source=../services/start-x11.sh
source "$root/tests/services/start-x11.sh"
if [ -z "${DISPLAY:-}" ] || ! pactl info >/dev/null 2>&1; then
  say "the virtual display or PulseAudio did not start"
  exit 1
fi
sink_percent=40
pactl set-sink-volume torvel_speakers "${sink_percent}%"
export TORVEL_WINE_SINK_PERCENT="$sink_percent"

# An HTTPS server with a certificate nobody signed (the client must refuse it).
tls_port="$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj "/CN=127.0.0.1" \
  -keyout "$SERVICES_DIR/tls.key" -out "$SERVICES_DIR/tls.crt" >/dev/null 2>&1
openssl s_server -quiet -www -accept "127.0.0.1:$tls_port" -cert "$SERVICES_DIR/tls.crt" \
  -key "$SERVICES_DIR/tls.key" </dev/null >"$SERVICES_DIR/tls.log" 2>&1 &
track_pid $!
export TORVEL_WINE_UNTRUSTED_TLS_URL="https://127.0.0.1:$tls_port/"

# 3. The private Wine prefix, made on the first run; its server stays up for
# the whole run so each test executable starts in about a second.
started=$SECONDS
if [ ! -f "$WINEPREFIX/.torvel-ready" ]; then
  rm -rf "$WINEPREFIX"
  # Without the 32-bit half (the wine package) wineboot reports what it could
  # not start there and fails; the 64-bit prefix is complete all the same.
  "$wine_dir/wine64" wineboot -i >"$SERVICES_DIR/wineboot.log" 2>&1 || true
  # The server writes the new registry to the prefix when it ends.
  "$wine_dir/wineserver" -w
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    say "wineboot did not make the prefix:"
    cat "$SERVICES_DIR/wineboot.log"
    exit 1
  fi
  touch "$WINEPREFIX/.torvel-ready"
fi
# A server that stays for the whole run, with Wine's services started by a
# boot whose output goes to a file (see wine-run.sh).
"$wine_dir/wineserver" -p
"$wine_dir/wine64" wineboot >>"$SERVICES_DIR/wineboot.log" 2>&1 || true
say "Wine prefix ready in $((SECONDS - started)) s"
export TORVEL_WINE_SERVICES=1

# 4. The tests, one CTest test per executable (see torvel_register_tests).
pattern="^($(IFS='|'; echo "${tests[*]}"))\$"
status=0
ctest --test-dir "$build" --output-on-failure --no-tests=error --timeout 900 -j "$jobs" -R "$pattern" || status=$?

# What each executable ran, passed and skipped (CTest keeps the output).
say "cases per executable:"
awk '/^[0-9]+\/[0-9]+ Testing: / { name = $3; order[++count] = name }
     /^\[==========\] [0-9]+ tests? from/ { line[name] = $2 " run" }
     /^\[  PASSED  \] [0-9]+ test/ { line[name] = line[name] ", " $4 " passed" }
     /^\[  SKIPPED \] [0-9]+ test/ { line[name] = line[name] ", " $4 " skipped" }
     /^\[  FAILED  \] [0-9]+ test/ { line[name] = line[name] ", " $4 " FAILED" }
     /^\[  SKIPPED \] [A-Za-z0-9_\/]+\.[A-Za-z0-9_\/]+$/ { skipped = skipped "\n    skipped: " $4 }
     END {
       for (i = 1; i <= count; ++i) printf "  %-22s %s\n", order[i], (order[i] in line ? line[order[i]] : "no result")
       if (skipped != "") print substr(skipped, 2)
     }' "$build/Testing/Temporary/LastTest.log"
exit "$status"
