#!/bin/sh
# Stands in for an FFmpeg that stops reading its input.
exec sleep 600
