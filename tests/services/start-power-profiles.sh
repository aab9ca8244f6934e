# Sourced by run.sh: a private system bus with the power-profiles daemon on
# it (profile "balanced"; changing it needs an authority that is not run
# here). Exports DBUS_SYSTEM_BUS_ADDRESS.
cat >"$SERVICES_DIR/system.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=$SERVICES_DIR/system_bus</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
system_bus_info="$(dbus-daemon --config-file="$SERVICES_DIR/system.conf" --fork --print-address=1 --print-pid=1)"
DBUS_SYSTEM_BUS_ADDRESS="$(echo "$system_bus_info" | sed -n 1p)"
export DBUS_SYSTEM_BUS_ADDRESS
track_pid "$(echo "$system_bus_info" | sed -n 2p)"

if [ -x /usr/libexec/power-profiles-daemon ]; then
  /usr/libexec/power-profiles-daemon >"$SERVICES_DIR/power-profiles.log" 2>&1 &
  track_pid $!
  for _ in $(seq 1 100); do
    if gdbus call --system --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
        --method org.freedesktop.DBus.NameHasOwner net.hadess.PowerProfiles 2>/dev/null | grep -q true; then
      break
    fi
    sleep 0.05
  done
fi
