#!/usr/bin/env python3
"""A small command's round trip as a page sees it: the real core process against
the smallest one-thread Boost.Beast server answering the same body.

    bench/transport_pairs.py [--pairs 10000] [--rounds 5] [--cpus 0-3] [--headers page|minimal]

Starts build/vantelor (VANTELOR_BINARY) with the synthetic platform and the
headless shell (bench/core_client.py), asks it once for `get_displays`, starts
bench/ipc_reference_server.cpp answering that body, and runs
bench/ipc_pairs_client.cpp: one keep-alive connection to each, the same request
bytes, rounds of interleaved pairs (which goes first alternates). Prints each
round's p50 and p99 of both and their ratios, then min / median / max over the
rounds. With --cpus the bench, both servers and the client run on those cores
only (the affinity is inherited). The two helper programs are compiled into
build/bench-transport/ when their source is newer."""
import argparse, json, os, subprocess, sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from core_client import ROOT, BenchCore  # noqa: E402


def parse_cpus(text):
    cpus = set()
    for part in text.split(","):
        lo, _, hi = part.partition("-")
        cpus.update(range(int(lo), int(hi or lo) + 1))
    return cpus


def build(name):
    out_dir = os.path.join(ROOT, "build", "bench-transport")
    os.makedirs(out_dir, exist_ok=True)
    source, binary = os.path.join(ROOT, "bench", name + ".cpp"), os.path.join(out_dir, name)
    if not os.path.exists(binary) or os.path.getmtime(binary) < os.path.getmtime(source):
        # The core's own optimisation level, so the reference is not handicapped.
        subprocess.run(["g++", "-std=c++20", "-O3", "-DNDEBUG", "-o", binary, source, "-pthread"], check=True)
    return binary


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--pairs", type=int, default=10000)
    ap.add_argument("--rounds", type=int, default=5)
    ap.add_argument("--warm", type=int, default=500)
    ap.add_argument("--cpus", help="e.g. 0-3: pin the bench, both servers and the client there")
    ap.add_argument("--headers", choices=["page", "minimal"], default="page")
    args = ap.parse_args()

    reference, client = build("ipc_reference_server"), build("ipc_pairs_client")
    if args.cpus:
        os.sched_setaffinity(0, parse_cpus(args.cpus))
    cpus = sorted(os.sched_getaffinity(0))
    print(f"cores {cpus} of {os.cpu_count()}, load average {os.getloadavg()[0]:.1f} at start, "
          f"{args.rounds} rounds of {args.pairs} pairs, {args.headers} headers", flush=True)
    with BenchCore("vantelor-transport-") as core:
        body = core.call("get_displays").decode()
        core.conn.close()
        ref = subprocess.Popen([reference, "0", body], stdout=subprocess.PIPE, text=True)
        try:
            ref_port = int(ref.stdout.readline().split()[1])
            run = subprocess.run([client, str(core.port), core.token, str(ref_port), str(args.pairs),
                                  str(args.rounds), str(args.warm), args.headers],
                                 stdout=subprocess.PIPE, text=True, check=True)
        finally:
            ref.terminate()
            ref.wait(10)
    lines = run.stdout.strip().splitlines()
    print("\n".join(lines[:-1]))
    summary = json.loads(lines[-1])
    print(f"load average {os.getloadavg()[0]:.1f} at the end; min / median / max over the rounds:")
    for key, (lo, med, hi) in summary.items():
        print(f"  {key:12} {lo:8.2f} {med:8.2f} {hi:8.2f}")
    print(json.dumps(summary))


if __name__ == "__main__":
    main()
