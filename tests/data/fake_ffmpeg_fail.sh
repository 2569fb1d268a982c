#!/bin/sh
# Stands in for an FFmpeg that reads everything, then fails.
cat >/dev/null
echo "Error while encoding: synthetic failure" >&2
exit 3
