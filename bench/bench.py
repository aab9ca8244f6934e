"""TORVEL's benchmarks, side by side in one run (started by bench/run.sh).

Everything runs on a private X display (Xvfb) with a compositor (xcompmgr) and
a private session bus; every process started here is stopped by its pid at
the end. TORVEL runs with a fresh data folder, on the simulated platform
(nothing live happens) unless a figure says otherwise. The figures:

  idle     each subject alone for 60 s after it settled: CPU time and PSS
           summed over its process and every descendant (the WebKit network
           and web processes, the sandbox helpers); and its repaints, counted
           from outside by the X server's damage reports on its window, over
           at least 125 s for TORVEL so that two minute changes fall inside.
           Subjects: TORVEL, the floor (the window shell with an empty page),
           the tick floor (the application with a page that does only the
           prescribed once-a-second work) and conky;
  media    TORVEL with nothing live against TORVEL with media playing (pill
           collapsed), alternating rounds: CPU, repaints, CPU per thread;
  realidle as users run it: the real Linux platform among real services
           (PulseAudio, a notification server, an MPRIS player, the
           accessibility bus, all private to the run): TORVEL with the player
           paused, then playing, then the tick floor; CPU per thread;
  start-up exec -> first drawn pill (a pixel watcher on the screen) for TORVEL,
           exec -> page load for the floor, alternating, median of the rounds;
           beside them the dot floor (the floor's shell with a page that
           draws only the boot dot's prescribed entry, no script), timed by
           the same watcher as TORVEL: what the first appearance itself costs;
  bridge   round trips through the real page-to-host transport, timed by a
           bench page inside the real window (torvel-bench-bridge);
  soak     the stress soak: the application with every polling scheduler at
           its active interval (torvel-soak): PSS after 1 minute and after N;
  realsoak the soak as users run it: TORVEL on the real platform among the
           real services, pill collapsed, the player playing, a notification
           every few minutes, schedulers at their natural intervals; PSS and
           the web process's private memory every minute, and the low points
           after each fall (a full collection). The application runs once
           per session bus, so other builds are soaked in runs of their own.
  notify   notifications in quick succession, as the real-use soak sends
           them every few minutes: TORVEL on the real platform, the player
           playing, a notification every few seconds; the web process's
           private memory before the first and after every fifth, and what
           each one after the fifth left behind.
"""

from __future__ import annotations

import argparse
import json
import os
import platform
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time
from dataclasses import dataclass, field
from pathlib import Path

from services import RealServices, missing_tools as missing_service_tools

HERE = Path(__file__).resolve().parent
ROOT = HERE.parent
CLOCK_TICKS = os.sysconf("SC_CLK_TCK")

# The screen the window shell and the watcher agree on: the pill sits at the
# top centre of a 1920 x 1080 primary monitor.
SCREEN = (1920, 1080)
PILL_AREA = (960 - 240, 0, 480, 140)
# The boot dot alone is a few hundred pixels; any drawn surface counts.
PILL_MIN_PIXELS = 40

FIGURES = ["idle", "media", "realidle", "startup", "bridge", "soak", "realsoak", "notify"]

TARGETS = {
    "idle_cpu_percent": 0.5,
    "idle_tick_ratio": 1.2,
    "media_cpu_points": 0.3,
    "pss_ratio": 1.1,
    "startup_ratio": 1.3,
    "bridge_median_ms": 1.0,
    "soak_growth_mb": 5.0,
}


def log(message: str) -> None:
    print(f"[bench] {message}", file=sys.stderr, flush=True)


def load_average() -> float:
    return float(Path("/proc/loadavg").read_text().split()[0])


# ---------------------------------------------------------------- processes


def _stat_fields(pid: int) -> list[str] | None:
    try:
        text = Path(f"/proc/{pid}/stat").read_text()
    except OSError:
        return None
    # The command name may hold spaces and parentheses; the fields after it do not.
    return text[text.rindex(")") + 2 :].split()


def process_tree(root: int) -> list[int]:
    """The root and every descendant alive now."""
    children: dict[int, list[int]] = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        fields = _stat_fields(int(entry))
        if fields is None:
            continue
        children.setdefault(int(fields[1]), []).append(int(entry))
    tree, pending = [], [root]
    while pending:
        pid = pending.pop()
        if _stat_fields(pid) is None:
            continue
        tree.append(pid)
        pending.extend(children.get(pid, []))
    return tree


def cpu_ticks(pids: list[int]) -> dict[tuple[int, str], int]:
    """User + system clock ticks by (pid, start time), so a reused pid never mixes in."""
    ticks = {}
    for pid in pids:
        fields = _stat_fields(pid)
        if fields is not None:
            ticks[(pid, fields[19])] = int(fields[11]) + int(fields[12])
    return ticks


def smaps_kb(pids: list[int], *fields: str) -> list[int]:
    """Each field of smaps_rollup (Pss, Pss_Anon: the private heap, which no other program shares) summed
    over the processes, every process's file read once."""
    totals = [0] * len(fields)
    for pid in pids:
        try:
            text = Path(f"/proc/{pid}/smaps_rollup").read_text()
        except OSError:
            continue
        for i, field in enumerate(fields):
            match = re.search(rf"^{field}:\s+(\d+) kB", text, re.MULTILINE)
            if match:
                totals[i] += int(match.group(1))
    return totals


def pss_kb(pids: list[int]) -> int:
    return smaps_kb(pids, "Pss")[0]


def foreign_webkit(own: list[int]) -> int:
    """WebKit processes of someone else: they share the library pages, which lowers our PSS."""
    count = 0
    mine = set(own)
    for entry in os.listdir("/proc"):
        if entry.isdigit() and int(entry) not in mine:
            try:
                if Path(f"/proc/{entry}/comm").read_text().startswith("WebKit"):
                    count += 1
            except OSError:
                pass
    return count


def process_names(pids: list[int]) -> list[str]:
    names = []
    for pid in pids:
        try:
            names.append(Path(f"/proc/{pid}/comm").read_text().strip())
        except OSError:
            pass
    return names


class CpuMeter:
    """CPU time of a process tree (and of the display server) over a span of wall time."""

    def __init__(self, root: int, display_pids: list[int]):
        self.root = root
        self.display_pids = display_pids
        self.start_wall = time.monotonic()
        self.start_tree = cpu_ticks(process_tree(root))
        self.start_display = cpu_ticks(display_pids)
        self.start_load = load_average()

    @staticmethod
    def _delta(start: dict, end: dict) -> int:
        return sum(value - start.get(key, 0) for key, value in end.items())

    def stop(self) -> dict:
        wall = time.monotonic() - self.start_wall
        tree = process_tree(self.root)
        used = self._delta(self.start_tree, cpu_ticks(tree)) / CLOCK_TICKS
        display = self._delta(self.start_display, cpu_ticks(self.display_pids)) / CLOCK_TICKS
        return {
            "seconds": wall,
            "cpu_percent": 100.0 * used / wall,
            "display_cpu_percent": 100.0 * display / wall,
            "pss_kb": pss_kb(tree),
            "processes": process_names(tree),
            "foreign_webkit": foreign_webkit(tree),
            "load": (self.start_load + load_average()) / 2,
        }


# ------------------------------------------------------------------ session


@dataclass
class Session:
    """A private display, compositor and session bus, and every process started on them."""

    work: Path
    env: dict = field(default_factory=dict)
    tracked: list = field(default_factory=list)
    display_pids: list = field(default_factory=list)

    def track(self, process: subprocess.Popen) -> subprocess.Popen:
        self.tracked.append(process)
        return process

    def start(self) -> None:
        display = next(
            (f":{n}" for n in range(80, 250) if not Path(f"/tmp/.X{n}-lock").exists()
             and not Path(f"/tmp/.X11-unix/X{n}").exists()),
            None,
        )
        if display is None:
            raise RuntimeError("no free X display number")
        width, height = SCREEN
        xvfb = self.track(subprocess.Popen(
            ["Xvfb", display, "-screen", "0", f"{width}x{height}x24", "-nolisten", "tcp"],
            stdout=subprocess.DEVNULL, stderr=open(self.work / "xvfb.log", "w")))
        self.env = dict(os.environ)
        runtime = self.work / "runtime"
        runtime.mkdir(mode=0o700, exist_ok=True)
        # A private runtime folder: the real services (PulseAudio, the accessibility bus) put their sockets
        # there, never into the user's.
        self.env.update(DISPLAY=display, NO_AT_BRIDGE="1", XDG_RUNTIME_DIR=str(runtime))
        for _ in range(100):
            if subprocess.run(["xdpyinfo"], env=self.env, capture_output=True).returncode == 0:
                break
            time.sleep(0.1)
        else:
            raise RuntimeError("Xvfb did not start")
        compositor = self.track(subprocess.Popen(["xcompmgr"], env=self.env, stdout=subprocess.DEVNULL,
                                                 stderr=open(self.work / "xcompmgr.log", "w")))
        self.display_pids = [xvfb.pid, compositor.pid]
        time.sleep(0.5)

        config = self.work / "session.conf"
        config.write_text(f"""<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path={self.work}/bus</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/><allow receive_sender="*"/><allow own="*"/>
    <allow eavesdrop="true"/>
  </policy>
</busconfig>
""")
        bus = self.track(subprocess.Popen(
            ["dbus-daemon", f"--config-file={config}", "--nofork", "--print-address=1"],
            stdout=subprocess.PIPE, text=True))
        self.env["DBUS_SESSION_BUS_ADDRESS"] = bus.stdout.readline().strip()
        log(f"display {display}, compositor and session bus up")

    def launch(self, argv: list[str], log_name: str, base_env: dict | None = None, **extra_env) -> subprocess.Popen:
        env = dict(self.env if base_env is None else base_env)
        env.update(extra_env)
        return self.track(subprocess.Popen(argv, env=env, stdin=subprocess.DEVNULL,
                                           stdout=open(self.work / log_name, "w"), stderr=subprocess.STDOUT))

    def stop(self, process: subprocess.Popen) -> None:
        """Stops a process started here, then whatever it started that is still alive."""
        if process.poll() is None:
            tree = process_tree(process.pid)
            process.terminate()
            try:
                process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
            deadline = time.monotonic() + 5
            for pid in tree[1:]:
                while _stat_fields(pid) is not None and time.monotonic() < deadline:
                    time.sleep(0.05)
                if _stat_fields(pid) is not None:
                    try:
                        os.kill(pid, signal.SIGKILL)
                    except OSError:
                        pass
        if process in self.tracked:
            self.tracked.remove(process)

    def teardown(self) -> None:
        for process in reversed(list(self.tracked)):
            self.stop(process)


def wait_for_line(path: Path, pattern: str, timeout: float, process: subprocess.Popen | None = None) -> re.Match:
    regex = re.compile(pattern, re.MULTILINE)
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        match = regex.search(path.read_text(errors="replace")) if path.exists() else None
        if match:
            return match
        if process is not None and process.poll() is not None:
            raise RuntimeError(f"{path.name}: the process ended (exit {process.returncode}) before /{pattern}/")
        time.sleep(0.02)
    raise RuntimeError(f"{path.name}: no /{pattern}/ within {timeout:.0f} s")


# ----------------------------------------------------------------- subjects


@dataclass
class Subjects:
    build: Path
    torvel: Path
    floor: Path
    dot_floor: Path
    bridge: Path
    soak: Path
    tick_floor: Path
    watcher: Path
    frames: Path
    conky_config: Path = HERE / "conky" / "conky.conf"
    # Extra environment for TORVEL and the floor alike (to compare settings).
    env: dict = field(default_factory=dict)


def start_torvel(session: Session, subjects: Subjects, name: str, appdata: Path, binary: Path | None = None,
                 **extra_env) -> subprocess.Popen:
    appdata.mkdir(parents=True, exist_ok=True)
    return session.launch([str(binary or subjects.torvel)], f"{name}.log", APPDATA=str(appdata),
                          TORVEL_PLATFORM="sim", **subjects.env, **extra_env)


def start_real_torvel(session: Session, services: RealServices, subjects: Subjects, name: str, appdata: Path,
                      binary: Path | None = None) -> subprocess.Popen:
    """TORVEL on the real Linux platform among the real services, with the accessibility bridge on."""
    appdata.mkdir(parents=True, exist_ok=True)
    return session.launch([str(binary or subjects.torvel)], f"{name}.log", base_env=services.env,
                          APPDATA=str(appdata), TORVEL_PLATFORM="linux", **subjects.env)


def start_floor(session: Session, subjects: Subjects, name: str, appdata: Path,
                binary: Path | None = None) -> subprocess.Popen:
    appdata.mkdir(parents=True, exist_ok=True)
    return session.launch([str(binary or subjects.floor)], f"{name}.log", APPDATA=str(appdata), **subjects.env)


def start_conky(session: Session, subjects: Subjects, name: str) -> subprocess.Popen:
    return session.launch(["conky", "-c", str(subjects.conky_config)], f"{name}.log")


# Damage reports closer together than this belong to one repaint.
FRAME_GAP_S = 0.05
# The compact clock ticks once a second, so its minute change reaches the
# screen within this long after the minute turns.
MINUTE_CHANGE_WINDOW_S = 2.0


def start_frame_count(session: Session, subjects: Subjects, selector: str, seconds: float) -> subprocess.Popen:
    counter = session.track(subprocess.Popen([str(subjects.frames), selector, f"{seconds:.0f}"], env=session.env,
                                             stdout=subprocess.PIPE, text=True))
    line = counter.stdout.readline().split()
    if len(line) != 2 or line[0] != "ready" or line[1] == "0":
        raise RuntimeError(f"the frame counter found no window of {selector} ({' '.join(line)})")
    counter.started_at = time.time()
    return counter


def finish_frame_count(session: Session, counter: subprocess.Popen) -> dict:
    """Groups the damage reports into repaints and places each one relative to the minute changes."""
    output = counter.stdout.read()
    counter.wait()
    session.tracked.remove(counter)
    ended_at = time.time()
    stamps = [int(line.split()[1]) / 1e9 for line in output.splitlines() if line.startswith("damage ")]
    frames = []
    for stamp in stamps:
        if not frames or stamp - frames[-1][-1] > FRAME_GAP_S:
            frames.append([stamp])
        else:
            frames[-1].append(stamp)
    starts = [frame[0] for frame in frames]
    first_minute = int(counter.started_at // 60) + 1
    minutes = [60 * m for m in range(first_minute, int(ended_at // 60) + 1)]
    at_minute = [t for t in starts if t % 60 < MINUTE_CHANGE_WINDOW_S]
    seconds = ended_at - counter.started_at
    return {
        "seconds": seconds,
        "frames": len(frames),
        "per_minute": 60.0 * len(frames) / seconds,
        # Every report, unmerged: an animation's frames come less than the gap apart and merge into one
        # repaint above, so this is what shows how often the window changes while something moves.
        "updates_per_second": len(stamps) / seconds,
        "minute_changes": len(minutes),
        "minute_changes_with_frame": sum(1 for m in minutes if any(m <= t < m + MINUTE_CHANGE_WINDOW_S
                                                                  for t in starts)),
        "at_minute_change": len(at_minute),
        "elsewhere": len(frames) - len(at_minute),
        "frame_times": [time.strftime("%H:%M:%S", time.localtime(t)) + f".{int(t * 1000) % 1000:03d}"
                        for t in starts[:200]],
    }


def measure_idle(session: Session, subjects: Subjects, seconds: float, settle: float, frame_seconds: float,
                 peer: bool = True, variants: dict[str, Path] | None = None) -> dict:
    """Each subject alone: started, given time to settle, then measured for `seconds`; TORVEL's repaints are
    counted for `frame_seconds` (at least as long), the others' over the CPU span."""
    results = {}
    starters = {
        "torvel": lambda: start_torvel(session, subjects, "idle-torvel", session.work / "idle-torvel"),
        "floor": lambda: start_floor(session, subjects, "idle-floor", session.work / "idle-floor"),
        "tick": lambda: start_torvel(session, subjects, "idle-tick", session.work / "idle-tick",
                                     binary=subjects.tick_floor),
    }
    if peer:
        starters["conky"] = lambda: start_conky(session, subjects, "idle-conky")
    for name, binary in (variants or {}).items():
        starters[name] = lambda name=name, binary=binary: start_torvel(session, subjects, f"idle-{name}",
                                                                       session.work / f"idle-{name}", binary=binary)
    for name, starter in starters.items():
        process = starter()
        time.sleep(settle)
        if process.poll() is not None:
            raise RuntimeError(f"{name} ended during start-up (exit {process.returncode}); "
                               f"see {session.work}/idle-{name}.log")
        span = max(seconds, frame_seconds) if name == "torvel" or name in (variants or {}) else seconds
        # conky does not name its process on its window; its window class does.
        counter = start_frame_count(session, subjects, "conky" if name == "conky" else str(process.pid), span)
        meter = CpuMeter(process.pid, session.display_pids)
        time.sleep(seconds)
        results[name] = meter.stop()
        results[name]["repaints"] = finish_frame_count(session, counter)
        session.stop(process)
        figure = results[name]
        repaints = figure["repaints"]
        log(f"idle {name}: {figure['cpu_percent']:.2f} % CPU, {figure['pss_kb'] / 1024:.1f} MB PSS "
            f"over {', '.join(figure['processes'])} (load {figure['load']:.1f}); "
            f"{repaints['frames']} repaints in {repaints['seconds']:.0f} s, {repaints['at_minute_change']} at a "
            f"minute change ({repaints['minute_changes']} passed): {' '.join(repaints['frame_times'][:12])}")
        if figure["foreign_webkit"]:
            log(f"warning: {figure['foreign_webkit']} WebKit processes of another program were running; "
                "they share library pages with these, so this PSS reads low")
        time.sleep(1)
    return results


def _start_watcher(session: Session, subjects: Subjects, frame: Path) -> subprocess.Popen:
    x, y, width, height = PILL_AREA
    watcher = session.track(subprocess.Popen(
        [str(subjects.watcher), str(x), str(y), str(width), str(height), str(PILL_MIN_PIXELS), "60", str(frame)],
        env=session.env, stdout=subprocess.PIPE, text=True))
    if watcher.stdout.readline().strip() != "ready":
        raise RuntimeError("the pixel watcher did not start")
    return watcher


def startup_once(session: Session, subjects: Subjects, name: str, round_index: int,
                 binary: Path | None = None) -> tuple[float, float]:
    frame = session.work / f"startup-{name}-{round_index}.ppm"
    # The watcher runs for both, so both start under the same extra load.
    watcher = _start_watcher(session, subjects, frame)
    load = load_average()
    started = time.time_ns()
    if name != "floor":
        if name == "dot_floor":
            process = start_floor(session, subjects, f"startup-{name}-{round_index}", session.work / f"startup-{name}",
                                  binary=subjects.dot_floor)
        else:
            process = start_torvel(session, subjects, f"startup-{name}-{round_index}",
                                   session.work / f"startup-{name}", binary=binary)
        line = watcher.stdout.readline().split()
        if not line or line[0] != "painted":
            raise RuntimeError(f"{name} drew no pill within 60 s (watcher: {' '.join(line)})")
        finished = int(line[1])
    else:
        process = start_floor(session, subjects, f"startup-floor-{round_index}", session.work / "startup-floor")
        match = wait_for_line(session.work / f"startup-floor-{round_index}.log",
                              r"^\[TORVEL\] floor page loaded at (\d+)$", 60, process)
        finished = int(match.group(1))
    session.stop(watcher)
    session.stop(process)
    elapsed = (finished - started) / 1e6
    log(f"start-up {name} round {round_index}: {elapsed:.0f} ms (load {load:.1f})")
    return elapsed, load


def measure_startup(session: Session, subjects: Subjects, rounds: int, variants: dict[str, Path] | None = None) -> dict:
    """Alternating rounds after one unmeasured warm-up of each (a warm disk cache, as at a usual log-in); every
    other TORVEL build named in `variants` takes its turn in each round."""
    variants = variants or {}
    times = {"torvel": [], "floor": [], "dot_floor": []} | {name: [] for name in variants}
    loads = []
    for round_index in range(rounds + 1):
        for name in ("floor", "dot_floor", "torvel", *variants):
            elapsed, load = startup_once(session, subjects, name, round_index, variants.get(name))
            if round_index > 0:
                times[name].append(elapsed)
                loads.append(load)
            time.sleep(1)
    return {name: {"median_ms": statistics.median(values), "runs_ms": values} for name, values in times.items()} | {
        "load": statistics.mean(loads)}


def measure_bridge(session: Session, subjects: Subjects) -> dict:
    appdata = session.work / "bridge"
    process = start_torvel(session, subjects, "bridge", appdata, binary=subjects.bridge)
    load = load_average()
    match = wait_for_line(session.work / "bridge.log", r"^\[TORVEL\] bench-bridge (\{.*\})$", 300, process)
    load = (load + load_average()) / 2
    session.stop(process)
    report = json.loads(match.group(1))
    if "error" in report:
        raise RuntimeError(f"the bridge page failed: {report['error']}")
    report["load"] = load
    main, worker = report["main"], report["worker"]
    log(f"bridge: main median {main['medianMs']:.3f} ms, p99 {main['p99Ms']:.3f} ms; "
        f"1000 worker commands {worker['total']['medianMs']:.0f} ms (timer step {report['resolutionMs']} ms, "
        f"load {load:.1f})")
    return report


def measure_soak(session: Session, subjects: Subjects, minutes: int) -> dict:
    appdata = session.work / "soak"
    process = start_torvel(session, subjects, "soak", appdata, binary=subjects.soak,
                           TORVEL_SIM_SCENARIO=str(HERE / "soak" / "scenario.json"))
    started = time.monotonic()
    meter = CpuMeter(process.pid, session.display_pids)
    samples = []
    anon = []
    foreign = []
    loads = []
    for minute in range(1, minutes + 1):
        time.sleep(max(0.0, started + 60 * minute - time.monotonic()))
        if process.poll() is not None:
            raise RuntimeError(f"the soak process ended after {minute - 1} min (exit {process.returncode})")
        tree = process_tree(process.pid)
        pss, private = smaps_kb(tree, "Pss", "Pss_Anon")
        samples.append(pss)
        anon.append(private)
        foreign.append(foreign_webkit(tree))
        loads.append(load_average())
        log(f"soak minute {minute}: {pss / 1024:.1f} MB PSS, {anon[-1] / 1024:.1f} MB of it private heap "
            f"(load {loads[-1]:.1f}; {foreign[-1]} WebKit processes of other programs)")
    cpu = meter.stop()
    session.stop(process)
    pinned = len(re.findall(r"\[bench\] polling pinned at", (session.work / "soak.log").read_text(errors="replace")))
    if pinned == 0:
        raise RuntimeError("the soak UI did not report its pinned schedulers; is torvel-soak up to date?")
    return {
        "minutes": minutes,
        "pss_kb": samples,
        "growth_kb": samples[-1] - samples[0],
        "anon_kb": anon,
        "foreign_webkit": foreign,
        "cpu_percent": cpu["cpu_percent"],
        "pinned_schedulers": pinned,
        "load": statistics.mean(loads),
    }


def thread_ticks(pids: list[int]) -> dict[tuple[int, int, str], tuple[str, str, int]]:
    """User + system ticks of every thread of the processes, by (pid, tid, start time)."""
    ticks = {}
    for pid in pids:
        try:
            process = Path(f"/proc/{pid}/comm").read_text().strip()
            tids = os.listdir(f"/proc/{pid}/task")
        except OSError:
            continue
        for tid in tids:
            try:
                text = Path(f"/proc/{pid}/task/{tid}/stat").read_text()
            except OSError:
                continue
            name = text[text.index("(") + 1 : text.rindex(")")]
            fields = text[text.rindex(")") + 2 :].split()
            ticks[(pid, int(tid), fields[19])] = (process, name, int(fields[11]) + int(fields[12]))
    return ticks


def thread_breakdown(start: dict, end: dict, seconds: float, top: int = 10) -> list[dict]:
    """The threads that used the most CPU between two readings, as % of one core."""
    used = []
    for key, (process, name, ticks) in end.items():
        delta = ticks - start.get(key, (process, name, 0))[2]
        if delta > 0:
            used.append({"process": process, "pid": key[0], "thread": name,
                         "cpu_percent": 100.0 * delta / CLOCK_TICKS / seconds})
    used.sort(key=lambda entry: -entry["cpu_percent"])
    return used[:top]


def measure_span(process: subprocess.Popen, session: Session, seconds: float) -> dict:
    """CPU of the whole tree and of each thread over `seconds`, and PSS at the end."""
    tree = process_tree(process.pid)
    threads_before = thread_ticks(tree)
    meter = CpuMeter(process.pid, session.display_pids)
    time.sleep(seconds)
    figure = meter.stop()
    figure["threads"] = thread_breakdown(threads_before, thread_ticks(process_tree(process.pid)), figure["seconds"])
    return figure


def describe_threads(threads: list[dict]) -> str:
    return ", ".join(f"{t['process']}/{t['thread']} {t['cpu_percent']:.2f}" for t in threads[:6])


MEDIA_SCENARIO = HERE / "media" / "scenario.json"


def measure_media(session: Session, subjects: Subjects, seconds: float, settle: float, rounds: int) -> dict:
    """TORVEL with nothing live against TORVEL with media playing (simulated platform, pill collapsed),
    alternating, so that the machine's load hits both alike; CPU and repaints of each."""
    runs: dict[str, list[dict]] = {"idle": [], "playing": []}
    for round_index in range(rounds):
        for variant in ("idle", "playing"):
            extra = {"TORVEL_SIM_SCENARIO": str(MEDIA_SCENARIO)} if variant == "playing" else {}
            process = start_torvel(session, subjects, f"media-{variant}-{round_index}",
                                   session.work / f"media-{variant}-{round_index}", **extra)
            time.sleep(settle)
            if process.poll() is not None:
                raise RuntimeError(f"TORVEL ({variant}) ended during start-up (exit {process.returncode})")
            counter = start_frame_count(session, subjects, str(process.pid), seconds)
            figure = measure_span(process, session, seconds)
            figure["repaints"] = finish_frame_count(session, counter)
            session.stop(process)
            runs[variant].append(figure)
            log(f"media {variant} round {round_index + 1}: {figure['cpu_percent']:.2f} % CPU, "
                f"{figure['repaints']['per_minute']:.0f} repaints a minute "
                f"({figure['repaints']['updates_per_second']:.1f} window updates a second), display + compositor "
                f"{figure['display_cpu_percent']:.2f} % (load {figure['load']:.1f}); {describe_threads(figure['threads'])}")
            time.sleep(1)
    median = lambda variant, key: statistics.median(run[key] for run in runs[variant])  # noqa: E731
    return {
        "rounds": rounds,
        "runs": runs,
        "idle_cpu_percent": median("idle", "cpu_percent"),
        "playing_cpu_percent": median("playing", "cpu_percent"),
        "idle_display_cpu_percent": median("idle", "display_cpu_percent"),
        "playing_display_cpu_percent": median("playing", "display_cpu_percent"),
        "playing_repaints_per_minute": statistics.median(run["repaints"]["per_minute"] for run in runs["playing"]),
        "playing_updates_per_second": statistics.median(run["repaints"]["updates_per_second"]
                                                        for run in runs["playing"]),
        "load": statistics.mean(run["load"] for variant in runs for run in runs[variant]),
    }


def measure_real_idle(session: Session, services: RealServices, subjects: Subjects, seconds: float,
                      settle: float) -> dict:
    """As a user runs it: the real Linux platform among real services with the accessibility bus on. TORVEL
    with the player open and paused, then playing; then the tick floor in the same session."""
    results = {}
    process = start_real_torvel(session, services, subjects, "real-torvel", session.work / "real-torvel")
    time.sleep(settle)
    if process.poll() is not None:
        raise RuntimeError(f"TORVEL on the real platform ended during start-up (exit {process.returncode}); "
                           f"see {session.work}/real-torvel.log")
    results["paused"] = measure_span(process, session, seconds)
    services.play()
    time.sleep(10)
    results["playing"] = measure_span(process, session, seconds)
    services.pause()
    session.stop(process)
    time.sleep(1)
    tick = start_real_torvel(session, services, subjects, "real-tick", session.work / "real-tick",
                             binary=subjects.tick_floor)
    time.sleep(settle)
    results["tick"] = measure_span(tick, session, seconds)
    session.stop(tick)
    for name, figure in results.items():
        log(f"real platform, {name}: {figure['cpu_percent']:.2f} % CPU, {figure['pss_kb'] / 1024:.1f} MB PSS "
            f"(load {figure['load']:.1f}); {describe_threads(figure['threads'])}")
    return results


WEB_PROCESS = "WebKitWebProces"
# A fall of the web process's private memory by more than this between two readings is taken as a full
# collection (JavaScriptCore's, or WebKit's own release of memory); the reading after it is a low point.
COLLECTION_FALL_KB = 2 * 1024


def low_points(samples: list[int], minutes: list[int]) -> list[tuple[int, int]]:
    """(minute, reading) of every reading that follows a fall, the lowest reading of each fall."""
    points = []
    for i in range(1, len(samples)):
        if samples[i - 1] - samples[i] > COLLECTION_FALL_KB:
            # The fall may take two readings; the low point is where it stops falling.
            if points and points[-1][0] == minutes[i - 1]:
                points[-1] = (minutes[i], samples[i])
            else:
                points.append((minutes[i], samples[i]))
    return points


# What the window shell logs when the web process's module is not beside the program (a copy of the program
# started from another folder): that web process runs without its allocator tuning and reads higher.
UNTUNED_MARK = "was not found beside the program"


def untuned_logs(work: Path) -> list[str]:
    """The subjects' logs in which the window shell started its web process without its module."""
    found = []
    for path in sorted(work.glob("*.log")):
        try:
            if UNTUNED_MARK in path.read_text(errors="replace"):
                found.append(path.stem)
        except OSError:
            pass
    return found


def warn_untuned(work: Path) -> list[str]:
    found = untuned_logs(work)
    if found:
        log(f"warning: {', '.join(found)}: the web process runs without its module (no web-process/ folder "
            "beside the program), so its memory and wake-ups read higher than the build's own")
    return found


def web_private_kb(tree: list[int]) -> int:
    web = [pid for pid in tree if process_names([pid]) == [WEB_PROCESS]]
    return smaps_kb(web, "Pss_Anon")[0]


def measure_real_soak(session: Session, services: RealServices, subjects: Subjects, minutes: int,
                      variants: dict[str, Path], notify_minutes: int) -> dict:
    """The soak as users run it: each variant of TORVEL (side by side, in the same session) on the real
    platform, pill collapsed, the player playing, a notification every few minutes, every scheduler at its
    natural interval. PSS of each tree and the web process's private memory every minute."""
    processes = {name: start_real_torvel(session, services, subjects, f"realsoak-{name}",
                                         session.work / f"realsoak-{name}", binary=binary)
                 for name, binary in variants.items()}
    time.sleep(5)
    services.play()
    started = time.monotonic()
    meters = {name: CpuMeter(process.pid, session.display_pids) for name, process in processes.items()}
    series: dict[str, dict[str, list]] = {name: {"pss_kb": [], "web_private_kb": []} for name in processes}
    loads, taken = [], []
    for minute in range(1, minutes + 1):
        time.sleep(max(0.0, started + 60 * minute - time.monotonic()))
        if minute % notify_minutes == 0:
            services.notify()
        loads.append(load_average())
        taken.append(minute)
        for name, process in processes.items():
            if process.poll() is not None:
                raise RuntimeError(f"the real-use soak's {name} ended after {minute - 1} min (exit {process.returncode})")
            tree = process_tree(process.pid)
            series[name]["pss_kb"].append(pss_kb(tree))
            series[name]["web_private_kb"].append(web_private_kb(tree))
        if minute == 1:
            warn_untuned(session.work)
        log(f"real-use soak minute {minute} (load {loads[-1]:.1f}): " + "; ".join(
            f"{name} {series[name]['pss_kb'][-1] / 1024:.1f} MB PSS, web private "
            f"{series[name]['web_private_kb'][-1] / 1024:.1f} MB" for name in processes))
    services.pause()
    results = {"minutes": minutes, "notify_minutes": notify_minutes, "notifications": services.notifications_sent,
               "notifications_unanswered": services.notifications_unanswered,
               "load": statistics.mean(loads), "loads": loads, "variants": {}}
    for name, process in processes.items():
        cpu = meters[name].stop()
        session.stop(process)
        private = series[name]["web_private_kb"]
        lows = low_points(private, taken)
        later = [value for minute, value in lows if minute >= 10]
        results["variants"][name] = {
            **series[name],
            "cpu_percent": cpu["cpu_percent"],
            "low_points": lows,
            # From minute 10 on: how far the low points rose above the first of them; without two low
            # points after minute 10, the readings themselves (minute 10 to the end) stand in.
            "low_point_rise_kb": (max(later) - later[0]) if len(later) >= 2 else None,
            "rise_from_minute_10_kb": (private[-1] - private[9]) if len(private) >= 10 else None,
        }
    return results


def measure_notifications(session: Session, services: RealServices, subjects: Subjects, count: int,
                          gap: float) -> dict:
    """TORVEL on the real platform, the player playing, `count` notifications `gap` seconds apart: the web
    process's private memory before the first and after every fifth. The first few load what a card needs
    the first time; what each later one leaves behind is the slope from the fifth on."""
    process = start_real_torvel(session, services, subjects, "notify", session.work / "notify")
    time.sleep(5)
    services.play()
    time.sleep(20)
    load = [load_average()]
    readings = [(0, web_private_kb(process_tree(process.pid)))]
    warn_untuned(session.work)
    for sent in range(1, count + 1):
        services.notify()
        time.sleep(gap)
        if process.poll() is not None:
            raise RuntimeError(f"TORVEL ended after {sent} notifications (exit {process.returncode})")
        if sent % 5 == 0 or sent == count:
            readings.append((sent, web_private_kb(process_tree(process.pid))))
            load.append(load_average())
            log(f"notifications: {sent} sent, web private {readings[-1][1] / 1024:.1f} MB")
    services.pause()
    session.stop(process)
    fifth = next(value for sent, value in readings if sent == 5) if count >= 10 else None
    return {"count": count, "gap_seconds": gap, "readings": readings, "load": statistics.mean(load),
            "unanswered": services.notifications_unanswered,
            "per_notification_after_fifth_kb": (readings[-1][1] - fifth) / (count - 5) if fifth is not None
            else None}


# -------------------------------------------------------------------- table


def machine() -> str:
    cpu = next((line.split(":", 1)[1].strip() for line in Path("/proc/cpuinfo").read_text().splitlines()
                if line.startswith("model name")), platform.processor())
    memory_kb = int(re.search(r"MemTotal:\s+(\d+)", Path("/proc/meminfo").read_text()).group(1))
    return f"{os.cpu_count()} CPUs, {cpu}, {memory_kb / 1024 / 1024:.1f} GiB RAM, {platform.release()}"


def versions() -> str:
    def package(name: str) -> str:
        result = subprocess.run(["dpkg-query", "-W", "-f", "${Version}", name], capture_output=True, text=True)
        return result.stdout.strip() or "?"
    return f"WebKitGTK {package('libwebkit2gtk-4.1-0')}, conky-std {package('conky-std')}"


def verdict(ok: bool) -> str:
    return "met" if ok else "MISSED"


def render(results: dict) -> str:
    rows = [("Figure", "TORVEL", "Floor", "Tick floor", "conky", "TORVEL/floor", "Target", "Result", "Load")]
    mb = lambda kb: kb / 1024  # noqa: E731
    if "idle" in results:
        idle = results["idle"]
        t, f = idle["torvel"], idle["floor"]
        k = idle.get("tick")
        c = idle.get("conky")
        peer = lambda key, text: text.format(c[key]) if c else "-"  # noqa: E731
        tick = lambda key, text: text.format(k[key]) if k else "-"  # noqa: E731
        cpu_ratio = t["cpu_percent"] / f["cpu_percent"] if f["cpu_percent"] > 0 else float("inf")
        rows.append((f"Idle CPU, % of one core ({t['seconds']:.0f} s)", f"{t['cpu_percent']:.2f}",
                     f"{f['cpu_percent']:.2f}", tick("cpu_percent", "{:.2f}"), peer("cpu_percent", "{:.2f}"),
                     f"{cpu_ratio:.2f}x", "<= 0.5", verdict(t["cpu_percent"] <= TARGETS["idle_cpu_percent"]),
                     f"{t['load']:.1f} / {f['load']:.1f} / {tick('load', '{:.1f}')} / {peer('load', '{:.1f}')}"))
        if k:
            tick_ratio = t["cpu_percent"] / k["cpu_percent"] if k["cpu_percent"] > 0 else float("inf")
            rows.append(("  TORVEL / tick floor", f"{tick_ratio:.2f}x", "", "", "", "", "<= 1.2x tick floor",
                         verdict(tick_ratio <= TARGETS["idle_tick_ratio"]), ""))
        rows.append(("  display server + compositor CPU, %", f"{t['display_cpu_percent']:.2f}",
                     f"{f['display_cpu_percent']:.2f}", tick("display_cpu_percent", "{:.2f}"),
                     peer("display_cpu_percent", "{:.2f}"), "", "(repaints)", "", ""))
        tr, fr = t["repaints"], f["repaints"]
        kr = k["repaints"] if k else None
        cr = c["repaints"] if c else None
        rows.append((f"Idle repaints per minute ({tr['seconds']:.0f} s / {fr['seconds']:.0f} s)",
                     f"{tr['per_minute']:.2f}", f"{fr['per_minute']:.2f}", f"{kr['per_minute']:.2f}" if kr else "-",
                     f"{cr['per_minute']:.2f}" if cr else "-",
                     "", "1, at the minute", verdict(tr["elsewhere"] == 0 and tr["minute_changes"] >= 2
                                                     and tr["minute_changes_with_frame"] == tr["minute_changes"]), ""))
        spread = lambda r: f"{r['at_minute_change']} / {r['elsewhere']}; {r['minute_changes']}"  # noqa: E731
        rows.append(("  at a minute change / elsewhere; minute changes passed", spread(tr), spread(fr),
                     spread(kr) if kr else "-", spread(cr) if cr else "-", "", "", "", ""))
        pss_ratio = t["pss_kb"] / f["pss_kb"]
        rows.append((f"PSS after {t['seconds']:.0f} s idle, MB", f"{mb(t['pss_kb']):.1f}", f"{mb(f['pss_kb']):.1f}",
                     f"{mb(k['pss_kb']):.1f}" if k else "-",
                     f"{mb(c['pss_kb']):.1f}" if c else "-", f"{pss_ratio:.2f}x", "<= 1.1x floor",
                     verdict(pss_ratio <= TARGETS["pss_ratio"]), ""))
        for name, v in idle.items():
            if name in ("torvel", "floor", "tick", "conky"):
                continue
            rows.append((f"  {name}: idle CPU %; PSS MB", f"{v['cpu_percent']:.2f}; {mb(v['pss_kb']):.1f}", "", "", "",
                         f"{v['pss_kb'] / f['pss_kb']:.2f}x", "", "", f"{v['load']:.1f}"))
    if "media" in results:
        m = results["media"]
        points = m["playing_cpu_percent"] - m["idle_cpu_percent"]
        rows.append((f"Media playing, pill collapsed, % of one core (median of {m['rounds']})",
                     f"{m['playing_cpu_percent']:.2f}", "", "", "", "", "", "", f"{m['load']:.1f}"))
        rows.append(("  nothing live, same rounds, %", f"{m['idle_cpu_percent']:.2f}", "", "", "", "", "", "", ""))
        rows.append(("  playing above idle, points of one core", f"{points:+.2f}", "", "", "", "", "<= 0.3",
                     verdict(points <= TARGETS["media_cpu_points"]), ""))
        rows.append(("  display server + compositor, playing / idle, %",
                     f"{m['playing_display_cpu_percent']:.2f} / {m['idle_display_cpu_percent']:.2f}",
                     "", "", "", "", "", "", ""))
        rows.append(("  repaints per minute while playing (window updates a second)",
                     f"{m['playing_repaints_per_minute']:.0f} ({m['playing_updates_per_second']:.1f})", "", "", "",
                     "", "", "", ""))
    if "realidle" in results:
        r = results["realidle"]
        p, q, k = r["paused"], r["playing"], r["tick"]
        ratio = p["cpu_percent"] / k["cpu_percent"] if k["cpu_percent"] > 0 else float("inf")
        rows.append(("Real platform, a11y bus on, player paused, % (60 s)", f"{p['cpu_percent']:.2f}", "",
                     f"{k['cpu_percent']:.2f}", "", "", "<= 0.5, <= 1.2x tick",
                     verdict(p["cpu_percent"] <= TARGETS["idle_cpu_percent"]
                             and ratio <= TARGETS["idle_tick_ratio"]),
                     f"{p['load']:.1f} / {k['load']:.1f}"))
        rows.append(("  TORVEL / tick floor", f"{ratio:.2f}x", "", "", "", "", "", "", ""))
        rows.append(("  player playing, %", f"{q['cpu_percent']:.2f}", "", "", "", "", "<= idle + 0.3",
                     verdict(q["cpu_percent"] - p["cpu_percent"] <= TARGETS["media_cpu_points"]), f"{q['load']:.1f}"))
        rows.append(("  PSS, MB (paused)", f"{mb(p['pss_kb']):.1f}", "", f"{mb(k['pss_kb']):.1f}", "", "", "", "",
                     ""))
    if "startup" in results:
        s = results["startup"]
        ratio = s["torvel"]["median_ms"] / s["floor"]["median_ms"]
        rows.append((f"Start-up, ms (median of {len(s['torvel']['runs_ms'])})", f"{s['torvel']['median_ms']:.0f}",
                     f"{s['floor']['median_ms']:.0f}", "", "", f"{ratio:.2f}x", "<= 1.3x floor",
                     verdict(ratio <= TARGETS["startup_ratio"]), f"{s['load']:.1f}"))
        dot = s["dot_floor"]["median_ms"]
        rows.append(("  dot floor (the boot dot's entry alone), ms", f"{dot:.0f}", "", "", "",
                     f"{dot / s['floor']['median_ms']:.2f}x", "", "", ""))
        rows.append(("  TORVEL / dot floor", f"{s['torvel']['median_ms'] / dot:.2f}x", "", "", "", "", "", "", ""))
        for name in s:
            if name in ("torvel", "floor", "dot_floor", "load"):
                continue
            ratio = s[name]["median_ms"] / s["floor"]["median_ms"]
            rows.append((f"  {name}, ms (median)", f"{s[name]['median_ms']:.0f}", "", "", "", f"{ratio:.2f}x", "", "", ""))
    if "bridge" in results:
        b = results["bridge"]
        main, worker = b["main"], b["worker"]
        rows.append(("Bridge round trip, main thread, median ms", f"{main['medianMs']:.3f}", "", "", "", "", "<= 1",
                     verdict(main["medianMs"] <= TARGETS["bridge_median_ms"]), f"{b['load']:.1f}"))
        rows.append(("Bridge round trip, main thread, p99 ms", f"{main['p99Ms']:.3f}", "", "", "", "", "", "", ""))
        rows.append(("  mean of back-to-back calls, ms", f"{main['wallMeanMs']:.3f}", "", "", "", "", "", "", ""))
        rows.append((f"{worker['batch']} concurrent worker commands, ms (median of {worker['rounds']})",
                     f"{worker['total']['medianMs']:.0f}", "", "", "", "", "", "", ""))
        rows.append(("  each of them, median / p99 ms",
                     f"{worker['each']['medianMs']:.1f} / {worker['each']['p99Ms']:.1f}", "", "", "", "", "",
                     "" if worker["failures"] == 0 else f"{worker['failures']} failed", ""))
    if "realsoak" in results:
        r = results["realsoak"]
        for name, v in r["variants"].items():
            private = v["web_private_kb"]
            lows = ", ".join(f"{mb(value):.1f} (min {minute})" for minute, value in v["low_points"]) or "none seen"
            rise = v["low_point_rise_kb"]
            rows.append((f"Real-use soak, {name}: web private MB, min 1 -> {r['minutes']}",
                         f"{mb(private[0]):.1f} -> {mb(private[-1]):.1f}", "", "", "", "",
                         "low points +<= 5 from min 10",
                         (verdict(mb(rise) <= TARGETS["soak_growth_mb"]) + " so far") if rise is not None
                         else "too short", f"{r['load']:.1f}"))
            rows.append(("  low points after a fall, MB", lows, "", "", "", "", "", "", ""))
            if v["rise_from_minute_10_kb"] is not None:
                rows.append(("  minute 10 -> end, web private MB", f"{mb(v['rise_from_minute_10_kb']):+.1f}", "", "", "",
                             "", "", "", ""))
            rows.append(("  PSS, MB; CPU %", f"{mb(v['pss_kb'][0]):.1f} -> {mb(v['pss_kb'][-1]):.1f}; "
                         f"{v['cpu_percent']:.2f}", "", "", "", "", "", "", ""))
    if "notify" in results:
        n = results["notify"]
        first, last = n["readings"][0][1], n["readings"][-1][1]
        rows.append((f"{n['count']} notifications {n['gap_seconds']:.0f} s apart: web private MB",
                     f"{mb(first):.1f} -> {mb(last):.1f}", "", "", "", "", "", "", f"{n['load']:.1f}"))
        shown = [(sent, value) for sent, value in n["readings"]
                 if sent in (0, 5, 10) or sent % 25 == 0 or sent == n["count"]]
        rows.append(("  after N notifications, MB", ", ".join(f"{sent}: {mb(value):.1f}" for sent, value in shown),
                     "", "", "", "", "", "", ""))
        if n["per_notification_after_fifth_kb"] is not None:
            rows.append(("  each one after the fifth, KB", f"{n['per_notification_after_fifth_kb']:+.0f}",
                         "", "", "", "", "", "", ""))
    if "soak" in results:
        k = results["soak"]
        growth = mb(k["growth_kb"])
        # Other programs' WebKit processes share library pages with ours and lower its PSS, so the two
        # readings only compare when as many of them ran at both.
        comparable = k["foreign_webkit"][0] == k["foreign_webkit"][-1]
        rows.append((f"Soak PSS, MB, 1 min -> {k['minutes']} min",
                     f"{mb(k['pss_kb'][0]):.1f} -> {mb(k['pss_kb'][-1]):.1f}", "", "", "", "",
                     "growth <= 5", verdict(growth <= TARGETS["soak_growth_mb"]) if comparable else
                     "not comparable: other WebKit processes", f"{k['load']:.1f}"))
        rows.append(("  growth / peak, MB", f"{growth:+.1f} / {mb(max(k['pss_kb'])):.1f}", "", "", "", "", "", "", ""))
        rows.append(("  private heap (Pss_Anon), MB", f"{mb(k['anon_kb'][0]):.1f} -> {mb(k['anon_kb'][-1]):.1f}",
                     "", "", "", "", "", "", ""))
    rows = [row[:3] + ("",) + row[3:] if len(row) == 8 else row for row in rows]
    widths = [max(len(row[i]) for row in rows) for i in range(len(rows[0]))]
    lines = ["| " + " | ".join(cell.ljust(widths[i]) for i, cell in enumerate(row)) + " |" for row in rows]
    lines.insert(1, "|" + "|".join("-" * (width + 2) for width in widths) + "|")
    return "\n".join(lines)


# --------------------------------------------------------------------- main


def main() -> int:
    parser = argparse.ArgumentParser(prog="bench/run.sh", description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--quick", action="store_true", help="3 start-up rounds and a 5-minute soak")
    parser.add_argument("--build", type=Path, default=Path(os.environ.get("TORVEL_BUILD_DIR", ROOT / "build")))
    parser.add_argument("--only", default=",".join(FIGURES), help="comma-separated figures to measure: "
                        + ", ".join(FIGURES))
    parser.add_argument("--soak-minutes", type=int, help="length of each soak (default 60, 5 with --quick)")
    parser.add_argument("--media-rounds", type=int, help="alternating idle/playing rounds (default 3, 2 with --quick)")
    parser.add_argument("--notify-minutes", type=int, default=3,
                        help="the real-use soak sends a notification this often (default 3)")
    parser.add_argument("--notifications", type=int, default=30,
                        help="how many notifications the notify figure sends (default 30)")
    parser.add_argument("--notify-gap", type=float, default=15.0,
                        help="seconds between the notify figure's notifications (default 15)")
    parser.add_argument("--idle-seconds", type=float, default=60.0)
    parser.add_argument("--settle-seconds", type=float, default=15.0,
                        help="how long each subject runs before it is measured (default 15)")
    parser.add_argument("--frame-seconds", type=float, default=125.0,
                        help="how long TORVEL's idle repaints are counted (at least 125 s: two minute changes)")
    parser.add_argument("--rounds", type=int, help="start-up rounds (default 7, 3 with --quick)")
    parser.add_argument("--variant", action="append", default=[], metavar="NAME=BIN",
                        help="another TORVEL build measured beside TORVEL in the idle and start-up figures "
                             "(repeatable)")
    parser.add_argument("--torvel", type=Path, help="another TORVEL binary (to compare builds)")
    parser.add_argument("--floor", type=Path, help="another floor binary (to compare builds)")
    parser.add_argument("--no-peer", action="store_true", help="leave conky out of the idle figures")
    parser.add_argument("--env", action="append", default=[], metavar="NAME=VALUE",
                        help="extra environment for TORVEL and the floor alike (to compare settings)")
    parser.add_argument("--json", type=Path, help="also write every figure to this file")
    parser.add_argument("--keep", action="store_true", help="keep the logs and frames (their folder is printed)")
    args = parser.parse_args()

    build = args.build.resolve()
    subjects = Subjects(build=build, torvel=(args.torvel or build / "torvel").resolve(),
                        floor=(args.floor or build / "torvel-floor").resolve(),
                        dot_floor=build / "torvel-dot-floor",
                        bridge=build / "torvel-bench-bridge", soak=build / "torvel-soak",
                        tick_floor=build / "torvel-tick-floor",
                        watcher=build / "torvel-first-paint", frames=build / "torvel-frame-count",
                        env=dict(item.split("=", 1) for item in args.env))
    figures = [name.strip() for name in args.only.split(",") if name.strip()]
    unknown = set(figures) - set(FIGURES)
    if unknown:
        parser.error(f"unknown figures: {', '.join(sorted(unknown))}")
    needed = {"idle": ["torvel", "floor", "tick_floor", "frames"], "media": ["torvel", "frames"],
              "realidle": ["torvel", "tick_floor"], "startup": ["torvel", "floor", "dot_floor", "watcher"], "bridge": ["bridge"],
              "soak": ["soak"], "realsoak": ["torvel"], "notify": ["torvel"]}
    for name in sorted({binary for figure in figures for binary in needed[figure]}):
        path = getattr(subjects, name)
        if not os.access(path, os.X_OK):
            parser.error(f"{path} is missing; build it first (bench/run.sh builds it)")
    tools = ["Xvfb", "xcompmgr", "xdpyinfo", "dbus-daemon"] + (["conky"] if "idle" in figures and not args.no_peer
                                                                 else [])
    missing = [tool for tool in tools if shutil.which(tool) is None]
    real_services = bool({"realidle", "realsoak", "notify"} & set(figures))
    if real_services:
        missing += missing_service_tools()
    if missing:
        parser.error(f"missing tools: {', '.join(missing)}")

    soak_minutes = args.soak_minutes or (5 if args.quick else 60)
    rounds = args.rounds or (3 if args.quick else 7)
    media_rounds = args.media_rounds or (2 if args.quick else 3)
    variants = {"torvel": subjects.torvel}
    builds = {}
    for item in args.variant:
        name, _, binary = item.partition("=")
        if not name or name in ("torvel", "floor", "dot_floor", "tick", "conky", "load") or not os.access(binary, os.X_OK):
            parser.error(f"--variant {item}: expected NAME=an executable")
        builds[name] = Path(binary).resolve()
    work = Path(tempfile.mkdtemp(prefix="torvel-bench."))
    session = Session(work=work)
    results: dict = {"machine": machine(), "versions": versions(), "started": time.strftime("%Y-%m-%d %H:%M:%S"),
                     "load_at_start": load_average()}
    interrupted = False

    def on_signal(number, _frame):
        raise KeyboardInterrupt

    signal.signal(signal.SIGTERM, on_signal)
    try:
        session.start()
        if "idle" in figures:
            results["idle"] = measure_idle(session, subjects, args.idle_seconds, settle=args.settle_seconds,
                                           frame_seconds=args.frame_seconds, peer=not args.no_peer, variants=builds)
        if "media" in figures:
            results["media"] = measure_media(session, subjects, args.idle_seconds, settle=args.settle_seconds,
                                             rounds=media_rounds)
        services = None
        if real_services:
            services = RealServices(session, log)
            services.start()
        if "realidle" in figures:
            results["realidle"] = measure_real_idle(session, services, subjects, args.idle_seconds,
                                                    settle=args.settle_seconds)
        if "startup" in figures:
            results["startup"] = measure_startup(session, subjects, rounds, builds)
        if "bridge" in figures:
            results["bridge"] = measure_bridge(session, subjects)
        if "soak" in figures:
            results["soak"] = measure_soak(session, subjects, soak_minutes)
        if "notify" in figures:
            results["notify"] = measure_notifications(session, services, subjects, args.notifications,
                                                      args.notify_gap)
        if "realsoak" in figures:
            results["realsoak"] = measure_real_soak(session, services, subjects, soak_minutes, variants,
                                                    args.notify_minutes)
    except KeyboardInterrupt:
        interrupted = True
        log("interrupted")
    except RuntimeError as error:
        log(f"failed: {error}")
        results["error"] = str(error)
    finally:
        results["untuned"] = warn_untuned(work)
        session.teardown()
        if args.keep or "error" in results:
            log(f"logs kept in {work}")
        else:
            shutil.rmtree(work, ignore_errors=True)

    results["load_at_end"] = load_average()
    print(f"TORVEL benchmarks, {results['started']} ({'quick' if args.quick else 'full'} run)")
    print(f"Machine: {results['machine']}; {results['versions']}")
    print(f"Load average (1 min) at start {results['load_at_start']:.2f}, at end {results['load_at_end']:.2f}; "
          "the Load column is the average during each figure (TORVEL / floor / conky for idle).")
    print()
    print(render(results))
    if results["untuned"]:
        print(f"Started without the web process's module: {', '.join(results['untuned'])}.")
    if args.json:
        args.json.write_text(json.dumps(results, indent=2))
    if interrupted:
        return 130
    return 1 if "error" in results else 0


if __name__ == "__main__":
    sys.exit(main())
