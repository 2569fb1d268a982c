#!/usr/bin/env python3
"""transcribe_audio through the real core against whisper-cli's time, and a model
download from the loopback HTTPS hub against curl. Args: ROOT WORK CLI_SECONDS"""
import hashlib
import json
import os
import secrets
import socket
import subprocess
import sys
import time
import urllib.request

root, work, cli_s = sys.argv[1], sys.argv[2], sys.argv[3]
tools = os.path.join(root, "tests", "captions")


def free_port():
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
    s.close()
    return port


def digest(path):
    h = hashlib.sha256()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 20), b""):
            h.update(block)
    return h.hexdigest()


def start_core(env_extra):
    home = os.path.join(work, "home-" + secrets.token_hex(4))
    os.makedirs(os.path.join(home, "run"), mode=0o700)
    port, token = free_port(), secrets.token_hex(32)
    env = dict(os.environ, HOME=home, XDG_RUNTIME_DIR=os.path.join(home, "run"), VANTELOR_PLATFORM="synthetic",
               VANTELOR_SHELL="headless", VANTELOR_PORT=str(port), VANTELOR_TOKEN=token, GGML_NO_BACKTRACE="1", **env_extra)
    log = open(os.path.join(home, "core.log"), "w")
    core = subprocess.Popen([os.path.join(root, "build", "vantelor")], env=env, stdout=log, stderr=log)
    for _ in range(400):
        if "Serving on" in open(os.path.join(home, "core.log")).read():
            break
        time.sleep(0.05)

    def invoke(name, args):
        req = urllib.request.Request(f"http://127.0.0.1:{port}/ipc/{name}", data=json.dumps(args).encode(),
                                     headers={"X-Vantelor-Token": token, "Content-Type": "application/json"})
        with urllib.request.urlopen(req, timeout=3600) as r:
            return r.read()

    return core, invoke


def ratio(a, b):
    return f"{a / b:.2f}" if b else "n/a"


# Transcription.
model = os.path.join(work, "models", "tiny-whisper.bin")
local = os.path.join(work, "local")
os.makedirs(os.path.join(local, "Vantelor", "whisper"))
subprocess.run(["cp", model, os.path.join(local, "Vantelor", "whisper", "ggml-small.bin")], check=True)
core, invoke = start_core({"LOCALAPPDATA": local, "VANTELOR_WHISPER_SMALL_SHA256": digest(model),
                           "VANTELOR_WHISPER_SMALL_SIZE": str(os.path.getsize(model))})
t0 = time.time()
invoke("transcribe_audio", {"audioPath": os.path.join(work, "speech16.wav"), "model": "small"})
ours = time.time() - t0
core.terminate()
core.wait()
print(f"transcribe_audio: {ours:.2f} s   whisper-cli: {cli_s or 'n/a'} s   ratio ours/cli: {ratio(ours, float(cli_s)) if cli_s else 'n/a'}")

# Download.
hub_dir = os.path.join(work, "hub")
subprocess.run([os.path.join(tools, "make_test_ca.sh"), os.path.join(hub_dir, "tls")], check=True)
os.makedirs(os.path.join(hub_dir, "root"))
big = os.path.join(hub_dir, "root", "ggml-medium.bin")
with open(big, "wb") as f:
    for _ in range(200):
        f.write(os.urandom(1 << 20))
port_file = os.path.join(hub_dir, "port")
hub = subprocess.Popen(["python3", os.path.join(tools, "model_hub.py"), os.path.join(hub_dir, "root"),
                        os.path.join(hub_dir, "tls", "hub.pem"), os.path.join(hub_dir, "tls", "hub.key"), port_file])
while not os.path.exists(port_file):
    time.sleep(0.05)
host = "127.0.0.1:" + open(port_file).read()
ca = os.path.join(hub_dir, "tls", "ca.pem")
t0 = time.time()
subprocess.run(["curl", "-sS", "--cacert", ca, "-o", os.path.join(work, "curl.bin"), f"https://{host}/x/ggml-medium.bin"], check=True)
curl_s = time.time() - t0
local2 = os.path.join(work, "local2")
core, invoke = start_core({"LOCALAPPDATA": local2, "VANTELOR_WHISPER_HUB_HOST": host, "VANTELOR_CA_FILE": ca,
                           "VANTELOR_WHISPER_MEDIUM_SHA256": digest(big), "VANTELOR_WHISPER_MEDIUM_SIZE": str(os.path.getsize(big))})
t0 = time.time()
invoke("download_whisper_model", {"model": "medium"})
ours = time.time() - t0
core.terminate()
core.wait()
hub.terminate()
mb = os.path.getsize(big) / 1e6
print(f"download of {mb:.0f} MB: ours {mb / ours:.0f} MB/s ({ours:.2f} s, digest and fsync included)   curl {mb / curl_s:.0f} MB/s   ratio ours/curl time: {ratio(ours, curl_s)}")
