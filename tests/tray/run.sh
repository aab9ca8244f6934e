#!/usr/bin/env bash
# Checks the tray on a private X display and session bus, the way a desktop panel uses it:
#
#   tests/tray/run.sh [build-dir]
#   TORVEL_PROGRAM=/usr/bin/torvel tests/tray/run.sh   # the installed program instead of the build's
#
# TORVEL (the real UI) is started with the Linux platform. Its tray item exports the menu over
# D-Bus; this script reads that menu, chooses items through it exactly as a panel does on a click, and
# checks what the user would see: the pill expanding, the tab it shows (by comparing the tab strip with
# the strip after "Open Productivity" and after "Open Prism"), the task kept in the page's storage, and
# "Quit TORVEL" ending the process with exit code 0. Start-up must also write exactly three reserved
# shortcut lines. Screenshots are kept in BUILD/tray-check/; every process started here is stopped by its pid.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
shots="$build/tray-check"
mkdir -p "$shots"
tag=tray
# shellcheck source=tests/window/lib.sh
source "$root/tests/window/lib.sh"

for tool in Xvfb xcompmgr xdotool xwininfo xprop xdpyinfo import convert compare dbus-daemon gdbus sqlite3 node; do
  command -v "$tool" >/dev/null || { echo "[tray] missing tool: $tool" >&2; exit 1; }
done
program="${TORVEL_PROGRAM:-$build/torvel}"
[ -x "$program" ] || { echo "[tray] $program was not built" >&2; exit 1; }

# A private display and session bus with no panel on it: the tray item falls
# back to an icon on the display, and its menu is still on the bus for
# whoever shows it.
start_display
# Nothing of the user's own configuration is read or written.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" APPDATA="$work/appdata"
mkdir -p "$XDG_CONFIG_HOME" "$APPDATA"

bus() { gdbus call --session "$@"; }

log="$work/torvel.log"
"$program" >"$log" 2>&1 &
app_pid=$!
track_pid "$app_pid"

# 1. The reserved shortcut lines, exactly three, in order.
if wait_for "$log" 'Alt+Shift+Space' 60; then
  expected="[TORVEL] Global shortcut mapping reserved: Alt+Shift+P -> OpenProductivityTab (no-op baseline)
[TORVEL] Global shortcut mapping reserved: Alt+Shift+A -> OpenPrismTab (no-op baseline)
[TORVEL] Global shortcut mapping reserved: Alt+Shift+Space -> ToggleExpand (no-op baseline)"
  [ "$(grep 'Global shortcut mapping reserved' "$log")" = "$expected" ] \
    && pass "exactly the three reserved shortcut lines at start-up" \
    || fail "reserved shortcut lines: $(grep 'Global shortcut' "$log")"
else
  fail "no reserved shortcut lines"; cat "$log" >&2; exit 1
fi

# 2. The tray item of this process on the bus, and its menu.
menu_path=/org/ayatana/NotificationItem/torvel/Menu
owner=""
for _ in $(seq 1 100); do
  for name in $(bus --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
      --method org.freedesktop.DBus.ListNames | grep -o "':[0-9.]*'" | tr -d "'"); do
    pid="$(bus --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
      --method org.freedesktop.DBus.GetConnectionUnixProcessID "$name" 2>/dev/null | grep -o '[0-9]\+' | tail -n 1)" || continue
    if [ "$pid" = "$app_pid" ] && bus --dest "$name" --object-path "$menu_path" \
        --method com.canonical.dbusmenu.GetLayout -- 0 -1 '@as []' >/dev/null 2>&1; then
      owner="$name"; break 2
    fi
  done
  sleep 0.1
done
[ -n "$owner" ] || { fail "the tray menu never appeared on the bus"; cat "$log" >&2; exit 1; }
layout="$(bus --dest "$owner" --object-path "$menu_path" --method com.canonical.dbusmenu.GetLayout -- 0 -1 '@as []')"
labels="$(node -e '
  const items = [...process.argv[1].matchAll(/<\((\d+), \{[^}]*?'"'"'label'"'"': <'"'"'([^'"'"']*)'"'"'>/g)];
  for (const [, id, label] of items) console.log(id + "\t" + label);' "$layout")"
[ "$(cut -f2 <<<"$labels")" = $'Toggle Expand\nOpen Productivity\nOpen Prism\nQuick Add Task\nQuit TORVEL' ] \
  && pass "tray menu: the five items in order ($(cut -f2 <<<"$labels" | paste -sd '|'))" \
  || fail "tray menu items: $layout"
item_id() { awk -F '\t' -v want="$1" '$2 == want { print $1 }' <<<"$labels"; }
icon="$(bus --dest "$owner" --object-path /org/ayatana/NotificationItem/torvel \
  --method org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierItem IconName)"
[ "$icon" = "(<'torvel'>,)" ] && pass "the tray item shows the application's icon" || fail "tray icon name $icon"

choose() { bus --dest "$owner" --object-path "$menu_path" --method com.canonical.dbusmenu.Event -- "$(item_id "$1")" clicked '<int32 0>' 0 >/dev/null; }

# The overlay window and its height, which follows the pill.
window=""
for _ in $(seq 1 600); do
  for id in $(xdotool search --onlyvisible --name '^TORVEL$' 2>/dev/null); do
    [ "$(xdotool getwindowpid "$id" 2>/dev/null)" = "$app_pid" ] && { window="$id"; break 2; }
  done
  sleep 0.1
done
[ -n "$window" ] || { fail "no overlay window"; exit 1; }
window_icon="$(xprop -id "$window" _NET_WM_ICON)"
[[ "$window_icon" == *"Icon ("* ]] && pass "the window carries the application's icon" \
  || fail "the window has no icon: ${window_icon:0:80}"
height() { xwininfo -id "$window" | awk '/Height:/{print $2}'; }
# wait_height above|below LIMIT SECONDS: the pill expanded (above) or collapsed (below), then settled.
wait_height() {
  for _ in $(seq 1 $(($3 * 10))); do
    local h; h="$(height)"
    if { [ "$1" = above ] && [ "$h" -gt "$2" ]; } || { [ "$1" = below ] && [ "$h" -lt "$2" ]; }; then sleep 1.5; return 0; fi
    sleep 0.1
  done
  return 1
}
# The UI is listening once it has sized the window for the collapsed pill (the window starts at 450 × 350).
wait_height below 100 60 || { fail "the UI never sized the window: $(geometry "$window")"; cat "$log" >&2; exit 1; }
sleep 1

# tab_strip NAME: a screenshot of the panel's tab strip, taken once the panel has drawn it and it has
# stopped changing (drawing lags behind the window's size on a busy machine).
tab_strip() {
  local previous="" colours
  for attempt in $(seq 1 40); do
    read -r x y _ _ <<<"$(geometry "$window")"
    import -window root "$shots/$1.png"
    convert "$shots/$1.png" -crop "360x34+$((x + 40))+$((y + 46))" +repage "$work/$1-tabs.png"
    colours="$(convert "$work/$1-tabs.png" -format %k info:)"
    if [ "$colours" -gt 40 ] && [ -n "$previous" ] \
        && [ "$(compare -metric AE "$work/$1-tabs.png" "$previous" null: 2>&1 || true)" = "0" ]; then
      return 0
    fi
    cp "$work/$1-tabs.png" "$work/$1-previous.png"
    previous="$work/$1-previous.png"
    sleep 0.5
  done
  fail "the tab strip never settled for $1"
}
differing() { compare -metric AE -fuzz 3% "$work/$1-tabs.png" "$work/$2-tabs.png" null: 2>&1 || true; }

# 3. Open Prism first, so that the later check shows that Quick Add Task chose the productivity tab.
choose "Open Prism"
wait_height above 300 20 && pass "Open Prism expanded the pill ($(geometry "$window"))" || fail "Open Prism: $(geometry "$window")"
tab_strip prism
choose "Toggle Expand"
wait_height below 100 20 && pass "Toggle Expand collapsed it" || fail "Toggle Expand: $(geometry "$window")"

choose "Quick Add Task"
wait_height above 300 20 && pass "Quick Add Task expanded the pill ($(geometry "$window"))" || fail "Quick Add Task: $(geometry "$window")"
# On a busy machine the regrown window can show the last drawn panel (Prism) for a while before the
# page's next frame arrives, so give the new tab strip time to replace the old one.
for _ in $(seq 1 20); do
  tab_strip quick-task
  [ "$(differing quick-task prism)" -gt 500 ] && break
  sleep 0.5
done
choose "Toggle Expand"
wait_height below 100 20 || fail "second Toggle Expand: $(geometry "$window")"
choose "Open Productivity"
wait_height above 300 20 || fail "Open Productivity: $(geometry "$window")"
tab_strip productivity

same="$(differing quick-task productivity)"
other="$(differing quick-task prism)"
if [ "$same" -lt 100 ] && [ "$other" -gt 500 ]; then
  pass "Quick Add Task shows the productivity tab ($same px differ from Open Productivity, $other from Open Prism)"
else
  fail "tab strip after Quick Add Task: $same px differ from Open Productivity, $other from Open Prism"
fi

# 4. The task is in the page's own storage (written to disk within a few seconds).
store="$APPDATA/TORVEL/WebView/localstorage/torvel_app_0.localstorage"
tasks=""
for _ in $(seq 1 150); do
  hex="$(sqlite3 "file:$store?mode=ro" "select hex(value) from ItemTable where key = 'torvel_productivity_state_v1'" 2>/dev/null || true)"
  if [ -n "$hex" ]; then
    tasks="$(node -e 'const s = JSON.parse(Buffer.from(process.argv[1], "hex").toString("utf16le"));
      console.log(JSON.stringify(s.tasks.map((t) => t.title)))' "$hex")"
    [ "$tasks" = '["Tray quick task"]' ] && break
  fi
  sleep 0.1
done
[ "$tasks" = '["Tray quick task"]' ] && pass "the task \"Tray quick task\" was added once" || fail "stored tasks: ${tasks:-none}"

# 5. Quit ends the process with exit code 0.
# The process ends before the menu's reply goes out, so the call itself reports no reply.
choose "Quit TORVEL" 2>/dev/null || true
code=""
for _ in $(seq 1 200); do
  if ! kill -0 "$app_pid" 2>/dev/null; then wait "$app_pid" && code=0 || code=$?; break; fi
  sleep 0.1
done
[ "$code" = "0" ] && pass "Quit TORVEL ended the process with exit code 0" || fail "Quit TORVEL: exit code '${code:-still running}'"

echo "[tray] screenshots: $shots"
exit "$status"
