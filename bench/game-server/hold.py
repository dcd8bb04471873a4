#!/usr/bin/env python3
"""Holds idle and slow clients on a server while timing its probe.

  hold.py HOST PORT PID [--idle N] [--slow N] [--seconds S]

Opens N idle connections (they send nothing) and N slow ones (a header line
every 2 s, as a slowloris does; one that is cut is opened again, so they stay
held), then asks for /probe.png on a fresh connection every 20 ms for S
seconds, from a process of its own. Prints the probes' worst and 99th-percentile answer times and the
server's resident memory (PID's VmRSS) before and while the clients are held.
"""
import argparse
import asyncio
import multiprocessing
import socket
import time


def rss_kib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


async def opened(host, port, stop):
    """A connection, tried again until the server takes it (or the end)."""
    while not stop.is_set():
        try:
            return await asyncio.open_connection(host, port)
        except OSError:
            await asyncio.sleep(0.1)
    return None, None


async def idle(host, port, held, stop):
    while not stop.is_set():
        r, w = await opened(host, port, stop)
        if not w:
            return
        held.add(w)
        await r.read()  # until the server cuts it
        held.discard(w)
        w.close()


async def slow(host, port, held, stop):
    while not stop.is_set():
        r, w = await opened(host, port, stop)
        if not w:
            return
        held.add(w)
        try:
            w.write(b"GET /probe.png HTTP/1.1\r\nHost: x\r\n")
            while not stop.is_set():
                await asyncio.sleep(2)
                w.write(b"X-Slow: 1\r\n")
                await w.drain()
        except OSError:
            pass
        held.discard(w)
        w.close()


def probes(host, port, seconds, results):
    """Fresh-connection probes, timed in a process of their own so that the
    clients' event loop never delays the clock."""
    times = []
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        start = time.monotonic()
        with socket.create_connection((host, port), timeout=5) as s:
            s.sendall(b"GET /probe.png HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n")
            data = b""
            while chunk := s.recv(65536):
                data += chunk
        if not data.startswith(b"HTTP/1.1 200"):
            raise RuntimeError("probe answered " + data[:40].decode(errors="replace"))
        times.append(time.monotonic() - start)
        time.sleep(0.02)
    results.put(times)


async def main():
    p = argparse.ArgumentParser()
    p.add_argument("host")
    p.add_argument("port", type=int)
    p.add_argument("pid", type=int)
    p.add_argument("--idle", type=int, default=1500)
    p.add_argument("--slow", type=int, default=40)
    p.add_argument("--seconds", type=float, default=10)
    a = p.parse_args()
    before = rss_kib(a.pid)
    stop = asyncio.Event()
    held = set()
    tasks = [asyncio.create_task(idle(a.host, a.port, held, stop)) for _ in range(a.idle)]
    tasks += [asyncio.create_task(slow(a.host, a.port, held, stop)) for _ in range(a.slow)]
    while len(held) < a.idle + a.slow:
        await asyncio.sleep(0.05)
    results = multiprocessing.Queue()
    prober = multiprocessing.Process(target=probes, args=(a.host, a.port, a.seconds, results))
    prober.start()
    fewest = len(held)
    while prober.is_alive() and results.empty():
        fewest = min(fewest, len(held))
        await asyncio.sleep(0.02)
    times = results.get()
    prober.join()
    during = rss_kib(a.pid)
    stop.set()
    for t in tasks:
        t.cancel()
    times.sort()
    print(f"held {a.idle} idle + {a.slow} slow clients (at least {fewest} open at every probe)")
    print(f"probes {len(times)}: worst {times[-1] * 1000:.1f} ms, "
          f"p99 {times[int(len(times) * 0.99) - 1] * 1000:.1f} ms, "
          f"median {times[len(times) // 2] * 1000:.2f} ms")
    print(f"resident memory: {before / 1024:.1f} MiB alone, {during / 1024:.1f} MiB with the clients held")


asyncio.run(main())
