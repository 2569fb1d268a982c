#!/usr/bin/env python3
"""The captions' audio preparation against sox's rate effect on the same WAV file,
interleaved round by round on a shared machine: wall and CPU seconds of each, the
ratio ours/sox per round, and the peak memory of each.

    bench/captions_prepare.py ROOT WAV [ROUNDS, default 3]

VANTELOR_BENCH_BEFORE names another vantelor_bench (an older build) to run in the
same rounds, for a before/after figure."""
import json, os, statistics, subprocess, sys, tempfile, time

root, wav = sys.argv[1], sys.argv[2]
rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 3
before = os.environ.get("VANTELOR_BENCH_BEFORE")


def run_sox(out):
    t = time.monotonic()
    p = subprocess.Popen(["sox", wav, "-r", "16000", "-c", "1", out, "rate"])
    _, status, usage = os.wait4(p.pid, 0)
    assert status == 0, "sox failed"
    return time.monotonic() - t, usage.ru_utime + usage.ru_stime, usage.ru_maxrss / 1024


def run_ours(binary):
    env = dict(os.environ, VANTELOR_BENCH_WAV=wav)
    p = subprocess.Popen([binary, "--benchmark_filter=PrepareWavFile", "--benchmark_format=json"], env=env,
                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    out, _ = p.communicate()
    assert p.returncode == 0, binary
    b = json.loads(out)["benchmarks"][0]
    # The bench's own figures: the preparation alone, not the process around it.
    return b["real_time"] / 1000, b["cpu_time"] / 1000, b.get("peak_extra_MiB")


def spread(v, fmt="{:.2f}"):
    v = sorted(v)
    return "/".join(fmt.format(x) for x in (v[0], statistics.median(v), v[-1]))


runs = [("sox", None), ("ours", os.path.join(root, "build", "vantelor_bench"))]
if before:
    runs.append(("before", before))
results = {name: [] for name, _ in runs}
with tempfile.TemporaryDirectory() as d:
    for r in range(rounds):
        for name, binary in runs:
            results[name].append(run_sox(os.path.join(d, "sox.wav")) if name == "sox" else run_ours(binary))
print(f"{os.cpu_count()} cores, load average {os.getloadavg()[0]:.0f} at the end; {rounds} rounds, interleaved")
for name, rows in results.items():
    wall, cpu, mem = zip(*rows)
    mem_text = f"{max(m for m in mem if m is not None):.0f} MiB" if any(m is not None for m in mem) else "n/a"
    print(f"{name:6} wall min/median/max {spread(wall)} s, CPU {spread(cpu)} s, peak memory {mem_text}")
sox_wall = [w for w, _, _ in results["sox"]]
sox_cpu = [c for _, c, _ in results["sox"]]
for name in results:
    if name == "sox":
        continue
    wall_ratio = [o[0] / s for o, s in zip(results[name], sox_wall)]
    cpu_ratio = [o[1] / s for o, s in zip(results[name], sox_cpu)]
    print(f"ratio {name}/sox, per round: wall {spread(wall_ratio)}, CPU {spread(cpu_ratio)}")
