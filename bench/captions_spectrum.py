#!/usr/bin/env python3
"""The 1 kHz tone after conversion to 16 kHz, by our converter and by sox: its
level and the strongest other component (100 Hz bins up to 7.9 kHz), in dB."""
import math
import os
import struct
import subprocess
import sys
import tempfile
import wave

build, wav = sys.argv[1], sys.argv[2]
# The benchmarks are built on demand.
subprocess.run(["cmake", "--build", build, "--target", "vantelor_bench"], check=True, capture_output=True)


def goertzel(x, freq, rate):
    w = 2 * math.pi * freq / rate
    c = 2 * math.cos(w)
    s1 = s2 = 0.0
    for v in x:
        s1, s2 = v + c * s1 - s2, s1
    return math.sqrt(max(0.0, s1 * s1 + s2 * s2 - c * s1 * s2)) / (len(x) / 2)


def report(name, x):
    x = x[1600:1600 + 16000 * 4]  # past the start, four seconds
    tone = goertzel(x, 1000, 16000)
    other = max(goertzel(x, f, 16000) for f in range(100, 8000, 100) if f != 1000)
    print(f"{name}: 1 kHz at {20 * math.log10(tone):.2f} dBFS (0.5 is -6.02), strongest other bin {20 * math.log10(other / tone):.1f} dB below it")


with tempfile.TemporaryDirectory() as d:
    raw = os.path.join(d, "ours.f32")
    env = dict(os.environ, VANTELOR_BENCH_WAV=wav, VANTELOR_BENCH_OUT=raw)
    subprocess.run([os.path.join(build, "vantelor_bench"), "--benchmark_filter=PrepareWavFile"], env=env, check=True, capture_output=True)
    data = open(raw, "rb").read()
    report("ours", struct.unpack("<%df" % (len(data) // 4), data))
    out = os.path.join(d, "sox.wav")
    subprocess.run(["sox", wav, "-r", "16000", "-c", "1", out, "rate"], check=True)
    with wave.open(out) as w:
        frames = w.readframes(w.getnframes())
    report("sox", [v / 32768 for v in struct.unpack("<%dh" % (len(frames) // 2), frames)])
