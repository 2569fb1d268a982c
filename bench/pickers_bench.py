#!/usr/bin/env python3
"""Picker and bar timings through the real transport, run once by hand under a
desktop (see bench/README.md): get_mouse_info round trips while four pickers poll
at once every 10 ms, open_area_selector until every picker window is shown (the
reply comes after the last), and open_recording_control until the bar is shown."""
import json, os, secrets, shutil, socket, statistics, subprocess, tempfile, threading, time, http.client

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
binary = os.environ.get("VANTELOR_BINARY", os.path.join(root, "build", "vantelor"))
shell = os.environ.get("VANTELOR_SHELL", "chromium")
poll_seconds = float(os.environ.get("POLL_SECONDS", "5"))

def free_port():
    s = socket.socket(); s.bind(("127.0.0.1", 0)); p = s.getsockname()[1]; s.close(); return p

home = tempfile.mkdtemp(prefix="vantelor-bench-")
os.makedirs(os.path.join(home, ".config/Vantelor"), exist_ok=True)
with open(os.path.join(home, ".config/Vantelor/terms-agreed.json"), "w") as f:
    f.write('{"version":"v1","agreed_at":"2024-01-01T00:00:00Z","app_version":"1.0.6","platform":"linux"}')
port, token = free_port(), secrets.token_hex(32)
env = dict(os.environ, HOME=home, VANTELOR_PORT=str(port), VANTELOR_TOKEN=token, VANTELOR_SHELL=shell,
           VANTELOR_TEST_CONTROL="1", XDG_RUNTIME_DIR=home)
log = open(os.path.join(home, "core.log"), "w+")
core = subprocess.Popen([binary], env=env, stderr=log, stdout=log, stdin=subprocess.DEVNULL)

def wait_log(text, limit=30):
    end = time.time() + limit
    while time.time() < end:
        log.flush()
        if text in open(log.name).read(): return True
        time.sleep(0.02)
    return False

class Client:
    def __init__(self):
        self.c = http.client.HTTPConnection("127.0.0.1", port, timeout=120)
    def call(self, name, body=None):
        self.c.request("POST", "/ipc/" + name, json.dumps(body or {}),
                       {"Host": f"127.0.0.1:{port}", "X-Vantelor-Token": token, "Content-Type": "application/json"})
        r = self.c.getresponse(); data = r.read()
        return r.status, json.loads(data)

def pct(values, p):
    values = sorted(values)
    return values[min(len(values) - 1, int(len(values) * p))]

try:
    assert wait_log("[SHELL] Serving on"), "core did not start"
    client = Client()
    monitors = len(client.call("get_all_displays")[1])

    latencies, lock, stop = [], threading.Lock(), time.monotonic() + poll_seconds
    def poller():
        c = Client(); mine = []
        while time.monotonic() < stop:
            t = time.monotonic(); c.call("get_mouse_info"); mine.append(time.monotonic() - t)
            time.sleep(max(0.0, 0.010 - (time.monotonic() - t)))
        with lock: latencies.extend(mine)
    threads = [threading.Thread(target=poller) for _ in range(4)]
    for t in threads: t.start()
    for t in threads: t.join()
    p50, p99 = pct(latencies, 0.5) * 1000, pct(latencies, 0.99) * 1000
    print(f"get_mouse_info, 4 pollers every 10 ms: p50 {p50:.2f} ms, p99 {p99:.2f} ms "
          f"({len(latencies)} calls; p99 / 10 ms = {p99 / 10:.3f})")

    for label in ("first", "reused"):
        t = time.monotonic()
        status, answer = client.call("open_area_selector", {"systemAudioEnabled": False})
        assert status == 200, answer
        print(f"open_area_selector ({label}, {monitors} monitor(s)) until every picker is shown: "
              f"{(time.monotonic() - t) * 1000:.0f} ms")
    t = time.monotonic()
    status, answer = client.call("open_recording_control", {"captureMode": "area",
                                 "captureArea": {"x": 10, "y": 10, "width": 300, "height": 200}})
    assert status == 200, answer
    print(f"open_recording_control until the bar is shown: {(time.monotonic() - t) * 1000:.0f} ms")
finally:
    core.terminate(); core.wait(20)
    shutil.rmtree(home, ignore_errors=True)
