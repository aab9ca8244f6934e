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
start_display() {
  # A private display; Xvfb picks a free number itself and says which.
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  track_pid $!
  for _ in $(seq 1 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] || { echo "[$tag] Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
  DISPLAY=":$(head -n 1 "$work/display")"
  export DISPLAY
  # Without a compositor transparent pixels read black; with it they show the
  # root backdrop (a flat grey), which the checks compare against.
  xcompmgr >"$work/xcompmgr.log" 2>&1 &
  track_pid $!
  sleep 0.5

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

