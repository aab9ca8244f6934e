"""Real desktop services for the benchmarks that measure TORVEL as a user runs it.

On the benchmark's private display and session bus: a private PulseAudio with one
null sink, a notification server (dunst, else the real-service suite's small
server), an MPRIS player (mpv with its MPRIS plugin) on a looping tagged track,
and the accessibility bus. Every process is started through the session, so it
is stopped by its pid at the end like everything else.
"""

from __future__ import annotations

import shutil
import subprocess
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
ROOT = HERE.parent
MPV_MPRIS = Path("/usr/lib/mpv-mpris/mpris.so")
AT_SPI_LAUNCHER = Path("/usr/libexec/at-spi-bus-launcher")
TOOLS = ["pulseaudio", "pactl", "paplay", "mpv", "sox", "gdbus", "notify-send"]


def missing_tools() -> list[str]:
    missing = [tool for tool in TOOLS if shutil.which(tool) is None]
    if not MPV_MPRIS.exists():
        missing.append(f"{MPV_MPRIS} (package mpv-mpris)")
    if not AT_SPI_LAUNCHER.exists():
        missing.append(f"{AT_SPI_LAUNCHER} (package at-spi2-core)")
    return missing


class RealServices:
    """The services of a desktop session, private to one benchmark session."""

    def __init__(self, session, log):
        self.session = session
        self.log = log
        self.folder = session.work / "services"
        self.folder.mkdir(exist_ok=True)
        self.notifications_sent = 0
        self.notifications_answered = 0
        self._pending: list[subprocess.Popen] = []

    def _run(self, argv: list[str], timeout: float = 10) -> subprocess.CompletedProcess:
        return subprocess.run(argv, env=self.session.env, capture_output=True, text=True, timeout=timeout)

    def _wait_for_name(self, name: str, what: str) -> None:
        for _ in range(200):
            result = self._run(["gdbus", "call", "--session", "--dest", "org.freedesktop.DBus", "--object-path",
                                "/org/freedesktop/DBus", "--method", "org.freedesktop.DBus.ListNames"])
            if name in result.stdout:
                return
            time.sleep(0.05)
        raise RuntimeError(f"{what} did not appear on the session bus")

    def _start(self, argv: list[str], log_name: str) -> subprocess.Popen:
        return self.session.track(subprocess.Popen(argv, env=self.session.env, stdin=subprocess.DEVNULL,
                                                   stdout=open(self.folder / log_name, "w"),
                                                   stderr=subprocess.STDOUT))

    def start(self) -> None:
        self._start_pulse()
        self._start_notifications()
        self._start_accessibility_bus()
        self._start_player()
        self.log("real services up: PulseAudio, notification server, accessibility bus, mpv (paused)")

    def _start_pulse(self) -> None:
        config = self.folder / "default.pa"
        config.write_text("load-module module-native-protocol-unix auth-anonymous=1\n"
                          "load-module module-null-sink sink_name=bench_speakers\n"
                          "set-default-sink bench_speakers\n")
        self._start(["pulseaudio", "-n", "-F", str(config), "--daemonize=no", "--exit-idle-time=-1",
                     "--use-pid-file=no", "--disallow-exit"], "pulseaudio.log")
        for _ in range(200):
            if self._run(["pactl", "info"]).returncode == 0:
                return
            time.sleep(0.05)
        raise RuntimeError(f"PulseAudio did not start; see {self.folder}/pulseaudio.log")

    def _start_notifications(self) -> None:
        if shutil.which("dunst"):
            config = self.folder / "dunstrc"
            # Popups in the top right corner, gone after 5 s: what a desktop's notification server does.
            config.write_text("[global]\n    origin = top-right\n    offset = 10x50\n\n"
                              "[urgency_normal]\n    timeout = 5\n")
            self._start(["dunst", "-config", str(config)], "dunst.log")
        else:
            server = self.folder / "notification-server"
            flags = subprocess.run(["pkg-config", "--cflags", "--libs", "gio-2.0"], capture_output=True,
                                   text=True, check=True).stdout.split()
            subprocess.run(["cc", "-O1", "-o", str(server), str(ROOT / "tests" / "services" / "notification_server.c"),
                            *flags], check=True, capture_output=True)
            self._start([str(server), str(self.folder / "notifications.log")], "notification-server.log")
        self._wait_for_name("org.freedesktop.Notifications", "the notification server")

    def _start_accessibility_bus(self) -> None:
        self._start([str(AT_SPI_LAUNCHER), "--launch-immediately"], "at-spi.log")
        self._wait_for_name("org.a11y.Bus", "the accessibility bus")

    def _start_player(self) -> None:
        track = self.folder / "track.flac"
        # Ten minutes of a quiet tone, tagged as a player's track would be; mpv loops it.
        subprocess.run(["sox", "-n", "-r", "44100", "-c", "2", "--add-comment", "TITLE=Working Day",
                        "--add-comment", "ARTIST=Bench", "--add-comment", "ALBUM=Soak", str(track),
                        "synth", "600", "sine", "440", "vol", "0.05"], check=True, capture_output=True)
        # mpv's own PulseAudio output does not open a stream on this private server, so the player plays to
        # the null output and one steady stream stands for its sound in the mixer (as in the real-service
        # suite).
        self._start(["paplay", "--raw", "--format=s16le", "--rate=44100", "--channels=2",
                     "--device=bench_speakers", "/dev/zero"], "paplay.log")
        self._start(["mpv", "--no-config", f"--script={MPV_MPRIS}", "--no-terminal", "--vo=null", "--ao=null",
                     "--pause", "--idle=no", "--keep-open=yes", "--loop-file=inf", str(track)], "mpv.log")
        self._wait_for_name("org.mpris.MediaPlayer2.mpv", "the player")

    def _player(self, method: str) -> None:
        result = self._run(["gdbus", "call", "--session", "--dest", "org.mpris.MediaPlayer2.mpv", "--object-path",
                            "/org/mpris/MediaPlayer2", "--method", f"org.mpris.MediaPlayer2.Player.{method}"])
        if result.returncode != 0:
            raise RuntimeError(f"the player did not take {method}: {result.stderr.strip()}")

    def play(self) -> None:
        self._player("Play")

    def pause(self) -> None:
        self._player("Pause")

    def notify(self) -> None:
        """Sends a notification without waiting for the server's answer (a busy server must not stall the
        soak's readings); the answers are counted at the next notification and at the end."""
        self._count_answers()
        self.notifications_sent += 1
        self._pending.append(self.session.track(subprocess.Popen(
            ["notify-send", "--app-name=Mail", f"Message {self.notifications_sent}", "A new message arrived"],
            env=self.session.env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
            stderr=open(self.folder / "notify-send.log", "a"))))

    def _count_answers(self) -> None:
        for process in list(self._pending):
            if process.poll() is not None:
                self._pending.remove(process)
                self.session.tracked.remove(process)
                if process.returncode == 0:
                    self.notifications_answered += 1

    @property
    def notifications_unanswered(self) -> int:
        self._count_answers()
        return len(self._pending)

    @property
    def env(self) -> dict:
        """TORVEL's environment among these services: the accessibility bridge on, as on a desktop."""
        env = dict(self.session.env)
        env.pop("NO_AT_BRIDGE", None)
        return env
