#!/usr/bin/env bash
# Captions figures, run by hand: bench/captions_bench.sh [minutes of 48 kHz stereo, default 60]
#  1. audio preparation (our converter) against sox's rate effect on one file, and
#     the converted 1 kHz tone's spectrum (level at 1 kHz, strongest other bin);
#  2. transcribe_audio through the core against whisper-cli built from the same
#     tree (build-bench-whisper/), same generated model, 60 s of speech-like audio;
#  3. a model download from the loopback HTTPS hub against curl from it.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
minutes="${1:-60}"
work="$(mktemp -d)"
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
secs() { python3 -c 'import sys,time; print(f"{time.time():.3f}")'; }
# The benchmarks are built on demand (after scripts/setup has configured build/).
cmake --build "$root/build" --target vantelor_bench >/dev/null

echo "== converter: ${minutes} min of 48 kHz stereo"
sox -n -r 48000 -c 2 -b 16 "$work/tone.wav" synth "$((minutes * 60))" sine 1000 vol 0.5
# CPU seconds as well as wall seconds: the machine is shared.
read -r sox_wall sox_cpu < <(python3 - "$work" <<'PY'
import resource, subprocess, sys, time
t = time.time()
subprocess.run(["sox", sys.argv[1] + "/tone.wav", "-r", "16000", "-c", "1", sys.argv[1] + "/sox.wav", "rate"], check=True)
u = resource.getrusage(resource.RUSAGE_CHILDREN)
print(round(time.time() - t, 3), round(u.ru_utime + u.ru_stime, 3))
PY
)
read -r our_wall our_cpu < <(VANTELOR_BENCH_WAV="$work/tone.wav" "$root/build/vantelor_bench" --benchmark_filter=PrepareWavFile --benchmark_format=json 2>/dev/null |
  python3 -c 'import json,sys; b=json.load(sys.stdin)["benchmarks"][0]; print(round(b["real_time"]/1000,3), round(b["cpu_time"]/1000,3))')
echo "sox rate: ${sox_wall} s wall, ${sox_cpu} s CPU   ours (read, mix, convert): ${our_wall} s wall, ${our_cpu} s CPU"
echo "ratio ours/sox: $(python3 -c "print(round($our_wall/$sox_wall,2))") wall, $(python3 -c "print(round($our_cpu/$sox_cpu,2))") CPU"
"$root/build/vantelor_bench" --benchmark_filter=SincResampleMinute 2>/dev/null | grep BM_ || true

echo "== spectrum of the converted tone (10 s, through our converter and sox)"
sox -n -r 48000 -c 2 -b 16 "$work/short.wav" synth 10 sine 1000 vol 0.5
python3 "$root/bench/captions_spectrum.py" "$root/build" "$work/short.wav"

echo "== transcription: 60 s of speech-like audio, generated model"
python3 "$root/tests/captions/make_tiny_models.py" "$work/models"
for i in $(seq 1 8); do echo "The quick brown fox jumps over the lazy dog, again and again, sentence $i."; done > "$work/text.txt"
espeak-ng -f "$work/text.txt" -w "$work/speech.wav"
sox "$work/speech.wav" "$work/speech.wav" -r 16000 "$work/speech16.wav" trim 0 60
cli="$root/build-bench-whisper/bin/whisper-cli"
if [ -x "$cli" ]; then
  t0=$(secs); GGML_NO_BACKTRACE=1 "$cli" -m "$work/models/tiny-whisper.bin" -f "$work/speech16.wav" -l auto -bo 1 -nt >/dev/null 2>&1 || true; t1=$(secs)
  cli_s=$(python3 -c "print(round($t1-$t0,3))")
else
  cli_s=""
  echo "(whisper-cli not built: cmake -S third_party/whisper.cpp -B build-bench-whisper -DWHISPER_BUILD_EXAMPLES=ON ... --target whisper-cli)"
fi
python3 "$root/bench/captions_core.py" "$root" "$work" "$cli_s"
