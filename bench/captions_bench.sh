#!/usr/bin/env bash
# Captions figures, run by hand: bench/captions_bench.sh [minutes of 48 kHz stereo, default 60]
#  1. audio preparation (read, mix down, convert) against sox's rate effect on one
#     file, interleaved (ROUNDS, default 3; VANTELOR_BENCH_BEFORE=<older vantelor_bench>
#     adds a before figure), and the converted 1 kHz tone's spectrum (level at 1 kHz,
#     strongest other bin) and tones above 8 kHz (what folds back into the band);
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
# Interleaved with sox, wall and CPU seconds: the machine is shared.
python3 "$root/bench/captions_prepare.py" "$root" "$work/tone.wav" "${ROUNDS:-3}"
"$root/build/vantelor_bench" --benchmark_filter='SincResampleMinute|PartConverterMinute' 2>/dev/null | grep BM_ || true

echo "== spectrum of the converted tone (10 s, through our converter and sox)"
sox -n -r 48000 -c 2 -b 16 "$work/short.wav" synth 10 sine 1000 vol 0.5
python3 "$root/bench/captions_spectrum.py" "$root/build" "$work/short.wav"
echo "== tones above 8 kHz (10 s of 8.3, 8.6, 9.5, 12, 15 and 20 kHz at 0.13 each, 32-bit float)"
ffmpeg -hide_banner -loglevel error -y -f lavfi \
  -i "aevalsrc=0.13*(sin(2*PI*8300*t)+sin(2*PI*8600*t)+sin(2*PI*9500*t)+sin(2*PI*12000*t)+sin(2*PI*15000*t)+sin(2*PI*20000*t)):s=48000:c=stereo:d=10" \
  -c:a pcm_f32le "$work/high.wav"
python3 "$root/bench/captions_spectrum.py" "$root/build" "$work/high.wav" alias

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
