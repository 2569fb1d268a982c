#!/usr/bin/env python3
"""Many /events sockets opened and then closed at once, against the real core
(headless shell, synthetic platform): how long a command waits while they close
(the loop's stall) and the core's resident memory before, with them open, and
after. The events sockets' own bound (a quarter of the core's descriptor limit,
at most 4,096) is what stops them; the sockets beyond it are refused (503) and
counted. Run by hand (see bench/README.md):
  VANTELOR_BINARY=build/vantelor python3 bench/events_close_bench.py [COUNT]"""
import resource, sys, threading, time
import http.client
from core_client import BenchCore, events_upgrade


def rss_mib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024
    return 0.0


def main():
    count = int(sys.argv[1]) if len(sys.argv) > 1 else 10000
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    resource.setrlimit(resource.RLIMIT_NOFILE, (min(hard, count + 2048), hard))
    with BenchCore("vantelor-events-close-") as core:
        pid = core.core.pid
        for _ in range(20):
            core.call("get_displays")
        before = rss_mib(pid)
        sockets, refused = [], 0
        started = time.time()
        for i in range(count):
            s, status, _ = events_upgrade(core.port, core.token, f"bench-{i}")
            if status != 101:
                refused += 1
                s.close()
            else:
                sockets.append(s)
        opened_in = time.time() - started
        time.sleep(1)
        with_open = rss_mib(pid)

        # A command every few milliseconds on a connection of its own while they close.
        worst, stop = [0.0], threading.Event()
        conn = http.client.HTTPConnection("127.0.0.1", core.port, timeout=60)

        def ping():
            while not stop.is_set():
                t0 = time.perf_counter()
                conn.request("POST", "/ipc/get_displays", "{}", core.headers())
                conn.getresponse().read()
                worst[0] = max(worst[0], time.perf_counter() - t0)
                time.sleep(0.002)

        pinger = threading.Thread(target=ping)
        pinger.start()
        time.sleep(0.2)
        baseline_worst, worst[0] = worst[0], 0.0
        t0 = time.perf_counter()
        for s in sockets:
            s.close()
        closed_in = time.perf_counter() - t0
        time.sleep(3)
        stop.set()
        pinger.join()
        after = rss_mib(pid)
        load = open("/proc/loadavg").read().split()[:3]
        print(f"events sockets asked {count}, open {len(sockets)}, refused {refused} (opened in {opened_in:.1f} s)")
        print(f"worst command wait: {baseline_worst * 1000:.1f} ms before the closes, "
              f"{worst[0] * 1000:.1f} ms while {len(sockets)} closed (closed by the client in {closed_in:.2f} s)")
        print(f"core RSS: {before:.1f} MiB before, {with_open:.1f} MiB with them open, {after:.1f} MiB 3 s after the closes")
        print(f"load average: {' '.join(load)}")


if __name__ == "__main__":
    main()
