#!/usr/bin/env bash
# Makes the front end's packaged media, all generated here: 32 wallpapers in four
# families (thumbnail, display image, original), 7 background-music presets of
# 120 s and 2 click sounds. Writes under ui/public/assets/, from where the front
# end's build copies them into its output and so into the embedded table.
#
#   tools/make_media.sh [OUT_DIR]      (default: ui/public/assets)
#
# Output, relative to OUT_DIR:
#   wallpapers/thumbnails/<id>.webp   480 px wide
#   wallpapers/<id>.webp              1920 px wide
#   wallpapers/originals/<id>.jpg|png 2560 x 1440
#   <Preset>.mp3                      Clarity.mp3, ... (stereo 48 kHz MP3 with an ID3v2.4 tag)
#   click_01.mp3, click_02.mp3        (stereo 48 kHz)
# Stereo at 48 kHz, the format of the captured voices, so that mixing them in
# changes neither.
# Needs ImageMagick's convert, sox and ffmpeg. Deterministic: the same script
# makes the same pictures and tunes.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="${1:-$root/ui/public/assets}"
work="$(mktemp -d /tmp/vantelor-media.XXXXXX)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$out/wallpapers/thumbnails" "$out/wallpapers/originals"

W=2560 H=1440

# n pseudo-random numbers in [0,1) for a seed, one per line.
rnd() { awk -v s="$1" -v n="$2" 'BEGIN { srand(s); for (i = 0; i < n; i++) printf "%.4f\n", rand() }'; }

# Colour palettes, one per line; a wallpaper takes its colours from one line.
PALETTES=(
  "#1d2b64 #f8cdda #4facfe #a18cd1"
  "#0f2027 #2c5364 #00c9ff #92fe9d"
  "#42275a #734b6d #ff9a9e #fecfef"
  "#141e30 #243b55 #ff6a88 #ffcc70"
  "#0b486b #f56217 #ffd194 #70e1f5"
  "#232526 #414345 #8e2de2 #4a00e0"
  "#1a2a6c #b21f1f #fdbb2d #22c1c3"
  "#0f0c29 #302b63 #24c6dc #f0c27b"
  "#3a1c71 #d76d77 #ffaf7b #a8edea"
  "#00416a #799f0c #ffe000 #0cebeb"
)

# Soft colour fields: a few large discs on a base colour, blurred at a small
# size and scaled up, which gives smooth gradients without banding noise.
blobs() {  # seed palette_index out_file
  local seed=$1 pal=(${PALETTES[$2]}) file=$3
  local r=($(rnd "$seed" 12)) draw=()
  for i in 0 1 2; do
    local x=$(awk -v v="${r[$((i * 3))]}" 'BEGIN{printf "%d", v*160}')
    local y=$(awk -v v="${r[$((i * 3 + 1))]}" 'BEGIN{printf "%d", v*90}')
    local rad=$(awk -v v="${r[$((i * 3 + 2))]}" 'BEGIN{printf "%d", 25+v*35}')
    draw+=(-fill "${pal[$((i + 1))]}" -draw "circle $x,$y $((x + rad)),$y")
  done
  convert -size 160x90 "xc:${pal[0]}" "${draw[@]}" -blur 0x16 -resize "${W}x${H}!" -depth 8 "$file"
}

glass() {  # seed palette_index out_file
  local seed=$1 file=$3
  blobs "$seed" "$2" "$work/glass-$seed.png"
  local r=($(rnd "$((seed + 7))" 4))
  local x0=$(awk -v v="${r[0]}" -v w=$W 'BEGIN{printf "%d", w*(0.12+v*0.2)}')
  local y0=$(awk -v v="${r[1]}" -v h=$H 'BEGIN{printf "%d", h*(0.15+v*0.15)}')
  convert "$work/glass-$seed.png" \
    -fill 'rgba(255,255,255,0.16)' -stroke 'rgba(255,255,255,0.55)' -strokewidth 3 \
    -draw "roundrectangle $x0,$y0 $((x0 + W / 2)),$((y0 + H / 2)) 48,48" \
    -draw "roundrectangle $((x0 + W / 3)),$((y0 + H / 3)) $((x0 + W / 3 + W / 3)),$((y0 + H / 3 + H / 3)) 40,40" \
    -fill 'rgba(255,255,255,0.10)' -stroke none -draw "circle $((W * 4 / 5)),$((H / 4)) $((W * 4 / 5 + H / 6)),$((H / 4))" \
    -depth 8 "$file"
}

sunset() {  # seed palette_index out_file
  local seed=$1 file=$3
  local skies=("#ff7e5f-#2b1055" "#fbd3e9-#3b1d60" "#f9d423-#e14a6e" "#ffb88c-#1f1c5c")
  local n=$((seed % 4))
  local r=($(rnd "$seed" 6))
  local sx=$(awk -v v="${r[0]}" 'BEGIN{printf "%d", 90+v*140}')
  local h1=$(awk -v v="${r[1]}" 'BEGIN{printf "%d", 120+v*20}')
  local h2=$(awk -v v="${r[2]}" 'BEGIN{printf "%d", 135+v*20}')
  convert -size 320x180 "gradient:${skies[$n]}" -flip \
    -fill '#ffe9a8' -draw "circle $sx,115 $((sx + 26)),115" -blur 0x2 \
    -fill '#3c1f4f' -draw "polygon 0,$h1 80,$((h1 - 18)) 170,$((h1 + 4)) 250,$((h1 - 12)) 320,$h1 320,180 0,180" \
    -fill '#1e1030' -draw "polygon 0,$h2 110,$((h2 - 10)) 200,$((h2 + 6)) 320,$((h2 - 8)) 320,180 0,180" \
    -blur 0x0.8 -resize "${W}x${H}!" -depth 8 "$file"
}

ribbons() {  # seed palette_index out_file
  local seed=$1 pal=(${PALETTES[$2]}) file=$3
  local r=($(rnd "$seed" 6))
  local a=$(awk -v v="${r[0]}" 'BEGIN{printf "%d", 20+v*50}')
  local b=$(awk -v v="${r[1]}" 'BEGIN{printf "%d", 60+v*60}')
  convert -size 320x180 "xc:${pal[0]}" -fill none -strokewidth 14 \
    -stroke "${pal[2]}" -draw "bezier -20,$b 90,$a 200,170 340,$a" \
    -stroke "${pal[3]}" -strokewidth 9 -draw "bezier -20,$((b + 30)) 120,$((a + 40)) 220,190 340,$((a + 20))" \
    -stroke "${pal[1]}" -strokewidth 22 -draw "bezier -20,170 100,$((b + 10)) 240,$a 340,150" \
    -blur 0x6 -resize "${W}x${H}!" -depth 8 "$file"
}

wallpaper() {  # family number original_ext
  local family=$1 num=$2 ext=$3
  local id
  id=$(printf '%s-%03d' "$family" "$num")
  local seed=$(( $(printf '%s' "$family" | cksum | cut -d' ' -f1) % 1000 + num * 31 ))
  local pal=$(( (seed + num) % ${#PALETTES[@]} ))
  local master="$work/$id.png"
  case "$family" in
    macos) blobs "$seed" "$pal" "$master" ;;
    glassmorphism) glass "$seed" "$pal" "$master" ;;
    sunset) sunset "$num" "$pal" "$master" ;;
    windows) ribbons "$seed" "$pal" "$master" ;;
  esac
  if [ "$ext" = png ]; then
    cp "$master" "$out/wallpapers/originals/$id.png"
  else
    convert "$master" -quality 88 "$out/wallpapers/originals/$id.jpg"
  fi
  convert "$master" -resize 1920x -quality 82 "$out/wallpapers/$id.webp"
  convert "$master" -resize 480x -quality 75 "$out/wallpapers/thumbnails/$id.webp"
}

jobs_list=()
for n in $(seq 1 20); do
  ext=jpg; { [ "$n" = 3 ] || [ "$n" = 4 ]; } && ext=png
  jobs_list+=("macos $n $ext")
done
jobs_list+=("glassmorphism 1 png" "glassmorphism 2 png")
for n in 1 2 3 4; do jobs_list+=("sunset $n png"); done
for n in $(seq 1 6); do
  ext=jpg; [ "$n" = 5 ] && ext=png
  jobs_list+=("windows $n $ext")
done

parallel=$(nproc 2>/dev/null || echo 2)
running=0
for j in "${jobs_list[@]}"; do
  wallpaper $j &
  running=$((running + 1))
  if [ "$running" -ge "$parallel" ]; then wait -n; running=$((running - 1)); fi
done
wait
[ "$(find "$out/wallpapers" -name '*.webp' | wc -l)" -eq 64 ] || { echo "[media] wallpapers failed" >&2; exit 1; }

# ---- Music: a chord loop (pad, bass, plucked arpeggio) repeated to 120 s ----

hz() { awk -v m="$1" 'BEGIN { printf "%.3f", 440 * 2 ^ ((m - 69) / 12) }'; }

# name bpm pad_wave root_midi chords(semitone offsets of each chord root, e.g. "0 5 7 3") minor(0/1) title
preset() {
  local name=$1 bpm=$2 wave=$3 root=$4 chords=$5 minor=$6 title=$7
  local beat bar d="$work/$name"
  mkdir -p "$d"
  beat=$(awk -v b="$bpm" 'BEGIN { printf "%.4f", 60 / b }')
  bar=$(awk -v b="$beat" 'BEGIN { printf "%.4f", b * 8 }')  # two bars of 4 beats a chord
  local k=0 parts=()
  for c in $chords; do
    local r=$((root + c)) third=4
    [ "$minor" = 1 ] && third=3
    local f1 f2 f3 fb
    f1=$(hz "$r"); f2=$(hz $((r + third))); f3=$(hz $((r + 7))); fb=$(hz $((r - 12)))
    sox -n -r 48000 -c 3 "$d/pad3.wav" synth "$bar" "$wave" "$f1" "$wave" "$f2" "$wave" "$f3"
    sox "$d/pad3.wav" -c 2 "$d/pad.wav" remix 1v0.7,2v0.3 2v0.3,3v0.7 fade t 0.4 "$bar" 0.6 vol 0.22
    sox -n -r 48000 -c 2 "$d/bass.wav" synth "$bar" triangle "$fb" fade t 0.02 "$bar" 0.3 vol 0.35
    local notes=($((r + 12)) $((r + 12 + third)) $((r + 19)) $((r + 24)) $((r + 19)) $((r + 12 + third)) $((r + 12)) $((r + 7)))
    local arp=()
    for i in "${!notes[@]}"; do
      sox -n -r 48000 -c 2 "$d/n$i.wav" synth "$beat" pluck "$(hz "${notes[$i]}")" fade 0 "$beat" 0.05 vol 0.4
      arp+=("$d/n$i.wav")
    done
    sox "${arp[@]}" "$d/arp.wav"
    sox -m "$d/pad.wav" "$d/bass.wav" "$d/arp.wav" "$d/chord$k.wav"
    parts+=("$d/chord$k.wav")
    k=$((k + 1))
  done
  sox "${parts[@]}" "$d/loop.wav"
  sox "$d/loop.wav" "$d/full.wav" repeat 40 trim 0 120 fade t 1 120 3 norm -3
  ffmpeg -nostdin -loglevel error -y -i "$d/full.wav" -c:a libmp3lame -b:a 96k -ac 2 -ar 48000 \
    -id3v2_version 4 -metadata title="$title" -metadata artist="Vantelor" "$out/$name.mp3"
}

preset Clarity 84 sine 60 "0 7 9 5" 0 "Clarity" &
preset Fresh_Perspective 92 triangle 62 "0 5 9 7" 0 "Fresh Perspective" &
preset Digital_Momentum 124 square 57 "0 8 3 10" 1 "Digital Momentum" &
preset Innovate_Elevate 118 sawtooth 64 "0 5 7 5" 0 "Innovate Elevate" &
wait
preset Showcase 128 square 55 "0 7 5 7" 0 "Showcase" &
preset Visionary_Craft 70 sawtooth 50 "0 8 5 7" 1 "Visionary Craft" &
preset Innovation_Drive 76 sine 53 "0 3 8 7" 1 "Innovation Drive" &
wait

# ---- Click sounds: a bright tick and a soft pop ----
sox -n -r 48000 -c 2 "$work/c1.wav" synth 0.035 square 2400 synth 0.035 whitenoise amod 70 \
  highpass 1500 fade q 0.001 0.035 0.03 vol 0.7
sox -n -r 48000 -c 2 "$work/c2.wav" synth 0.06 sine 900:500 fade q 0.001 0.06 0.055 vol 0.8
for c in 1 2; do
  ffmpeg -nostdin -loglevel error -y -i "$work/c$c.wav" -c:a libmp3lame -b:a 128k -ac 2 -ar 48000 \
    -id3v2_version 4 -metadata title="click_0$c" "$out/click_0$c.mp3"
done

echo "[media] wallpapers, music and clicks in $out"
