#!/usr/bin/env python3
"""Recording-session timings through the real transport, run once by hand under a
desktop (see bench/README.md): start_recording until its answer (which comes after
the first frame went to FFmpeg), stop_recording of a 60 s 1080p capture until its
answer, and the webcam upload's throughput for a 200 MB video in 8 MiB slices."""
import json, os, secrets, shutil, socket, subprocess, sys, tempfile, time, http.client

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
binary = os.environ.get("VANTELOR_BINARY", os.path.join(root, "build", "vantelor"))
seconds = int(os.environ.get("CAPTURE_SECONDS", "60"))
upload_mb = int(os.environ.get("UPLOAD_MB", "200"))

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

try:
    assert wait_log("[SHELL] Serving on"), "core did not start"
    options = {"capture_mode": "monitor", "target_monitor": 0, "fps": 30, "resolution": "auto",
               "include_system_audio": False, "include_microphone": False, "enable_auto_edit": False}
    t = time.monotonic(); status, started = call("start_recording", {"options": options})
    start_s = time.monotonic() - t
    assert status == 200, started
    rid = started["recording_id"]
    time.sleep(seconds)
    t = time.monotonic(); status, stopped = call("stop_recording", {"recordingId": rid})
    stop_s = time.monotonic() - t
    assert status == 200, stopped

    video = os.urandom(upload_mb * 1000 * 1000)
    slice_bytes = 8 * 1024 * 1024
    t = time.monotonic()
    for off in range(0, len(video), slice_bytes):
        status, answer = call("append_webcam_chunk", video[off:off + slice_bytes],
                              {"x-recording-id": rid, "x-chunk-offset": str(off)}, raw=True)
        assert status == 200, answer
    upload_s = time.monotonic() - t
    print(f"start_recording -> answer (first frame written): {start_s * 1000:.0f} ms")
    print(f"stop_recording of a {seconds} s capture -> answer: {stop_s * 1000:.0f} ms "
          f"(video {stopped['duration']:.1f} s)")
    print(f"webcam upload {upload_mb} MB in 8 MiB slices: {upload_mb / upload_s:.0f} MB/s ({upload_s:.2f} s)")
finally:
    core.terminate(); core.wait(10)
    shutil.rmtree(home, ignore_errors=True)
