#!/bin/sh
# Stands in for an FFmpeg that reads everything and succeeds.
cat >/dev/null
exit 0
