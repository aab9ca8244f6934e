#!/usr/bin/env bash
# Checks TORVEL's place on the desktop session, on a real Xorg server (dummy
# video driver, whose outputs GDK reports as separate monitors) with a
# compositor and a private session bus:
#
#   tests/desktop/run.sh [build-dir]
#   TORVEL_PROGRAM=/usr/bin/torvel tests/desktop/run.sh   # the installed program
#
# 1. one instance: a second start hands over to the running one (which
#    toggles its panel) and ends with exit code 0, one pill stays on screen;
# 2. the desktop entry's actions reach the running instance over the bus;
# 3. the global shortcuts are X11 key grabs: Alt+Shift+Space (sent with
#    xdotool) toggles the panel, and keys another program holds are skipped;
# 4. the tray host is watched: none at start, one appearing and leaving later;
#    without one the pill's menu offers "Quit TORVEL", which quits;
# 5. the monitor choice: a named second monitor gets the pill, which falls
#    back to the primary monitor when that monitor is unplugged and returns
#    when it is plugged in again; "pointer" follows the pointer.
# Screenshots are kept in BUILD/desktop-check/.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
shots="$build/desktop-check"
mkdir -p "$shots"
tag=desktop
# shellcheck source=tests/window/lib.sh
source "$root/tests/window/lib.sh"

for tool in Xorg xrandr xcompmgr xdotool xwininfo xprop import convert dbus-daemon gdbus gapplication cc node; do
  command -v "$tool" >/dev/null || { echo "[desktop] missing tool: $tool" >&2; exit 1; }
done
program="${TORVEL_PROGRAM:-$build/torvel}"
[ -x "$program" ] || { echo "[desktop] $program was not built" >&2; exit 1; }

start_dummy_display
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" APPDATA="$work/appdata"
mkdir -p "$XDG_CONFIG_HOME" "$APPDATA/TORVEL"
# shellcheck disable=SC2046
cc -O1 -o "$work/hold-keys" "$here/hold_keys.c" $(pkg-config --cflags --libs x11)
# shellcheck disable=SC2046
cc -O1 -o "$work/tray-watcher" "$here/tray_watcher.c" $(pkg-config --cflags --libs gio-2.0)

# torvel_window PID: the visible overlay window of that process.
torvel_window() { find_window "$1"; }
height() { xwininfo -id "$1" | awk '/Height:/{print $2}'; }
# wait_height WINDOW above|below LIMIT SECONDS: the pill expanded (above) or collapsed (below), then settled.
wait_height() {
  for _ in $(seq 1 $(($4 * 10))); do
    local h; h="$(height "$1" 2>/dev/null || echo 0)"
    if { [ "$2" = above ] && [ "$h" -gt "$3" ]; } || { [ "$2" = below ] && [ "$h" -lt "$3" ] && [ "$h" -gt 0 ]; }; then
      sleep 1; return 0
    fi
    sleep 0.1
  done
  return 1
}
# The pill ignores expand requests during its start-up animation (200 + 600 + 350 ms from the shell's mount,
# which comes before the first window sizing): after sizing, wait that long before asking for anything.
wait_boot() { sleep 1.5; }
visible_pills() { xdotool search --onlyvisible --name '^TORVEL$' 2>/dev/null | wc -l; }
# wait_exit PID SECONDS: sets `code` to the exit code, or empty when still running.
wait_exit() {
  code=""
  for _ in $(seq 1 $(($2 * 10))); do
    if ! kill -0 "$1" 2>/dev/null; then wait "$1" && code=0 || code=$?; return 0; fi
    sleep 0.1
  done
}
# centre_x WINDOW: the horizontal centre of the window in X pixels.
centre_x() { read -r x _ w _ <<<"$(geometry "$1")"; echo $((x + w / 2)); }
# wait_centre WINDOW X SECONDS: the window is centred on X (±1) at the top.
wait_centre() {
  for _ in $(seq 1 $(($3 * 10))); do
    read -r x y w _ <<<"$(geometry "$1")"
    local c=$((x + w / 2))
    if [ "$y" = "0" ] && [ $((c - $2)) -le 1 ] && [ $(($2 - c)) -le 1 ]; then return 0; fi
    sleep 0.1
  done
  return 1
}

# ---- 1-4: one running TORVEL, Alt+Shift+A held by another program ----------
"$work/hold-keys" a alt+shift >"$work/hold.out" 2>&1 &
track_pid $!
holder=$!
wait_for "$work/hold.out" held 10 || fail "the key holder did not grab Alt+Shift+A"

log="$work/torvel-1.log"
start_app "$log" "$program"
first=$app_pid
window="$(torvel_window "$first")" || { fail "no overlay window"; cat "$log" >&2; exit 1; }
wait_height "$window" below 100 60 || { fail "the UI never sized the window"; cat "$log" >&2; exit 1; }
wait_boot

wait_for "$log" 'Global shortcut Alt+Shift+Space' 10 || true
grep -q '^\[TORVEL\] Global shortcut Alt+Shift+Space -> ToggleExpand: bound (X11 key grab)$' "$log" \
  && grep -q '^\[TORVEL\] Global shortcut Alt+Shift+P -> OpenProductivityTab: bound (X11 key grab)$' "$log" \
  && pass "Alt+Shift+Space and Alt+Shift+P are grabbed on X11" \
  || fail "shortcut lines: $(grep 'Global shortcut' "$log" | tr '\n' '|')"
grep -q '^\[TORVEL\] Global shortcut Alt+Shift+A -> OpenPrismTab: held by another program, skipped$' "$log" \
  && kill -0 "$first" 2>/dev/null \
  && pass "Alt+Shift+A, held by another program, is logged and skipped" \
  || fail "held shortcut: $(grep 'Alt+Shift+A' "$log" | tr '\n' '|')"
[ "$(grep -c 'Global shortcut mapping reserved' "$log")" = "3" ] \
  && pass "the three reserved mapping lines are still written" || fail "reserved lines changed"
wait_for "$log" 'No tray host' 10 && pass "no tray host is detected and logged" || fail "no tray host line"

# 1. A second start hands over and ends with exit code 0; the running one expands.
second_log="$work/torvel-2.log"
"$program" >"$second_log" 2>&1 &
second=$!
track_pid "$second"
wait_exit "$second" 30
[ "$code" = "0" ] && pass "a second start ended with exit code 0 ($(grep -o 'already running[^;]*' "$second_log"))" \
  || fail "second start: exit code '${code:-still running}': $(cat "$second_log")"
wait_height "$window" above 300 20 && pass "the running TORVEL toggled its panel open ($(geometry "$window"))" \
  || fail "the running TORVEL did not expand: $(geometry "$window")"
[ "$(visible_pills)" = "1" ] && pass "one pill on screen" || fail "$(visible_pills) TORVEL windows on screen"

# 2. Desktop actions over the bus, as a launcher sends them.
gapplication action com.torvel.app toggle-expand
wait_height "$window" below 100 20 && pass "desktop action toggle-expand collapsed the pill" \
  || fail "toggle-expand: $(geometry "$window")"
gapplication action com.torvel.app open-productivity
wait_height "$window" above 300 20 && pass "desktop action open-productivity expanded the pill" \
  || fail "open-productivity: $(geometry "$window")"
gdbus call --session --dest com.torvel.app --object-path /com/torvel/app \
  --method org.freedesktop.Application.ActivateAction toggle-expand '[]' '{}' >/dev/null
wait_height "$window" below 100 20 && pass "ActivateAction over D-Bus (as a dock calls it) collapsed the pill" \
  || fail "ActivateAction: $(geometry "$window")"

# 3. The grabbed shortcut, sent as real key presses, wherever the focus is.
xdotool mousemove 50 1000
xdotool key --clearmodifiers alt+shift+space
wait_height "$window" above 300 20 && pass "Alt+Shift+Space (xdotool key) expanded the pill" \
  || fail "Alt+Shift+Space: $(geometry "$window")"
xdotool key --clearmodifiers alt+shift+space
wait_height "$window" below 100 20 && pass "Alt+Shift+Space again collapsed it" || fail "second Alt+Shift+Space: $(geometry "$window")"
stop_pid "$holder"

# 4. The pill's menu without a tray host: "Quit TORVEL" is offered.
read -r x y w h <<<"$(geometry "$window")"
xdotool mousemove $((x + w / 2)) $((y + h / 2))
sleep 0.3
xdotool click 3
sleep 2
# The window grows to make room for the menu below the pill.
read -r x y w h <<<"$(geometry "$window")"
[ "$h" -gt 100 ] && pass "the pill's menu opened (window ${w}x${h})" || fail "the menu did not open: ${w}x${h}"
import -window root "$work/menu-no-tray.png"
convert "$work/menu-no-tray.png" -crop "$((w + 80))x$((h + 40))+$((x - 40))+0" +repage "$shots/context-menu-without-tray-host.png"
xdotool key Escape 2>/dev/null || true
xdotool mousemove 50 1000 click 1
sleep 0.5

# A tray host appears, then leaves.
"$work/tray-watcher" >"$work/watcher.out" 2>&1 &
watcher=$!
track_pid "$watcher"
wait_for "$log" 'Tray host present' 10 && pass "a tray host appearing later is noticed" || fail "tray host appearance not logged"
stop_pid "$watcher"
for _ in $(seq 1 50); do [ "$(grep -c 'No tray host' "$log")" = "2" ] && break; sleep 0.1; done
[ "$(grep -c 'No tray host' "$log")" = "2" ] && pass "the tray host leaving is noticed" || fail "tray host leaving not logged"

gapplication action com.torvel.app quit || fail "the quit action was not answered"
wait_exit "$first" 20
[ "$code" = "0" ] && pass "desktop action quit ended TORVEL with exit code 0" || fail "quit: exit code '${code:-still running}'"

# ---- 3b. Shortcuts through a desktop portal, where the session offers one ------
# Debian 12's portal has no GlobalShortcuts interface, so a stand-in answers it
# as documented; it binds two of the three (as if the user declined Alt+Shift+A).
cc -O1 -o "$work/shortcuts-portal" "$here/shortcuts_portal.c" $(pkg-config --cflags --libs gio-2.0)
"$work/shortcuts-portal" open_prism_tab >"$work/portal.out" 2>&1 &
portal=$!
track_pid "$portal"
wait_for "$work/portal.out" 'portal ready' 10 || fail "the portal stand-in did not start"
log="$work/torvel-portal.log"
start_app "$log" "$program"
portal_app=$app_pid
window="$(torvel_window "$portal_app")" || { fail "no overlay window with the portal"; cat "$log" >&2; exit 1; }
wait_height "$window" below 100 60 || fail "the UI never sized the window with the portal"
wait_boot
wait_for "$log" 'Global shortcut Alt+Shift+A' 10 || true
grep -q '^\[TORVEL\] Global shortcut Alt+Shift+Space -> ToggleExpand: bound (desktop portal: ALT+SHIFT+space)$' "$log" \
  && grep -q '^\[TORVEL\] Global shortcut Alt+Shift+A -> OpenPrismTab: not bound, skipped (the desktop did not bind it)$' "$log" \
  && pass "the portal was asked for the three shortcuts; two bound, the declined one skipped" \
  || fail "portal shortcut lines: $(grep 'Global shortcut ' "$log" | grep -v reserved | tr '\n' '|')"
grep -q '^asked toggle_expand ALT+SHIFT+space$' "$work/portal.out" || fail "portal requests: $(cat "$work/portal.out")"
gdbus call --session --dest org.freedesktop.portal.Desktop --object-path /torvel/test/portal \
  --method torvel.test.Portal.Press toggle_expand >/dev/null
wait_height "$window" above 300 20 && pass "the portal's Activated signal toggled the panel" \
  || fail "portal activation: $(geometry "$window")"
gapplication action com.torvel.app quit || fail "the quit action was not answered"
wait_exit "$portal_app" 20
[ "$code" = "0" ] || fail "quit with the portal: '${code:-still running}'"
stop_pid "$portal"

# ---- 5. The monitor choice ---------------------------------------------------
plug_second_monitor 1280x720
cat >"$APPDATA/TORVEL/settings.json" <<'JSON'
{"behavior": {"launch_at_startup": false, "pause_other_sessions": false, "visibility_mode": "auto",
              "display": "named", "display_name": "DUMMY1"}}
JSON
log="$work/torvel-3.log"
start_app "$log" "$program"
third=$app_pid
window="$(torvel_window "$third")" || { fail "no overlay window on the second run"; cat "$log" >&2; exit 1; }
wait_height "$window" below 100 60 || fail "the UI never sized the window on the second run"
wait_boot
# DUMMY1 spans x 1920..3200: its centre is 2560.
if wait_centre "$window" 2560 20; then pass "the pill sits at the top centre of DUMMY1 ($(geometry "$window"))"
else fail "named monitor: $(geometry "$window"); $(xrandr --listmonitors | tr '\n' ' '); $(grep -i monitor "$log" | tr '\n' ' ')"; fi
sleep 1
import -window root "$work/second-monitor.png"
convert "$work/second-monitor.png" -crop 1280x200+1920+0 +repage "$shots/pill-on-second-monitor.png"

unplug_second_monitor
if wait_centre "$window" 960 20; then pass "DUMMY1 unplugged: the pill fell back to the primary monitor ($(geometry "$window"))"
else fail "fallback: $(geometry "$window")"; fi
grep -q 'No monitor named "DUMMY1"' "$log" && pass "the fallback is logged" || fail "no fallback line"
plug_second_monitor 1600x900
if wait_centre "$window" 2720 20; then pass "DUMMY1 back at 1600x900: the pill returned to its centre ($(geometry "$window"))"
else fail "replug: $(geometry "$window")"; fi
[ "$(visible_pills)" = "1" ] && pass "still one pill" || fail "$(visible_pills) TORVEL windows"
gapplication action com.torvel.app quit || fail "the quit action was not answered"
wait_exit "$third" 20
[ "$code" = "0" ] || fail "quit after the monitor checks: '${code:-still running}'"

# "pointer": the pill goes where the pointer is when it is placed.
cat >"$APPDATA/TORVEL/settings.json" <<'JSON'
{"behavior": {"display": "pointer", "display_name": ""}}
JSON
xdotool mousemove 2700 400
log="$work/torvel-4.log"
start_app "$log" "$program"
fourth=$app_pid
window="$(torvel_window "$fourth")" || { fail "no overlay window on the pointer run"; exit 1; }
wait_height "$window" below 100 60 || fail "the UI never sized the window on the pointer run"
wait_boot
wait_centre "$window" 2720 20 && pass "display \"pointer\": the pill starts on the pointer's monitor" \
  || fail "pointer: $(geometry "$window")"
xdotool mousemove 300 900
gapplication action com.torvel.app toggle-expand
wait_height "$window" above 300 20 || true
wait_centre "$window" 960 20 && pass "display \"pointer\": placed again on the monitor the pointer moved to" \
  || fail "pointer after moving: $(geometry "$window")"
gapplication action com.torvel.app quit || fail "the quit action was not answered"
wait_exit "$fourth" 20

echo "[desktop] screenshots: $shots"
exit "$status"
