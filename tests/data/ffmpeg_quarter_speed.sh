#!/bin/sh
# The real FFmpeg behind an input that takes at most 10 MB/s (or
# VANTELOR_TEST_INPUT_RATE bytes a second): about a quarter of the 1280x720 frames
# at 30 fps that the slow-encoder tests send, an encoder that cannot keep up
# whatever the machine. Its other runs (probes, the copy at the stop) go at full
# speed. VANTELOR_TEST_REAL_FFMPEG names the real one when this stands in for it on
# the PATH.
real="${VANTELOR_TEST_REAL_FFMPEG:-ffmpeg}"
case " $* " in
  *" pipe:0 "*) ;;
  *) exec "$real" "$@" ;;
esac
python3 -c '
import os, sys, time
rate = float(os.environ.get("VANTELOR_TEST_INPUT_RATE", "10e6"))
src, dst = sys.stdin.buffer, sys.stdout.buffer
while True:
    chunk = src.read1(min(1 << 20, max(4096, int(rate / 10))))
    if not chunk:
        break
    try:
        dst.write(chunk)
        dst.flush()
    except BrokenPipeError:
        break
    time.sleep(len(chunk) / rate)
' | "$real" "$@"
