#!/usr/bin/env bash
# The overlay under a real Wayland compositor: headless sway, which offers
# layer-shell and the foreign-toplevel list.
#
#   tests/wayland/run.sh [build-dir]
#
# It starts build/torvel on sway's virtual 1920 x 1080 output and checks from
# screenshots (grim) that the pill sits at the top centre as an overlay: a
# layer surface, not a window sway tiles or decorates, with the desktop's
# colour everywhere around and below it. A virtual pointer hovers it (and
# leaving takes the hover away) and clicks it open, a virtual keyboard closes
# it, and a plain window put in full screen makes the pill slide away until
# it leaves full screen. Last, the variable that forces the X11 path is
# obeyed and logged. Screenshots are kept in BUILD/wayland-check/.
#
# sway refuses to run as root, so as root everything on the compositor's side
# runs as a test user made for it (torvel-wayland); as anyone else, as them.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
shots="$build/wayland-check"
mkdir -p "$shots"
tag=wayland

for tool in sway swaymsg swaybg grim dbus-daemon python3 convert setpriv; do
  command -v "$tool" >/dev/null || { echo "[$tag] missing tool: $tool" >&2; exit 1; }
done
for binary in torvel torvel-virtual-input torvel-plain-window; do
  [ -x "$build/$binary" ] || { echo "[$tag] $build/$binary was not built" >&2; exit 1; }
done

user="$(id -un)"
if [ "$(id -u)" -eq 0 ]; then
  user=torvel-wayland
  id "$user" >/dev/null 2>&1 || useradd --system --create-home --home-dir "/var/lib/$user" --shell /usr/sbin/nologin "$user"
fi

# The real-window checks' helpers: pass/fail, a work folder, waiting for a
# log line, and every tracked process stopped by its pid on exit.
# shellcheck source=../window/lib.sh
source "$root/tests/window/lib.sh"
runtime="$work/runtime"
mkdir -p "$runtime" "$work/bin" "$work/home" "$work/appdata" "$work/screens"
# The test user may not be able to reach the build folder (a clone under
# /root), so the binaries it runs are copied next to its files.
cp "$build/torvel" "$build/torvel-virtual-input" "$build/torvel-plain-window" "$work/bin/"
chmod 755 "$work" "$work/bin"
chmod 700 "$runtime"
chown -R "$user:" "$runtime" "$work/home" "$work/appdata" "$work/screens"


# as_user COMMAND...: runs COMMAND as the test user in the compositor's
# environment (setpriv and env exec, so the pid is the command's own).
session_env=(HOME="$work/home" XDG_RUNTIME_DIR="$runtime" PATH=/usr/local/bin:/usr/bin:/bin NO_AT_BRIDGE=1)
as_user() {
  if [ "$(id -u)" -eq 0 ]; then
    setpriv --reuid="$user" --regid="$(id -g "$user")" --init-groups env -i "${session_env[@]}" "$@"
  else
    env -i "${session_env[@]}" "$@"
  fi
}
# become COMMAND...: as_user, replacing the (sub)shell that calls it.
become() {
  if [ "$(id -u)" -eq 0 ]; then
    exec setpriv --reuid="$user" --regid="$(id -g "$user")" --init-groups env -i "${session_env[@]}" "$@"
  fi
  exec env -i "${session_env[@]}" "$@"
}
# spawn COMMAND...: as_user in the background, its own pid in $spawned and
# tracked for the teardown.
spawn() {
  (become "$@") &
  spawned=$!
  pids+=("$spawned")
}

# The compositor: one headless output in a flat grey; the plain window gets
# no border or title bar, so in full screen and out of it it is one colour.
cat >"$work/sway.conf" <<CONF
output HEADLESS-1 resolution 1920x1080 position 0 0 bg #808080 solid_color
xwayland disable
default_border none
default_floating_border none
focus_follows_mouse no
CONF
chmod 644 "$work/sway.conf"
spawn WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman sway -c "$work/sway.conf" >"$work/sway.log" 2>&1
display=""
for _ in $(seq 1 100); do
  display="$(cd "$runtime" && ls wayland-[0-9] 2>/dev/null | head -n 1)" || true
  sock="$(ls "$runtime"/sway-ipc.*.sock 2>/dev/null | head -n 1)" || true
  [ -n "$display" ] && [ -n "$sock" ] && break
  sleep 0.1
done
if [ -z "$display" ] || [ -z "$sock" ]; then
  echo "[$tag] sway did not start" >&2
  cat "$work/sway.log" >&2
  exit 1
fi
session_env+=(WAYLAND_DISPLAY="$display" SWAYSOCK="$sock")
pass "headless sway serves $display"

# A private session bus for the tray and the notification monitor.
cat >"$work/session.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=$runtime/bus</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*"/>
    <allow receive_sender="*"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
chmod 644 "$work/session.conf"
bus_info="$(as_user dbus-daemon --config-file="$work/session.conf" --fork --print-address=1 --print-pid=1)"
pids+=("$(echo "$bus_info" | sed -n 2p)")
session_env+=(DBUS_SESSION_BUS_ADDRESS="$(echo "$bus_info" | sed -n 1p)")

# screen NAME: a screenshot of the output as the compositor composes it, in
# $work/screens/NAME.ppm (kept as BUILD/wayland-check/NAME.png by `keep`).
screen() {
  as_user grim -t ppm "$work/screens/$1.ppm"
}
# shellcheck source=overlay_checks.sh
source "$here/overlay_checks.sh"

log="$work/torvel.log"
: >"$log"
chmod 666 "$log"
spawn APPDATA="$work/appdata" "$work/bin/torvel" >"$log" 2>&1
app_pid=$spawned

if wait_for "$log" "Window system: Wayland layer-shell overlay (the compositor offers layer-shell)" 10; then
  pass "start-up logged the layer-shell path"
else
  fail "start-up did not log the layer-shell path"
fi
grep -q "offers no foreign-toplevel" "$log" && fail "torvel found no foreign-toplevel list" || true

# While it starts, the surface passes through the idle and hover sizes with
# nothing on it and ignores the pointer: the first check waits for the clock.
check_overlay idle "$idle_window" "$idle_box" clock
# No tiling and no decoration: sway lists no window of torvel's at all.
if as_user swaymsg -t get_tree | python3 -c '
import json, sys
def views(node):
    yield node
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        yield from views(child)
names = [(n.get("app_id"), n.get("name")) for n in views(json.load(sys.stdin)) if n.get("pid")]
sys.exit(1 if any("torvel" in str(a).lower() or n == "TORVEL" for a, n in names) else 0)'; then
  pass "sway tiles and decorates nothing of torvel's (the pill is a layer surface)"
else
  fail "the pill is one of sway's windows"
fi

# A pointer and a keyboard for the seat, plugged in for the whole session as
# on a desktop: hover, then click the pill open.
coproc INPUT { become "$work/bin/torvel-virtual-input" 1920 1080 2>&1; }
pids+=("$INPUT_PID")
read -r -t 30 ready <&"${INPUT[0]}" && [ "$ready" = ready ] || { fail "no virtual pointer and keyboard: ${ready:-no answer}"; exit 1; }
point "move 960 18"
check_overlay hover "$idle_window" "$hover_box"
point "click"
check_overlay expanded "$expanded_window" "$expanded_box"

# The click gave the pill the keyboard: one Escape closes the panel. The
# pointer stays on it, so nothing but the key closes it (leaving would).
point "key Escape"
wait_box collapsed "$idle_window" "$idle_box" 20 || fail "Escape did not close the panel"
check_overlay collapsed "$idle_window" "$idle_box"

# A plain window in front; in full screen the pill slides away, and it comes
# back when the window leaves full screen. The window has no border, so the
# pill's checks compare against its colour.
spawn "$work/bin/torvel-plain-window" torvel-fullscreen-test "#2060c0" >"$work/plain.log" 2>&1
for _ in $(seq 1 300); do
  as_user swaymsg -t get_tree | grep -q '"name": "torvel-fullscreen-test"' && break
  sleep 0.1
done
# The user clicks into the window, which takes the focus from the pill.
point "move 960 700"
point "click"
point "move 1919 1079"
check_overlay "window-in-front" "$idle_window" "$idle_box"
# The pointer passing over the pill takes nothing from the window the user
# types in: the window keeps the keyboard and gets the key typed meanwhile.
wait_for "$work/plain.log" "focus in" 10 || fail "the window never got the keyboard"
point "move 960 18"
check_overlay "hover-over-window" "$idle_window" "$hover_box"
point "key Escape"
if wait_for "$work/plain.log" "key Escape" 10 && [ "$(grep '^focus' "$work/plain.log" | tail -n 1)" = "focus in" ]; then
  pass "hovering the pill leaves the keyboard with the focused window"
else
  fail "hovering the pill took the keyboard from the focused window: $(tr '\n' ' ' <"$work/plain.log")"
fi
point "move 1919 1079"
wait_box idle "$idle_window" "$idle_box" 20 || fail "the pill did not shrink back after the hover"
as_user swaymsg '[title="torvel-fullscreen-test"] fullscreen enable' >/dev/null
gone=0
deadline=$((SECONDS + 60))
while [ "$SECONDS" -lt "$deadline" ]; do
  screen fullscreen
  read_screen fullscreen "0 0 1920 540"
  if [ "$box" = null ]; then gone=1; break; fi
  sleep 0.3
done
keep fullscreen
if [ "$gone" -eq 1 ]; then
  pass "full screen: the pill slid away (the top half of the output is the window's colour alone)"
else
  fail "full screen: the pill is still there ($box)"
fi
as_user swaymsg '[title="torvel-fullscreen-test"] fullscreen disable' >/dev/null
check_overlay "fullscreen-left" "$idle_window" "$idle_box"

kill -0 "$app_pid" 2>/dev/null && pass "torvel still running" || fail "torvel ended early"
stop_pid "$app_pid"

# The variable forces the X11 path, says so, and (with no X server here) ends
# with the display error rather than a half-made overlay.
forced="$work/forced.log"
: >"$forced"
chmod 666 "$forced"
set +e
as_user TORVEL_WINDOW_SYSTEM=x11 APPDATA="$work/appdata" "$work/bin/torvel" >"$forced" 2>&1
code=$?
set -e
if [ "$code" -ne 0 ] && grep -q "Window system: X11 through XWayland (forced by TORVEL_WINDOW_SYSTEM)" "$forced" &&
  grep -q "Fatal: cannot open the display" "$forced"; then
  pass "TORVEL_WINDOW_SYSTEM=x11 takes the X11 path and says so"
else
  fail "TORVEL_WINDOW_SYSTEM=x11 (exit $code): $(cat "$forced")"
fi

[ "$status" -eq 0 ] || { echo "[$tag] torvel's log:" >&2; cat "$log" >&2; }
echo "[$tag] screenshots: $shots/*.png"
exit "$status"
