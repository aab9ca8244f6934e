#!/usr/bin/env bash
# Checks the real overlay window on a private X display with a compositor:
#
#   tests/window/run.sh [build-dir]
#
# 1. build/torvel-window-check (the app's start-up and window shell serving a
#    test page) proves the bridge both ways, the page policy, placement,
#    transparency, desktop notifications and their click, and Alt+F4;
# 2. the same again proves local storage survived the restart and that the
#    web process loaded its allocator tuning module, then kills the web
#    process: the page loads again, and a crash loop makes the window let the
#    pointer through;
# 3. GDK_SCALE=2 proves placement works in logical pixels;
# 4. build/torvel (the real UI) must sit at the top centre with the desktop
#    showing through around its content.
# Screenshots are kept in BUILD/window-check/. Every process started here is
# stopped by its pid at the end.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
shots="$build/window-check"
mkdir -p "$shots"
tag=window
# shellcheck source=tests/window/lib.sh
source "$here/lib.sh"

for tool in Xvfb xcompmgr xdotool xwininfo xdpyinfo import convert dbus-daemon cc node; do
  command -v "$tool" >/dev/null || { echo "[window] missing tool: $tool" >&2; exit 1; }
done
for binary in torvel torvel-window-check; do
  [ -x "$build/$binary" ] || { echo "[window] $build/$binary was not built" >&2; exit 1; }
done

start_display

# shellcheck disable=SC2046
cc -O1 -o "$work/click-server" "$here/click_server.c" $(pkg-config --cflags --libs gio-2.0)
cc -O1 -o "$work/pointer-window" "$here/pointer_window.c" $(pkg-config --cflags --libs x11)
notify_log="$work/notify.log"
: >"$notify_log"
"$work/click-server" "$notify_log" >"$work/click-server.out" 2>&1 &
track_pid $!
for _ in $(seq 1 100); do
  timeout 2 gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
    --method org.freedesktop.DBus.NameHasOwner org.freedesktop.Notifications 2>/dev/null | grep -q true && break
  sleep 0.05
done
# The last report line the check page wrote, as JSON.
report() { grep '^\[TORVEL\] window-check {' "$1" | grep "$2" | tail -n 1 | sed 's/^\[TORVEL\] window-check //'; }
field() { node -e 'const r = JSON.parse(process.argv[1]); const v = process.argv[2].split(".").reduce((o, k) => o?.[k], r); console.log(JSON.stringify(v ?? null));' "$1" "$2"; }

appdata="$work/appdata"
mkdir -p "$appdata"

# 1. The check page: bridge, policy, placement, transparency, notifications, Alt+F4.
log="$work/check-1.log"
start_app "$log" "$build/torvel-window-check" APPDATA="$appdata"
if wait_for "$log" '"passed":' 60; then
  first="$(report "$log" '"passed":')"
  if [ "$(field "$first" passed)" = "true" ]; then pass "bridge round trips, host event and page policy ($first)"; else fail "check page: $first"; fi
  [ "$(field "$first" badArgs.err)" = '"invalid args `width` for command `resize_and_center`: invalid type: string \"wide\", expected f64"' ] \
    && pass "argument decoding text reaches the page" || fail "bad argument answer: $(field "$first" badArgs.err)"
  [ "$(field "$first" origin)" = '"torvel://app"' ] && pass "served from the app's own origin" || fail "origin $(field "$first" origin)"
  [ "$(field "$first" visits)" = "1" ] || fail "first run saw visits $(field "$first" visits)"
else
  fail "the check page never reported"; cat "$log" >&2
fi
if wait_for "$log" '"notificationClicked":true' 20; then
  pass "a desktop notification was shown and its click reached the page"
else
  fail "no notification click reached the page"
fi
grep -q '^notify 1 TORVEL check|Focus &lt;b&gt;timer&lt;/b&gt; done$' "$notify_log" \
  && pass "notification sent over D-Bus with its body escaped for a markup server" \
  || { fail "notification server log:"; cat "$notify_log" >&2; }
window="$(find_window "$app_pid")" || { fail "no overlay window"; exit 1; }
if wait_geometry "$window" "810 0 300 120" 20; then pass "resized to 300x120 and centred at the top (810,0)"; else fail "geometry $(geometry "$window")"; fi
sleep 0.5
import -window root "$shots/window-check.png"
backdrop="$(pixel "$shots/window-check.png" 5 1075)"
corner="$(pixel "$shots/window-check.png" 811 1)"
centre="$(pixel "$shots/window-check.png" 900 20)"
[ "$corner" = "$backdrop" ] && [ "$backdrop" != "srgb(0,0,0)" ] \
  && pass "transparent around the pill (corner $corner = backdrop)" || fail "corner $corner, backdrop $backdrop"
[ "$centre" = "srgb(0,160,0)" ] && pass "the page's content is drawn (pill $centre)" || fail "pill pixel $centre"
xdotool windowfocus "$window" 2>/dev/null || true
sleep 0.3
xdotool key --clearmodifiers alt+F4
code=""
for _ in $(seq 1 100); do
  if ! kill -0 "$app_pid" 2>/dev/null; then wait "$app_pid" && code=0 || code=$?; break; fi
  sleep 0.1
done
[ "$code" = "0" ] && pass "Alt+F4 ended the process with exit code 0" || { fail "Alt+F4: exit code '${code:-still running}'"; stop_pid "$app_pid"; }

# 2. Local storage survives the restart.
log="$work/check-2.log"
start_app "$log" "$build/torvel-window-check" APPDATA="$appdata"
if wait_for "$log" '"passed":' 60; then
  second="$(report "$log" '"passed":')"
  [ "$(field "$second" visits)" = "2" ] && pass "local storage kept across a restart" || fail "second run saw visits $(field "$second" visits)"
  [ -d "$appdata/TORVEL/WebView" ] && pass "web view data lives under the data folder" || fail "no $appdata/TORVEL/WebView"
else
  fail "the second run never reported"
fi

# 2b. The web process ends (killed here, as a crash or the system would): the
# page is loaded again; after too many ends in a row the window stops taking
# the pointer instead.
descendants() { local child; for child in $(pgrep -P "$1"); do echo "$child"; descendants "$child"; done; }
web_process() {
  local candidate
  for candidate in $(descendants "$app_pid"); do
    [ "$(cat "/proc/$candidate/comm" 2>/dev/null)" = "WebKitWebProces" ] && { echo "$candidate"; return 0; }
  done
  return 1
}
# kill_web_process: kills the current web process and waits until it is gone.
kill_web_process() {
  local victim
  victim="$(web_process)" || return 1
  kill -9 "$victim"
  for _ in $(seq 1 50); do kill -0 "$victim" 2>/dev/null || return 0; sleep 0.1; done
  return 1
}
reports() { grep -c '"passed":' "$log" || true; }
window="$(find_window "$app_pid")" || fail "no window for the web process checks"
# The web process, sandboxed, runs the module that tunes its allocator.
if page_process="$(web_process)" && grep -q '/web-process/libtorvel-web-process\.so$' "/proc/$page_process/maps"; then
  pass "the web process loaded its allocator tuning module"
else
  fail "the web process did not load web-process/libtorvel-web-process.so"
fi
# Composited with the software GL rasterizer (no GPU here), its frames are drawn
# in the compositing thread, without the rasterizer's pool of one thread per
# processor that every frame would wake.
if [ -n "$page_process" ] && grep -q '/swrast_dri\.so$\|/libgallium' "/proc/$page_process/maps"; then
  rasterizers="$(cat /proc/"$page_process"/task/*/comm 2>/dev/null | grep -c '^llvmpipe' || true)"
  [ "$rasterizers" = "0" ] && pass "the web process composites without a rasterizer thread pool" \
    || fail "the web process runs $rasterizers software rasterizer threads"
else
  pass "the web process composites on a GPU driver (no software rasterizer to check)"
fi
# The HTTP client's library (and its TLS libraries) is opened on the first web
# request; nothing here makes one.
if grep -q '/libcurl' "/proc/$app_pid/maps"; then
  fail "the host mapped libcurl before any web request"
else
  pass "the host has not loaded libcurl before a web request"
fi
# The script engine's settings reach the web process through its sandbox.
page_env_has() { [ -n "$page_process" ] && tr '\0' '\n' < "/proc/$page_process/environ" | grep -q "$1"; }
for setting in "JSC_thresholdForJITAfterWarmUp=[0-9]:the script engine's compile threshold" \
               "JSC_largeHeapSize=[0-9]:the script heap's full-collection size" \
               "JSC_useDFGJIT=false:the script engine's optimizing compilers off"; do
  if page_env_has "^${setting%%:*}"; then
    pass "the web process runs with ${setting#*:}"
  else
    fail "the web process's environment has no ${setting%%:*}"
  fi
done
before="$(reports)"
if kill_web_process && wait_for "$log" 'The web process ended unexpectedly.*reloading the page' 10; then
  for _ in $(seq 1 300); do [ "$(reports)" -gt "$before" ] && break; sleep 0.1; done
  if [ "$(reports)" -gt "$before" ]; then
    after="$(grep '"passed":' "$log" | tail -n 1 | sed 's/^\[TORVEL\] window-check //')"
    [ "$(field "$after" passed)" = "true" ] && [ "$(field "$after" visits)" = "3" ] \
      && pass "the page loaded again after its web process was killed ($(field "$after" visits) visits)" \
      || fail "the reloaded page reported $after"
  else
    fail "the page did not load again after its web process was killed"
  fi
else
  fail "killing the web process was not followed by a reload"; tail -n 5 "$log" >&2
fi
wait_geometry "$window" "810 0 300 120" 20 || true
xdotool mousemove 900 40
sleep 0.3
"$work/pointer-window" | grep -qx "$window" \
  && pass "the reloaded window takes the pointer" || fail "the pointer is not over the window before the crash loop"
# Two more ends are reloaded; the fourth within the minute is one too many.
for round in 2 3 4; do
  seen="$(reports)"
  kill_web_process || { fail "no web process to end in round $round"; break; }
  [ "$round" = 4 ] && break
  for _ in $(seq 1 300); do [ "$(reports)" -gt "$seen" ] && break; sleep 0.1; done
done
if wait_for "$log" 'no more reloads, the window no longer takes pointer input' 10; then
  pass "a crash loop ends the reloads and is logged"
else
  fail "no crash-loop line in the log"; tail -n 5 "$log" >&2
fi
sleep 0.5
xdotool mousemove 901 41
sleep 0.3
under="$("$work/pointer-window")" && ! grep -qx "$window" <<<"$under" \
  && pass "after the crash loop the pointer passes through the window" || fail "the window still takes the pointer"
kill -0 "$app_pid" 2>/dev/null && pass "the host kept running through the crash loop" || fail "the host ended"
stop_pid "$app_pid"

# 3. At GDK scale 2 the same logical placement doubles in X pixels.
log="$work/check-3.log"
start_app "$log" "$build/torvel-window-check" APPDATA="$appdata" GDK_SCALE=2
if wait_for "$log" '"passed":' 60; then
  third="$(report "$log" '"passed":')"
  [ "$(field "$third" scale.ok)" = "2" ] && pass "scale factor 2 reported" || fail "scale $(field "$third" scale.ok)"
  window="$(find_window "$app_pid")" || fail "no window at scale 2"
  # 1920 / 2 × 0.5 − 300 × 0.5 = 330 logical, so 660 X pixels; 300 × 120 logical is 600 × 240.
  if wait_geometry "$window" "660 0 600 240" 20; then pass "scale 2: 600x240 at (660,0)"; else fail "scale 2 geometry $(geometry "$window")"; fi
else
  fail "the scale-2 run never reported"
fi
stop_pid "$app_pid"

# 4. The real application with its real UI.
log="$work/torvel.log"
start_app "$log" "$build/torvel" APPDATA="$work/appdata-app"
if window="$(find_window "$app_pid")"; then
  sleep 4  # let the UI load and settle its size
  read -r x y w h <<<"$(geometry "$window")"
  centre_x=$((x + w / 2))
  if [ "$y" = "0" ] && [ $((centre_x - 960)) -le 1 ] && [ $((960 - centre_x)) -le 1 ]; then
    pass "torvel sits at the top centre (${w}x${h} at $x,$y)"
  else
    fail "torvel geometry ${w}x${h} at $x,$y"
  fi
  # A loaded machine may take a moment longer to paint the page: look again
  # for up to ten seconds before judging.
  for _ in $(seq 1 10); do
    import -window root "$shots/torvel.png"
    backdrop="$(pixel "$shots/torvel.png" 5 1075)"
    convert "$shots/torvel.png" -crop "${w}x${h}+${x}+${y}" +repage "$work/torvel-window.png"
    # Count the window's pixels that show the backdrop and those the page drew.
    # A pixel within 8 levels of the backdrop in every channel lets it show
    # through (the pill's soft shadow darkens the backdrop by a level or two).
    read -r see_through drawn <<<"$(convert "$work/torvel-window.png" -depth 8 txt:- | awk -v b="$backdrop" '
      function near(p, q) { return (p - q <= 8 && q - p <= 8) }
      BEGIN { gsub(/[^0-9,]/, "", b); split(b, k, ",") }
      NR > 1 { s = $0; sub(/^[^(]*\(/, "", s); split(s, v, /[,)]/)
               if (near(v[1], k[1]) && near(v[2], k[2]) && near(v[3], k[3])) n["b"]++; else n["d"]++ }
      END { print n["b"] + 0, n["d"] + 0 }')"
    [ "$see_through" -gt 0 ] && [ "$drawn" -gt 0 ] && break
    sleep 1
  done
  if [ "$see_through" -gt 0 ] && [ "$drawn" -gt 0 ]; then
    pass "torvel draws its content with the desktop showing through ($drawn drawn, $see_through transparent pixels)"
  else
    fail "torvel window: $drawn drawn, $see_through transparent pixels"
  fi
  kill -0 "$app_pid" 2>/dev/null && pass "torvel still running" || fail "torvel ended early"
else
  fail "torvel showed no window"; cat "$log" >&2
fi
stop_pid "$app_pid"
grep -v '^\[TORVEL\]' "$log" | grep -i -E "error|critical" | head -n 5 >&2 || true

echo "[window] screenshots: $shots/window-check.png $shots/torvel.png"
exit "$status"
