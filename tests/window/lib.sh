# Shared by the real-window checks: a private X display with a compositor, a
# private session bus, and helpers to start hosts and read their windows and
# pixels. Sourced after `build` is set; every process started here is tracked
# and stopped by its pid when the sourcing script exits.

work="$(mktemp -d /tmp/torvel-window.XXXXXX)"
pids=()
track_pid() { pids+=("$1"); }
stop_pid() {
  kill "$1" 2>/dev/null || true
  for _ in $(seq 1 100); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.05; done
  kill -9 "$1" 2>/dev/null || true
}
teardown() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do stop_pid "${pids[$i]}"; done
  rm -rf "$work"
}
trap teardown EXIT
trap "exit 130" INT TERM

status=0
tag="${tag:-window}"
pass() { echo "[$tag] ok: $*"; }
fail() { echo "[$tag] FAIL: $*" >&2; status=1; }

# start_display: Xvfb at 1920 x 1080 with xcompmgr, and a private session bus.
# With TORVEL_TEST_WM=openbox a real window manager runs on it as well.
start_display() {
  # A private display; Xvfb picks a free number itself and says which.
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  track_pid $!
  wait_display_number "$work/xvfb.log"
  start_compositor
  start_session_bus
  [ -z "${TORVEL_TEST_WM:-}" ] || start_window_manager "$TORVEL_TEST_WM"
}

# start_dummy_display: a real Xorg server with the dummy video driver, whose
# outputs GDK reports as separate monitors: DUMMY0 (1920 x 1080, primary) is
# on; DUMMY1 is plugged in and out with `plug_second_monitor` and
# `unplug_second_monitor`. Then the compositor and a private session bus.
start_dummy_display() {
  command -v Xorg >/dev/null || { echo "[$tag] missing Xorg (xserver-xorg-core)" >&2; exit 1; }
  mkdir -p "$work/xorg.conf.d"
  Xorg -displayfd 3 -config "$(dirname "${BASH_SOURCE[0]}")/xorg-dummy.conf" -configdir "$work/xorg.conf.d" \
    -logfile "$work/xorg.log" -nolisten tcp -noreset -novtswitch -sharevts 3>"$work/display" >"$work/xorg.out" 2>&1 &
  track_pid $!
  wait_display_number "$work/xorg.out"
  start_compositor
  start_session_bus
}

# plug_second_monitor [WxH]: DUMMY1 to the right of DUMMY0.
plug_second_monitor() {
  local mode="${1:-1280x720}"
  xrandr --addmode DUMMY1 "$mode" 2>/dev/null || true
  xrandr --output DUMMY1 --mode "$mode" --right-of DUMMY0
  # The server reports the output as connected only after it probes it
  # again (as it does when a real monitor's cable goes in); until then GDK,
  # which reads the server's last known state, leaves the monitor out.
  xrandr --query >/dev/null
}
unplug_second_monitor() { xrandr --output DUMMY1 --off; }

wait_display_number() {
  for _ in $(seq 1 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] || { echo "[$tag] the X server did not start" >&2; cat "$1" >&2; exit 1; }
  DISPLAY=":$(head -n 1 "$work/display")"
  export DISPLAY
}

start_compositor() {
  # Without a compositor transparent pixels read black; with it they show the
  # root backdrop (a flat grey), which the checks compare against.
  xcompmgr >"$work/xcompmgr.log" 2>&1 &
  track_pid $!
  sleep 0.5
}

# start_window_manager NAME: a window manager from Debian, ready once it has
# announced itself on the root window (EWMH's supporting-WM check).
start_window_manager() {
  case "$1" in
    openbox) openbox --sm-disable >"$work/wm.log" 2>&1 & ;;
    *) echo "[$tag] unknown window manager $1" >&2; exit 1 ;;
  esac
  track_pid $!
  for _ in $(seq 1 300); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    sleep 0.1
  done
  echo "[$tag] the window manager $1 did not start" >&2; cat "$work/wm.log" >&2; exit 1
}

start_session_bus() {
  # A private session bus, so nothing reaches the desktop the tests run on.
  cat >"$work/session.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=$work/bus</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*"/>
    <allow receive_sender="*"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
  bus_info="$(dbus-daemon --config-file="$work/session.conf" --fork --print-address=1 --print-pid=1)"
  DBUS_SESSION_BUS_ADDRESS="$(echo "$bus_info" | sed -n 1p)"
  export DBUS_SESSION_BUS_ADDRESS
  track_pid "$(echo "$bus_info" | sed -n 2p)"
}

export NO_AT_BRIDGE=1

app_pid=""
# start_app LOG BINARY [ENV=VALUE...]: starts a host in the background.
start_app() {
  local log="$1" binary="$2"
  shift 2
  env "$@" "$binary" >"$log" 2>&1 &
  app_pid=$!
  track_pid "$app_pid"
}

# wait_for LOG PATTERN SECONDS: waits for a line matching PATTERN in LOG.
wait_for() {
  for _ in $(seq 1 $(($3 * 10))); do
    grep -q -- "$2" "$1" 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}

# The overlay window of a running host: the visible one titled TORVEL.
find_window() {
  for _ in $(seq 1 600); do
    for id in $(xdotool search --onlyvisible --name '^TORVEL$' 2>/dev/null); do
      if [ "$(xdotool getwindowpid "$id" 2>/dev/null)" = "$1" ]; then echo "$id"; return 0; fi
    done
    sleep 0.1
  done
  return 1
}

# geometry ID → "X Y WIDTH HEIGHT" in X pixels.
geometry() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} /Width:/{w=$2} /Height:/{h=$2} END{print x, y, w, h}'
}

# wait_geometry ID "X Y W H" SECONDS
wait_geometry() {
  for _ in $(seq 1 $(($3 * 10))); do
    [ "$(geometry "$1")" = "$2" ] && return 0
    sleep 0.1
  done
  return 1
}

pixel() { convert "$1" -format "%[pixel:p{$2,$3}]" info:; }

