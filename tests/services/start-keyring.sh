# Sourced by run.sh: a Secret Service keyring (gnome-keyring) on the private
# session bus, with a login keyring unlocked by a throw-away password, and a
# second private bus on which no keyring runs.
TORVEL_TEST_KEYRING_PASSWORD="torvel-test-$$-$RANDOM"
export TORVEL_TEST_KEYRING_PASSWORD

printf '%s' "$TORVEL_TEST_KEYRING_PASSWORD" |
  gnome-keyring-daemon --foreground --unlock --components=secrets >"$SERVICES_DIR/keyring.log" 2>&1 &
track_pid $!
# The keyring's own pid, so a test can stop it to play a keyring that hangs.
TORVEL_TEST_KEYRING_PID=$!
export TORVEL_TEST_KEYRING_PID

for _ in $(seq 1 100); do
  if gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
      --method org.freedesktop.DBus.NameHasOwner org.freedesktop.secrets 2>/dev/null | grep -q true; then
    break
  fi
  sleep 0.05
done

sed "s#$SERVICES_DIR/bus#$SERVICES_DIR/bus-without-keyring#" "$SERVICES_DIR/session.conf" \
  >"$SERVICES_DIR/session-without-keyring.conf"
keyringless_info="$(dbus-daemon --config-file="$SERVICES_DIR/session-without-keyring.conf" --fork \
  --print-address=1 --print-pid=1)"
TORVEL_TEST_BUS_WITHOUT_KEYRING="$(echo "$keyringless_info" | sed -n 1p)"
export TORVEL_TEST_BUS_WITHOUT_KEYRING
track_pid "$(echo "$keyringless_info" | sed -n 2p)"
