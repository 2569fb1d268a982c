#!/usr/bin/env python3
"""duplicate_recording of a large capture folder through the real transport against
`cp -r` of the same folder, run by hand (bench/README.md). The folder holds a video
of GB gigabytes (a random 64 MiB block repeated, so it is quick to make and does
not compress or share blocks), a project file and a few small files. Every copy is
removed before the next run."""
import json, os, shutil, subprocess, time
from core_client import BenchCore

gigabytes = float(os.environ.get("GB", "2"))
runs = int(os.environ.get("RUNS", "3"))

def sync():
    subprocess.run(["sync"], check=True)

with BenchCore("vantelor-duplicate-bench-") as core:
    home, recordings = core.home, core.recordings
    cap = os.path.join(recordings, "cap")
    os.makedirs(os.path.join(cap, "backgrounds"))
    block = os.urandom(64 << 20)
    total = int(gigabytes * 1e9)
    with open(os.path.join(cap, "recording.mp4"), "wb") as f:
        written = 0
        while written < total:
            n = min(len(block), total - written)
            f.write(block[:n]); written += n
    for name in ("metadata.msgpack", "track_sync.json", "thumbnail.jpg", "backgrounds/custom-0123456789ab.png"):
        with open(os.path.join(cap, name), "wb") as f: f.write(os.urandom(200_000))
    with open(os.path.join(cap, "project.json"), "w") as f:
        f.write(json.dumps({"version": "1", "recording_id": "cap", "created_at": "", "updated_at": "",
                            "zoom_regions": [], "speed_regions": [], "trim_regions": [], "quick_trim_start": 0,
                            "quick_trim_end": 0,
                            "background": {"type": "t", "blur_amount": 0, "wallpaper_id": "", "gradient_index": 0,
                                           "solid_color": ""},
                            "padding": 8, "border_radius": 0, "cursor": {"show": True, "size": 64, "preset_id": ""},
                            "motion_blur": {"enabled": False, "strength": 0.5, "samples": 8, "shutterAngle": 180}}))
    sync()

    ours, theirs = [], []
    for i in range(runs):
        t = time.monotonic(); new_id = json.loads(core.call("duplicate_recording", {"recordingId": "cap"})); ours.append(time.monotonic() - t)
        shutil.rmtree(os.path.join(recordings, new_id)); sync()
        target = os.path.join(home, "cp-copy")
        t = time.monotonic(); subprocess.run(["cp", "-r", cap, target], check=True); theirs.append(time.monotonic() - t)
        shutil.rmtree(target); sync()
        time.sleep(1.1)  # the new id carries the second; one duplicate per second
    a, b = min(ours), min(theirs)
    gb = total / 1e9
    print(f"duplicate_recording {gb:.1f} GB: {a:.2f} s ({gb / a:.2f} GB/s); cp -r: {b:.2f} s ({gb / b:.2f} GB/s); "
          f"ratio {a / b:.2f}")
