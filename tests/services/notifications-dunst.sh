# Sourced by run.sh once the port tests ran: notifications against a real
# notification server, dunst, on a private session bus of its own (the small
# server of start-notifications.sh owns the name on the first one), shown on
# the private X display of start-x11.sh. dunst is started, restarted and
# stopped by its pid here.
#
# 1. The port tests named DunstNotifications: markup arrives as plain text,
#    and a notification TORVEL sent itself is neither mirrored nor closed.
# 2. The real application (build/torvel): a markup notification reaches the
#    page as text (screenshot in BUILD/services-check/), and after dunst
#    restarts and numbers its notifications from the start again, the page's
#    stored history still holds both earlier notifications next to the new one.
# Sets dunst_status to non-zero on any failure.
dunst_status=0
dunst_dir="$SERVICES_DIR/dunst"
dunst_shots="$build/services-check"
mkdir -p "$dunst_dir" "$dunst_shots"
dunst_fail() { echo "[services] dunst FAIL: $*" >&2; dunst_status=1; }
dunst_pass() { echo "[services] dunst ok: $*"; }

dunst_pid=""
start_dunst() {
  dunst >>"$dunst_dir/dunst.log" 2>&1 &
  dunst_pid=$!
  track_pid "$dunst_pid"
  for _ in $(seq 1 100); do
    if gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
        --method org.freedesktop.DBus.NameHasOwner org.freedesktop.Notifications 2>/dev/null | grep -q true; then
      return 0
    fi
    sleep 0.05
  done
  return 1
}
stop_pid_and_wait() {
  kill "$1" 2>/dev/null || true
  for _ in $(seq 1 100); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.05; done
  kill -9 "$1" 2>/dev/null || true
}

# The page's stored history, one line "APP|ID|TITLE|BODY" per record, newest first.
stored_history() {
  local store="$1/TORVEL/WebView/localstorage/torvel_app_0.localstorage" hex
  hex="$(sqlite3 "file:$store?mode=ro" "select hex(value) from ItemTable where key = 'torvel_notification_history_v1'" 2>/dev/null || true)"
  [ -n "$hex" ] || return 0
  node -e 'const h = JSON.parse(Buffer.from(process.argv[1], "hex").toString("utf16le"));
    for (const r of h) console.log([r.appName, r.id, r.title, r.body].join("|"))' "$hex" || true
}
# wait_history APPDATA SECONDS PATTERN...: until the stored history has one
# line per pattern (grep -x patterns, newest first) and nothing else.
wait_history() {
  local appdata="$1" seconds="$2" lines
  shift 2
  for _ in $(seq 1 $((seconds * 10))); do
    lines="$(stored_history "$appdata")"
    if [ "$(printf '%s\n' "$lines" | grep -c .)" = "$#" ]; then
      local i=1 ok=1 pattern
      for pattern in "$@"; do
        printf '%s\n' "$lines" | sed -n "${i}p" | grep -qx -- "$pattern" || ok=0
        i=$((i + 1))
      done
      [ "$ok" = 1 ] && return 0
    fi
    sleep 0.1
  done
  return 1
}

# Opens the panel's notification history in the real window and keeps a
# screenshot of it (best effort: the stored history above is what is checked).
# The pill expands on a click after the pointer rested on it; the expanded
# window is 440 px wide at the top centre, its tabs and the History switch
# at fixed places in it.
show_history_screenshot() {
  local window="$1" shot="$2" x
  xdotool mousemove 900 200 && sleep 0.3 && xdotool mousemove 960 18 && sleep 2 && xdotool click 1 || return 0
  for _ in $(seq 1 100); do
    [ "$(xwininfo -id "$window" | awk '/Height:/{print $2}')" = 440 ] && break
    sleep 0.1
  done
  x="$(xwininfo -id "$window" | awk '/Absolute upper-left X/{print $4}')"
  xdotool mousemove $((x + 190)) 62 click 1 && sleep 1.5 && xdotool mousemove $((x + 369)) 99 click 1 && sleep 2 || return 0
  import -window root -crop 480x460+$((x - 20))+0 "$shot" || true
}

if ! command -v dunst >/dev/null; then
  dunst_fail "dunst is not installed (scripts/setup.sh installs it)"
elif [ -z "${DISPLAY:-}" ]; then
  dunst_fail "no X display for dunst"
else
  sed "s#$SERVICES_DIR/bus#$dunst_dir/bus#" "$SERVICES_DIR/session.conf" >"$dunst_dir/session.conf"
  dunst_bus="$(dbus-daemon --config-file="$dunst_dir/session.conf" --fork --print-address=1 --print-pid=1)"
  track_pid "$(echo "$dunst_bus" | sed -n 2p)"
  DBUS_SESSION_BUS_ADDRESS="$(echo "$dunst_bus" | sed -n 1p)"
  export DBUS_SESSION_BUS_ADDRESS

  if ! start_dunst; then
    dunst_fail "dunst did not take the notification service name; see $dunst_dir/dunst.log"
  else
    # 1. The ports against dunst.
    TORVEL_TEST_DUNST=1 "$build/linux_tests" --gtest_filter='DunstNotifications.*' || dunst_status=1

    # 2. The real application, with a dunst that numbers from the start.
    stop_pid_and_wait "$dunst_pid"
    if ! start_dunst; then
      dunst_fail "dunst did not start again"
    elif [ -n "${TORVEL_SERVICES_PORTS_ONLY:-}" ]; then
      echo "[services] dunst: the application stage runs with the main build only"
    elif [ ! -x "$build/torvel" ]; then
      dunst_fail "$build/torvel was not built"
    else
      appdata="$dunst_dir/appdata"
      mkdir -p "$appdata"
      env APPDATA="$appdata" NO_AT_BRIDGE=1 "$build/torvel" >"$dunst_dir/torvel.log" 2>&1 &
      torvel_pid=$!
      track_pid "$torvel_pid"
      window=""
      for _ in $(seq 1 300); do
        for id in $(xdotool search --onlyvisible --name '^TORVEL$' 2>/dev/null); do
          [ "$(xdotool getwindowpid "$id" 2>/dev/null)" = "$torvel_pid" ] && window="$id"
        done
        [ -n "$window" ] && grep -q "Successfully subscribed to NotificationChanged" "$dunst_dir/torvel.log" && break
        sleep 0.1
      done
      if [ -z "$window" ]; then
        dunst_fail "the TORVEL window did not appear; see $dunst_dir/torvel.log"
      else
        # The notifications model stores its history as soon as it starts; it
        # listens for new notifications a moment later.
        store="$appdata/TORVEL/WebView/localstorage/torvel_app_0.localstorage"
        for _ in $(seq 1 600); do
          [ -n "$(sqlite3 "file:$store?mode=ro" "select 1 from ItemTable where key = 'torvel_notification_history_v1'" 2>/dev/null)" ] && break
          sleep 0.1
        done
        sleep 2
        notify-send -a Mail 'Tom & Jerry' '<b>Build</b> finished &amp; all green' || dunst_fail "notify-send"
        markup_line='Mail|[0-9]*|Tom & Jerry|Build finished & all green'
        if wait_history "$appdata" 20 "$markup_line"; then
          dunst_pass "the markup notification is stored as text"
          show_history_screenshot "$window" "$dunst_shots/markup-notification.png"
        else
          dunst_fail "stored history after the markup notification: $(stored_history "$appdata" | tr '\n' ';')"
        fi
        notify-send -a Mail 'Second mail' 'From Ada' || dunst_fail "notify-send"
        wait_history "$appdata" 20 'Mail|[0-9]*|Second mail|From Ada' "$markup_line" ||
          dunst_fail "stored history after the second mail: $(stored_history "$appdata" | tr '\n' ';')"
        first_id="$(stored_history "$appdata" | tail -n 1 | cut -d'|' -f2)"

        # dunst restarts (a crash, a new log-in) and numbers from the start again.
        stop_pid_and_wait "$dunst_pid"
        if ! start_dunst; then
          dunst_fail "dunst did not start again"
        else
          sleep 1
          notify-send -a Chat 'Lunch?' 'At noon' || dunst_fail "notify-send"
          if wait_history "$appdata" 20 "Chat|$first_id|Lunch?|At noon" 'Mail|[0-9]*|Second mail|From Ada' "$markup_line"; then
            dunst_pass "after dunst restarted, its new notification (id $first_id again) sits beside both earlier ones"
          else
            dunst_fail "stored history after the restart: $(stored_history "$appdata" | tr '\n' ';')"
          fi
        fi
      fi
      stop_pid_and_wait "$torvel_pid"
    fi
  fi
fi
