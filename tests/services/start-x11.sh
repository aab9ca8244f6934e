# Sourced by run.sh: a private X display (Xvfb) for the window and
# foreground-window tests. Xvfb picks a free display number itself, so runs
# side by side never share one; -noreset keeps it from restarting (and
# refusing connections for a moment) whenever its last client leaves.
# Exports DISPLAY.
if command -v Xvfb >/dev/null; then
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$SERVICES_DIR/x11-display" >"$SERVICES_DIR/xvfb.log" 2>&1 &
  track_pid $!
  for _ in $(seq 1 100); do
    [ -s "$SERVICES_DIR/x11-display" ] && break
    sleep 0.05
  done
  if [ -s "$SERVICES_DIR/x11-display" ]; then
    DISPLAY=":$(head -n 1 "$SERVICES_DIR/x11-display")"
    export DISPLAY
  else
    echo "[services] Xvfb did not start; see $SERVICES_DIR/xvfb.log" >&2
  fi
else
  echo "[services] no Xvfb for the window tests" >&2
fi
