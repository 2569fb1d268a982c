"""The real core started for a bench: its own HOME, port and token, the synthetic
platform and the headless shell; calls over one keep-alive connection. The HOME is
removed when the core is stopped."""
import base64, json, os, secrets, shutil, socket, subprocess, tempfile, time, http.client

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def free_port():
    s = socket.socket(); s.bind(("127.0.0.1", 0)); p = s.getsockname()[1]; s.close(); return p


def events_upgrade(port, token, label, host=None, timeout=10):
    """One window's /events upgrade: the socket, the answer's status (101 when
    upgraded) and the bytes read past the answer's head."""
    s = socket.create_connection(("127.0.0.1", port), timeout=timeout)
    key = base64.b64encode(os.urandom(16)).decode()
    s.sendall((f"GET /events?label={label} HTTP/1.1\r\nHost: {host or f'127.0.0.1:{port}'}\r\nUpgrade: websocket\r\n"
               f"Connection: Upgrade\r\nSec-WebSocket-Key: {key}\r\nSec-WebSocket-Version: 13\r\n"
               f"X-Vantelor-Token: {token}\r\n\r\n").encode())
    answer = b""
    while b"\r\n\r\n" not in answer:
        chunk = s.recv(4096)
        if not chunk: break
        answer += chunk
    words = answer.split(b" ", 2)
    status = int(words[1]) if len(words) > 1 and words[1].isdigit() else 0
    return s, status, answer.split(b"\r\n\r\n", 1)[1] if b"\r\n\r\n" in answer else b""


def events_socket(port, token, label, host=None, timeout=10):
    """One window's /events WebSocket, upgraded; with the bytes read past the handshake."""
    s, _, rest = events_upgrade(port, token, label, host, timeout)
    return s, rest


class BenchCore:
    def __init__(self, prefix):
        self.binary = os.environ.get("VANTELOR_BINARY", os.path.join(ROOT, "build", "vantelor"))
        self.home = tempfile.mkdtemp(prefix=prefix)
        self.port, self.token = free_port(), secrets.token_hex(32)
        self.recordings = os.path.join(self.home, "Documents", "Vantelor", "Recordings")

    def __enter__(self):
        # A runtime folder of its own: the single-instance socket lives there, so a
        # core started by another bench (or a running Vantelor) is never handed this launch.
        run_dir = os.path.join(self.home, "run")
        os.mkdir(run_dir, 0o700)
        env = dict(os.environ, HOME=self.home, XDG_RUNTIME_DIR=run_dir, VANTELOR_PORT=str(self.port),
                   VANTELOR_TOKEN=self.token, VANTELOR_SHELL="headless", VANTELOR_PLATFORM="synthetic")
        env.pop("DISPLAY", None)
        self.log = open(os.path.join(self.home, "core.log"), "w+")
        self.core = subprocess.Popen([self.binary], env=env, stderr=self.log, stdin=subprocess.DEVNULL)
        try:
            end = time.time() + 15
            while "[SHELL] Serving on" not in open(self.log.name).read():
                assert time.time() < end, "core did not start"
                time.sleep(0.05)
        except BaseException:
            self.__exit__()
            raise
        self.conn = http.client.HTTPConnection("127.0.0.1", self.port, timeout=900)
        return self

    def __exit__(self, *exc):
        self.core.terminate(); self.core.wait(10)
        shutil.rmtree(self.home, ignore_errors=True)

    def headers(self, content_type="application/json"):
        return {"Host": f"127.0.0.1:{self.port}", "X-Vantelor-Token": self.token, "Content-Type": content_type}

    def call(self, name, body=None, content_type="application/json"):
        """The reply's bytes; a status other than 200 fails the bench."""
        self.conn.request("POST", "/ipc/" + name, body if isinstance(body, bytes) else json.dumps(body or {}),
                          self.headers(content_type))
        r = self.conn.getresponse(); data = r.read()
        assert r.status == 200, (name, r.status, data[:200])
        return data
