# Sourced by run.sh: a private X display (Xvfb) for the window and
# foreground-window tests. Exports DISPLAY.
x11_display=""
for n in $(seq 180 250); do
  if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then x11_display=":$n"; break; fi
done
if [ -n "$x11_display" ] && command -v Xvfb >/dev/null; then
  Xvfb "$x11_display" -screen 0 1920x1080x24 -nolisten tcp >"$SERVICES_DIR/xvfb.log" 2>&1 &
  track_pid $!
  for _ in $(seq 1 100); do
    DISPLAY="$x11_display" xdpyinfo >/dev/null 2>&1 && break
    sleep 0.05
  done
  export DISPLAY="$x11_display"
else
  echo "[services] no X display for the window tests" >&2
fi
