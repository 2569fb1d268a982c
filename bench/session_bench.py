#!/usr/bin/env python3
"""Recording-session timings through the real transport, run once by hand under a
desktop (see bench/README.md): start_recording until its answer (which comes after
the first frame went to FFmpeg), stop_recording of a 60 s 1080p capture until its
answer, and the webcam upload's throughput for a 200 MB video in 8 MiB slices.
During each stop the "saving-progress" events the recording-control bar would
receive are timed from the stop's request, to show that the progress moves.

ROUNDS captures run one after another on one core: the first start makes the
encoder choice, the later ones use the remembered one. Each stop is also given
without its thumbnail step (the same FFmpeg still, timed alone on the same file).

TRACKS=1 records the system audio as well and moves the pointer all through each
capture (xdotool, every 16 ms), then sets each capture's tracks side by side: the
video's frames over its rate, the screen and system-audio lengths in
"track_sync.json", the WAV's own length, and the span of the cursor samples' times (seconds) that
`load_cursor_data` answers."""
import json, math, os, secrets, shutil, socket, struct, subprocess, sys, tempfile, threading, time, http.client
from core_client import events_socket

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
binary = os.environ.get("VANTELOR_BINARY", os.path.join(root, "build", "vantelor"))
seconds = int(os.environ.get("CAPTURE_SECONDS", "60"))
upload_mb = int(os.environ.get("UPLOAD_MB", "200"))
rounds = int(os.environ.get("ROUNDS", "3"))
tracks = os.environ.get("TRACKS") == "1"

def spread(values):
    v = sorted(values)
    return f"min {v[0]:.0f} / median {v[len(v) // 2]:.0f} / max {v[-1]:.0f} ms"

def thumbnail_step_ms(video):
    t = time.monotonic()
    subprocess.run(["ffmpeg", "-v", "error", "-ss", "1.0", "-i", video, "-vframes", "1", "-vf", "scale=1280:-1",
                    "-y", os.path.join(home, "still.jpg")], check=False)
    return (time.monotonic() - t) * 1000

def free_port():
    s = socket.socket(); s.bind(("127.0.0.1", 0)); p = s.getsockname()[1]; s.close(); return p

home = tempfile.mkdtemp(prefix="vantelor-bench-")
port, token = free_port(), secrets.token_hex(32)
env = dict(os.environ, HOME=home, VANTELOR_PORT=str(port), VANTELOR_TOKEN=token, VANTELOR_SHELL="headless")
log = open(os.path.join(home, "core.log"), "w+")
core = subprocess.Popen([binary], env=env, stderr=log, stdin=subprocess.DEVNULL)

def wait_log(text, limit=15):
    end = time.time() + limit
    while time.time() < end:
        log.flush()
        if text in open(log.name).read(): return True
        time.sleep(0.02)
    return False

def call(name, body, headers=None, raw=False):
    c = http.client.HTTPConnection("127.0.0.1", port, timeout=600)
    h = {"Host": f"127.0.0.1:{port}", "X-Vantelor-Token": token,
         "Content-Type": "application/octet-stream" if raw else "application/json"}
    h.update(headers or {})
    c.request("POST", "/ipc/" + name, body if raw else json.dumps(body), h)
    r = c.getresponse(); data = r.read(); c.close()
    return r.status, json.loads(data)

def move_pointer(stop):
    """Circles the pointer every 16 ms until stop is set, so the cursor track has samples throughout."""
    i = 0
    while not stop.is_set():
        x, y = 960 + int(400 * math.cos(i / 30)), 540 + int(300 * math.sin(i / 30))
        subprocess.run(["xdotool", "mousemove", str(x), str(y)], check=False)
        i += 1
        time.sleep(0.016)

def wav_seconds(path):
    with open(path, "rb") as f:
        head = f.read(44)
    rate = struct.unpack("<I", head[28:32])[0]  # byte rate
    return (os.path.getsize(path) - 44) / rate if rate else 0

def tracks_line(folder, rid, fps):
    frames = int(subprocess.run(["ffprobe", "-v", "error", "-select_streams", "v:0", "-count_packets", "-show_entries",
                                 "stream=nb_read_packets", "-of", "csv=p=0", os.path.join(folder, "recording.mp4")],
                                stdout=subprocess.PIPE, text=True).stdout.strip() or 0)
    sync = json.load(open(os.path.join(folder, "track_sync.json")))
    wavs = [n for n in os.listdir(folder) if n.endswith(".wav")]
    status, cursor = call("load_cursor_data", {"recordingId": rid})
    times = [snap["timestamp"] for snap in cursor.get("snapshots", [])] if status == 200 else []
    span = f"{min(times):.3f}-{max(times):.3f} s ({len(times)} samples)" if times else f"none ({status})"
    return (f"  tracks: video {frames} frames = {frames / fps:.3f} s; track_sync screen {sync.get('screen_duration_ms')} ms, "
            f"(offset {sync.get('screen_start_offset_ms')} ms), system audio {sync.get('system_audio_duration_ms')} ms "
            f"(offset {sync.get('system_audio_start_offset_ms')} ms); "
            + ", ".join(f"{n} {wav_seconds(os.path.join(folder, n)):.3f} s" for n in sorted(wavs))
            + f"; cursor samples {span}")

# The bar's /events WebSocket: each "saving-progress" payload with its arrival time.
progress_seen = []

def listen_saving_progress():
    s, buf = events_socket(port, token, "recording-control", timeout=None)
    def need(n):
        nonlocal buf
        while len(buf) < n:
            chunk = s.recv(65536)
            if not chunk: raise EOFError
            buf += chunk
    try:
        while True:
            need(2)
            n = buf[1] & 0x7F; at = 2
            if n == 126: need(4); n = struct.unpack(">H", buf[2:4])[0]; at = 4
            elif n == 127: need(10); n = struct.unpack(">Q", buf[2:10])[0]; at = 10
            need(at + n)
            data, buf = buf[at:at + n], buf[at + n:]
            try:
                m = json.loads(data)
            except ValueError:
                continue
            if isinstance(m, dict) and m.get("event") == "saving-progress":
                progress_seen.append((time.monotonic(), m.get("payload")))
    except (EOFError, OSError):
        pass

try:
    assert wait_log("[SHELL] Serving on"), "core did not start"
    threading.Thread(target=listen_saving_progress, daemon=True).start()
    options = {"capture_mode": "monitor", "target_monitor": 0, "fps": 30, "resolution": "auto",
               "include_system_audio": tracks, "include_microphone": False, "enable_auto_edit": False}
    starts, stops, stills, lengths = [], [], [], []
    for _ in range(rounds):
        t = time.monotonic(); status, started = call("start_recording", {"options": options})
        starts.append((time.monotonic() - t) * 1000)
        assert status == 200, started
        rid = started["recording_id"]
        stop_moving = threading.Event()
        if tracks: threading.Thread(target=move_pointer, args=(stop_moving,), daemon=True).start()
        time.sleep(seconds)
        seen_before = len(progress_seen)
        t = time.monotonic(); status, stopped = call("stop_recording", {"recordingId": rid})
        stops.append((time.monotonic() - t) * 1000)
        stop_moving.set()
        time.sleep(0.2)
        events = [f"{(at - t) * 1000:.0f} ms {p['phase']} {p['progress']}/{p['overall_progress']}"
                  for at, p in progress_seen[seen_before:]]
        print(f"stop {len(stops)}: {stops[-1]:.0f} ms; saving-progress: " + ", ".join(events), flush=True)
        assert status == 200, stopped
        lengths.append(stopped["duration"])
        if tracks: print(tracks_line(os.path.dirname(stopped["file_path"]), rid, options["fps"]), flush=True)
        stills.append(thumbnail_step_ms(stopped["file_path"]))
    load = os.getloadavg()[0]
    video = os.urandom(upload_mb * 1000 * 1000)
    slice_bytes = 8 * 1024 * 1024
    t = time.monotonic()
    for off in range(0, len(video), slice_bytes):
        status, answer = call("append_webcam_chunk", video[off:off + slice_bytes],
                              {"x-recording-id": rid, "x-chunk-offset": str(off)}, raw=True)
        assert status == 200, answer
    upload_s = time.monotonic() - t
    print(f"load average {load:.1f}; {rounds} captures of {seconds} s at 1920x1080, 30 fps")
    print(f"start_recording -> answer, first start (encoder chosen): {starts[0]:.0f} ms")
    if rounds > 1:
        print(f"start_recording -> answer, later starts (choice remembered): {spread(starts[1:])}")
    print(f"stop_recording -> answer: {spread(stops)} (videos {min(lengths):.1f}-{max(lengths):.1f} s)")
    print(f"  the thumbnail step alone: {spread(stills)}")
    print(f"  stop without the thumbnail step: {spread([a - b for a, b in zip(stops, stills)])}")
    print(f"webcam upload {upload_mb} MB in 8 MiB slices: {upload_mb / upload_s:.0f} MB/s ({upload_s:.2f} s)")
finally:
    core.terminate(); core.wait(10)
    shutil.rmtree(home, ignore_errors=True)
