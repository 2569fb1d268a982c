#!/usr/bin/env python3
"""Export timings through the real transport, run by hand (bench/README.md):
chunk throughput of write_encoded_chunks_batch as JSON lists and out of band
against FFmpeg reading the same stream from disk; init_chunk_export with two long
WAVs (header durations) against two full-decode probes; compress_video against
the same FFmpeg argument list run directly."""
import json, os, secrets, socket, subprocess, tempfile, time, http.client

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
binary = os.environ.get("VANTELOR_BINARY", os.path.join(root, "build", "vantelor"))
wav_minutes = int(os.environ.get("WAV_MINUTES", "60"))
clip_seconds = int(os.environ.get("CLIP_SECONDS", "60"))
stream_seconds = int(os.environ.get("STREAM_SECONDS", "20"))

def free_port():
    s = socket.socket(); s.bind(("127.0.0.1", 0)); p = s.getsockname()[1]; s.close(); return p

def ff(*args):
    subprocess.run(["ffmpeg", "-hide_banner", "-loglevel", "error", *args], check=True)

home = tempfile.mkdtemp(prefix="vantelor-export-bench-")
port, token = free_port(), secrets.token_hex(32)
env = dict(os.environ, HOME=home, VANTELOR_PORT=str(port), VANTELOR_TOKEN=token, VANTELOR_SHELL="headless",
           VANTELOR_PLATFORM="synthetic")
log = open(os.path.join(home, "core.log"), "w+")
core = subprocess.Popen([binary], env=env, stderr=log, stdin=subprocess.DEVNULL)

def call(name, body=None, raw_body=None, content_type="application/json"):
    c = http.client.HTTPConnection("127.0.0.1", port, timeout=3600)
    h = {"Host": f"127.0.0.1:{port}", "X-Vantelor-Token": token, "Content-Type": content_type}
    c.request("POST", "/ipc/" + name, raw_body if raw_body is not None else json.dumps(body), h)
    r = c.getresponse(); data = r.read(); c.close()
    return r.status, json.loads(data)

def settings(out, audio=None):
    return {"output_path": out, "width": 1920, "height": 1080, "fps": 60, "audio_path": None, "audio_config": audio}

def access_units(data):
    aud = b"\x00\x00\x00\x01\x09"
    at, out = data.find(aud), []
    while at >= 0:
        nxt = data.find(aud, at + 5)
        out.append(data[at:nxt if nxt >= 0 else len(data)])
        at = nxt
    return out

def batches(chunks):
    batch, size = [], 0
    for c in chunks:
        batch.append(c); size += len(c)
        if len(batch) >= 16 or size >= 2097152:
            yield batch; batch, size = [], 0
    if batch: yield batch

def oob_body(batch, sid):
    b = "benchboundary"
    args = {"chunks": [[{"$bytes": i}, False] for i in range(len(batch))], "sessionId": sid}
    parts = [f"--{b}\r\nContent-Disposition: form-data; name=\"args\"\r\n\r\n{json.dumps(args)}\r\n".encode()]
    for i, c in enumerate(batch):
        parts.append(f"--{b}\r\nContent-Disposition: form-data; name=\"b{i}\"\r\n\r\n".encode() + c + b"\r\n")
    parts.append(f"--{b}--\r\n".encode())
    return b"".join(parts), "multipart/form-data; boundary=" + b

try:
    time.sleep(1.5)
    stream = os.path.join(home, "stream.h264")
    ff("-f", "lavfi", "-i", f"testsrc2=size=1920x1080:rate=60:duration={stream_seconds}", "-c:v", "libx264",
       "-preset", "ultrafast", "-bf", "0", "-x264-params", "aud=1", "-pix_fmt", "yuv420p", "-f", "h264", "-y", stream)
    data = open(stream, "rb").read()
    chunks = access_units(data)
    mb = len(data) / 1e6

    t = time.monotonic()
    ff("-f", "h264", "-framerate", "60", "-i", stream, "-c:v", "copy", "-y", os.path.join(home, "direct.mp4"))
    direct = mb / (time.monotonic() - t)

    rates = {}
    for mode in ("json", "oob"):
        out = os.path.join(home, f"{mode}.mp4")
        status, sid = call("init_chunk_export", {"settings": settings(out), "totalChunks": len(chunks), "sessionId": mode})
        assert status == 200, sid
        t = time.monotonic()
        for batch in batches(chunks):
            if mode == "json":
                status, n = call("write_encoded_chunks_batch", {"chunks": [[list(c), False] for c in batch], "sessionId": sid})
            else:
                body, ct = oob_body(batch, sid)
                status, n = call("write_encoded_chunks_batch", raw_body=body, content_type=ct)
            assert status == 200, n
        status, answer = call("finalize_chunk_export", {"sessionId": sid})
        assert status == 200, answer
        rates[mode] = mb / (time.monotonic() - t)
    print(f"stream {mb:.1f} MB, {len(chunks)} chunks; ffmpeg from disk {direct:.0f} MB/s")
    for mode, rate in rates.items():
        print(f"write_encoded_chunks_batch {mode}: {rate:.1f} MB/s (ratio to disk {rate / direct:.2f})")

    sys_wav, mic_wav = os.path.join(home, "audio.wav"), os.path.join(home, "mic_audio.wav")
    for w in (sys_wav, mic_wav):
        ff("-f", "lavfi", "-i", f"anullsrc=r=48000:cl=stereo:d={wav_minutes * 60}", "-c:a", "pcm_s16le", "-y", w)
    edits = {"trim_regions": [], "quick_trim_start": 0, "quick_trim_end": 0, "speed_regions": [], "volume": 1,
             "original_duration": wav_minutes * 60}
    audio = {"system_audio_path": sys_wav, "mic_audio_path": mic_wav, "edit_options": edits}
    t = time.monotonic()
    status, sid = call("init_chunk_export", {"settings": settings(os.path.join(home, "a.mp4"), audio),
                                             "totalChunks": 1, "sessionId": "wav"})
    init_s = time.monotonic() - t
    assert status == 200, sid
    call("cancel_chunk_export", {"sessionId": "wav"})
    t = time.monotonic()
    for w in (sys_wav, mic_wav):
        subprocess.run(["ffmpeg", "-i", w, "-f", "null", "-"], stderr=subprocess.DEVNULL, check=True)
    probes_s = time.monotonic() - t
    print(f"init with two {wav_minutes}-minute WAVs: {init_s * 1000:.0f} ms; two full-decode probes "
          f"{probes_s * 1000:.0f} ms (ratio {probes_s / init_s:.1f})")

    clip = os.path.join(home, "clip.mp4")
    ff("-f", "lavfi", "-i", f"testsrc2=size=1920x1080:rate=30:duration={clip_seconds}", "-f", "lavfi", "-i",
       f"sine=duration={clip_seconds}", "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a",
       "aac", "-y", clip)
    t = time.monotonic()
    status, answer = call("compress_video", {"inputPath": clip, "outputPath": os.path.join(home, "clip_compressed.mp4"),
                                             "totalFrames": clip_seconds * 30})
    ours = time.monotonic() - t
    assert status == 200, answer
    t = time.monotonic()
    subprocess.run(["ffmpeg", "-i", "file:" + clip, "-c:v", "libx264", "-crf", "28", "-preset", "medium", "-c:a", "copy",
                    "-y", os.path.join(home, "direct_compressed.mp4")], stderr=subprocess.DEVNULL, check=True)
    theirs = time.monotonic() - t
    print(f"compress_video {clip_seconds} s 1080p: {ours:.1f} s; direct FFmpeg {theirs:.1f} s (overhead ratio {ours / theirs:.2f})")
finally:
    core.terminate(); core.wait()
    subprocess.run(["rm", "-rf", home])
