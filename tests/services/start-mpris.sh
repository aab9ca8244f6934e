# Sourced by run.sh: two mpv players with the MPRIS plugin on the private
# session bus, each paused on tagged test audio made by sox.
#   player A: "Track One" and "Track Two" (60 s each) with cover.png beside them
#   player B: "Other Song", no artwork
# Exports TORVEL_TEST_MPV_A_PID, TORVEL_TEST_MPV_B_PID and TORVEL_TEST_MPV_COVER
# (the cover's path). Audio goes to mpv's null output: this fragment runs
# before the private PulseAudio is up, and the audio tests count on seeing
# only their own streams.
mpris_dir="$SERVICES_DIR/mpris"
mkdir -p "$mpris_dir/a" "$mpris_dir/b"
make_track() {
  sox -n -r 44100 -c 2 --add-comment "TITLE=$2" --add-comment "ARTIST=$3" --add-comment "ALBUM=$4" \
    "$1" synth 60 sine 440 vol 0.1 2>>"$mpris_dir/sox.log"
}
make_track "$mpris_dir/a/01.flac" "Track One" "Test Artist" "Test Album"
make_track "$mpris_dir/a/02.flac" "Track Two" "Test Artist" "Test Album"
make_track "$mpris_dir/b/01.flac" "Other Song" "Other Artist" ""
# A small PNG whose bytes differ from run to run only by what is written here.
python3 - "$mpris_dir/a/cover.png" <<'PY'
import struct, sys, zlib
width = height = 32
rows = b"".join(b"\x00" + bytes((200, 30, 10)) * width for _ in range(height))
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
png += chunk(b"IDAT", zlib.compress(rows, 0)) + chunk(b"IEND", b"")
open(sys.argv[1], "wb").write(png)
PY
TORVEL_TEST_MPV_COVER="$mpris_dir/a/cover.png"
export TORVEL_TEST_MPV_COVER

start_mpv() {
  mpv --no-config --script=/usr/lib/mpv-mpris/mpris.so --no-terminal --vo=null --ao=null --pause \
    --idle=no --keep-open=yes "$@" >>"$mpris_dir/mpv.log" 2>&1 </dev/null &
}
start_mpv "$mpris_dir/a/01.flac" "$mpris_dir/a/02.flac"
TORVEL_TEST_MPV_A_PID=$!
track_pid "$TORVEL_TEST_MPV_A_PID"
start_mpv "$mpris_dir/b/01.flac"
TORVEL_TEST_MPV_B_PID=$!
track_pid "$TORVEL_TEST_MPV_B_PID"

# Ready when both have a player name on the bus (run.sh runs with errexit
# and pipefail, so the count must not fail while there is none yet).
for _ in $(seq 1 100); do
  players="$(gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
    --method org.freedesktop.DBus.ListNames 2>/dev/null | grep -o "org.mpris.MediaPlayer2[^']*" | wc -l || true)"
  if [ "${players:-0}" -ge 2 ]; then break; fi
  sleep 0.1
done
export TORVEL_TEST_MPV_A_PID TORVEL_TEST_MPV_B_PID
