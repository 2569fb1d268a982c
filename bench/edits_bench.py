#!/usr/bin/env python3
"""Edit command timings through the real transport, run by hand (bench/README.md):
apply_zoom with three regions on a 1080p clip against one FFmpeg pass that crops and
scales the whole clip; apply_speed against one setpts/atempo pass over the clip;
analyze_silence against silencedetect run alone on the same WAV. Ratios > 1 mean
the command is slower than the single pass."""
import json, os, secrets, shutil, socket, subprocess, tempfile, time, http.client

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
binary = os.environ.get("VANTELOR_BINARY", os.path.join(root, "build", "vantelor"))
clip_seconds = int(os.environ.get("CLIP_SECONDS", "60"))
wav_minutes = int(os.environ.get("WAV_MINUTES", "30"))

def free_port():
    s = socket.socket(); s.bind(("127.0.0.1", 0)); p = s.getsockname()[1]; s.close(); return p

def ff(*args):
    subprocess.run(["ffmpeg", "-hide_banner", "-loglevel", "error", *args], check=True)

def timed(fn):
    start = time.monotonic(); result = fn(); return time.monotonic() - start, result

home = tempfile.mkdtemp(prefix="vantelor-edits-bench-")
port, token = free_port(), secrets.token_hex(32)
env = dict(os.environ, HOME=home, VANTELOR_PORT=str(port), VANTELOR_TOKEN=token, VANTELOR_SHELL="headless",
           VANTELOR_PLATFORM="synthetic")
log = open(os.path.join(home, "core.log"), "w+")
core = subprocess.Popen([binary], env=env, stderr=log, stdin=subprocess.DEVNULL)

def call(name, body):
    c = http.client.HTTPConnection("127.0.0.1", port, timeout=3600)
    h = {"Host": f"127.0.0.1:{port}", "X-Vantelor-Token": token, "Content-Type": "application/json"}
    c.request("POST", "/ipc/" + name, json.dumps(body), h)
    r = c.getresponse(); data = r.read(); c.close()
    if r.status != 200: raise SystemExit(f"{name}: {r.status} {data[:300]!r}")
    return json.loads(data)

try:
    for _ in range(200):
        try:
            socket.create_connection(("127.0.0.1", port), timeout=0.2).close(); break
        except OSError:
            time.sleep(0.05)
    folder = os.path.join(home, "Documents", "Vantelor", "Recordings", "bench")
    os.makedirs(folder)
    video = os.path.join(folder, "recording.mp4")
    ff("-f", "lavfi", "-i", f"testsrc2=size=1920x1080:rate=30:duration={clip_seconds}",
       "-f", "lavfi", "-i", f"sine=frequency=440:duration={clip_seconds}",
       "-c:v", "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p", "-c:a", "aac", "-y", video)
    wav = os.path.join(folder, "mic_audio.wav")
    ff("-f", "lavfi", "-i",
       f"aevalsrc='if(lt(mod(t,20),5),0,0.5*sin(2*PI*440*t))':s=48000:d={wav_minutes * 60}",
       "-c:a", "pcm_s16le", "-y", wav)
    scratch = os.path.join(home, "scratch.mp4")
    third = clip_seconds / 4
    regions = [[third * k, third * k + third / 2, 960, 540, 1.5] for k in (1, 2, 3)]
    rows = []

    t_zoom, _ = timed(lambda: call("apply_zoom", {"recordingId": "bench", "zoomRegions": regions}))
    t_crop, _ = timed(lambda: ff("-i", video, "-vf", "crop=1280:720:320:180,scale=1920:1080", "-c:v", "libx264",
                                 "-preset", "veryfast", "-crf", "23", "-c:a", "aac", "-b:a", "128k", "-y", scratch))
    rows.append(("apply_zoom, 3 regions", t_zoom, "one crop+scale pass", t_crop))

    speeds = [[third, 2 * third, 2], [2 * third, 3 * third, 0.5]]
    t_speed, _ = timed(lambda: call("apply_speed", {"recordingId": "bench", "speedRegions": speeds}))
    t_pass, _ = timed(lambda: ff("-i", video, "-vf", "setpts=0.5*PTS", "-af", "atempo=2.0", "-c:v", "libx264",
                                 "-preset", "veryfast", "-crf", "23", "-c:a", "aac", "-b:a", "128k", "-y", scratch))
    rows.append(("apply_speed, 2 regions", t_speed, "one setpts/atempo pass", t_pass))

    t_an, found = timed(lambda: call("analyze_silence", {"recordingId": "bench", "thresholdSeconds": 1.5}))
    t_sd, _ = timed(lambda: subprocess.run(["ffmpeg", "-i", wav, "-af", "silencedetect=noise=-40dB:d=1.5", "-f",
                                            "null", "-"], check=True, capture_output=True))
    rows.append((f"analyze_silence, {wav_minutes} min WAV ({len(found)} periods)", t_an, "silencedetect alone", t_sd))

    print(f"{'command':48} {'s':>7}   {'peer':28} {'s':>7}  ratio")
    for name, t, peer, tp in rows:
        print(f"{name:48} {t:7.2f}   {peer:28} {tp:7.2f}  {t / tp:5.2f}")
finally:
    core.terminate(); core.wait(10)
    shutil.rmtree(home, ignore_errors=True)
