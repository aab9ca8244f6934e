#!/usr/bin/env bash
# The path for compositors without layer-shell: headless mutter, the
# compositor of GNOME sessions, with XWayland.
#
#   tests/wayland/mutter.sh [build-dir]
#
# build/torvel must take the X11 path through XWayland and say why, and mutter,
# as the window manager, must keep the pill at the top centre of its virtual
# 1280 x 720 monitor, above other windows and out of task lists and pagers.
# mutter offers no way to take a screenshot of a headless session without a
# desktop shell, so the checks read the window's place and state over X11.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
tag=mutter

for tool in mutter Xwayland dbus-run-session xdotool xprop; do
  command -v "$tool" >/dev/null || { echo "[$tag] missing tool: $tool" >&2; exit 1; }
done
[ -x "$build/torvel" ] || { echo "[$tag] $build/torvel was not built" >&2; exit 1; }

# Inside a private session bus, so mutter's services and TORVEL's meet only here.
if [ -z "${TORVEL_MUTTER_INSIDE:-}" ]; then
  TORVEL_MUTTER_INSIDE=1 exec dbus-run-session -- "$0" "$build"
fi

# The real-window checks' helpers: pass/fail, a work folder, and every
# tracked process stopped by its pid on exit.
# shellcheck source=../window/lib.sh
source "$root/tests/window/lib.sh"
export XDG_RUNTIME_DIR="$work/runtime" HOME="$work/home"
mkdir -p "$XDG_RUNTIME_DIR" "$HOME" "$work/appdata"
chmod 700 "$XDG_RUNTIME_DIR"
unset DISPLAY WAYLAND_DISPLAY XAUTHORITY

mutter --headless --wayland --virtual-monitor 1280x720 >"$work/mutter.log" 2>&1 &
track_pid $!
display=""
for _ in $(seq 1 150); do
  display="$(sed -n 's/.*Using public X11 display \(:[0-9]*\).*/\1/p' "$work/mutter.log" | head -n 1)"
  [ -n "$display" ] && [ -S "$XDG_RUNTIME_DIR/wayland-0" ] && break
  sleep 0.2
done
if [ -z "$display" ]; then
  fail "mutter did not start with XWayland"; cat "$work/mutter.log" >&2; exit 1
fi
export WAYLAND_DISPLAY=wayland-0 DISPLAY="$display"
XAUTHORITY="$(ls -d "$XDG_RUNTIME_DIR"/.mutter-Xwaylandauth.* 2>/dev/null | head -n 1)"
export XAUTHORITY
pass "headless mutter serves $WAYLAND_DISPLAY with XWayland on $DISPLAY"

APPDATA="$work/appdata" NO_AT_BRIDGE=1 "$build/torvel" >"$work/torvel.log" 2>&1 &
app=$!
track_pid "$app"
window=""
for _ in $(seq 1 300); do
  for id in $(xdotool search --name '^TORVEL$' 2>/dev/null); do
    [ "$(xdotool getwindowgeometry "$id" 2>/dev/null | sed -n 's/.*Geometry: //p')" = "180x36" ] && window="$id"
  done
  [ -n "$window" ] && break
  sleep 0.1
done

grep -q 'Window system: X11 through XWayland (the Wayland compositor offers no layer-shell)' "$work/torvel.log" \
  && pass "start-up logged the X11 path through XWayland" || fail "no X11-path line in the log"
if [ -z "$window" ]; then
  fail "no 180x36 TORVEL window on XWayland"; cat "$work/torvel.log" >&2
else
  # The page places the window once it has loaded: a busy machine takes a while.
  for _ in $(seq 1 200); do
    place="$(xdotool getwindowgeometry "$window" | sed -n 's/.*Position: \([0-9]*\),\([0-9]*\).*/\1 \2/p')"
    read -r x y <<<"$place"
    [ "$y" = 0 ] && [ $((x + 90)) = 640 ] && break
    sleep 0.1
  done
  [ "$y" = 0 ] && [ $((x + 90)) = 640 ] && pass "the pill sits at the top centre of the monitor ($x,$y)" \
    || fail "the pill is at $place"
  state="$(xprop -id "$window" _NET_WM_STATE)"
  for atom in _NET_WM_STATE_ABOVE _NET_WM_STATE_SKIP_TASKBAR _NET_WM_STATE_SKIP_PAGER; do
    [[ "$state" == *"$atom"* ]] && pass "mutter holds $atom" || fail "mutter lacks $atom: $state"
  done
fi
kill -0 "$app" 2>/dev/null && pass "torvel still running" || fail "torvel ended early"
[ "$status" -eq 0 ] || { echo "[$tag] torvel's log:" >&2; cat "$work/torvel.log" >&2; }
exit "$status"
