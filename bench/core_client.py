"""The real core started for a bench: its own HOME, port and token, the synthetic
platform and the headless shell; calls over one keep-alive connection. The HOME is
removed when the core is stopped."""
import json, os, secrets, shutil, socket, subprocess, tempfile, time, http.client

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def free_port():
    s = socket.socket(); s.bind(("127.0.0.1", 0)); p = s.getsockname()[1]; s.close(); return p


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
