#!/usr/bin/env python3
"""Honest players served while strangers misbehave: a bounded load against a running
velmora-services with its default limits.

  load_probe.py HEADLESS

The service runs in the folder VELMORA_SERVICES_DIR names, every role on. 200 honest
clients, each from a loopback address of its own, sign in, make a session and leave
it, upload a run (again after a 503 or 409, once its Retry-After has passed, as the
game's queue does) and read the board twice. Meanwhile 50 hostile clients, from
addresses of their own, keep at it for as long: bodies without a length, heads sent
a byte at a time, uploads trickled in, sign-in floods, token-less 16 MB bodies,
claims on seats that are not theirs and reports that lie. Every honest request must
succeed, and sign-in and the board must answer within 1 s at the 99th percentile.
Prints per operation the count, how many succeeded, and the 50th and 99th
percentiles of their times.
"""
import json
import os
import pathlib
import socket
import sys
import threading
import time

import stranger_runs

FOLDER = pathlib.Path(os.environ["VELMORA_SERVICES_DIR"])
HTTP = json.loads((FOLDER / "ports.json").read_text())["http"]
HONEST, HOSTILE = 200, 50
DEADLINE_SECONDS = 90  # the whole test's bound; an honest client still going then has failed
TIMES = {}  # operation: list of (seconds, succeeded)
LOCK = threading.Lock()
STOP = threading.Event()


def call(source, method, path, body=None, token=None, headers=None):
    return stranger_runs.call(HTTP, source, method, path, body, token, headers)


def timed(operation, source, method, path, body=None, token=None, headers=None):
    start = time.monotonic()
    status, reply, retry = call(source, method, path, body, token, headers)
    with LOCK:
        TIMES.setdefault(operation, []).append((time.monotonic() - start, status == 200))
    return status, reply, retry


def honest(n, runs, failures):
    source = f"127.0.1.{n + 1}"
    try:
        status, reply, _ = timed("sign-in", source, "POST", "/v1/signin",
                                 {"identity": f"{n + 1:064x}"})
        assert status == 200, ("sign-in", status)
        token = reply["access_token"]
        status, session, _ = timed("session", source, "POST", "/v1/sessions",
                                   {"max_players": 4, "is_private": True, "properties": {}}, token)
        assert status == 200, ("session", status)
        status, _, _ = timed("leave", source, "POST", f"/v1/sessions/{session['id']}/leave",
                             None, token)
        assert status == 200, ("leave", status)
        recording, raw = runs[n % len(runs)]
        copy, raw = stranger_runs.with_run_id(recording, raw, f"{n + 1:032x}")
        body, kind = stranger_runs.multipart(copy, raw)
        while True:
            status, _, retry = timed("upload", source, "POST", "/runs/" + raw["RunId"], body,
                                     token, {"Content-Type": kind})
            if status == 200 or status not in (409, 429, 503) or STOP.is_set():
                break
            time.sleep(min(5, int(retry or 1)))
        assert status == 200, ("upload", status)
        for _ in range(2):
            status, _, _ = timed("board", source, "GET", "/board", None, token)
            assert status == 200, ("board", status)
    except AssertionError as error:
        failures.append((n, error.args[0]))


def no_length(source):
    s = socket.create_connection(("127.0.0.1", HTTP), source_address=(source, 0))
    s.settimeout(1)
    try:
        s.sendall(b"POST /v1/signin HTTP/1.1\r\nHost: x\r\n\r\n")
        for _ in range(64):
            s.sendall(b"{" * 65536)
    except OSError:
        pass
    s.close()


def slow_heads(source):
    sockets = []
    for _ in range(10):
        s = socket.create_connection(("127.0.0.1", HTTP), source_address=(source, 0))
        s.sendall(b"GET /board HTTP/1.1\r\n")
        sockets.append(s)
    for _ in range(20):
        if STOP.is_set():
            break
        for s in sockets:
            try:
                s.sendall(b"X")
            except OSError:
                pass
        time.sleep(0.2)
    for s in sockets:
        s.close()


def token_for(source, n):
    status, reply, _ = call(source, "POST", "/v1/signin", {"identity": f"{n:032x}{0:032x}"})
    return reply["access_token"] if status == 200 else None


def trickled_upload(source, token):
    s = socket.create_connection(("127.0.0.1", HTTP), source_address=(source, 0))
    try:
        s.sendall((f"POST /runs/{'9' * 32} HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer {token}\r\n"
                   "Content-Type: multipart/form-data; boundary=b\r\nContent-Length: 60000000\r\n"
                   "\r\n").encode())
        for _ in range(40):
            if STOP.is_set():
                break
            s.sendall(b"x")
            time.sleep(0.1)
    except OSError:
        pass
    s.close()


def flood(source):
    for i in range(40):
        call(source, "POST", "/v1/signin", {"identity": f"{i:064x}"})


def huge_body(source):
    s = socket.create_connection(("127.0.0.1", HTTP), source_address=(source, 0))
    s.settimeout(2)
    try:
        s.sendall(f"POST /runs/{'8' * 32} HTTP/1.1\r\nHost: x\r\nContent-Length: {16 << 20}\r\n\r\n"
                  .encode())
        for _ in range(16):
            s.sendall(b"x" * (1 << 20))
    except OSError:
        pass
    s.close()


def lies(source, token, runs):
    recording, raw = runs[0]
    for i in range(3):
        call(source, "POST", f"/runs/{i + 1:032x}/claims", {"actorId": 1, "title": "flame-archmage"},
             token)
    copy, lying = stranger_runs.with_run_id(recording, raw, f"{hash(source) & 0xffffffff:032x}")
    lying = {**lying, "Players": [{**p, "Kills": 2147483647} for p in lying["Players"]]}
    body, kind = stranger_runs.multipart(copy, lying, "flame-archmage")
    call(source, "POST", "/runs/" + lying["RunId"], body, token, {"Content-Type": kind})


def hostile(n, runs):
    source = f"127.0.2.{n + 1}"
    token = token_for(source, 10_000 + n)
    kinds = [no_length, slow_heads, flood, huge_body]
    while not STOP.is_set():
        kind = n % 6
        if kind < 4:
            kinds[kind](source)
        elif kind == 4 and token:
            trickled_upload(source, token)
        elif token:
            lies(source, token, runs)
        time.sleep(0.05)


def percentile(values, fraction):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(fraction * len(ordered)))]


def main():
    import tempfile
    folder = pathlib.Path(tempfile.mkdtemp(prefix="velmora-load-"))
    runs = [stranger_runs.record(sys.argv[1], folder, seed, 300) for seed in (71, 72, 73, 74)]
    failures = []
    attackers = [threading.Thread(target=hostile, args=(n, runs), daemon=True)
                 for n in range(HOSTILE)]
    for t in attackers:
        t.start()
    time.sleep(1)  # the strangers are at it before the first player comes
    players = [threading.Thread(target=honest, args=(n, runs, failures)) for n in range(HONEST)]
    started = time.monotonic()
    for t in players:
        t.start()
    for t in players:
        t.join(max(0.0, DEADLINE_SECONDS - (time.monotonic() - started)))
    took = time.monotonic() - started
    still = sum(t.is_alive() for t in players)
    STOP.set()
    for t in attackers:
        t.join(10)
    for t in players:
        t.join(10)
    print(f"{HONEST} honest clients done in {took:.1f} s beside {HOSTILE} hostile ones; "
          f"{len(failures)} failed, {still} unfinished at the bound")
    print("| operation | count | ok | p50 | p99 |\n|---|---|---|---|---|")
    worst = {}
    for operation in ("sign-in", "session", "leave", "upload", "board"):
        times = TIMES.get(operation, [])
        seconds = [t for t, _ in times]
        worst[operation] = percentile(seconds, 0.99) if seconds else 0
        print(f"| {operation} | {len(times)} | {sum(ok for _, ok in times)} | "
              f"{percentile(seconds, 0.5) * 1000:.0f} ms | {worst[operation] * 1000:.0f} ms |"
              if seconds else f"| {operation} | 0 | 0 | - | - |")
    for n, what in failures[:10]:
        print(f"honest client {n} failed: {what}")
    right = not failures and still == 0 and worst["sign-in"] < 1 and worst["board"] < 1
    print("honest players were served" if right else "FAIL honest players were not all served")
    return 0 if right else 1


if __name__ == "__main__":
    sys.exit(main())
