#!/usr/bin/env bash
# Looks at the real pill, drawn by build/torvel on a private X display with a
# compositor, in both layouts ("island" and "notch"):
#
#   tests/window/pill.sh [build-dir]
#
# For idle, hover (pointer on the pill), expanded (click) and collapsed again
# (Ctrl+Shift+Space opens, Escape closes) it reads the screen and checks that
# the window sits at the top centre with the size the pill asked for, that the
# pill's surface is drawn there with its expected size and corners (all round
# on an island; square at the top edge on a notch) and that the desktop shows
# through everywhere else in the window. Crops of the screenshots are kept in
# BUILD/window-check/pill-*.png.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
shots="$build/window-check"
mkdir -p "$shots"
tag=pill
# shellcheck source=tests/window/lib.sh
source "$here/lib.sh"

for tool in Xvfb xcompmgr xdotool xwininfo import convert dbus-daemon python3; do
  command -v "$tool" >/dev/null || { echo "[pill] missing tool: $tool" >&2; exit 1; }
done
[ -x "$build/torvel" ] || { echo "[pill] $build/torvel was not built" >&2; exit 1; }

start_display

# The screen is 1920 wide, so a window W wide is centred at x = 960 − W / 2.
idle_window="870 0 180 36"
expanded_window="740 0 440 440"
# The pill surface in each state: 120 × 36 idle; 160 × 40 on hover, of which
# the unchanged 36 px high window shows the top 36; 380 × 340 expanded.
idle_box="[900, 0, 120, 36]"
hover_box="[880, 0, 160, 36]"
expanded_box="[770, 0, 380, 340]"

shape=""
# wait_shape WINDOW "X Y W H" BOX SECONDS [clock]: screenshots until the
# surface has settled on BOX inside the window (springs take a moment) and,
# given "clock", shows its clock; leaves the last reading in $shape and the
# screenshot in $work/screen.png.
wait_shape() {
  local window="$1" rect="$2" box="$3" x y w h
  read -r x y w h <<<"$rect"
  for _ in $(seq 1 $(($4 * 2))); do
    if [ "$(geometry "$window")" = "$rect" ]; then
      import -window root "$work/screen.png"
      shape="$(python3 "$here/pill_shape.py" "$work/screen.png" "$x" "$y" "$w" "$h")"
      [ "$(field box)" = "$box" ] && { [ -z "${5:-}" ] || [ "$(field clock)" = true ]; } && return 0
    fi
    sleep 0.5
  done
  return 1
}
field() { python3 -c 'import json, sys; v = json.loads(sys.argv[1]); [v := v[k] for k in sys.argv[2].split(".")]; print(json.dumps(v))' "$shape" "$1"; }

# check_state MODE STATE WINDOW_RECT BOX [clock]: the window, the surface
# (showing its clock, given "clock") and its corners.
check_state() {
  local mode="$1" state="$2" rect="$3" box="$4"
  if wait_shape "$window" "$rect" "$box" 20 "${5:-}"; then
    pass "$mode $state: window $rect, surface $box"
  else
    fail "$mode $state: window $(geometry "$window") (wanted $rect), surface $(field box 2>/dev/null || echo none) with $(field text 2>/dev/null || echo no) text pixels (wanted $box${5:+ showing its clock})"
    return 0
  fi
  convert "$work/screen.png" -crop 520x460+700+0 +repage "$shots/pill-$mode-$state.png"
  local top="$([ "$mode" = notch ] && echo true || echo false)"
  if [ "$(field corners.top_left)" = "$top" ] && [ "$(field corners.top_right)" = "$top" ] &&
    [ "$(field corners.bottom_left)" = false ] && [ "$(field corners.bottom_right)" = false ]; then
    pass "$mode $state: corners $(field corners)"
  else
    fail "$mode $state: corners $(field corners) (top corners square: $top)"
  fi
  # Around the surface the desktop shows through: at least 95 % of the
  # window's other pixels are the backdrop within a few levels (the rest is
  # the soft shadow).
  local outside see_through
  outside="$(field outside)"
  see_through="$(field see_through)"
  if [ "$outside" -gt 0 ] && [ $((see_through * 100)) -ge $((outside * 95)) ]; then
    pass "$mode $state: desktop shows through $see_through of the $outside pixels around the surface"
  else
    fail "$mode $state: only $see_through of $outside pixels around the surface show the desktop"
  fi
}

for mode in island notch; do
  appdata="$work/appdata-$mode"
  mkdir -p "$appdata/TORVEL"
  # Only the layout is given; every other setting takes its default.
  printf '{"appearance": {"mode": "%s"}}\n' "$mode" >"$appdata/TORVEL/settings.json"
  xdotool mousemove 100 900
  log="$work/torvel-$mode.log"
  start_app "$log" "$build/torvel" APPDATA="$appdata"
  window="$(find_window "$app_pid")" || { fail "$mode: torvel showed no window"; cat "$log" >&2; continue; }

  # While it starts, the surface passes through the idle and hover sizes with
  # nothing on it and ignores the pointer: wait for the idle pill's clock.
  check_state "$mode" idle "$idle_window" "$idle_box" clock
  xdotool mousemove 960 18
  check_state "$mode" hover "$idle_window" "$hover_box"
  xdotool click 1
  check_state "$mode" expanded "$expanded_window" "$expanded_box"

  # The keyboard closes and opens it too, with the pointer off the pill.
  xdotool mousemove 100 900
  xdotool windowfocus "$window" 2>/dev/null || true
  sleep 0.3
  xdotool key --clearmodifiers Escape
  check_state "$mode" collapsed "$idle_window" "$idle_box"
  xdotool key --clearmodifiers ctrl+shift+space
  check_state "$mode" reopened "$expanded_window" "$expanded_box"

  kill -0 "$app_pid" 2>/dev/null && pass "$mode: torvel still running" || fail "$mode: torvel ended early"
  stop_pid "$app_pid"
done

echo "[pill] screenshots: $shots/pill-*.png"
exit "$status"
