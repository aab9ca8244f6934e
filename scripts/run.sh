#!/usr/bin/env bash
# Installs what is missing, builds, and runs TORVEL.
#
# With a display ($DISPLAY or $WAYLAND_DISPLAY) TORVEL starts on it. Without
# one, TORVEL runs on a private virtual display (Xvfb with the xcompmgr
# compositor, so transparency is real), a screenshot of the pill is saved to
# build/torvel-screenshot.png, and the dev host serves the same UI on the
# simulated platform at a URL printed below. Everything runs until Ctrl+C.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TORVEL_BUILD_DIR:-$root/build}"
say() { printf '[run] %s\n' "$*"; }

"$root/scripts/setup.sh"
"$root/scripts/build.sh" torvel torvel-devhost

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  say "Starting TORVEL on your display; quit it from its tray menu (\"Quit TORVEL\") or with Alt+F4 on the pill."
  exec "$build/torvel"
fi

work="$(mktemp -d /tmp/torvel-run.XXXXXX)"
pids=()
cleanup() {
  local pid
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill "${pids[$i]}" 2>/dev/null || true
  done
  for pid in "${pids[@]}"; do
    for _ in $(seq 1 50); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -9 "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT
trap 'say "Stopping."; exit 130' INT TERM

wait_for() {  # wait_for SECONDS COMMAND...: true once COMMAND succeeds
  local deadline=$((SECONDS + $1))
  shift
  until "$@" >/dev/null 2>&1; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.2
  done
}

say "No display here: starting a private virtual display for TORVEL."
display=""
for n in $(seq 99 199); do
  if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then
    display="$n"
    break
  fi
done
[ -n "$display" ] || { say "No free X display number between :99 and :199."; exit 1; }

Xvfb ":$display" -screen 0 1920x1080x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=("$!")
wait_for 10 test -S "/tmp/.X11-unix/X$display" || { say "Xvfb did not start:"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=":$display"
xcompmgr >"$work/xcompmgr.log" 2>&1 &
pids+=("$!")

"$build/torvel" >"$work/torvel.log" 2>&1 &
torvel_pid="$!"
pids+=("$torvel_pid")
if ! wait_for 30 xdotool search --onlyvisible --name '^TORVEL$'; then
  say "TORVEL did not show its window within 30 s. Its output:"
  cat "$work/torvel.log"
  exit 1
fi
window="$(xdotool search --onlyvisible --name '^TORVEL$' | head -n 1)"
# Give the page a moment to draw the pill before taking the picture.
sleep 3
eval "$(xdotool getwindowgeometry --shell "$window")"
# The window and a margin of the desktop around it, so the transparency shows.
left=$((X > 100 ? X - 100 : 0))
screenshot="$build/torvel-screenshot.png"
import -window root -crop "$((WIDTH + 200))x$((Y + HEIGHT + 100))+${left}+0" +repage "$screenshot"

mkdir -p "$work/devhost-data"
APPDATA="$work/devhost-data" TORVEL_PLATFORM=sim "$build/torvel-devhost" >"$work/devhost.out" 2>"$work/devhost.log" &
pids+=("$!")
if ! wait_for 15 test -s "$work/devhost.out"; then
  say "The dev host did not start. Its output:"
  cat "$work/devhost.log"
  exit 1
fi
url="$(head -n 1 "$work/devhost.out")"
port="$(printf '%s' "$url" | sed -E 's#^http://127\.0\.0\.1:([0-9]+)/.*#\1#')"

cat <<TEXT

  TORVEL is running on the private virtual display $DISPLAY (Xvfb + xcompmgr),
  because this machine has no display of its own.

  * A screenshot of the window at the top centre of that display:
      $screenshot
  * The dev host serves the same UI and commands on the simulated platform:
      $url
    It listens on this machine only. From another machine, forward the port
    first:  ssh -L $port:127.0.0.1:$port $(hostname)   then open the URL there.
  * Logs: $work/torvel.log, $work/devhost.log

  Press Ctrl+C to stop TORVEL, the dev host and the virtual display.

TEXT

status=0
wait "$torvel_pid" || status=$?
say "TORVEL ended with exit code $status. Its output:"
cat "$work/torvel.log"
exit "$status"
