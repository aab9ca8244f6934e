#!/usr/bin/env bash
# The overlay under KDE's compositor: headless KWin (kwin_wayland --virtual),
# which offers layer-shell but, in Debian 12's 5.27, no foreign-toplevel list.
#
#   tests/wayland/kwin.sh [build-dir]
#
# build/torvel must take the layer-shell path and show the pill at the top
# centre of KWin's virtual 1920 x 1080 output as an overlay: screenshots through
# KWin's screenshot service show the pill and the desktop's colour everywhere
# around and below it, and KWin's own description of the surface is a
# borderless one with no title, outside task bars, pagers and the window
# switcher. KWin's fake input hovers the pill (and leaves it), clicks it
# open and presses Escape to close it. A plain window put in full screen
# leaves the pill in place, as without a toplevel list the foreground cannot
# be read, which the log says once. Screenshots are kept in BUILD/kwin-check/.
#
# The test session turns off KWin's permission checks for its screenshot and
# fake-input services (its own variables for that) and runs a copy of
# kwin_wayland: Debian's carries a file capability this container may not
# grant, and KWin's platform plugin insists on the name kwin_wayland.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
shots="$build/kwin-check"
tag=kwin

for tool in kwin_wayland swaybg gdbus dbus-daemon python3 convert; do
  command -v "$tool" >/dev/null || { echo "[$tag] missing tool: $tool" >&2; exit 1; }
done
for binary in torvel torvel-virtual-input torvel-plain-window torvel-kwin-screenshot; do
  [ -x "$build/$binary" ] || { echo "[$tag] $build/$binary was not built" >&2; exit 1; }
done
mkdir -p "$shots"

# The real-window checks' helpers: pass/fail, a work folder, a private session
# bus, and every tracked process stopped by its pid on exit.
# shellcheck source=../window/lib.sh
source "$root/tests/window/lib.sh"
export XDG_RUNTIME_DIR="$work/runtime" HOME="$work/home"
mkdir -p "$XDG_RUNTIME_DIR" "$HOME" "$work/appdata" "$work/screens" "$work/kwin"
chmod 700 "$XDG_RUNTIME_DIR"
unset DISPLAY WAYLAND_DISPLAY XAUTHORITY
start_session_bus

cp "$(command -v kwin_wayland)" "$work/kwin/kwin_wayland"
KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1 KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 "$work/kwin/kwin_wayland" \
  --virtual --no-lockscreen --width 1920 --height 1080 --socket torvel-kwin >"$work/kwin.log" 2>&1 &
track_pid $!
export WAYLAND_DISPLAY=torvel-kwin

# screen NAME: KWin's composed output in $work/screens/NAME.ppm.
screen() { "$build/torvel-kwin-screenshot" "$work/screens/$1.ppm"; }
# shellcheck source=overlay_checks.sh
source "$here/overlay_checks.sh"

# KWin is ready once its socket is there and its screenshot service answers.
deadline=$((SECONDS + 60))
until [ -S "$XDG_RUNTIME_DIR/torvel-kwin" ] && screen start 2>/dev/null; do
  if [ "$SECONDS" -ge "$deadline" ]; then
    echo "[$tag] KWin did not start" >&2; cat "$work/kwin.log" >&2; exit 1
  fi
  sleep 0.2
done
pass "headless KWin serves $WAYLAND_DISPLAY"

# KWin's empty desktop is black, against which the pill's dark glass does not
# show: a flat grey backdrop (a layer surface on the background layer).
swaybg -c '#808080' >"$work/swaybg.log" 2>&1 &
track_pid $!
for _ in $(seq 1 100); do
  screen backdrop && read_screen backdrop "0 0 1 1" && [ "$backdrop" = "[128, 128, 128]" ] && break
  sleep 0.2
done
[ "$backdrop" = "[128, 128, 128]" ] || { fail "the grey backdrop did not appear ($backdrop)"; exit 1; }

log="$work/torvel.log"
start_app "$log" "$build/torvel" APPDATA="$work/appdata"
app=$app_pid
if wait_for "$log" "Window system: Wayland layer-shell overlay (the compositor offers layer-shell)" 30; then
  pass "start-up logged the layer-shell path"
else
  fail "start-up did not log the layer-shell path"
fi

# While it starts, the surface passes through the idle and hover sizes with
# nothing on it and ignores the pointer: the first check waits for the clock.
check_overlay idle "$idle_window" "$idle_box" clock

# KWin's description of a window (org.kde.KWin.getWindowInfo), found by its
# resource class through KWin's window search, as "key=value" lines.
window_info() {
  local uuid info
  for uuid in $(gdbus call --session -d org.kde.KWin -o /WindowsRunner -m org.kde.krunner1.Match "$1" |
    grep -o '{[0-9a-f-]*}'); do
    info="$(gdbus call --session -d org.kde.KWin -o /KWin -m org.kde.KWin.getWindowInfo "$uuid")"
    if [[ "$info" == *"'resourceClass': <'$1'>"* ]]; then
      python3 -c '
import re, sys
for key, value in re.findall(r"\x27(\w+)\x27: <([^>]*)>", sys.argv[1]):
    print(f"{key}={value}")' "$info"
      return 0
    fi
  done
  return 1
}
# Not a window KWin manages: no title (an xdg toplevel carries TORVEL), no
# frame, in no task bar, pager or switcher, on no virtual desktop; in place.
if info="$(window_info torvel)"; then
  wanted=$'caption=\'\'\ndesktops=@as []\nheight=36.0\nnoBorder=true\nskipPager=true\nskipSwitcher=true\nskipTaskbar=true\nwidth=180.0\nx=870.0\ny=0.0'
  got="$(grep -E '^(caption|desktops|height|noBorder|skipPager|skipSwitcher|skipTaskbar|width|x|y)=' <<<"$info" | sort)"
  if [ "$got" = "$wanted" ]; then
    pass "KWin holds the pill as a borderless, untitled surface at 870,0 (180 x 36) outside task bars, pagers and the switcher"
  else
    fail "KWin describes the pill as: $(tr '\n' ' ' <<<"$got")"
  fi
else
  fail "KWin lists no surface of torvel's"
fi

# KWin's fake input: hover, then click the pill open.
coproc INPUT { exec "$build/torvel-virtual-input" 1920 1080 2>&1; }
track_pid "$INPUT_PID"
read -r -t 30 ready <&"${INPUT[0]}" && [ "$ready" = ready ] || { fail "no fake input: ${ready:-no answer}"; exit 1; }
point "move 960 18"
check_overlay hover "$idle_window" "$hover_box"
# The pointer leaves: the pill goes back to rest (KWin tells the surface only
# that the pointer left, not where it went).
point "move 1919 1079"
check_overlay left "$idle_window" "$idle_box"
point "move 960 18"
wait_box hover "$idle_window" "$hover_box" 60 || fail "the pill did not take the pointer again ($box)"
point "click"
check_overlay expanded "$expanded_window" "$expanded_box"

# KWin gives the clicked pill the keyboard: one Escape closes the panel. The
# pointer stays on it, so nothing but the key closes it (leaving would).
point "key Escape"
wait_box collapsed "$idle_window" "$idle_box" 20 || fail "Escape did not close the panel"
check_overlay collapsed "$idle_window" "$idle_box"

# A plain window in full screen. KWin 5.27 offers neither foreign-toplevel
# list (its own window list is meant for Plasma's shell), so the pill cannot
# tell and stays as it is; the log has said so once, at start-up. The user
# clicks into the window first, which makes it active.
"$build/torvel-plain-window" torvel-fullscreen-test "#2060c0" >"$work/plain.log" 2>&1 &
track_pid $!
for _ in $(seq 1 300); do window_info torvel-plain-window >/dev/null && break; sleep 0.1; done
point "move 960 700"
point "click"
cat >"$work/fullscreen.js" <<'JS'
workspace.clientList().forEach(function (window) {
  if (window.caption === "torvel-fullscreen-test") window.fullScreen = true;
});
JS
gdbus call --session -d org.kde.KWin -o /Scripting -m org.kde.kwin.Scripting.loadScript "$work/fullscreen.js" torvel-fullscreen >/dev/null
gdbus call --session -d org.kde.KWin -o /Scripting -m org.kde.kwin.Scripting.start >/dev/null
fullscreen=""
for _ in $(seq 1 100); do
  fullscreen="$(window_info torvel-plain-window | sed -n 's/^fullscreen=//p')" || true
  [ "$fullscreen" = true ] && break
  sleep 0.1
done
if [ "$fullscreen" = true ]; then
  pass "KWin holds the plain window in full screen"
  # The page asks once a second whether a full-screen window is in front:
  # through several questions the pill must stay at the top centre over the
  # window's colour, with nothing else on the output.
  pill_stays() {
    screen fullscreen
    read_screen fullscreen "$idle_window"
    [ "$box" = "$idle_box" ] && [ "$backdrop" = "[32, 96, 192]" ] && [ "$elsewhere" -eq 0 ]
  }
  deadline=$((SECONDS + 30))
  until pill_stays || [ "$SECONDS" -ge "$deadline" ]; do sleep 0.3; done
  held=0
  if pill_stays; then
    held=1
    until=$((SECONDS + 5))
    while [ "$SECONDS" -lt "$until" ]; do
      sleep 0.5
      pill_stays || { held=0; break; }
    done
  fi
  keep fullscreen
  if [ "$held" -eq 1 ]; then
    pass "full screen: the pill stays at the top centre ($box) over the window, which fills the rest of the output"
  else
    fail "full screen: the pill is $box over $backdrop; $elsewhere pixels elsewhere differ"
  fi
else
  fail "KWin did not put the plain window in full screen"
fi
said="$(grep -c "The Wayland compositor offers no foreign-toplevel list" "$log" || true)"
[ "$said" -eq 1 ] && pass "the log says once that KWin offers no foreign-toplevel list" ||
  fail "the log says $said time(s) that no foreign-toplevel list is offered"

kill -0 "$app" 2>/dev/null && pass "torvel still running" || fail "torvel ended early"
[ "$status" -eq 0 ] || { echo "[$tag] torvel's log:" >&2; cat "$log" >&2; }
echo "[$tag] screenshots: $shots/*.png"
exit "$status"
