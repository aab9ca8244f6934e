# Sourced by run.sh: a private PulseAudio with two null sinks (the first is
# the default), one paplay stream playing silence into the default sink, and
# the server's command socket (tests end a client through it).
# Exports TORVEL_TEST_PAPLAY_PID, the stream's process id, and
# TORVEL_TEST_PULSE_CLI, the command socket's path.
pulse_dir="$SERVICES_DIR/pulse"
mkdir -p "$pulse_dir"
cat >"$pulse_dir/default.pa" <<'PA'
load-module module-native-protocol-unix auth-anonymous=1
load-module module-null-sink sink_name=torvel_speakers sink_properties=device.description="Torvel\ Test\ Speakers"
load-module module-null-sink sink_name=torvel_headphones sink_properties=device.description="Torvel\ Test\ Headphones"
set-default-sink torvel_speakers
PA
echo "load-module module-cli-protocol-unix socket=$pulse_dir/cli" >>"$pulse_dir/default.pa"
export TORVEL_TEST_PULSE_CLI="$pulse_dir/cli"
pulseaudio -n -F "$pulse_dir/default.pa" --daemonize=no --exit-idle-time=-1 --use-pid-file=no \
  --disallow-exit </dev/null >"$pulse_dir/pulseaudio.log" 2>&1 &
track_pid $!

pulse_ready=0
for _ in $(seq 1 100); do
  if pactl info >/dev/null 2>&1; then
    pulse_ready=1
    break
  fi
  sleep 0.05
done
if [ "$pulse_ready" = 1 ]; then
  paplay --raw --format=s16le --rate=44100 --channels=2 --device=torvel_speakers /dev/zero \
    >"$pulse_dir/paplay.log" 2>&1 &
  TORVEL_TEST_PAPLAY_PID=$!
  export TORVEL_TEST_PAPLAY_PID
  track_pid "$TORVEL_TEST_PAPLAY_PID"
  for _ in $(seq 1 100); do
    pactl list short sink-inputs 2>/dev/null | grep -q . && break
    sleep 0.05
  done
else
  echo "[services] PulseAudio did not start; see $pulse_dir/pulseaudio.log" >&2
fi
