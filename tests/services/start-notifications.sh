# Sourced by run.sh: a small notification server on the private session bus
# (built here from notification_server.c), so notify-send has someone to
# talk to and the notification monitor has something to watch.
# Exports TORVEL_TEST_NOTIFY_LOG, the server's log of Notify and
# CloseNotification calls ("notify ID SUMMARY", "closed ID").
notify_dir="$SERVICES_DIR/notifications"
mkdir -p "$notify_dir"
TORVEL_TEST_NOTIFY_LOG="$notify_dir/server.log"
: >"$TORVEL_TEST_NOTIFY_LOG"
# shellcheck disable=SC2046
if cc -O1 -o "$notify_dir/notification-server" "$here/notification_server.c" \
    $(pkg-config --cflags --libs gio-2.0) 2>"$notify_dir/build.log"; then
  "$notify_dir/notification-server" "$TORVEL_TEST_NOTIFY_LOG" >"$notify_dir/server.out" 2>&1 &
  track_pid $!
  for _ in $(seq 1 100); do
    if gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
        --method org.freedesktop.DBus.NameHasOwner org.freedesktop.Notifications 2>/dev/null | grep -q true; then
      export TORVEL_TEST_NOTIFY_LOG
      break
    fi
    sleep 0.05
  done
else
  echo "[services] the notification server did not build; see $notify_dir/build.log" >&2
fi
