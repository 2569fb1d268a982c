#!/usr/bin/env bash
# The capture bench: see bench/capture_bench.py (needs build/vantelor; starts its own Xvfb per size).
exec python3 "$(dirname "${BASH_SOURCE[0]}")/capture_bench.py" "$@"
