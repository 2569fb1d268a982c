#!/usr/bin/env python3
"""The recorder against `ffmpeg -f x11grab` on a private Xvfb of each size.

A scene generator (bench/scene_gen.cpp) scrolls a textured full-screen window at
60 Hz and stamps its frame number into a corner. Each round runs Vantelor's
`--record-test` and the x11grab reference with the same libx264 arguments, one
after the other (the order alternating), and measures:
  - CPU of the whole run (the process and every child it reaped: FFmpeg, probes),
  - CPU of a steady window (1 s after the recording started to 0.5 s before it ends),
  - the core's peak RSS (VmHWM; FFmpeg's own memory is not the core's),
  - the frames in the file, and how many show the scene frame before them again
    (repeated) or skip more than one output frame's worth of scene (skipped),
  - the wall time of the whole run (start, the capture, stop and finalize).
It prints min/median/max per tool, the ratio ours / x11grab of each round, and
the goals' figures: frames against fps x seconds, the repeat share against
x11grab's, whole-run CPU ratio, core RSS.

Each target kind records the same scene: the monitor; the scene's own window by
its id (x11grab gets -window_id); an area of three quarters of the screen from
its top-left corner, where the frame stamp is (x11grab gets that -video_size).

With --stress [N], stress-ng keeps N workers per core (2) busy on the capture's cores
for each run (both tools), and each run also reports the video's length (what a
player shows) and how long the tool took to end after its capture time: the
recorder's stop + finalize, x11grab's wall time past its -t.

usage: bench/capture_bench.py [--seconds 20] [--rounds 3] [--sizes 1920x1080,2560x1440,3840x2160]
                              [--cores all,0-1] [--targets monitor,window,area] [--vantelor build/vantelor]
                              [--stress [WORKERS_PER_CORE]]
"""
import argparse
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FPS = 30
SCENE_RATE = 60
# The recorder's libx264 row and the output arguments it adds; the reference gets the same.
ENCODER = ["-c:v", "libx264", "-preset", "ultrafast", "-tune", "zerolatency", "-b:v", "5M"]
OUTPUT = ["-pix_fmt", "yuv420p", "-threads", "0", "-g", str(2 * FPS), "-movflags", "+faststart"]
TICK = os.sysconf("SC_CLK_TCK")


def start_xvfb(size, work):
    r, w = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", f"{size}x24", "-nolisten", "tcp",
                             "-noreset"], pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(w)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(r, 16)
        if not chunk:
            raise SystemExit("Xvfb did not start")
        number += chunk
    os.close(r)
    display = ":" + number.decode().strip()
    for _ in range(100):
        if subprocess.run(["xdpyinfo", "-display", display], stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL).returncode == 0:
            break
        time.sleep(0.05)
    return xvfb, display


def descendants(pid):
    out, todo = [], [pid]
    while todo:
        p = todo.pop()
        out.append(p)
        try:
            for task in os.listdir(f"/proc/{p}/task"):
                with open(f"/proc/{p}/task/{task}/children") as f:
                    todo.extend(int(c) for c in f.read().split())
        except OSError:
            pass
    return out


def cpu_ticks(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])  # utime + stime


def peak_rss_kib(pid):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


def recording_started(proc_pid, marker):
    """Whether the process (marker None) or a child whose command line holds marker is running."""
    if marker is None:
        return True
    for p in descendants(proc_pid)[1:]:
        try:
            with open(f"/proc/{p}/cmdline", "rb") as f:
                if marker.encode() in f.read():
                    return True
        except OSError:
            pass
    return False


def run_measured(cmd, env, seconds, log, marker):
    """Runs cmd; returns (whole CPU s, steady CPU in cores, peak RSS MiB of the process, wall s).

    The steady window starts 1 s after the recording itself started (marker: the
    recording FFmpeg's output name in a child's command line) and ends 0.5 s
    before it is due to stop."""
    begun = time.monotonic()
    proc = subprocess.Popen(cmd, env=env, stdout=log, stderr=log)
    started = None
    first = None
    steady = None
    rss = None
    usage = None
    while usage is None:
        now = time.monotonic()
        if started is None and recording_started(proc.pid, marker):
            started = now
        if started is not None and first is None and now >= started + 1.0:
            pids = descendants(proc.pid)
            try:
                first = (now, pids, sum(cpu_ticks(p) for p in pids))
            except OSError:
                started = None
        elif first is not None and steady is None and now >= started + seconds - 0.5:
            try:
                total = sum(cpu_ticks(p) for p in first[1])
                steady = (total - first[2]) / TICK / (now - first[0])
            except OSError:
                steady = None
        rss = peak_rss_kib(proc.pid) or rss
        # wait4, not Popen.poll: only wait4 hands over the rusage, reaped children included.
        pid, status, ru = os.wait4(proc.pid, os.WNOHANG)
        if pid:
            usage = ru
            proc.returncode = os.waitstatus_to_exitcode(status)
        else:
            time.sleep(0.05)
    if proc.returncode != 0:
        print(f"  {cmd[0]} exited {proc.returncode}", file=sys.stderr)
    return usage.ru_utime + usage.ru_stime, steady, (rss or 0) / 1024, time.monotonic() - begun


def frame_stamps(mp4, width_hint):
    """The scene frame number stamped in each frame of the video."""
    cmd = ["ffmpeg", "-v", "error", "-i", mp4, "-vf", "crop=512:32:0:0,scale=16:1:flags=area,format=gray",
           "-f", "rawvideo", "-"]
    raw = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout
    stamps = []
    for i in range(0, len(raw) - 15, 16):
        v = 0
        for b in raw[i:i + 16]:
            v = (v << 1) | (1 if b > 128 else 0)
        stamps.append(v)
    return stamps


def frame_faults(stamps):
    """(repeated, skipped): steps of 0, and steps above 3 scene frames (2 is one output frame at 60 Hz / 30 fps)."""
    steps = [(b - a) & 0xFFFF for a, b in zip(stamps, stamps[1:])]
    return sum(1 for s in steps if s == 0), sum(1 for s in steps if s > 3)


def area_of(size):
    """Three quarters of the screen each way, kept to whole 16-pixel blocks."""
    w, h = (int(v) for v in size.split("x"))
    return (w * 3 // 4) // 16 * 16, (h * 3 // 4) // 16 * 16


def target_args(tool, target, size, window_id):
    """What each tool is told to record for one target kind."""
    if target == "area":
        w, h = area_of(size)
        return ["--area", f"0,0,{w},{h}"] if tool == "vantelor" else ["-video_size", f"{w}x{h}"]
    if target == "window":
        return ["--window", str(window_id)] if tool == "vantelor" else ["-window_id", str(window_id)]
    return ["--monitor", "0"] if tool == "vantelor" else ["-video_size", size]


def core_count(cores):
    if cores == "all":
        return os.cpu_count()
    n = 0
    for part in cores.split(","):
        lo, _, hi = part.partition("-")
        n += int(hi or lo) - int(lo) + 1
    return n


def start_stress(cores, per_core):
    """stress-ng: `per_core` CPU workers per core of the capture's set, on those cores."""
    pin = ["taskset", "-c", cores] if cores != "all" else []
    return subprocess.Popen(pin + ["stress-ng", "--cpu", str(per_core * core_count(cores)), "--quiet"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)


def stop_stress(proc):
    if proc is None:
        return
    os.killpg(proc.pid, signal.SIGTERM)
    proc.wait()


def video_length(mp4):
    out = subprocess.run(["ffprobe", "-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0", mp4],
                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True).stdout.strip()
    try:
        return float(out)
    except ValueError:
        return None


def one_run(tool, size, display, seconds, cores, vantelor, work, target="monitor", window_id=0, stress=False):
    out_dir = tempfile.mkdtemp(dir=work)
    env = dict(os.environ, DISPLAY=display)
    pin = ["taskset", "-c", cores] if cores != "all" else []
    if tool == "vantelor":
        mp4 = os.path.join(out_dir, "recording.mp4")
        cmd = pin + [vantelor, "--record-test", str(seconds), out_dir, "--fps", str(FPS)] + \
            target_args(tool, target, size, window_id)
    else:
        mp4 = os.path.join(out_dir, "grab.mp4")
        cmd = pin + ["ffmpeg", "-hide_banner", "-nostats", "-y", "-f", "x11grab", "-framerate", str(FPS),
                     "-draw_mouse", "0"] + target_args(tool, target, size, window_id) + [
                     "-i", display + "+0,0", "-t", str(seconds),
                     "-fps_mode", "cfr"] + ENCODER + OUTPUT + [mp4]
    stressing = start_stress(cores, stress) if stress else None
    try:
        with open(os.path.join(out_dir, "log"), "w") as log:
            whole, steady, rss, wall = run_measured(cmd, env, seconds, log,
                                                    "recording.mp4" if tool == "vantelor" else None)
    finally:
        stop_stress(stressing)
    stop_ms = None
    capture_ms = None
    with open(os.path.join(out_dir, "log")) as log:
        for line in log:
            if "stop_ms=" in line:
                stop_ms = int(line.rsplit("stop_ms=", 1)[1].split()[0])
            if "capture_ms=" in line:
                capture_ms = int(line.rsplit("capture_ms=", 1)[1].split()[0])
    stamps = frame_stamps(mp4, size)
    repeated, skipped = frame_faults(stamps)
    length = video_length(mp4)
    shutil.rmtree(out_dir, ignore_errors=True)
    ended_after = stop_ms / 1000 if stop_ms is not None else (wall - seconds if tool == "x11grab" else None)
    return {"whole": whole, "steady": steady, "rss": rss, "frames": len(stamps), "repeated": repeated,
            "skipped": skipped, "wall": wall, "stop_ms": stop_ms, "capture_ms": capture_ms, "length": length,
            "ended_after": ended_after}


def spread(values, fmt="{:.2f}"):
    values = [v for v in values if v is not None]
    if not values:
        return "-"
    return "/".join(fmt.format(v) for v in (min(values), statistics.median(values), max(values)))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--seconds", type=float, default=20)
    ap.add_argument("--rounds", type=int, default=3)
    ap.add_argument("--sizes", default="1920x1080,2560x1440,3840x2160")
    ap.add_argument("--cores", default="all,0-1")
    ap.add_argument("--targets", default="monitor")
    ap.add_argument("--vantelor", default=os.path.join(ROOT, "build", "vantelor"))
    ap.add_argument("--stress", type=int, nargs="?", const=2, default=0, metavar="WORKERS_PER_CORE")
    args = ap.parse_args()

    work = tempfile.mkdtemp(prefix="vantelor-capbench.")
    scene = os.path.join(work, "scene_gen")
    subprocess.run(["g++", "-O2", "-o", scene, os.path.join(ROOT, "bench", "scene_gen.cpp"), "-lX11"], check=True)
    print(f"{args.seconds:g} s captures at {FPS} fps of a {SCENE_RATE} Hz scene, {args.rounds} rounds, "
          f"interleaved; min/median/max; CPU in core-seconds (whole) and cores (steady)")
    print(f"load average at start: {' '.join(f'{v:.1f}' for v in os.getloadavg())}, {os.cpu_count()} cores")
    try:
        for size in args.sizes.split(","):
            xvfb, display = start_xvfb(size, work)
            gen = subprocess.Popen([scene, str(SCENE_RATE)], env=dict(os.environ, DISPLAY=display),
                                   stdout=subprocess.PIPE, text=True)
            window_id = int(gen.stdout.readline().split()[1], 16)
            time.sleep(1.0)
            try:
                for target, cores in ((t, c) for t in args.targets.split(",") for c in args.cores.split(",")):
                    runs = {"vantelor": [], "x11grab": []}
                    for r in range(args.rounds):
                        order = ["vantelor", "x11grab"] if r % 2 == 0 else ["x11grab", "vantelor"]
                        for tool in order:
                            runs[tool].append(one_run(tool, size, display, args.seconds, cores, args.vantelor, work,
                                                      target, window_id, args.stress))
                    label = f"{size} cores={cores}" + (f" target={target}" if target != "monitor" else "")
                    if args.stress:
                        label += f" under stress-ng ({args.stress * core_count(cores)} workers on those cores)"
                    if target == "area":
                        label += " ({}x{})".format(*area_of(size))
                    print(f"\n{label}  (load {os.getloadavg()[0]:.1f})")
                    print(f"  {'tool':9} {'whole cpu s':>20} {'steady cores':>17} {'core RSS MiB':>20} "
                          f"{'frames':>13} {'repeated':>13} {'skipped':>9} {'wall s':>17}")
                    for tool in ("vantelor", "x11grab"):
                        rs = runs[tool]
                        print(f"  {tool:9} {spread([x['whole'] for x in rs]):>20} "
                              f"{spread([x['steady'] for x in rs]):>17} "
                              f"{spread([x['rss'] for x in rs], '{:.0f}'):>20} "
                              f"{spread([x['frames'] for x in rs], '{:.0f}'):>13} "
                              f"{spread([x['repeated'] for x in rs], '{:.0f}'):>13} "
                              f"{spread([x['skipped'] for x in rs], '{:.0f}'):>9} "
                              f"{spread([x['wall'] for x in rs], '{:.1f}'):>17}")
                    for tool in ("vantelor", "x11grab"):
                        rs = runs[tool]
                        print(f"  {tool:9} video length s {spread([x['length'] for x in rs], '{:.2f}')} "
                              f"for {args.seconds:g} s, ended {spread([x['ended_after'] for x in rs], '{:.2f}')} s "
                              f"after its capture time")
                    whole = [a["whole"] / b["whole"] for a, b in zip(runs["vantelor"], runs["x11grab"])]
                    steady = [a["steady"] / b["steady"] for a, b in zip(runs["vantelor"], runs["x11grab"])
                              if a["steady"] and b["steady"]]
                    print(f"  ratio vantelor/x11grab: whole {spread(whole)}, steady {spread(steady)}")
                    due = round(FPS * args.seconds)
                    ours = runs["vantelor"]
                    # A capture of T seconds holds F x T frames (+-1), T being its own length from
                    # frame 0 to the stop: the start's tail can put the stop a frame past the sleep.
                    owed = [FPS * (x["capture_ms"] if x["capture_ms"] is not None else 1000 * args.seconds) / 1000
                            for x in ours]
                    share = [100.0 * x["repeated"] / max(x["frames"] - 1, 1) for x in ours]
                    ref_share = [100.0 * x["repeated"] / max(x["frames"] - 1, 1) for x in runs["x11grab"]]
                    print(f"  goal 1 real time: frames {spread([x['frames'] for x in ours], '{:.0f}')} of {due} "
                          f"(met: {all(abs(x['frames'] - o) <= 1 for x, o in zip(ours, owed))}; "
                          f"owed by the capture's own length {spread(owed, '{:.1f}')}), "
                          f"wall {spread([x['wall'] for x in ours], '{:.1f}')} s for {args.seconds:g} s, "
                          f"stop + finalize {spread([x['stop_ms'] for x in ours], '{:.0f}')} ms")
                    print(f"  goal 2 repeats: {spread(share, '{:.1f}')} % against x11grab's "
                          f"{spread(ref_share, '{:.1f}')} %, median difference "
                          f"{statistics.median(share) - statistics.median(ref_share):+.1f} points")
                    print(f"  goal 3 CPU: whole-run ratio {spread(whole)} (met: {max(whole) <= 1.0}), "
                          f"core RSS {spread([x['rss'] for x in ours], '{:.0f}')} MiB")
                    sys.stdout.flush()
            finally:
                gen.kill()
                gen.wait()
                xvfb.kill()
                xvfb.wait()
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print(f"\nload average at end: {' '.join(f'{v:.1f}' for v in os.getloadavg())}")


if __name__ == "__main__":
    main()
