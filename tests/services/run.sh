#!/usr/bin/env bash
# Brings up private copies of the desktop services the Linux ports talk to,
# runs the Linux port tests against them, and tears every service down by pid.
#
#   tests/services/run.sh [build-dir]
#
# Each facility adds a start-*.sh fragment next to this script. A fragment is
# sourced with $SERVICES_DIR (a fresh private folder) and the private session
# bus already set up; it starts its service in the background and calls
# `track_pid PID` so the service is stopped at the end, and may export
# variables the tests read.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="${1:-$root/build}"

SERVICES_DIR="$(mktemp -d /tmp/torvel-services.XXXXXX)"
export SERVICES_DIR
pids=()
track_pid() { pids+=("$1"); }

teardown() {
  local pid
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    pid="${pids[$i]}"
    kill "$pid" 2>/dev/null || true
  done
  for pid in "${pids[@]}"; do
    for _ in $(seq 1 50); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.05
    done
    kill -9 "$pid" 2>/dev/null || true
  done
  rm -rf "$SERVICES_DIR"
}
trap teardown EXIT

# A private runtime folder and home, so nothing of the user's desktop is touched.
export XDG_RUNTIME_DIR="$SERVICES_DIR/runtime"
export HOME="$SERVICES_DIR/home"
export XDG_DATA_HOME="$HOME/.local/share"
export XDG_CONFIG_HOME="$HOME/.config"
mkdir -p "$XDG_RUNTIME_DIR" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME"
chmod 700 "$XDG_RUNTIME_DIR"

# A private session bus that starts no services on its own.
cat > "$SERVICES_DIR/session.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=$SERVICES_DIR/bus</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
bus_info="$(dbus-daemon --config-file="$SERVICES_DIR/session.conf" --fork --print-address=1 --print-pid=1)"
DBUS_SESSION_BUS_ADDRESS="$(echo "$bus_info" | sed -n 1p)"
export DBUS_SESSION_BUS_ADDRESS
track_pid "$(echo "$bus_info" | sed -n 2p)"

for fragment in "$here"/start-*.sh; do
  [ -e "$fragment" ] || continue
  # shellcheck source=/dev/null
  source "$fragment"
done

export TORVEL_SERVICES=1
export APPDATA="$SERVICES_DIR/appdata"
mkdir -p "$APPDATA"
status=0
if [ -x "$build/linux_tests" ]; then
  "$build/linux_tests" || status=$?
else
  echo "[services] $build/linux_tests was not built" >&2
  status=1
fi

# shellcheck source=tests/services/notifications-dunst.sh
source "$here/notifications-dunst.sh"
[ "$dunst_status" -eq 0 ] || status=1
exit "$status"
