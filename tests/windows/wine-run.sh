#!/usr/bin/env bash
# Runs one Windows executable under Wine: the emulator CMake and CTest use
# for the cross build. Debian's wine64 package does not put its loader on
# PATH; it lives in /usr/lib/wine. The prefix is whatever WINEPREFIX names
# (tests/windows/run.sh makes a private one); without one this refuses to
# run rather than touch the user's own ~/.wine.
set -euo pipefail

loader="${TORVEL_WINE:-/usr/lib/wine/wine64}"
if [ ! -x "$loader" ]; then
  echo "wine-run: $loader is missing (apt-get install wine64, or run scripts/setup.sh)" >&2
  exit 127
fi
if [ -z "${WINEPREFIX:-}" ]; then
  echo "wine-run: WINEPREFIX is not set; run the Windows tests through tests/windows/run.sh" >&2
  exit 2
fi
export WINEDEBUG="${WINEDEBUG:--all}"
# Wine starts its own services and the desktop window from the first program
# that needs them, and they keep that program's output open: through a pipe
# (CTest's) the reader would wait for them to end. They get a file instead.
output="$(mktemp /tmp/torvel-wine-output.XXXXXX)"
status=0
"$loader" "$@" >"$output" 2>&1 </dev/null || status=$?
cat "$output"
rm -f "$output"
exit "$status"
