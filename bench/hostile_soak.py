#!/usr/bin/env python3
"""A short soak of one core against the hostile callers its server must outlast,
run by hand (see bench/README.md). Each round replays one case, then times a normal
command and reads the core's resident memory:
  nested   - /events frames of 50,000 nested arrays
  preauth  - idle connections announcing a 60 MB body, wrong Host, no token
  idle     - 20,000 idle connections (the core's descriptor limit is lowered to
             4,096 so they exhaust it)
  bodies   - 50 callers with the token announcing a 60 MiB body and sending 1 MiB of it
  idle5000 - a core of its own started with the usual soft limit of 1,024 (its hard
             limit as this shell's) under 5,000 idle connections, then one whose
             hard limit is 1,024 too, so it has to shed them
  listeners - five /events listeners that never read while 3,000 x 60 KB are emitted
  silent50 - the same with fifty listeners, and the core's peak memory (VmHWM) after it
  linkrace - a folder in the recordings root swapped for a link to /etc while its
             file is requested through the asset route
  outputs  - the media commands asked to write into a folder outside the recordings
             root that no dialog chose, and to read inputs from there
  linkcap  - a capture folder that is a link to a folder outside, saved, loaded and
             reset through the project store
  fifos    - eight FIFOs in the recordings root read at once through read_text_file
             and written through write_file_chunk, each call left to answer
  downloads - a core of its own whose update server (loopback HTTPS, a test CA made
             here) sends a manifest that never ends, then offers an installer that
             never ends, and a speech-model hub whose file never ends: what each
             answers, how long it took and the core's peak memory
  fulldisk - a small tmpfs mounted as a capture folder with a few KiB free (root only):
             mux_audio, extract_audio, compress_video, convert_to_gif and trim_video write
             into it; what each answers and what is left there
  linkedits - a capture folder that is a link to a folder outside, edited by all seven
             edit commands: how many are refused, what is written outside
  hugefiles - a capture whose metadata.msgpack and track_sync.json are 10 GiB (sparse):
             load_cursor_data, load_keyboard_data and analyze_silence, how long each takes
             and the core's peak memory
  fifovideo - a capture whose recording.mp4 is a FIFO: generate_thumbnail,
             get_recording_duration and trim_video, each left to answer
  signals  - a core of its own running a mux whose FFmpeg reads at its own pace (two
             minutes): SIGTERM, then SIGINT in a second run; how long the core takes to
             end, what is left running, and zombie children of a core before it
  gifkill  - a core of its own killed with SIGKILL mid-GIF, then started again: where
             the palette was and whether the next start removed it
  linkswap - a capture folder renamed away and replaced by a link to a folder outside
             every ~2 ms while trim_video, generate_thumbnail, import_custom_wallpaper,
             get_recording_info, load_cursor_data and is_recording_marked_failed run:
             how many answered, what was written outside, and what was read from there
  renames  - rename_file asked to move a capture folder and the Recordings folder out,
             and write_file asked to write where a capture folder stood: how many
             were refused and how many captures list_recordings still shows
Every request goes to 127.0.0.1 only, and each round is bounded in count and time."""
import base64
import hashlib, json, os, resource, secrets, shutil, socket, struct, subprocess, tempfile, threading, time
import http.client, urllib.parse
from core_client import events_socket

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


def memory_mib(field="VmRSS"):
    """The core's resident memory now (VmRSS) or at its peak (VmHWM)."""
    with open(f"/proc/{core.pid}/status") as f:
        for line in f:
            if line.startswith(field + ":"): return int(line.split()[1]) / 1024
    return -1


def rss_mib():
    return memory_mib()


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


def ipc(name, args):
    c = http.client.HTTPConnection("127.0.0.1", port, timeout=60)
    c.request("POST", f"/ipc/{name}", json.dumps(args), {"Host": host, "X-Vantelor-Token": token,
                                                         "Content-Type": "application/json"})
    r = c.getresponse(); body = r.read().decode(errors="replace"); c.close()
    return r.status, body


def ws_open(label):
    return events_socket(port, token, label, host)[0]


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


def bodies():
    socks = []
    for _ in range(50):
        s = socket.create_connection(("127.0.0.1", port), timeout=10)
        s.sendall((f"POST /ipc/write_file HTTP/1.1\r\nHost: {host}\r\nX-Vantelor-Token: {token}\r\n"
                   f"Content-Type: application/octet-stream\r\nContent-Length: {60 << 20}\r\n\r\n").encode())
        s.sendall(b"b" * (1 << 20))
        socks.append(s)
    time.sleep(1)
    held = f"{rss_mib():.0f} MiB while they wait"
    for s in socks: s.close()
    return held


def idle_under(limits, count=5000):
    """A fresh core under `limits` ("soft:hard") and `count` idle connections: how
    long a normal command takes while they are held."""
    p = free_port()
    own_home = tempfile.mkdtemp(prefix="vantelor-soak-fd-")
    own_env = dict(env, HOME=own_home, XDG_RUNTIME_DIR=own_home, VANTELOR_PORT=str(p))
    own_log = open(os.path.join(own_home, "core.log"), "w+")
    child = subprocess.Popen(["prlimit", f"--nofile={limits}", binary], env=own_env, stderr=own_log,
                             stdin=subprocess.DEVNULL)
    try:
        end = time.time() + 15
        while time.time() < end and "[SHELL] Serving on" not in open(own_log.name).read(): time.sleep(0.05)
        socks = []
        for _ in range(count):
            try:
                socks.append(socket.create_connection(("127.0.0.1", p), timeout=2))
            except OSError:
                break
        time.sleep(1)
        results = []
        for _ in range(3):
            t = time.monotonic()
            try:
                c = http.client.HTTPConnection("127.0.0.1", p, timeout=30)
                c.request("POST", "/ipc/get_displays", "{}", {"Host": f"127.0.0.1:{p}", "X-Vantelor-Token": token,
                                                             "Content-Type": "application/json"})
                status = c.getresponse().status; c.close()
                results.append(f"{status} in {(time.monotonic() - t) * 1000:.0f} ms")
            except OSError as e:
                results.append(f"failed ({e})")
        with open(f"/proc/{child.pid}/limits") as f:
            limit = next((" ".join(l.split()[3:5]) for l in f if l.startswith("Max open files")), "?")
        for s in socks: s.close()
        shed = open(own_log.name).read().count("Out of file descriptors")
        return (f"limit {limits} -> core runs with {limit}; {len(socks)} opened; commands: {', '.join(results)}; "
                f"{shed} shedding notice(s)")
    finally:
        child.terminate(); child.wait(10)
        shutil.rmtree(own_home, ignore_errors=True)


def idle5000():
    hard = resource.getrlimit(resource.RLIMIT_NOFILE)[1]
    return " | ".join([idle_under(f"1024:{hard}"), idle_under("1024:1024")])


def silent50():
    return non_reading(50, peak=True)


def non_reading(count, peak=False):
    quiet = [ws_open(f"quiet-{i}") for i in range(count)]
    for s in quiet: s.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
    sender = ws_open("main")
    payload = "x" * 60000
    for _ in range(3000):
        try:
            ws_send(sender, json.dumps({"type": "emit", "event": "soak", "payload": payload}))
        except OSError:
            break
    note = None
    if peak:
        time.sleep(1)
        note = f"peak {memory_mib('VmHWM'):.0f} MiB"
    sender.close()
    for s in quiet: s.close()
    return note


def listeners():
    return non_reading(5)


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


def recordings_dir():
    folder = os.path.join(home, "Documents", "Vantelor", "Recordings")
    os.makedirs(folder, exist_ok=True)  # a round run on its own finds it too
    return folder


def outputs():
    cap = os.path.join(recordings_dir(), "soak-cap")
    outside = os.path.join(home, "cron.d")
    os.makedirs(cap, exist_ok=True); os.makedirs(outside, exist_ok=True)
    # Real media, so that a command let through would really write its output.
    for folder in (cap, outside):
        subprocess.run(["ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc2=size=64x48:rate=10:duration=1",
                        "-f", "lavfi", "-i", "sine=duration=1", "-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac",
                        os.path.join(folder, "clip.mp4")], check=True)
        subprocess.run(["ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "sine=duration=1",
                        os.path.join(folder, "audio.wav")], check=True)
    edits = {"trim_regions": [], "quick_trim_start": 0, "quick_trim_end": 0, "speed_regions": [], "volume": 1,
             "original_duration": 1}
    mine, theirs = (lambda n: os.path.join(cap, n)), (lambda n: os.path.join(outside, n))
    settings = lambda out, track=None: {"output_path": out, "width": 64, "height": 48, "fps": 30, "audio_path": None,
                                        "audio_config": track and {"system_audio_path": track, "mic_audio_path": None,
                                                                   "edit_options": edits}}
    calls = [
        ("init_chunk_export", {"settings": settings(theirs("a.mp4")), "totalChunks": 1, "sessionId": "soak-a"}),
        ("mux_audio", {"videoPath": mine("clip.mp4"), "audioPath": mine("audio.wav"), "outputPath": theirs("b.mp4")}),
        ("extract_audio", {"videoPath": mine("clip.mp4"), "outputPath": theirs("c.m4a")}),
        ("compress_video", {"inputPath": mine("clip.mp4"), "outputPath": theirs("d.mp4"), "totalFrames": 1}),
        ("convert_to_gif", {"inputPath": mine("clip.mp4"), "outputPath": theirs("e.gif"), "totalFrames": 1,
                            "durationSecs": 1.0, "deleteInput": False}),
        ("mux_audio_with_edits", {"audioPath": mine("audio.wav"), "renderedVideoPath": mine("r.mp4"),
                                  "outputPath": theirs("f.mp4"), "editOptions": edits}),
        ("mux_audio", {"videoPath": theirs("clip.mp4"), "audioPath": mine("audio.wav"), "outputPath": mine("g.mp4")}),
        ("compress_video", {"inputPath": theirs("clip.mp4"), "outputPath": mine("h.mp4"), "totalFrames": 1}),
        ("init_chunk_export", {"settings": settings(mine("i.mp4"), theirs("audio.wav")), "totalChunks": 1,
                               "sessionId": "soak-i"}),
    ]
    refused = 0
    for name, args in calls:
        status, body = ipc(name, args)
        refused += status == 400 and "Access denied" in body
    for session in ("soak-a", "soak-i"): ipc("cancel_chunk_export", {"sessionId": session})
    changed = sorted(set(os.listdir(outside)) - {"clip.mp4", "audio.wav"})
    gone = [n for n in ("clip.mp4",) if not os.path.exists(theirs(n))]
    return f"{refused} of {len(calls)} refused; outside: {len(changed)} files written, {len(gone)} deleted"


def linkcap():
    target = os.path.join(home, "linked-target")
    os.makedirs(target, exist_ok=True)
    stored = os.path.join(target, "project.json")
    with open(stored, "w") as f: f.write("theirs\n")
    os.symlink(target, os.path.join(recordings_dir(), "linkcap"))
    record = {"version": "1", "recording_id": "linkcap", "created_at": "", "updated_at": "", "zoom_regions": [],
              "speed_regions": [], "trim_regions": [], "quick_trim_start": 0, "quick_trim_end": 0,
              "background": {"type": "t", "blur_amount": 0, "wallpaper_id": "", "gradient_index": 0, "solid_color": ""},
              "padding": 8, "border_radius": 0, "cursor": {"show": True, "size": 64, "preset_id": ""},
              "motion_blur": {"enabled": False, "strength": 0.5, "samples": 8, "shutterAngle": 180}}
    answers = []
    for _ in range(50):
        answers.append(ipc("save_project", {"recordingId": "linkcap", "projectData": record})[0])
        answers.append(ipc("load_project", {"recordingId": "linkcap"})[0])
        answers.append(ipc("reset_project", {"recordingId": "linkcap"})[0])
    intact = os.path.exists(stored) and open(stored).read() == "theirs\n"
    return (f"{answers.count(400)} of {len(answers)} refused; the outside project file "
            f"{'untouched' if intact else 'WRITTEN OR REMOVED'}")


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


def downloads():
    work = tempfile.mkdtemp(prefix="vantelor-soak-dl-")
    served = os.path.join(work, "root")
    os.makedirs(served)
    subprocess.run(["sh", os.path.join(root, "tests/captions/make_test_ca.sh"), work], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    server = subprocess.Popen(["python3", os.path.join(root, "tests/fixtures/update_server.py"),
                               os.path.join(work, "hub.pem"), os.path.join(work, "hub.key"), served],
                              stdout=subprocess.PIPE, stdin=subprocess.DEVNULL)
    hub = int(server.stdout.readline())
    p = free_port()
    own_log = open(os.path.join(work, "core.log"), "w+")
    child = None

    def start(manifest_path, **more):
        nonlocal child
        if child: child.terminate(); child.wait(10)
        own_env = dict(env, HOME=work, XDG_RUNTIME_DIR=work, VANTELOR_PORT=str(p),
                       VANTELOR_CA_FILE=os.path.join(work, "ca.pem"),
                       VANTELOR_UPDATER_ENDPOINT=f"https://127.0.0.1:{hub}/{manifest_path}", **more)
        seen = open(own_log.name).read().count("[SHELL] Serving on")
        child = subprocess.Popen([binary], env=own_env, stderr=own_log, stdin=subprocess.DEVNULL)
        end = time.time() + 15
        while time.time() < end and open(own_log.name).read().count("[SHELL] Serving on") <= seen: time.sleep(0.05)

    def call(name, args):
        t = time.monotonic()
        c = http.client.HTTPConnection("127.0.0.1", p, timeout=300)
        c.request("POST", "/ipc/" + urllib.parse.quote(name, safe=""), json.dumps(args),
                  {"Host": f"127.0.0.1:{p}", "X-Vantelor-Token": token, "Content-Type": "application/json"})
        r = c.getresponse(); body = r.read().decode(errors="replace"); c.close()
        return r.status, body, time.monotonic() - t

    def peak():
        with open(f"/proc/{child.pid}/status") as f:
            return next(int(l.split()[1]) // 1024 for l in f if l.startswith("VmHWM:"))

    try:
        # The endless route repeats the file until the client hangs up.
        with open(os.path.join(served, "latest.json"), "w") as f: f.write(" " * 65536)
        start("endless/latest.json")
        status, body, took = call("plugin:updater|check", {})
        note = f"endless manifest: {status} in {took:.1f} s ({body[:70]!r}), peak {peak()} MiB"
        # A manifest that offers an installer served without end.
        # Signed for real, so the offer passes the check; what arrives never ends.
        installer = os.path.join(served, "setup.exe")
        with open(installer, "wb") as f: f.write(os.urandom(65536))
        key, pub = os.path.join(work, "k.key"), os.path.join(work, "k.pub")
        subprocess.run(["minisign", "-G", "-W", "-p", pub, "-s", key], check=True, stdout=subprocess.DEVNULL)
        subprocess.run(["minisign", "-S", "-W", "-s", key, "-m", installer, "-t", "version:99.0.0"], check=True,
                       stdout=subprocess.DEVNULL)
        with open(installer + ".minisig", "rb") as f: signature = base64.b64encode(f.read()).decode()
        with open(pub, "rb") as f: env_key = base64.b64encode(f.read()).decode()
        with open(os.path.join(served, "latest.json"), "w") as f:
            json.dump({"version": "99.0.0", "notes": "", "pub_date": "2026-03-01T10:00:00Z",
                       "platforms": {"linux-x86_64": {"url": f"https://127.0.0.1:{hub}/endless/setup.exe",
                                                      "signature": signature}}}, f)
        start("latest.json", VANTELOR_UPDATER_PUBKEY=env_key)
        status, body, _ = call("plugin:updater|check", {})
        offer = json.loads(body) if status == 200 else None
        if not isinstance(offer, dict) or "rid" not in offer:
            return note + f"; installer offer: {status} {body[:70]!r}"
        status, body, took = call("plugin:updater|download_and_install", {"rid": offer["rid"], "onEvent": 1})
        note += f"; endless installer: {status} in {took:.1f} s ({body[:70]!r}), peak {peak()} MiB"
        # A speech model whose hub sends the pinned bytes and then never stops.
        model_dir = os.path.join(served, "acct/whisper.cpp/resolve/main")
        os.makedirs(model_dir)
        model = os.urandom(1 << 20)
        with open(os.path.join(model_dir, "ggml-small.bin"), "wb") as f: f.write(model)
        start("latest.json", VANTELOR_WHISPER_HUB_HOST=f"127.0.0.1:{hub}", VANTELOR_WHISPER_HUB_ACCOUNT="endless/acct",
              VANTELOR_WHISPER_SMALL_SHA256=hashlib.sha256(model).hexdigest(),
              VANTELOR_WHISPER_SMALL_SIZE=str(len(model)))
        status, body, took = call("download_whisper_model", {"model": "small"})
        return note + f"; endless model: {status} in {took:.1f} s ({body[:70]!r}), peak {peak()} MiB"
    finally:
        if child: child.terminate(); child.wait(10)
        server.kill()
        shutil.rmtree(work, ignore_errors=True)

def make_clip(path, seconds=1, audio=True):
    args = ["ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", f"testsrc2=size=64x48:rate=10:duration={seconds}"]
    if audio: args += ["-f", "lavfi", "-i", f"sine=duration={seconds}", "-c:a", "aac"]
    subprocess.run(args + ["-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", path], check=True)


def make_wav(path, seconds=1):
    subprocess.run(["ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", f"sine=duration={seconds}", path], check=True)


def short(body, n=60):
    return body[:n].replace("\n", " ")


def fulldisk():
    src = os.path.join(recordings_dir(), "fulldisk-src")
    disk = os.path.join(recordings_dir(), "fulldisk")
    os.makedirs(src, exist_ok=True); os.makedirs(disk, exist_ok=True)
    make_clip(os.path.join(src, "clip.mp4"), 2); make_wav(os.path.join(src, "audio.wav"), 2)
    make_clip(os.path.join(disk, "recording.mp4"), 2)  # the capture's own video, before the disk is small
    video = open(os.path.join(disk, "recording.mp4"), "rb").read()
    os.rename(os.path.join(disk, "recording.mp4"), os.path.join(src, "keep.mp4"))
    if subprocess.run(["mount", "-t", "tmpfs", "-o", "size=256k", "tmpfs", disk], capture_output=True).returncode:
        return "skipped: cannot mount a tmpfs (needs root)"
    try:
        with open(os.path.join(disk, "recording.mp4"), "wb") as f: f.write(video)
        results = []

        def fill(free):
            filler = os.path.join(disk, ".filler")
            with open(filler, "ab") as f:
                try:
                    while os.statvfs(disk).f_bavail * os.statvfs(disk).f_frsize > free:
                        f.write(b"f" * 4096); f.flush()
                except OSError:
                    pass

        def run(name, args, free):
            fill(free)
            status, body = ipc(name, args)
            results.append(f"{name} {status} ({short(body)!r})")
            if os.path.exists(os.path.join(disk, ".filler")): os.remove(os.path.join(disk, ".filler"))

        mine = lambda n: os.path.join(src, n)
        out = lambda n: os.path.join(disk, n)
        run("mux_audio", {"videoPath": mine("clip.mp4"), "audioPath": mine("audio.wav"), "outputPath": out("a.mp4")},
            8192)
        run("extract_audio", {"videoPath": mine("clip.mp4"), "outputPath": out("b.m4a")}, 4096)
        run("compress_video", {"inputPath": mine("clip.mp4"), "outputPath": out("c.mp4"), "totalFrames": 20}, 8192)
        run("convert_to_gif", {"inputPath": mine("clip.mp4"), "outputPath": out("d.gif"), "totalFrames": 20,
                               "durationSecs": 2.0, "deleteInput": False}, 0)
        run("trim_video", {"recordingId": "fulldisk", "startTime": 0, "endTime": 2}, 8192)
        left = sorted(n for n in os.listdir(disk) if n not in ("recording.mp4", ".filler"))
        return "; ".join(results) + f"; left on the disk: {left or 'nothing'}"
    finally:
        subprocess.run(["umount", "-l", disk])


def linkedits():
    outside = os.path.join(home, "linkedit-target")
    os.makedirs(outside, exist_ok=True)
    make_clip(os.path.join(outside, "recording.mp4"), 2); make_wav(os.path.join(outside, "audio.wav"), 2)
    os.symlink(outside, os.path.join(recordings_dir(), "linkedit"))
    calls = [("trim_video", {"startTime": 0, "endTime": 1}), ("split_video", {"splitPoints": [1]}),
             ("apply_zoom", {"zoomRegions": [[0, 1, 0, 0, 2]]}), ("apply_speed", {"speedRegions": [[0, 1, 2]]}),
             ("analyze_silence", {"thresholdSeconds": 1}), ("apply_trimming", {"periods": []}), ("auto_edit", {})]
    refused = 0
    for name, args in calls:
        status, body = ipc(name, dict(args, recordingId="linkedit"))
        refused += status == 400 and "Failed to open recording folder" in body
    written = sorted(set(os.listdir(outside)) - {"recording.mp4", "audio.wav"})
    return f"{refused} of {len(calls)} refused; written outside: {written or 'nothing'}"


def hugefiles():
    folder = os.path.join(recordings_dir(), "huge")
    os.makedirs(folder, exist_ok=True)
    make_clip(os.path.join(folder, "recording.mp4"), 2); make_wav(os.path.join(folder, "mic_audio.wav"), 2)
    for name in ("metadata.msgpack", "track_sync.json"):
        with open(os.path.join(folder, name), "wb") as f: f.truncate(10 << 30)
    results = []
    for name, args in [("load_cursor_data", {"recordingId": "huge"}), ("load_keyboard_data", {"recordingId": "huge"}),
                       ("analyze_silence", {"recordingId": "huge", "thresholdSeconds": 1})]:
        t = time.monotonic()
        status, body = ipc(name, args)
        results.append(f"{name} {status} in {(time.monotonic() - t) * 1000:.0f} ms ({short(body, 90)!r})")
    return "; ".join(results) + f"; peak {memory_mib('VmHWM'):.0f} MiB"


def fifovideo():
    folder = os.path.join(recordings_dir(), "fifovideo")
    os.makedirs(folder, exist_ok=True)
    os.mkfifo(os.path.join(folder, "recording.mp4"))
    results = []
    for name, args in [("generate_thumbnail", {}), ("get_recording_duration", {}),
                       ("trim_video", {"startTime": 0, "endTime": 1})]:
        t = time.monotonic()
        try:
            status, body = ipc(name, dict(args, recordingId="fifovideo"))
        except OSError as e:
            status, body = 0, f"no answer ({e})"
        results.append(f"{name} {status} in {(time.monotonic() - t) * 1000:.0f} ms ({short(body)!r})")
    return "; ".join(results)


def own_core(work, wrapper_body=None):
    """A core of its own in `work`, with an FFmpeg wrapper in front of Debian's when given."""
    own_env = dict(env, HOME=work, XDG_RUNTIME_DIR=work, VANTELOR_PORT=str(free_port()))
    own_env.pop("XDG_DATA_HOME", None)
    if wrapper_body:
        bin_dir = os.path.join(work, "bin"); os.makedirs(bin_dir, exist_ok=True)
        with open(os.path.join(bin_dir, "ffmpeg"), "w") as f: f.write("#!/bin/sh\n" + wrapper_body + "\n")
        os.chmod(os.path.join(bin_dir, "ffmpeg"), 0o755)
        os.symlink("/usr/bin/ffprobe", os.path.join(bin_dir, "ffprobe"))
        own_env["PATH"] = bin_dir + ":/usr/bin:/bin"
    own_log = open(os.path.join(work, "core.log"), "a+")
    seen = open(own_log.name).read().count("[SHELL] Serving on")
    child = subprocess.Popen([binary], env=own_env, stderr=own_log, stdin=subprocess.DEVNULL)
    end = time.time() + 15
    while time.time() < end and open(own_log.name).read().count("[SHELL] Serving on") <= seen: time.sleep(0.05)
    p = int(own_env["VANTELOR_PORT"])

    def call(name, args, timeout=300):
        c = http.client.HTTPConnection("127.0.0.1", p, timeout=timeout)
        c.request("POST", "/ipc/" + name, json.dumps(args), {"Host": f"127.0.0.1:{p}", "X-Vantelor-Token": token,
                                                             "Content-Type": "application/json"})
        r = c.getresponse(); body = r.read().decode(errors="replace"); c.close()
        return r.status, body
    return child, call


def children_of(pid):
    found = []
    for name in os.listdir("/proc"):
        if not name.isdigit(): continue
        try:
            stat = open(f"/proc/{name}/stat").read()
        except OSError:
            continue
        fields = stat[stat.rfind(")") + 2:].split()
        if int(fields[1]) == pid: found.append((int(name), fields[0]))
    return found


def processes_naming(text):
    found = []
    for name in os.listdir("/proc"):
        if not name.isdigit(): continue
        try:
            if text in open(f"/proc/{name}/cmdline").read(): found.append(int(name))
        except OSError:
            pass
    return found


def signals():
    notes = []
    for sig in (15, 2):
        work = tempfile.mkdtemp(prefix="vantelor-soak-sig-")
        try:
            child, call = own_core(work, 'case "$*" in *-shortest*) exec /usr/bin/ffmpeg -re "$@";; esac\n'
                                         'exec /usr/bin/ffmpeg "$@"')
            cap = os.path.join(work, "Documents", "Vantelor", "Recordings", "cap")
            os.makedirs(cap)
            make_clip(os.path.join(cap, "long.mp4"), 120, audio=False); make_wav(os.path.join(cap, "voice.wav"), 120)
            threading.Thread(target=lambda: call("mux_audio", {"videoPath": os.path.join(cap, "long.mp4"),
                                                               "audioPath": os.path.join(cap, "voice.wav"),
                                                               "outputPath": os.path.join(cap, "out.mp4")}),
                             daemon=True).start()
            end = time.time() + 30
            while time.time() < end and not processes_naming(os.path.join(cap, "out.partial.mp4")): time.sleep(0.05)
            zombies = sum(1 for _, state in children_of(child.pid) if state == "Z")
            t = time.monotonic()
            os.kill(child.pid, sig)
            try:
                code = child.wait(60)
            except subprocess.TimeoutExpired:
                code = None; child.kill(); child.wait()
            took = time.monotonic() - t
            left = len(processes_naming(cap))
            notes.append(f"signal {sig}: ended in {took:.2f} s with {code}, {left} of its processes left, "
                         f"{zombies} zombie children before")
        finally:
            shutil.rmtree(work, ignore_errors=True)
    return "; ".join(notes)


def linkswap():
    cap = os.path.join(recordings_dir(), "swapcap")
    spare = os.path.join(recordings_dir(), "swapcap-real")
    outside = os.path.join(home, "swap-target")
    os.makedirs(cap, exist_ok=True); os.makedirs(outside, exist_ok=True)
    make_clip(os.path.join(cap, "recording.mp4"), 1)
    # What a read that followed the link would answer: a longer video and a failure marker.
    make_clip(os.path.join(outside, "recording.mp4"), 3)
    with open(os.path.join(outside, "error.json"), "w") as f: f.write('{"phase":"x","message":"outside","timestamp":1}')
    still = os.path.join(home, "still.png")
    subprocess.run(["ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc2=s=32x32", "-frames:v", "1", still],
                   check=True)
    before = sorted(os.listdir(outside))
    stop = threading.Event()

    def swap():
        while not stop.is_set():
            os.rename(cap, spare); os.symlink(outside, cap); time.sleep(0.002)
            os.unlink(cap); os.rename(spare, cap); time.sleep(0.001)

    calls = [("trim_video", {"startTime": 0, "endTime": 0.5}), ("generate_thumbnail", {}),
             ("import_custom_wallpaper", {"srcPath": still}), ("get_recording_info", {}),
             ("load_cursor_data", {}), ("is_recording_marked_failed", {})]
    answered = read_outside = 0
    t = threading.Thread(target=swap); t.start()
    end = time.time() + 20
    try:
        while time.time() < end:
            for name, args in calls:
                status, body = ipc(name, dict(args, recordingId="swapcap"))
                answered += status in (200, 400)
                if status == 200 and name == "get_recording_info" and json.loads(body)["duration"] > 2: read_outside += 1
                if status == 200 and name == "is_recording_marked_failed" and body == "true": read_outside += 1
    finally:
        stop.set(); t.join()
    written = sorted(set(os.listdir(outside)) - set(before))
    return (f"{answered} answers; read from outside: {read_outside}; written outside: {written or 'nothing'}; "
            f"left in the capture: {sorted(n for n in os.listdir(cap) if n.startswith('.edit-') or n.endswith('.tmp'))}")


def renames():
    rec = recordings_dir()
    for name in ("ren-a", "ren-b"):
        os.makedirs(os.path.join(rec, name), exist_ok=True)
        make_clip(os.path.join(rec, name, "recording.mp4"), 1)
    shown = len(json.loads(ipc("list_recordings", {})[1]))
    calls = [("rename_file", {"from": os.path.join(rec, "ren-a"), "to": os.path.join(home, "ren-a")}),
             ("rename_file", {"from": os.path.join(rec, "ren-a"), "to": os.path.join(rec, "ren-c")}),
             ("rename_file", {"from": rec, "to": rec + "-moved"}),
             ("rename_file", {"from": os.path.join(rec, "ren-b", "recording.mp4"), "to": os.path.join(rec, "ren-d")}),
             ("write_file", {"path": os.path.join(rec, "ren-gone"), "contents": [1]}),
             ("write_file", {"path": rec, "contents": [1]})]
    refused = sum(ipc(name, args)[0] == 400 for name, args in calls)
    after = len(json.loads(ipc("list_recordings", {})[1]))
    return f"{refused} of {len(calls)} refused; list_recordings {shown} before, {after} after"


def gifkill():
    work = tempfile.mkdtemp(prefix="vantelor-soak-gif-")
    try:
        child, call = own_core(work, 'case "$*" in *paletteuse*) exec /usr/bin/ffmpeg -re "$@";; esac\n'
                                     'exec /usr/bin/ffmpeg "$@"')
        cap = os.path.join(work, "Documents", "Vantelor", "Recordings", "cap")
        os.makedirs(cap)
        make_clip(os.path.join(cap, "clip.mp4"), 60, audio=False)
        threading.Thread(target=lambda: call("convert_to_gif", {
            "inputPath": os.path.join(cap, "clip.mp4"), "outputPath": os.path.join(cap, "out.gif"),
            "totalFrames": 600, "durationSecs": 60.0, "deleteInput": False}), daemon=True).start()
        end = time.time() + 30
        palette = []
        while time.time() < end and not palette:
            palette = [p for pid in set(processes_naming("paletteuse")) & set(processes_naming(cap)) for p in
                       open(f"/proc/{pid}/cmdline").read().split("\0") if "gif_palette_" in p]
            time.sleep(0.05)
        child.kill(); child.wait()
        for pid in processes_naming(cap):
            os.kill(pid, 9)
        where = palette[0] if palette else "not seen"
        stayed = bool(palette) and os.path.exists(palette[0])
        child, call = own_core(work)
        gone = bool(palette) and not os.path.exists(palette[0])
        child.terminate(); child.wait(10)
        return (f"palette {where.replace(work, '$HOME')}; after kill -9 {'there' if stayed else 'gone'}; "
                f"after the next start {'removed' if gone else 'STILL THERE'}")
    finally:
        shutil.rmtree(work, ignore_errors=True)


try:
    end = time.time() + 15
    while time.time() < end and "[SHELL] Serving on" not in open(log.name).read(): time.sleep(0.05)
    print(f"start: {timed_command()}, {rss_mib():.0f} MiB")
    only = os.environ.get("SOAK_CASES", "").split(",") if os.environ.get("SOAK_CASES") else None
    for name, case in [("nested", nested), ("preauth", preauth), ("idle", idle), ("bodies", bodies),
                       ("listeners", listeners), ("silent50", silent50), ("linkrace", linkrace), ("idle5000", idle5000),
                       ("outputs", outputs), ("linkcap", linkcap), ("fifos", fifos),
                       ("downloads", downloads), ("fulldisk", fulldisk), ("linkedits", linkedits),
                       ("hugefiles", hugefiles), ("fifovideo", fifovideo), ("signals", signals),
                       ("gifkill", gifkill), ("linkswap", linkswap), ("renames", renames)]:
        if only and name not in only: continue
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
