#!/bin/sh
# The real FFmpeg behind an input that takes at most 10 MB/s: about a quarter of
# the 1280x720 frames at 30 fps that the slow-encoder tests send, an encoder that
# cannot keep up whatever the machine. Its other runs (the copy at the stop) go at
# full speed.
case " $* " in
  *" pipe:0 "*) ;;
  *) exec ffmpeg "$@" ;;
esac
python3 -c '
import sys, time
src, dst = sys.stdin.buffer, sys.stdout.buffer
while True:
    chunk = src.read1(1 << 20)
    if not chunk:
        break
    try:
        dst.write(chunk)
        dst.flush()
    except BrokenPipeError:
        break
    time.sleep(len(chunk) / 10e6)
' | ffmpeg "$@"
