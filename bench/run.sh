#!/usr/bin/env bash
# TORVEL's benchmarks: one command that builds what it needs and prints the
# table of every figure, measured side by side in one run on a private X
# display (see bench/README.md):
#
#   bench/run.sh            idle, start-up, bridge, and a 60-minute soak
#   bench/run.sh --quick    the same with 3 start-up rounds and a 5-minute soak
#   bench/run.sh --help     every option (--only, --soak-minutes, --build, ...)
#
# The build directory is build/ unless TORVEL_BUILD_DIR or --build says otherwise.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TORVEL_BUILD_DIR:-$root/build}"
args=("$@")
for ((i = 0; i < ${#args[@]}; i++)); do
  case "${args[$i]}" in
    --build) build="${args[$((i + 1))]:-$build}" ;;
    --build=*) build="${args[$i]#--build=}" ;;
    -h | --help) exec /usr/bin/python3 "$root/bench/bench.py" --help ;;
  esac
done

for tool in Xvfb xcompmgr xdpyinfo dbus-daemon conky cmake node; do
  if ! command -v "$tool" >/dev/null; then
    echo "[bench] missing $tool; install: apt-get install xvfb xcompmgr x11-utils dbus-daemon conky-std cmake nodejs" >&2
    exit 1
  fi
done

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -DTORVEL_BUILD_UI=ON >/dev/null
fi
echo "[bench] building the benchmark binaries in $build" >&2
cmake --build "$build" -j"$(nproc)" --target torvel torvel-floor torvel-dot-floor torvel-tick-floor torvel-bench-bridge torvel-soak torvel-first-paint torvel-frame-count \
  >"$build/bench-build.log" 2>&1 || { tail -n 30 "$build/bench-build.log" >&2; exit 1; }

exec /usr/bin/python3 "$root/bench/bench.py" --build "$build" "${args[@]}"
