#!/usr/bin/env bash
# The overlay under a real window manager (openbox, from Debian) on Xvfb with
# a compositor:
#
#   tests/wm/run.sh [build-dir]
#
# 1. the window manager's own EWMH state of TORVEL's window: managed by it,
#    above other windows, left out of task lists and pagers, on the first
#    workspace; starting does not take the focus from the window that has
#    it; switching workspaces away and back leaves the pill where it was;
# 2. the real-window suite (tests/window/run.sh) again, under openbox.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
tag=wm
# shellcheck source=tests/window/lib.sh
source "$root/tests/window/lib.sh"

for tool in Xvfb xcompmgr openbox xdotool xwininfo xprop xmessage dbus-daemon; do
  command -v "$tool" >/dev/null || { echo "[wm] missing tool: $tool" >&2; exit 1; }
done
program="${TORVEL_PROGRAM:-$build/torvel}"
[ -x "$program" ] || { echo "[wm] $program was not built" >&2; exit 1; }

export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" APPDATA="$work/appdata"
mkdir -p "$XDG_CONFIG_HOME" "$APPDATA"
TORVEL_TEST_WM=openbox start_display
wm_name="$(xprop -id "$(xprop -root _NET_SUPPORTING_WM_CHECK | awk '{print $NF}')" _NET_WM_NAME | cut -d'"' -f2)"
pass "window manager running: $wm_name"

# A window the user is working in, focused by the window manager.
xmessage -name typing -geometry 400x100+100+600 "typing here" &
track_pid $!
typing=""
for _ in $(seq 1 100); do
  typing="$(xdotool search --onlyvisible --name '^typing$' 2>/dev/null | head -n 1)" && [ -n "$typing" ] && break
  sleep 0.1
done
[ -n "$typing" ] || { fail "the focus holder never showed"; exit 1; }
xdotool windowactivate --sync "$typing" 2>/dev/null || true
active() { xprop -root _NET_ACTIVE_WINDOW | awk '{print $NF}'; }
as_hex() { printf '0x%x' "$1"; }
[ "$(active)" = "$(as_hex "$typing")" ] || fail "the focus holder is not active: $(active)"

log="$work/torvel.log"
start_app "$log" "$program"
window="$(find_window "$app_pid")" || { fail "no overlay window"; cat "$log" >&2; exit 1; }
sleep 4  # the UI loads and sizes the window

state="$(xprop -id "$window" _NET_WM_STATE)"
for atom in _NET_WM_STATE_ABOVE _NET_WM_STATE_SKIP_TASKBAR _NET_WM_STATE_SKIP_PAGER; do
  [[ "$state" == *"$atom"* ]] && pass "the window manager holds $atom" || fail "no $atom in: $state"
done
clients="$(xprop -root _NET_CLIENT_LIST)"
[[ "$clients" == *"$(as_hex "$window")"* ]] && pass "the window manager manages the window" \
  || fail "not in _NET_CLIENT_LIST: $clients"
[ "$(active)" = "$(as_hex "$typing")" ] && pass "starting TORVEL left the focus with the window the user works in" \
  || fail "focus moved to $(active) (TORVEL is $(as_hex "$window"))"
desktop="$(xprop -id "$window" _NET_WM_DESKTOP | awk '{print $NF}')"
[ "$desktop" = "0" ] && pass "on the first workspace (_NET_WM_DESKTOP 0)" || fail "_NET_WM_DESKTOP $desktop"

# Switching workspaces away and back leaves the pill where it was.
before="$(geometry "$window")"
[ "$(xprop -root _NET_NUMBER_OF_DESKTOPS | awk '{print $NF}')" -ge 2 ] || fail "openbox offers one workspace only"
xdotool set_desktop 1
sleep 1
[ "$(xdotool get_desktop)" = "1" ] || fail "the workspace did not change"
xdotool set_desktop 0
sleep 1
after="$(geometry "$window")"
desktop="$(xprop -id "$window" _NET_WM_DESKTOP | awk '{print $NF}')"
if [ "$before" = "$after" ] && [ "$desktop" = "0" ] && xwininfo -id "$window" | grep -q 'IsViewable'; then
  pass "after a workspace round trip the pill is back, unmoved ($after)"
else
  fail "workspace round trip: $before -> $after, desktop $desktop"
fi
state="$(xprop -id "$window" _NET_WM_STATE)"
[[ "$state" == *_NET_WM_STATE_ABOVE* ]] && pass "still above other windows" || fail "lost ABOVE: $state"
stop_pid "$app_pid"

# 2. The real-window suite under the same window manager.
if TORVEL_TEST_WM=openbox "$root/tests/window/run.sh" "$build"; then
  pass "the real-window suite passes under openbox"
else
  fail "the real-window suite failed under openbox"
fi
exit "$status"
