#!/usr/bin/env python3
"""A stranger against a running velmora-services: plain sockets, HTTP and UDP.

  hostile_probe.py HEADLESS STORE

STORE is sqlite or postgres: where the archive keeps its runs; timeout runs only the
replay time-out, against a service whose replays may take 1 s.

The service runs in the folder VELMORA_SERVICES_DIR names (ports.json, data/)
with the roles auth, sessions, relay and archive and the limits the fixture
gives it. Each attack prints what the service answered and how long a
sign-in took meanwhile; the first wrong answer fails the run.
"""
import atexit
import base64
import http.client
import json
import os
import pathlib
import shutil
import socket
import stat
import struct
import subprocess
import sys
import tempfile
import time

import stranger_runs
from stranger_runs import multipart, with_run_id

FOLDER = pathlib.Path(os.environ["VELMORA_SERVICES_DIR"])
PORTS = json.loads((FOLDER / "ports.json").read_text())
HTTP, RELAY = PORTS["http"], PORTS["relay"]
# Attackers speak from addresses of their own, so the limits they meet are theirs alone.
ATTACKER, FLOODER, GUESSER = "127.0.0.2", "127.0.0.3", "127.0.0.4"


def request(method, path, body=None, token=None, source="127.0.0.1", headers=None):
    connection = http.client.HTTPConnection("127.0.0.1", HTTP, timeout=20,
                                            source_address=(source, 0))
    sent = dict(headers or {})
    if token:
        sent["Authorization"] = "Bearer " + token
    if isinstance(body, (dict, list)):
        body = json.dumps(body)
        sent["Content-Type"] = "application/json"
    connection.request(method, path, body=body, headers=sent)
    response = connection.getresponse()
    text = response.read()
    connection.close()
    try:
        parsed = json.loads(text) if text else None
    except ValueError:
        parsed = None
    return response.status, parsed, dict(response.getheaders())


identities = iter(range(1, 1 << 30))


def sign_in(source="127.0.0.1"):
    identity = format(next(identities), "064x")
    status, body, _ = request("POST", "/v1/signin", {"identity": identity}, source=source)
    assert status == 200, (status, body)
    return body["access_token"]


def timed_sign_in():
    start = time.monotonic()
    sign_in()
    return time.monotonic() - start


def check(what, condition, detail=""):
    print(("ok   " if condition else "FAIL ") + what + (": " + str(detail) if detail else ""))
    if not condition:
        sys.exit(1)


def rss_kb():
    pid = int((FOLDER / "services.pid").read_text().split()[0])
    for line in pathlib.Path(f"/proc/{pid}/status").read_text().splitlines():
        if line.startswith("VmHWM:"):
            return int(line.split()[1])
    return 0


# --- slow clients and huge bodies -------------------------------------------------------------

def closed(s):
    """Whether the service has closed the socket (it reads as ended or reset)."""
    s.setblocking(False)
    try:
        while True:
            if s.recv(1 << 16) == b"":
                return True
    except BlockingIOError:
        return False
    except OSError:
        return True
    finally:
        s.setblocking(True)


def slow_clients():
    """50 slow sockets from one address, with fewer threads than that: the address keeps
    its share, the rest are closed at once, and the share is closed by the request deadline."""
    sockets = []
    for i in range(50):
        s = socket.create_connection(("127.0.0.1", HTTP), source_address=(ATTACKER, 0))
        # Half send part of a head, half a whole head and three bytes of a body.
        if i % 2:
            s.sendall(b"POST /v1/signin HTTP/1.1\r\nHost: x\r\n")
        else:
            s.sendall(b"POST /v1/signin HTTP/1.1\r\nHost: x\r\nContent-Length: 60\r\n\r\n{\"i")
        sockets.append(s)
    start = time.monotonic()
    time.sleep(0.5)
    took = timed_sign_in()
    early = sum(closed(s) for s in sockets)
    print(f"     sign-in with 50 slow sockets open took {took * 1000:.0f} ms; "
          f"{early} of them closed within 0.5 s")
    check("sign-in answers with 50 slow sockets open", took < 1.0, f"{took:.3f} s")
    check("an address keeps 8 connections at once", early == 42, early)
    # One more, trickling its head a byte at a time: each read comes in time, the whole not.
    trickle = socket.create_connection(("127.0.0.1", HTTP), source_address=(GUESSER, 0))
    head, sent = b"GET /v1/health HTTP/1.1\r\nHost: x\r\nX-Slow: " + b"y" * 200, 0
    trickled = time.monotonic()
    while sent < len(head) and not closed(trickle):
        try:
            trickle.sendall(head[sent:sent + 1])
        except OSError:
            break
        sent += 1
        time.sleep(0.1)
    lasted = time.monotonic() - trickled
    while not all(closed(s) for s in sockets) and time.monotonic() - start < 10:
        time.sleep(0.1)
    rest = time.monotonic() - start
    print(f"     a head trickled a byte each 0.1 s was closed after {lasted:.1f} s; "
          f"the address's 8 after {rest:.1f} s")
    check("a trickled head is closed by the 2 s request deadline", 1.5 < lasted < 4, lasted)
    check("the slow sockets are closed by the request deadline",
          all(closed(s) for s in sockets) and rest < 4, rest)
    for s in sockets + [trickle]:
        s.close()


def huge_bodies():
    """Eight token-less 50 MB uploads: each refused from its head, the connection closed."""
    answers, sockets = [], []
    # Against the peak before the attack: a sanitizer build, or a reader pool's thread stacks,
    # start higher, and one body buffered would add its 50 MB whatever the start.
    before = rss_kb()
    for _ in range(8):
        s = socket.create_connection(("127.0.0.1", HTTP), source_address=(ATTACKER, 0))
        s.settimeout(10)
        s.sendall(b"POST /runs/0123456789abcdef0123456789abcdef HTTP/1.1\r\nHost: x\r\n"
                  b"Content-Type: multipart/form-data; boundary=b\r\n"
                  b"Content-Length: 52428800\r\n\r\n")
        sockets.append(s)
    chunk = b"x" * (1 << 20)
    for s in sockets:
        sent = 0
        try:
            while sent < 50 << 20:
                s.sendall(chunk)
                sent += len(chunk)
        except OSError:
            pass
        reply = b""
        try:
            while True:
                data = s.recv(65536)
                if not data:
                    break
                reply += data
        except OSError:
            pass
        answers.append((reply.split(b"\r\n", 1)[0].decode(errors="replace"), sent >> 20))
        s.close()
    took = timed_sign_in()
    peak = rss_kb()
    print(f"     answers {answers[0][0]!r}; bodies sent before the close {[a[1] for a in answers]} MB;"
          f" peak RSS {before // 1024} MB before, {peak // 1024} MB after; sign-in then"
          f" {took * 1000:.0f} ms")
    check("every token-less 50 MB upload is answered 401",
          all(a[0].startswith("HTTP/1.1 401") for a in answers), answers)
    check("the service's peak RSS grows by less than 32 MB", peak - before < 32 * 1024,
          f"{before} kB before, {peak} kB after")
    status, _, _ = request("POST", "/v1/signin", "x" * (64 << 10), source=ATTACKER,
                           headers={"Content-Type": "application/json"})
    check("a 64 KiB sign-in body is refused 413", status == 413, status)


# --- floods -----------------------------------------------------------------------------------

def inside_one_minute():
    # The limits count in whole minutes of the service's clock: a burst stays inside one.
    while time.time() % 60 > 55:
        time.sleep(0.5)


def floods():
    inside_one_minute()
    statuses, retry = [], None
    for _ in range(25):
        identity = format(next(identities), "064x")
        status, _, headers = request("POST", "/v1/signin", {"identity": identity}, source=FLOODER)
        statuses.append(status)
        retry = headers.get("Retry-After", retry)
    took = timed_sign_in()
    print(f"     25 sign-ins from one address: {statuses.count(200)} x 200, "
          f"{statuses.count(429)} x 429 (Retry-After {retry}); another address's sign-in "
          f"{took * 1000:.0f} ms")
    check("sign-in is limited per address", statuses == [200] * 20 + [429] * 5, statuses)
    check("the 429 says when to retry", retry is not None and 1 <= int(retry) <= 60, retry)

    token = sign_in()
    create = {"max_players": 4, "is_private": True, "properties": {}}
    statuses = [request("POST", "/v1/sessions", create, token)[0] for _ in range(5)]
    print(f"     5 sessions from one player: {statuses}; sign-in {timed_sign_in() * 1000:.0f} ms")
    check("one player hosts at most 3 live sessions", statuses == [200, 200, 200, 429, 429],
          statuses)

    guesser = sign_in(GUESSER)
    inside_one_minute()
    statuses = [request("POST", "/v1/sessions/join", {"code": f"ZZZZ{i:02d}"}, guesser,
                        source=GUESSER)[0] for i in range(8)]
    print(f"     8 wrong join codes: {statuses}; sign-in {timed_sign_in() * 1000:.0f} ms")
    check("failed join codes are slowed", statuses == [404] * 5 + [429] * 3, statuses)


# --- the relay --------------------------------------------------------------------------------

def relay_socket():
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    s.bind(("127.0.0.1", 0))
    s.settimeout(0.5)
    return s


def datagram(kind, seat=0, body=b""):
    return struct.pack("<BBBBI", 0x56, 1, kind, 0, seat) + body


def bind(s, allocation):
    blob = base64.urlsafe_b64decode(allocation + "=" * (-len(allocation) % 4))
    s.sendto(datagram(1, 0, blob), ("127.0.0.1", RELAY))
    reply = s.recv(2048)
    return {2: "Bound", 3: "Rejected"}.get(reply[2], str(reply[2])), reply[3]


def received(s):
    """The next Data datagram; a PeerGone notice on the way is passed over."""
    try:
        while True:
            got = s.recv(2048)
            if got[2] == 5:
                return got
    except socket.timeout:
        return None


def relay():
    create = {"max_players": 4, "is_private": True, "properties": {}}
    host_token, guest_token = sign_in(), sign_in()
    status, session, _ = request("POST", "/v1/sessions", create, host_token)
    check("a session is made", status == 200, status)
    status, joined, _ = request("POST", "/v1/sessions/join", {"code": session["code"]}, guest_token)
    check("a guest joins", status == 200, status)
    host, guest, old = relay_socket(), relay_socket(), relay_socket()
    check("the host binds", bind(host, session["relay"]["allocation"])[0] == "Bound")
    check("the guest binds", bind(old, joined["relay"]["allocation"])[0] == "Bound")
    status, again, _ = request("POST", f"/v1/sessions/{session['id']}/reconnect", None,
                               guest_token)
    check("the guest reconnects", status == 200, status)
    check("its new allocation binds", bind(guest, again["relay"]["allocation"])[0] == "Bound")
    answer = bind(old, joined["relay"]["allocation"])
    print(f"     the older allocation after the reconnect: {answer[0]} (reason {answer[1]})")
    check("an older allocation is refused", answer == ("Rejected", 2), answer)
    guest.sendto(datagram(5, 0, b"hello"), ("127.0.0.1", RELAY))
    got = received(host)
    check("the newest binding still carries data", got is not None and got[8:] == b"hello", got)

    host.sendto(datagram(5, (1 << 16) | 1, b"far"), ("127.0.0.1", RELAY))
    got = received(guest)
    print(f"     data to seat 65537: {'delivered' if got else 'dropped'}")
    check("a seat past the session's reaches nobody", got is None, got)

    status, _, _ = request("POST", f"/v1/sessions/{session['id']}/leave", None, host_token)
    check("the host ends the session", status == 200, status)
    time.sleep(0.6)  # a relay sweep
    answer = bind(relay_socket(), again["relay"]["allocation"])
    print(f"     the guest's allocation after its session ended: {answer[0]} (reason {answer[1]})")
    check("an allocation of an ended session is refused", answer == ("Rejected", 2), answer)
    guest.sendto(datagram(5, 0, b"late"), ("127.0.0.1", RELAY))
    check("an ended session's bindings forward nothing", received(host) is None)


# --- the archive ------------------------------------------------------------------------------

def scratch():
    """A temporary folder that goes when the probe ends."""
    folder = pathlib.Path(tempfile.mkdtemp(prefix="velmora-hostile-"))
    atexit.register(shutil.rmtree, folder, True)
    return folder


def record(folder, seed, ticks, over=False):
    return stranger_runs.record(sys.argv[1], folder, seed, ticks, over=over)


def upload(token, recording, raw):
    body, kind = multipart(recording, raw)
    return request("POST", "/runs/" + raw["RunId"], body, token, headers={"Content-Type": kind})


def settled(token, run_id):
    deadline = time.monotonic() + 60
    while time.monotonic() < deadline:
        status, body, _ = request("GET", f"/runs/{run_id}/status", None, token)
        if status == 200 and body["status"] != "pending":
            return body
        time.sleep(0.1)
    return None


def archive():
    token = sign_in()
    folder = scratch()
    honest_recording, honest = record(folder, 31, 900, over=True)
    cases = [("an honest run", honest_recording, honest, "verified", None)]
    recording, raw = record(folder, 32, 600)
    cases.append(("a lying report: Victory", recording, {**raw, "Outcome": "Victory"}, "rejected",
                  "report differs from the replay (outcome)"))
    recording, raw = record(folder, 33, 600)
    cases.append(("a cut run claiming Defeat", recording, {**raw, "Outcome": "Defeat"}, "rejected",
                  "report differs from the replay (outcome)"))
    recording, raw = record(folder, 34, 600)
    cases.append(("a lying report: cleared floor 9", recording, {**raw, "ClearedFloor": 9},
                  "rejected", "report differs from the replay (cleared floor)"))
    recording, raw = record(folder, 35, 600)
    cases.append(("a report claiming 3,000 more ticks", recording,
                  {**raw, "EndTick": raw["EndTick"] + 3000}, "rejected",
                  "report differs from the replay (ticks)"))
    copy, copied = with_run_id(honest_recording, honest, "f" * 32)
    cases.append(("the honest run under a new id", copy, copied, "rejected", "duplicate run"))
    for what, recording, raw, status, reason in cases:
        answer = upload(token, recording, raw)
        check(f"{what}: upload accepted for replay", answer[0] == 200, answer[:2])
        verdict = settled(token, raw["RunId"])
        print(f"     {what}: {verdict}")
        check(f"{what}: {status}", verdict is not None and verdict["status"] == status and
              verdict.get("reason") == reason, verdict)

    partial = {**honest, "RunId": "e" * 32, "Complete": False}
    answer = upload(token, *with_run_id(honest_recording, honest, "e" * 32)[:1], partial)
    check("a report that did not see the whole run is refused 422", answer[0] == 422, answer[:2])

    # An upload admitted from its head has the upload deadline, not the 2 s of a request.
    body, kind = multipart(*with_run_id(honest_recording, honest, "d" * 32))
    s = socket.create_connection(("127.0.0.1", HTTP))
    s.sendall((f"POST /runs/{'d' * 32} HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer {token}\r\n"
               f"Content-Type: {kind}\r\nContent-Length: {len(body)}\r\n\r\n").encode())
    started, piece = time.monotonic(), len(body) // 10 + 1
    for at in range(0, len(body), piece):
        s.sendall(body[at:at + piece])
        time.sleep(0.3)
    s.settimeout(10)
    answer = s.recv(4096).split(b"\r\n", 1)[0].decode()
    s.close()
    print(f"     an upload sent over {time.monotonic() - started:.1f} s: {answer!r}")
    check("a slow upload is read to its end", answer.startswith("HTTP/1.1 200"), answer)

    # Only this suite's runs are looked at: the store outlives a single attack.
    ours = {raw["RunId"] for _, _, raw, _, _ in cases} | {partial["RunId"], "d" * 32}
    status, board, _ = request("GET", "/board", None, token)
    rows = [(e["id"], e["outcome"], e["clearedFloor"], e["clearedRoom"], e["elapsedTicks"])
            for e in board["entries"] if e["id"] in ours]
    print(f"     the board, of this suite's {len(ours)} uploads: {rows}")
    check("the board holds the honest run once, as its replay ended",
          [r[0] for r in rows] == [honest["RunId"]] and rows[0][1] == "Abandoned" and
          rows[0][4] == 900, rows)

    data = FOLDER / "data"
    files = ["server-secret"] + (["archive/archive.db"] if sys.argv[2] == "sqlite" else [])
    modes = {name: stat.S_IMODE(os.stat(data / name).st_mode) for name in files}
    print(f"     modes: { {k: oct(v) for k, v in modes.items()} }")
    check("the secret and the archive database are owner-only",
          all(mode & 0o077 == 0 for mode in modes.values()), modes)


def verify_timeout():
    """A run whose replay takes longer than the service's 1 s: it stays pending (for the next
    start), never turned into a rejection for good."""
    token = sign_in()
    folder = scratch()
    subprocess.run([sys.argv[1], "--seed", "11", "--seats", "4", "--ticks", "200000", "--record",
                    str(folder / "long.vqxrun"), "--report", str(folder / "long.json")],
                   env={**os.environ, "VELMORA_DATA_DIR": str(folder)}, check=True,
                   stdout=subprocess.DEVNULL)
    # Its room-by-room record is past the report limit; the replay never gets to read it.
    raw = {**json.loads((folder / "long.json").read_text()), "RankedEligible": True,
           "Checkpoints": []}
    answer = upload(token, (folder / "long.vqxrun").read_bytes(), raw)
    check("a long run: upload accepted for replay", answer[0] == 200, answer[:2])
    # Three replays past the limit once made it "infrastructure"; wait out more than that.
    deadline, statuses = time.monotonic() + 5, set()
    while time.monotonic() < deadline:
        statuses.add(request("GET", f"/runs/{raw['RunId']}/status", None, token)[1]["status"])
        time.sleep(0.2)
    log = (FOLDER / "services.log").read_text()
    print(f"     a replay past the time limit: statuses {sorted(statuses)} over 5 s")
    check("a replay past the time limit leaves its run pending",
          statuses == {"pending"} and "stays pending until the next start" in log, statuses)


def main():
    if sys.argv[2] == "timeout":
        verify_timeout()
        return 0
    start = time.monotonic()
    for attack in (slow_clients, huge_bodies, floods, relay, archive):
        print(f"-- {attack.__name__}")
        attack()
    print(f"all attacks answered as they should in {time.monotonic() - start:.1f} s")
    return 0


if __name__ == "__main__":
    sys.exit(main())
