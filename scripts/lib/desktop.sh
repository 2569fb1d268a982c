# Sourced by scripts/test and scripts/run: a private virtual desktop for this run.
# Xvfb with two RandR monitors, openbox for EWMH, and a PulseAudio daemon with a
# null sink as the default sink and a pipe source as a test microphone.
# Exports DISPLAY, XDG_RUNTIME_DIR, PULSE_SERVER, VANTELOR_TEST_MIC_FIFO.
# Safe under `set -e`: every command whose failure is expected is guarded, so a
# probe that already ended or a missing tool never ends the caller.

# Prefix for a background command that must run in a session of its own, keeping
# its PID: a Ctrl-C in the terminal then reaches the calling script only, which
# ends what it started in order (a desktop gone first would take the windows on
# it down mid-capture). A shell with job control already gives each job its own
# process group, and then the command just runs.
own_session=(/usr/bin/python3 -c 'import os, sys
try:
    os.setsid()
except OSError:
    pass
os.execvp(sys.argv[1], sys.argv[1:])')

desktop_cleanup() {
  local pid pulse_pid="" _
  if [ -n "${VANTELOR_DESKTOP_DIR:-}" ] && [ -s "$VANTELOR_DESKTOP_DIR/pulse/pid" ]; then
    pulse_pid=$(head -n1 "$VANTELOR_DESKTOP_DIR/pulse/pid" 2>/dev/null || true)
  fi
  # Each by its own PID, and gone before the folder goes: the X server removes its
  # socket as it ends, PulseAudio its own in the folder.
  for pid in ${DESKTOP_PIDS:-} $pulse_pid; do kill "$pid" 2>/dev/null || true; done
  for pid in ${DESKTOP_PIDS:-} $pulse_pid; do
    for _ in $(seq 1 50); do
      kill -0 "$pid" 2>/dev/null || break
      # An ended child of this shell stays a zombie until it is reaped.
      case "$(ps -o stat= -p "$pid" 2>/dev/null)" in Z*) break ;; esac
      sleep 0.1
    done
    kill -0 "$pid" 2>/dev/null && { kill -KILL "$pid" 2>/dev/null || true; }
    wait "$pid" 2>/dev/null || true
  done
  if [ -n "${VANTELOR_DESKTOP_DIR:-}" ]; then
    # A daemon whose pid file was not found yet.
    [ -n "$pulse_pid" ] || PULSE_RUNTIME_PATH="$VANTELOR_DESKTOP_DIR/pulse" pulseaudio --kill 2>/dev/null || true
    rm -rf "$VANTELOR_DESKTOP_DIR"
  fi
  DESKTOP_PIDS=""
}

desktop_start() {
  VANTELOR_DESKTOP_DIR=$(mktemp -d "${TMPDIR:-/tmp}/vantelor-desktop.XXXXXX")
  chmod 700 "$VANTELOR_DESKTOP_DIR"
  DESKTOP_PIDS=""

  # Audio first: with DISPLAY set PulseAudio tries to reach D-Bus through X.
  export XDG_RUNTIME_DIR="$VANTELOR_DESKTOP_DIR"
  export PULSE_RUNTIME_PATH="$VANTELOR_DESKTOP_DIR/pulse"
  mkdir -p "$PULSE_RUNTIME_PATH"
  # The pipe source makes its FIFO itself and refuses a path that already exists.
  export VANTELOR_TEST_MIC_FIFO="$VANTELOR_DESKTOP_DIR/mic.fifo"
  env -u DISPLAY HOME="$VANTELOR_DESKTOP_DIR" pulseaudio --daemonize=yes -n --exit-idle-time=-1 --disallow-exit \
    --log-target=file:"$VANTELOR_DESKTOP_DIR/pa.log" \
    -L module-native-protocol-unix \
    -L "module-null-sink sink_name=vsink sink_properties=device.description=VirtualSpeaker rate=48000" \
    -L "module-pipe-source source_name=pipemic file=$VANTELOR_TEST_MIC_FIFO format=s16le rate=48000 channels=1 source_properties=device.description=PipeMic" \
    -L module-always-sink >/dev/null 2>&1 || echo "[desktop] PulseAudio did not start"
  export PULSE_SERVER="unix:$PULSE_RUNTIME_PATH/native"
  for _ in $(seq 1 100); do pactl info 2>/dev/null | grep -q '^Server Name' && break; sleep 0.05; done
  pactl set-default-sink vsink >/dev/null 2>&1 || true
  pactl set-default-source pipemic >/dev/null 2>&1 || true

  # A wide screen split into two monitors; -noreset keeps them when clients leave.
  exec 9>"$VANTELOR_DESKTOP_DIR/display"
  "${own_session[@]}" Xvfb -displayfd 9 -screen 0 3840x1080x24 -nolisten tcp -noreset >"$VANTELOR_DESKTOP_DIR/xvfb.log" 2>&1 &
  DESKTOP_PIDS="$DESKTOP_PIDS $!"
  for _ in $(seq 1 100); do [ -s "$VANTELOR_DESKTOP_DIR/display" ] && break; sleep 0.05; done
  exec 9>&-
  export DISPLAY=":$(head -n1 "$VANTELOR_DESKTOP_DIR/display")"
  for _ in $(seq 1 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done
  xrandr --setmonitor DP-1 1920/508x1080/286+0+0 screen >/dev/null 2>&1 || true
  xrandr --setmonitor DP-2 1920/508x1080/286+1920+0 none >/dev/null 2>&1 || true
  "${own_session[@]}" openbox >"$VANTELOR_DESKTOP_DIR/openbox.log" 2>&1 &
  DESKTOP_PIDS="$DESKTOP_PIDS $!"
  for _ in $(seq 1 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window && break; sleep 0.05; done
  # openbox names itself on the root window before it handles map requests, and a
  # window mapped in between is never managed (it stays unmapped). Ready means a
  # probe window of ours gets managed; a probe that got lost is replaced.
  local probe managed=""
  for _ in $(seq 1 20); do
    xmessage -name vantelor-wm-probe -geometry +0+0 -timeout 10 probe >/dev/null 2>&1 &
    probe=$!
    for _ in $(seq 1 20); do
      xprop -root _NET_CLIENT_LIST 2>/dev/null | grep -q '0x' && managed=1 && break
      sleep 0.05
    done
    kill "$probe" 2>/dev/null || true
    wait "$probe" 2>/dev/null || true
    [ -n "$managed" ] && break
  done
  [ -n "$managed" ] || echo "[desktop] openbox manages no windows"
  for _ in $(seq 1 100); do xprop -root _NET_CLIENT_LIST 2>/dev/null | grep -q '0x' || break; sleep 0.05; done
  export VANTELOR_DESKTOP_DIR DESKTOP_PIDS
  echo "[desktop] DISPLAY=$DISPLAY PULSE_SERVER=$PULSE_SERVER"
}
