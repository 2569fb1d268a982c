#!/usr/bin/env python3
"""The editor's cursor commands on one hour of cursor samples, through the real core
(run by hand, bench/README.md): `load_cursor_data` (the 20 MB JSON answer) and
`analyze_cursor`, each timed from the request to the answer's last byte, and the
core's peak resident memory during the call (VmHWM after it, less VmRSS before it,
with the peak reset first; a fresh core for every measured call, since memory
freed by one call would be taken again by the next).

    bench/cursor_data_bench.py [rounds, default 5]

VANTELOR_BINARY is the core to measure (default build/vantelor); with
VANTELOR_BINARY_BEFORE as well, both are measured in turn, round by round, and
their answers are compared byte for byte.

The hour is the one of bench/autozoom_bench.cpp: 216,000 samples at 60 per second,
moves, stops, rests and clicks from the same deterministic generator."""
import os, shutil, struct, sys, tempfile, time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from core_client import BenchCore, ROOT  # noqa: E402

SAMPLES = 216_000


def hour_of_work(count=SAMPLES):
    """(timestamp, x, y, pressed) as bench/autozoom_bench.cpp's work makes them."""
    seed = 12345

    def next_(n):
        nonlocal seed
        seed = (seed * 1664525 + 1013904223) & 0xFFFFFFFF
        return (seed >> 8) % n

    def tdiv(a, b):  # C++ division: toward zero
        q = abs(a) // abs(b)
        return q if (a >= 0) == (b >= 0) else -q

    out, x, y, k = [], 960, 540, 0
    while k < count:
        tx, ty = 100 + next_(1720), 100 + next_(880)
        move, rest = 12 + next_(12), 60 + next_(300)
        click = next_(3) != 0
        i = 1
        while i <= move + rest and k < count:
            if i <= move:
                x += tdiv(tx - x, move - i + 1)
                y += tdiv(ty - y, move - i + 1)
            elif next_(20) == 0:
                x += next_(5) - 2
            pressed = click and move + 30 < i <= move + 36
            out.append((k / 60.0, x, y, pressed))
            i += 1
            k += 1
    return out


# ---- the smallest MessagePack writer the metadata file needs ---------------

def mp_str(s):
    b = s.encode()
    return (bytes([0xA0 | len(b)]) if len(b) < 32 else b"\xd9" + bytes([len(b)])) + b


def mp_int(v):
    if 0 <= v < 128: return bytes([v])
    if -32 <= v < 0: return struct.pack("b", v)
    if 0 <= v < 1 << 16: return b"\xcd" + struct.pack(">H", v)
    if 0 <= v < 1 << 32: return b"\xce" + struct.pack(">I", v)
    return b"\xd2" + struct.pack(">i", v)


def mp_f64(v): return b"\xcb" + struct.pack(">d", v)
def mp_bool(v): return b"\xc3" if v else b"\xc2"
def mp_map(n): return bytes([0x80 | n]) if n < 16 else b"\xde" + struct.pack(">H", n)
def mp_array(n): return bytes([0x90 | n]) if n < 16 else b"\xdd" + struct.pack(">I", n)


def one_instant(count):
    """A damaged file's samples: all at one time, the cursor still, the button
    pressed at every third (the look-back before a press then never ends)."""
    return [(0.0, 500, 500, i % 3 == 0) for i in range(count)] + [(1.0, 500, 500, False)]


def metadata_file(samples):
    """A RecordingMetadataV2 as the capture's writer lays it out: recording, cursor."""
    out = [mp_map(3), mp_str("version"), mp_int(2), mp_str("recording"), mp_map(10)]
    for key, value in (("video_width", 1920), ("video_height", 1080), ("capture_width", 1920),
                       ("capture_height", 1080), ("capture_offset_x", 0), ("capture_offset_y", 0), ("fps", 60)):
        out += [mp_str(key), mp_int(value)]
    out += [mp_str("duration"), mp_f64(samples[-1][0]), mp_str("editor_version"), mp_str("v2"),
            mp_str("capture_mode"), mp_str("monitor")]
    t0, x0, y0, _ = samples[0]
    out += [mp_str("cursor"), mp_map(3), mp_str("initial"), mp_map(4), mp_str("x"), mp_int(x0), mp_str("y"), mp_int(y0),
            mp_str("button_pressed"), mp_bool(False), mp_str("cursor_type"), mp_int(0),
            mp_str("changes"), mp_array(len(samples) - 1)]
    for t, x, y, pressed in samples[1:]:
        out += [mp_map(4), mp_str("t"), mp_f64(t), mp_str("x"), mp_int(x), mp_str("y"), mp_int(y),
                mp_str("button_pressed"), mp_bool(pressed)]
    out += [mp_str("type_map"), mp_array(1), mp_str("arrow")]
    return b"".join(out)


def status_kib(pid, field):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(field + ":"): return int(line.split()[1])
    return 0


def cpu_seconds(pid):
    """The core's user and system time, all threads (clock ticks of 10 ms)."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def timed(binary, command, file_bytes):
    """Three calls in a fresh core: the fastest, the one the load disturbed least,
    and the core's CPU time for it."""
    times, cpu, _, _ = measure(binary, command, file_bytes, 2)
    best = min(range(len(times)), key=times.__getitem__)
    return times[best], cpu[best]


def measure(binary, command, file_bytes, warm_calls):
    """One fresh core: the first call's time and peak memory, then warm calls' times."""
    os.environ["VANTELOR_BINARY"] = binary
    # A runtime folder of its own: another core of this user's (a test, a helper's
    # run) would otherwise take the launch over as a second instance.
    run = os.environ["XDG_RUNTIME_DIR"] = tempfile.mkdtemp(prefix="vantelor-cursor-bench-run-")
    try:
        return measure_in(command, file_bytes, warm_calls)
    finally:
        shutil.rmtree(run, ignore_errors=True)


def measure_in(command, file_bytes, warm_calls):
    with BenchCore("vantelor-cursor-bench-") as core:
        folder = os.path.join(core.recordings, "hour")
        os.makedirs(folder)
        with open(os.path.join(folder, "metadata.msgpack"), "wb") as f:
            f.write(file_bytes)
        pid = core.core.pid
        with open(f"/proc/{pid}/clear_refs", "w") as f:
            f.write("5")
        before = status_kib(pid, "VmRSS")
        cpu0, t = cpu_seconds(pid), time.monotonic()
        answer = core.call(command, {"recordingId": "hour"})
        first, cpu = time.monotonic() - t, [cpu_seconds(pid) - cpu0]
        peak = (status_kib(pid, "VmHWM") - before) / 1024
        times = [first]
        for _ in range(warm_calls):
            cpu0, t = cpu_seconds(pid), time.monotonic()
            core.call(command, {"recordingId": "hour"})
            times.append(time.monotonic() - t)
            cpu.append(cpu_seconds(pid) - cpu0)
        return times, cpu, peak, answer


def spread(values, unit=1000, fmt="{:.0f}"):
    v = sorted(values)
    return "/".join(fmt.format(x * unit) for x in (v[0], v[len(v) // 2], v[-1]))


def main():
    rounds = int(sys.argv[1]) if len(sys.argv) > 1 else 5
    after = os.environ.get("VANTELOR_BINARY", os.path.join(ROOT, "build", "vantelor"))
    binaries = [("after", after)]
    if os.environ.get("VANTELOR_BINARY_BEFORE"):
        binaries.insert(0, ("before", os.environ["VANTELOR_BINARY_BEFORE"]))
    file_bytes = metadata_file(hour_of_work())
    print(f"one hour: {SAMPLES} samples, metadata.msgpack {len(file_bytes) / 1e6:.1f} MB; "
          f"{os.cpu_count()} cores, load average {os.getloadavg()[0]:.0f}")
    results = {(name, c): ([], [], []) for name, _ in binaries for c in ("load_cursor_data", "analyze_cursor")}
    answers = {}
    for _ in range(rounds):
        for command in ("load_cursor_data", "analyze_cursor"):
            for name, binary in binaries:
                times, cpu, peak, answer = measure(binary, command, file_bytes, 2)
                results[(name, command)][0].extend(times)
                results[(name, command)][1].extend(cpu)
                results[(name, command)][2].append(peak)
                answers[(name, command)] = answer
    for (name, command), (times, cpu, peaks) in results.items():
        size = len(answers[(name, command)])
        print(f"{name:6} {command:16} min/median/max {spread(times)} ms (core CPU {spread(cpu)} ms), "
              f"peak +{spread(peaks, 1)} MiB, answer {size / 1e6:.1f} MB ({size / 2 ** 20:.1f} MiB)")
    if len(binaries) == 2:
        for command in ("load_cursor_data", "analyze_cursor"):
            same = answers[("before", command)] == answers[("after", command)]
            print(f"{command}: answers {'identical' if same else 'DIFFER'} byte for byte")
    # Linear in the input: analyze_cursor over a quarter hour to two hours of work,
    # and over damaged files whose samples share one time.
    print("analyze_cursor, the fastest of three calls (core CPU in brackets):")
    cases = [(f"{m} min of work", hour_of_work(m * 3600)) for m in (15, 30, 60, 120)]
    cases += [(f"{n} samples at one time", one_instant(n)) for n in (10_000, 20_000, 40_000)]
    for label, samples in cases:
        data = metadata_file(samples)
        row = []
        for name, binary in binaries:
            t, c = timed(binary, "analyze_cursor", data)
            row.append(f"{name} {t * 1000:.0f} ms ({c * 1000:.0f}), {t * 1e6 / len(samples):.2f} ms per 1000 samples")
        print(f"  {label:24} " + ", ".join(row))
    print(f"load average at the end {os.getloadavg()[0]:.0f}")


if __name__ == "__main__":
    main()
