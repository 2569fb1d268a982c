#!/usr/bin/env python3
"""File-command timings through the real transport, run by hand (bench/README.md):
read_file_bytes and write_file_chunk on a large file against cat and dd, with the
byte list as JSON numbers and out of band; write_text_file of a 1 MB document
(fsync included); get_system_fonts against fc-list; importing a 5000 x 3000 JPEG
against ImageMagick's triangle-filter resize of the same file."""
import json, os, shutil, statistics, subprocess, time
from core_client import BenchCore

big_mb = int(os.environ.get("BIG_MB", "500"))
json_mb = int(os.environ.get("JSON_MB", "16"))  # the JSON-number form is measured on a prefix
chunk = 8 * 1024 * 1024

def multipart(args, data):
    b = "benchboundary"
    return (f"--{b}\r\nContent-Disposition: form-data; name=\"args\"\r\n\r\n{json.dumps(args)}\r\n--{b}\r\n"
            f"Content-Disposition: form-data; name=\"b0\"\r\n\r\n").encode() + data + f"\r\n--{b}--\r\n".encode(), \
        "multipart/form-data; boundary=" + b

def timed(f):
    t = time.monotonic(); f(); return time.monotonic() - t

def run(cmd):
    return timed(lambda: subprocess.run(cmd, shell=True, check=True, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL))

with BenchCore("vantelor-files-bench-") as core:
    home, port, token, call = core.home, core.port, core.token, core.call
    cap = os.path.join(core.recordings, "cap")
    os.makedirs(cap)
    big = os.path.join(cap, "big.bin")
    block = os.urandom(chunk)
    n_chunks = big_mb * 1000 * 1000 // chunk

    def write_oob():
        for i in range(n_chunks):
            body, ct = multipart({"path": big, "contents": {"$bytes": 0}, "append": i > 0}, block)
            call("write_file_chunk", body, ct)
    w_oob = timed(write_oob)
    total = n_chunks * chunk
    w_dd = run(f"dd if={big} of={os.path.join(home, 'dd.bin')} bs=8M conv=fsync")
    # curl reads the reply: Python's HTTP client is slower than the core at this size.
    r_oob = run(f"curl -sf -o /dev/null -X POST -H 'X-Vantelor-Token: {token}' -H 'Content-Type: application/json' "
                f"--data '{json.dumps({'path': big})}' http://127.0.0.1:{port}/ipc/read_file_bytes")
    r_cat = run(f"cat {big} > /dev/null")
    small = block[: json_mb * 1000 * 1000 // 8]  # JSON chunks of 2 MB
    json_chunks = 8
    def write_json():
        for i in range(json_chunks):
            call("write_file_chunk", {"path": big + ".json", "contents": list(small), "append": i > 0})
    w_json = timed(write_json)
    mb = total / 1e6
    print(f"write_file_chunk {mb:.0f} MB out of band: {mb / w_oob:.0f} MB/s; dd: {mb / w_dd:.0f} MB/s; "
          f"ratio {w_oob / w_dd:.2f}")
    print(f"write_file_chunk as JSON numbers ({json_chunks * len(small) / 1e6:.0f} MB): "
          f"{json_chunks * len(small) / 1e6 / w_json:.1f} MB/s")
    print(f"read_file_bytes {mb:.0f} MB (raw reply): {mb / r_oob:.0f} MB/s; cat: {mb / r_cat:.0f} MB/s; "
          f"ratio {r_oob / r_cat:.2f}")

    doc = os.path.join(cap, "v2-project.json")
    text = json.dumps({"v": "x" * (1000 * 1000 - 10)})
    times = sorted(timed(lambda: call("write_text_file", {"path": doc, "content": text})) for _ in range(100))
    print(f"write_text_file 1 MB: median {statistics.median(times) * 1000:.1f} ms, "
          f"p99 {times[98] * 1000:.1f} ms")

    fonts = min(timed(lambda: call("get_system_fonts")) for _ in range(5))
    fclist = min(run("fc-list :outline=true fullname") for _ in range(5))
    print(f"get_system_fonts: {fonts * 1000:.1f} ms; fc-list: {fclist * 1000:.1f} ms; ratio {fonts / fclist:.2f}")

    jpg = os.path.join(home, "big.jpg")
    subprocess.run(["ffmpeg", "-nostdin", "-loglevel", "error", "-f", "lavfi", "-i", "testsrc2=s=5000x3000",
                    "-frames:v", "1", jpg], check=True)
    imports = []
    for i in range(3):
        shutil.rmtree(os.path.join(cap, "backgrounds"), ignore_errors=True)
        imports.append(timed(lambda: call("import_custom_wallpaper", {"recordingId": "cap", "srcPath": jpg})))
    convert = shutil.which("convert-im6.q16") or "convert"
    magick = min(run(f"{convert} {jpg} -filter Triangle -resize 2560x2560 -quality 75 {home}/im.jpg")
                 for _ in range(3))
    print(f"import 5000x3000 JPEG: {min(imports) * 1000:.0f} ms; ImageMagick triangle resize: "
          f"{magick * 1000:.0f} ms; ratio {min(imports) / magick:.2f}")
