#!/usr/bin/env python3
"""A WAV file after conversion to 16 kHz, by our converter and by sox's rate effect.
    captions_spectrum.py BUILD WAV          the 1 kHz tone: its level and the strongest
                                            other component (100 Hz bins up to 7.9 kHz)
    captions_spectrum.py BUILD WAV alias    tones above 8 kHz: the strongest component
                                            left in the band (50 Hz bins up to 7.95 kHz)"""
import math
import os
import struct
import subprocess
import sys
import tempfile

build, wav = sys.argv[1], sys.argv[2]
# The benchmarks are built on demand.
subprocess.run(["cmake", "--build", build, "--target", "vantelor_bench"], check=True, capture_output=True)
alias = len(sys.argv) > 3 and sys.argv[3] == "alias"


def goertzel(x, freq, rate):
    w = 2 * math.pi * freq / rate
    c = 2 * math.cos(w)
    s1 = s2 = 0.0
    for v in x:
        s1, s2 = v + c * s1 - s2, s1
    return math.sqrt(max(0.0, s1 * s1 + s2 * s2 - c * s1 * s2)) / (len(x) / 2)


def db(v):
    return 20 * math.log10(v) if v > 0 else -math.inf


def report(name, x):
    x = x[8000:8000 + 16000 * 4]  # past the start, four seconds
    if alias:
        most = max(goertzel(x, f, 16000) for f in range(50, 8000, 50))
        print(f"{name}: strongest component left below 8 kHz {db(most):.1f} dBFS (the tones went in at -17.7 dBFS each)")
        return
    tone = goertzel(x, 1000, 16000)
    other = max(goertzel(x, f, 16000) for f in range(100, 8000, 100) if f != 1000)
    print(f"{name}: 1 kHz at {db(tone):.2f} dBFS (0.5 is -6.02), strongest other bin {db(other / tone):.1f} dB below it")


def wav_samples(path):
    """Mono samples of a 16-bit or 32-bit float WAV, as floats."""
    data = open(path, "rb").read()
    at, fmt, bits = 12, None, None
    while at + 8 <= len(data):
        tag, size = data[at:at + 4], struct.unpack("<I", data[at + 4:at + 8])[0]
        body = data[at + 8:at + 8 + size]
        if tag == b"fmt ":
            fmt, bits = struct.unpack("<H", body[:2])[0], struct.unpack("<H", body[14:16])[0]
            if fmt == 0xFFFE:
                fmt = struct.unpack("<H", body[24:26])[0]
        elif tag == b"data":
            if fmt == 3:
                return list(struct.unpack("<%df" % (len(body) // 4), body))
            return [v / 32768 for v in struct.unpack("<%dh" % (len(body) // 2), body)]
        at += 8 + size + (size & 1)
    raise SystemExit("no data in " + path)


with tempfile.TemporaryDirectory() as d:
    raw = os.path.join(d, "ours.f32")
    env = dict(os.environ, VANTELOR_BENCH_WAV=wav, VANTELOR_BENCH_OUT=raw)
    subprocess.run([os.path.join(build, "vantelor_bench"), "--benchmark_filter=PrepareWavFile"], env=env, check=True, capture_output=True)
    data = open(raw, "rb").read()
    report("ours", struct.unpack("<%df" % (len(data) // 4), data))
    out = os.path.join(d, "sox.wav")
    encoding = ["-e", "floating-point", "-b", "32"] if alias else []
    subprocess.run(["sox", "-V1", wav, *encoding, "-r", "16000", "-c", "1", out, "rate"], check=True)
    report("sox", wav_samples(out))
