#!/bin/sh
# The real FFmpeg, reading its frames at a quarter of real time: an encoder that
# cannot keep up, whatever the machine. Its other runs (the copy at the stop) go
# at full speed.
case " $* " in
  *" pipe:0 "*) exec ffmpeg -readrate 0.25 "$@" ;;
  *) exec ffmpeg "$@" ;;
esac
