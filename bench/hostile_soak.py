#!/usr/bin/env python3
"""A short soak of one core against the hostile callers its server must outlast,
run by hand (see bench/README.md). Each round replays one case, then times a normal
command and reads the core's resident memory:
  nested   - /events frames of 50,000 nested arrays
  preauth  - idle connections announcing a 60 MB body, wrong Host, no token
  idle     - 20,000 idle connections (the core's descriptor limit is lowered to
             4,096 so they exhaust it)
  listeners - five /events listeners that never read while 3,000 x 60 KB are emitted
  linkrace - a folder in the recordings root swapped for a link to /etc while its
             file is requested through the asset route
  fifos    - eight FIFOs in the recordings root read at once through read_text_file
             and written through write_file_chunk, each call left to answer
Every request goes to 127.0.0.1 only, and each round is bounded in count and time."""
import base64, json, os, resource, secrets, shutil, socket, struct, subprocess, tempfile, threading, time
import http.client, urllib.parse

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
binary = os.environ.get("VANTELOR_BINARY", os.path.join(root, "build", "vantelor"))
idle_count = int(os.environ.get("IDLE_CONNECTIONS", "20000"))


def free_port():
    s = socket.socket(); s.bind(("127.0.0.1", 0)); p = s.getsockname()[1]; s.close(); return p


home = tempfile.mkdtemp(prefix="vantelor-soak-")
port, token = free_port(), secrets.token_hex(32)
env = dict(os.environ, HOME=home, XDG_RUNTIME_DIR=home, VANTELOR_PORT=str(port), VANTELOR_TOKEN=token,
           VANTELOR_SHELL="headless", VANTELOR_PLATFORM="synthetic")
env.pop("DISPLAY", None)
log = open(os.path.join(home, "core.log"), "w+")
core = subprocess.Popen(["prlimit", "--nofile=4096:4096", binary], env=env, stderr=log, stdin=subprocess.DEVNULL)
soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
try:  # room for the idle flood plus this script's own requests
    resource.setrlimit(resource.RLIMIT_NOFILE, (idle_count + 1024, max(hard, idle_count + 1024)))
except (ValueError, OSError):
    resource.setrlimit(resource.RLIMIT_NOFILE, (hard, hard))
host = f"127.0.0.1:{port}"


def rss_mib():
    with open(f"/proc/{core.pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"): return int(line.split()[1]) / 1024
    return -1


def timed_command():
    t = time.monotonic()
    try:
        c = http.client.HTTPConnection("127.0.0.1", port, timeout=10)
        c.request("POST", "/ipc/get_displays", "{}", {"Host": host, "X-Vantelor-Token": token,
                                                     "Content-Type": "application/json"})
        status = c.getresponse().status; c.close()
    except OSError as e:
        return f"failed ({e})"
    return f"{status} in {(time.monotonic() - t) * 1000:.0f} ms"


def ws_open(label):
    s = socket.create_connection(("127.0.0.1", port), timeout=10)
    key = base64.b64encode(os.urandom(16)).decode()
    s.sendall((f"GET /events?label={label} HTTP/1.1\r\nHost: {host}\r\nUpgrade: websocket\r\n"
               f"Connection: Upgrade\r\nSec-WebSocket-Key: {key}\r\nSec-WebSocket-Version: 13\r\n"
               f"X-Vantelor-Token: {token}\r\n\r\n").encode())
    answer = b""
    while b"\r\n\r\n" not in answer:
        chunk = s.recv(4096)
        if not chunk: break
        answer += chunk
    return s


def ws_send(s, text):
    data = text.encode(); mask = os.urandom(4)
    head = bytes([0x81])
    n = len(data)
    head += bytes([0x80 | n]) if n < 126 else (bytes([0x80 | 126]) + struct.pack(">H", n) if n < 65536
                                               else bytes([0x80 | 127]) + struct.pack(">Q", n))
    key = (mask * (n // 4 + 1))[:n]
    masked = (int.from_bytes(data, "big") ^ int.from_bytes(key, "big")).to_bytes(n, "big")
    s.sendall(head + mask + masked)


def nested():
    for _ in range(20):
        try:
            s = ws_open("main")
            depth = 50000
            ws_send(s, json.dumps({"type": "emit", "event": "soak", "payload": None})[:-5]
                    + "[" * depth + "]" * depth + "}")
            s.close()
        except OSError:
            pass


def preauth():
    socks = []
    for _ in range(20):
        s = socket.create_connection(("127.0.0.1", port), timeout=10)
        s.sendall(b"POST /ipc/get_displays HTTP/1.1\r\nHost: evil.example\r\nContent-Length: 62914560\r\n\r\n")
        socks.append(s)
    time.sleep(2)
    for s in socks: s.close()


def idle():
    socks = []
    for _ in range(idle_count):
        try:
            socks.append(socket.create_connection(("127.0.0.1", port), timeout=2))
        except OSError:
            break
    time.sleep(1)
    if socks: socks.pop().close()  # one descriptor of this script's own for the command
    during = timed_command()
    for s in socks: s.close()
    return f"{len(socks)} opened; command while open: {during}"


def listeners():
    quiet = [ws_open(f"quiet-{i}") for i in range(5)]
    for s in quiet: s.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
    sender = ws_open("main")
    payload = "x" * 60000
    for _ in range(3000):
        try:
            ws_send(sender, json.dumps({"type": "emit", "event": "soak", "payload": payload}))
        except OSError:
            break
    sender.close()
    for s in quiet: s.close()


def linkrace():
    recordings = os.path.join(home, "Documents", "Vantelor", "Recordings")
    folder = os.path.join(recordings, "race")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "passwd"), "w") as f: f.write("ours\n")
    stop = threading.Event()

    def swap():
        spare = os.path.join(recordings, "race-real")
        while not stop.is_set():
            os.rename(folder, spare); os.symlink("/etc", folder)
            os.unlink(folder); os.rename(spare, folder)

    t = threading.Thread(target=swap); t.start()
    leaked = served = 0
    path = "/asset/" + urllib.parse.quote(os.path.join(folder, "passwd"), safe="")
    end = time.time() + 10
    try:
        for _ in range(3000):
            if time.time() > end: break
            c = http.client.HTTPConnection("127.0.0.1", port, timeout=5)
            c.request("GET", path, headers={"Host": host, "X-Vantelor-Token": token})
            r = c.getresponse(); body = r.read(); c.close()
            if r.status == 200:
                served += 1
                if b"root:" in body: leaked += 1
    finally:
        stop.set(); t.join()
    return f"{served} served, {leaked} of them the system file"


def fifos():
    folder = os.path.join(home, "Documents", "Vantelor", "Recordings", "fifos")
    os.makedirs(folder, exist_ok=True)
    paths = [os.path.join(folder, f"pipe{i}.json") for i in range(8)]
    for p in paths: os.mkfifo(p)
    answers = []

    def call(name, args):
        t = time.monotonic()
        try:
            c = http.client.HTTPConnection("127.0.0.1", port, timeout=20)
            c.request("POST", "/ipc/" + name, json.dumps(args), {"Host": host, "X-Vantelor-Token": token,
                                                                 "Content-Type": "application/json"})
            r = c.getresponse(); r.read(); c.close()
            answers.append((r.status, time.monotonic() - t))
        except OSError:
            answers.append((0, time.monotonic() - t))

    threads = [threading.Thread(target=call, args=("read_text_file", {"path": p})) for p in paths]
    threads += [threading.Thread(target=call, args=("write_file_chunk", {"path": p, "contents": [1], "append": True}))
                for p in paths]
    for t in threads: t.start()
    during = timed_command()
    for t in threads: t.join()
    slowest = max(s for _, s in answers) * 1000
    refused = sum(1 for status, _ in answers if status == 400)
    return f"{refused} of {len(answers)} refused, slowest in {slowest:.0f} ms; command meanwhile: {during}"


try:
    end = time.time() + 15
    while time.time() < end and "[SHELL] Serving on" not in open(log.name).read(): time.sleep(0.05)
    print(f"start: {timed_command()}, {rss_mib():.0f} MiB")
    for name, case in [("nested", nested), ("preauth", preauth), ("idle", idle), ("listeners", listeners),
                       ("linkrace", linkrace), ("fifos", fifos)]:
        t = time.monotonic()
        note = case()
        took = time.monotonic() - t
        alive = core.poll() is None
        print(f"{name}: {took:.1f} s{'; ' + note if note else ''}; then {timed_command() if alive else 'CORE GONE'}, "
              f"{rss_mib() if alive else -1:.0f} MiB")
        if not alive: break
finally:
    core.terminate(); core.wait(10)
    shutil.rmtree(home, ignore_errors=True)
