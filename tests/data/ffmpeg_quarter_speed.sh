#!/bin/sh
# The real FFmpeg, reading its input at a quarter of real time: an encoder that
# cannot keep up, whatever the machine.
exec ffmpeg -readrate 0.25 "$@"
