#!/usr/bin/env bash
# Our recorder against `ffmpeg -f x11grab` on the same Xvfb screen with the same
# libx264 settings: frames written per second, dropped/repeated, CPU and memory.
# usage: bench/capture_bench.sh [SECONDS]   (needs build/vantelor; starts its own Xvfb)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
secs="${1:-10}"
work=$(mktemp -d /tmp/vantelor-capbench.XXXXXX)
trap 'kill $xvfb_pid $anim_pid 2>/dev/null || true; rm -rf "$work"' EXIT

exec 9>"$work/display"
Xvfb -displayfd 9 -screen 0 2560x1440x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 1 100); do [ -s "$work/display" ] && break; sleep 0.05; done
exec 9>&-
export DISPLAY=":$(head -n1 "$work/display")"
for _ in $(seq 1 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done
# Something that changes: the root background cycles colours.
( while :; do for c in red green blue gray; do xsetroot -solid $c; sleep 0.1; done; done ) &
anim_pid=$!

enc=(-c:v libx264 -preset ultrafast -tune zerolatency -b:v 5M -pix_fmt yuv420p -threads 0)
frames() { ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames -of csv=p=0 "$1"; }
measure() {  # label, then the command; prints CPU seconds and max RSS
  local label=$1; shift
  /usr/bin/time -f "%U %S %M" -o "$work/time" "$@" >"$work/out" 2>"$work/err" || { echo "$label failed"; tail -3 "$work/err"; }
  read -r user sys rss <"$work/time"
  echo "$user $sys $rss"
}

printf '%-10s %-9s %8s %8s %9s %8s %9s\n' size tool frames fps cpu_s cpu_%core rss_MiB
for launch in "1920x1080:--area 0,0,1920,1080" "2560x1440:--monitor 0"; do
  size=${launch%%:*}; target=${launch#*:}
  read -r u s rss < <(measure ours "$root/build/vantelor" --record-test "$secs" "$work/ours" $target --fps 30)
  n=$(frames "$work/ours/recording.mp4")
  awk -v sz=$size -v n=$n -v t=$secs -v u=$u -v s=$s -v r=$rss 'BEGIN{printf "%-10s %-9s %8d %8.1f %9.2f %8.0f %9.1f\n", sz, "vantelor", n, n/t, u+s, 100*(u+s)/t, r/1024}'
  grep -h "Timer ended\|Writer ended" "$work/err" 2>/dev/null | sed 's/^.*\] /    /' || true
  ours_cpu=$(awk -v u=$u -v s=$s 'BEGIN{print u+s}')
  # x11grab: same screen region, same frame rate and encoder settings.
  read -r u s rss < <(measure x11grab ffmpeg -hide_banner -nostats -y -f x11grab -framerate 30 -video_size $size \
      -draw_mouse 0 -i "$DISPLAY+0,0" -t "$secs" -fps_mode cfr "${enc[@]}" -g 60 -movflags +faststart "$work/grab.mp4")
  n2=$(frames "$work/grab.mp4")
  awk -v sz=$size -v n=$n2 -v t=$secs -v u=$u -v s=$s -v r=$rss 'BEGIN{printf "%-10s %-9s %8d %8.1f %9.2f %8.0f %9.1f\n", sz, "x11grab", n, n/t, u+s, 100*(u+s)/t, r/1024}'
  awk -v a=$ours_cpu -v u=$u -v s=$s -v sz=$size 'BEGIN{printf "%-10s cpu ratio vantelor/x11grab: %.2f\n", sz, a/(u+s)}'
done
