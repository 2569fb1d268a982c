#!/usr/bin/env bash
# Asset protocol against python3 -m http.server on the same file and machine:
# whole-file GET throughput of a 500 MB file, and time to first byte of a range
# request. Prints both and their ratios (higher throughput ratio and lower TTFB
# ratio favour the core).
#
#   bench/asset_throughput.sh [build/vantelor] [runs]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
binary="${1:-$root/build/vantelor}"
runs="${2:-3}"
work="$(mktemp -d /tmp/vantelor-bench.XXXXXX)"
core_pid="" py_pid=""
cleanup() {
  [ -n "$core_pid" ] && kill "$core_pid" 2>/dev/null || true
  [ -n "$py_pid" ] && kill "$py_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

folder="$work/Documents/Vantelor/Recordings/bench"
mkdir -p "$folder"
file="$folder/recording.mp4"
head -c $((500 * 1000 * 1000)) /dev/urandom > "$file"
cat "$file" > /dev/null  # warm the page cache for both servers

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }
token=$(head -c 32 /dev/urandom | od -An -tx1 | tr -d ' \n')
core_port=$(free_port)
HOME="$work" VANTELOR_PLATFORM=synthetic VANTELOR_SHELL=headless VANTELOR_PORT="$core_port" VANTELOR_TOKEN="$token" \
  "$binary" 2>"$work/core.log" &
core_pid=$!
py_port=$(free_port)
(cd "$folder" && exec python3 -m http.server "$py_port" --bind 127.0.0.1 >/dev/null 2>&1) &
py_pid=$!
for _ in $(seq 1 100); do
  grep -q 'Serving on' "$work/core.log" 2>/dev/null && curl -s -o /dev/null "http://127.0.0.1:$py_port/" && break
  sleep 0.1
done

encoded=$(python3 -c 'import sys, urllib.parse; print(urllib.parse.quote(sys.argv[1], safe=""))' "$file")
core_url="http://127.0.0.1:$core_port/asset/$encoded"
py_url="http://127.0.0.1:$py_port/recording.mp4"

best() { sort -g | head -1; }
worst_to_best() { sort -g -r | head -1; }

measure() {  # url extra-curl-args... ; prints "speed ttfb"
  local url=$1; shift
  local speeds=() ttfbs=()
  for _ in $(seq 1 "$runs"); do
    speeds+=("$(curl -s -o /dev/null -H "X-Vantelor-Token: $token" -w '%{speed_download}' "$url")")
    ttfbs+=("$(curl -s -o /dev/null -H "X-Vantelor-Token: $token" -H 'Range: bytes=250000000-' \
      -w '%{time_starttransfer}' "$url")")
  done
  echo "$(printf '%s\n' "${speeds[@]}" | worst_to_best) $(printf '%s\n' "${ttfbs[@]}" | best)"
}

read -r core_speed core_ttfb < <(measure "$core_url")
read -r py_speed py_ttfb < <(measure "$py_url")
awk -v cs="$core_speed" -v ct="$core_ttfb" -v ps="$py_speed" -v pt="$py_ttfb" 'BEGIN {
  printf "whole-file GET, 500 MB:  core %8.1f MB/s   python http.server %8.1f MB/s   ratio %.2f\n", cs/1e6, ps/1e6, cs/ps
  printf "range request TTFB:      core %8.3f ms     python http.server %8.3f ms     ratio %.2f\n", ct*1000, pt*1000, ct/pt
}'
echo "(best of $runs runs each; python's server ignores Range and starts the whole file)"
