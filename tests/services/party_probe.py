#!/usr/bin/env python3
"""The party services as players meet them, through velmora-netprobe.

  party_probe.py SCENARIO NETPROBE

Runs against the service of a CTest fixture, whose folder is named by
VELMORA_SERVICES_DIR. Every probe has its own data folder and profile. Each
scenario ends by checking that no log line holds a secret or a token.
"""
import base64
import hashlib
import hmac
import json
import os
import pathlib
import re
import shutil
import socket
import subprocess
import sys
import time
import urllib.error
import urllib.request

SERVICES = pathlib.Path(os.environ["VELMORA_SERVICES_DIR"])
PORTS = json.loads((SERVICES / "ports.json").read_text())
URL = f"http://127.0.0.1:{PORTS['http']}"
NETPROBE = sys.argv[2] if len(sys.argv) > 2 else "velmora-netprobe"
WORK = SERVICES / "scenarios" / (sys.argv[1] if len(sys.argv) > 1 else "none")
FAILURES = []


def check(condition, what):
    if not condition:
        FAILURES.append(what)
        print("FAILED:", what)


def start(name, data, profile, *args):
    log = WORK / f"{name}.log"
    env = dict(os.environ, VELMORA_DATA_DIR=str(WORK / data))
    command = [NETPROBE, "-velmora-party-service", URL, "-profile", profile, *args]
    process = subprocess.Popen(command, env=env, stdout=open(log, "w"), stderr=subprocess.STDOUT,
                               stdin=subprocess.DEVNULL)
    process.log = log
    return process


def finish(process, timeout=90):
    try:
        code = process.wait(timeout)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
        code = "timeout"
    lines = process.log.read_text().splitlines()
    print(f"--- {process.log.name} (exit {code})")
    print("\n".join(lines))
    return code, lines


def run(name, data, profile, *args):
    return finish(start(name, data, profile, *args))


def wait_for(predicate, what, timeout=30):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if predicate():
            return True
        time.sleep(0.02)
    check(False, f"timed out waiting for {what}")
    return False


def has_line(process, prefix):
    return any(line.startswith(prefix) for line in process.log.read_text().splitlines())


def field(lines, prefix, name):
    for line in lines:
        if line.startswith(prefix):
            match = re.search(rf"\b{name}=(\S+)", line)
            if match:
                return match.group(1)
    return None


def secret_texts():
    """Every secret this scenario could leak: the server's, each identity, each token."""
    texts = [(SERVICES / "data" / "server-secret").read_text().strip(), "eyJzdWIi"]
    for identity in WORK.glob("**/identity-*.json"):
        texts.append(json.loads(identity.read_text())["identity"])
    return [t for t in texts if t]


def check_no_secrets():
    logs = [SERVICES / "services.log", *WORK.glob("*.log")]
    for secret in secret_texts():
        for log in logs:
            for number, line in enumerate(log.read_text(errors="replace").splitlines(), 1):
                check(secret not in line, f"{log.name}:{number} holds a secret or a token")


def request(method, path, body=None, token=None):
    data = None if body is None else (body if isinstance(body, bytes) else json.dumps(body).encode())
    headers = {"Content-Type": "application/json"}
    if token is not None:
        headers["Authorization"] = "Bearer " + token
    req = urllib.request.Request(URL + path, data=data, method=method, headers=headers)
    try:
        with urllib.request.urlopen(req, timeout=10) as response:
            return response.status, json.loads(response.read() or b"{}")
    except urllib.error.HTTPError as error:
        return error.code, json.loads(error.read() or b"{}")


def b64(data):
    return base64.urlsafe_b64encode(data).rstrip(b"=").decode()


def token_signed_with(secret: bytes, player: str, expires: int) -> str:
    key = hmac.new(secret, b"velmora access token", hashlib.sha256).digest()
    body = b64(json.dumps({"sub": player, "exp": expires}, separators=(",", ":")).encode())
    return body + "." + b64(hmac.new(key, body.encode(), hashlib.sha256).digest())


def party():
    host = start("p1", "d1", "p1", "--host", "--max-players", "4", "--code-file",
                 str(WORK / "code"), "--expect-guests", "3", "--version", "velmora-test-7")
    wait_for(lambda: (WORK / "code").exists(), "the host's code")
    code = (WORK / "code").read_text().strip()
    check(re.fullmatch(r"[A-Z0-9]{6}", code) is not None, f"the code {code!r} is six of A-Z, 0-9")
    release = WORK / "release"
    guests = []
    for n in (2, 3, 4):
        guest = start(f"p{n}", f"d{n}", f"p{n}", "--join-file", str(WORK / "code"), "--frames",
                      "10000", "--linger-file", str(release))
        wait_for(lambda: has_line(guest, "connected") or guest.poll() is not None, f"p{n} joining")
        guests.append(guest)
    for n, guest in enumerate(guests, 2):
        wait_for(lambda: has_line(guest, "tally") or guest.poll() is not None, f"p{n}'s tally", 60)
    code5, lines5 = run("p5", "d5", "p5", "--join", code)
    check(code5 == 3 and any(l.startswith("error SessionFull: ") for l in lines5),
          "a fifth client's join fails with SessionFull")
    unknown = "000000" if code != "000000" else "000001"
    code6, lines6 = run("unknown", "d5", "p5", "--join", unknown)
    check(code6 == 3 and any(l.startswith("error SessionNotFound: ") for l in lines6),
          "an unknown code gets SessionNotFound")
    for bad in ("AB-12C", "ab12cd", "ABC12", "ABCDEFG"):
        code7, lines7 = run("invalid", "d5", "p5", "--join", bad)
        check(code7 == 3 and any(l.startswith("error InvalidJoinCode: ") for l in lines7),
              f"the code {bad!r} gets InvalidJoinCode")
    release.write_text("")
    host_code, host_lines = finish(host)
    check(host_code == 0, "the host ends cleanly")
    connects = [l for l in host_lines if l.startswith("connect guest=")]
    check(connects == ["connect guest=1 seat=1", "connect guest=2 seat=2", "connect guest=3 seat=3"],
          "the host reports three connections in join order")
    checksums = set()
    for n, guest in enumerate(guests, 2):
        guest_code, lines = finish(guest)
        check(guest_code == 0, f"p{n} ends cleanly")
        check(sum(l.startswith("connected ") for l in lines) == 1, f"p{n} has one connection")
        check(field(lines, "connected", "host_version") == "velmora-test-7",
              f"p{n} reads the host's velmora_version")
        check(field(lines, "tally", "reliable") == "10000" and field(lines, "tally", "in_order") == "yes",
              f"p{n}'s 10000 echoed frames arrive once and in order")
        checksums.add(field(lines, "tally", "checksum"))
    for g in (1, 2, 3):
        check(field(host_lines, f"tally guest={g} ", "reliable") == "10000",
              f"the host has 10000 frames from guest {g}")
        checksums.add(field(host_lines, f"tally guest={g} ", "checksum"))
    check(len(checksums) == 1 and None not in checksums, "every checksum agrees")


def signin():
    ids = []
    for name, data, profile in (("a", "d1", "p1"), ("b", "d1", "p1"), ("c", "d1", "p2"),
                                ("d", "d2", "p1")):
        code, lines = run(name, data, profile, "--signin-only")
        check(code == 0, f"sign-in {name} succeeds")
        ids.append(field(lines, "signed in", "player"))
    check(ids[0] is not None and ids[0] == ids[1], "the same profile twice gives the same player id")
    check(len({ids[0], ids[2], ids[3]}) == 3, "another profile or machine gives another player id")
    check(all(re.fullmatch(r"[!-~]{1,64}", i or "") for i in ids), "player ids are 1-64 printable")
    identity = WORK / "d1" / "online" / "identity-p1.json"
    check(identity.exists() and (identity.stat().st_mode & 0o777) == 0o600,
          "the identity file is readable by its owner only")

    secret = bytes.fromhex((SERVICES / "data" / "server-secret").read_text().strip())
    check((SERVICES / "data" / "server-secret").stat().st_mode & 0o077 == 0,
          "the server secret is owner-only")
    status, reply = request("POST", "/v1/signin", {"identity": "ab" * 32})
    check(status == 200, "a sign-in over HTTP succeeds")
    good = reply.get("access_token", "")
    player = reply.get("player_id", "")
    now = int(time.time())
    bad_tokens = {
        "missing": None,
        "garbage": "abc",
        "forged": token_signed_with(b"not the secret", player, now + 600),
        "expired": token_signed_with(secret, player, now - 10),
        "tampered": good[:-2] + ("AA" if not good.endswith("AA") else "BB"),
    }
    sid = "0" * 32
    endpoints = [("POST", "/v1/token", {}), ("POST", "/v1/sessions", {"max_players": 2}),
                 ("POST", "/v1/sessions/join", {"code": "ABC123"}), ("GET", "/v1/memberships", None),
                 ("POST", f"/v1/sessions/{sid}/reconnect", {}), ("POST", f"/v1/sessions/{sid}/leave", {})]
    for method, path, body in endpoints:
        for kind, token in bad_tokens.items():
            status, reply = request(method, path, body, token)
            check(status == 401 and reply.get("error") == "Unauthorized",
                  f"{method} {path} with a {kind} token gets 401")
    check(request("GET", "/v1/memberships", None, good) == (200, {"sessions": []}),
          "a valid token is accepted")
    check(request("GET", "/v1/health") == (200, {"status": "ok"}), "the health endpoint answers")
    # Bad input: fixed statuses and a JSON error, never a crash.
    for method, path, body, want in [
            ("POST", "/v1/signin", b"{not json", 400),
            ("POST", "/v1/signin", {"identity": "../../etc/passwd"}, 400),
            ("POST", "/v1/signin", b"x" * 20000, 413),
            ("POST", "/v1/sessions", {"max_players": 99}, 400),
            ("POST", "/v1/sessions/../../x/reconnect", {}, 404),
            ("GET", "/v1/nothing", None, 404)]:
        status, reply = request(method, path, body, good)
        check(status == want and "error" in reply, f"{method} {path[:40]} gets {want} and a JSON error")
    # The relay refuses a forged allocation.
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as udp:
        udp.settimeout(5)
        udp.sendto(bytes([0x56, 1, 1, 0, 0, 0, 0, 0, 1]) + bytes(58), ("127.0.0.1", PORTS["relay"]))
        answer = udp.recv(64)
        check(answer[:4] == bytes([0x56, 1, 3, 1]), "the relay rejects a forged allocation")
    # This scenario's own tokens must not be in the logs either.
    global secret_texts
    own = secret_texts
    secret_texts = lambda: own() + [good]


def memberships():
    stop = WORK / "stop"
    host = start("host", "d1", "p1", "--host", "--code-file", str(WORK / "code"),
                 "--until-file", str(stop))
    wait_for(lambda: (WORK / "code").exists(), "the host's code")
    sid = WORK / "sid"
    code, lines = run("first", "d2", "p2", "--join-file", str(WORK / "code"), "--frames", "50",
                      "--drop-network", "--session-file", str(sid))
    check(code == 0 and "dropped network" in lines, "the guest drops its network")
    session = sid.read_text().strip()
    code, lines = run("again", "d2", "p2", "--memberships", "--reconnect-file", str(sid),
                      "--frames", "50", "--drop-network")
    check(f"membership {session}" in lines, "the guest finds the session among its memberships")
    check(code == 0 and any(l.startswith(f"connected session={session}") for l in lines),
          "the guest reconnects to it by id")
    stop.write_text("")
    host_code, host_lines = finish(host)
    check(host_code == 0 and "left" in host_lines, "the host leaves")
    code, lines = run("deleted", "d2", "p2", "--reconnect-file", str(sid))
    check(code == 3 and any(l.startswith("error SessionDeleted: ") for l in lines),
          "after the host left, reconnect gets SessionDeleted")
    code, lines = run("gone", "d2", "p2", "--join-file", str(WORK / "code"))
    check(code == 3 and any(l.startswith("error SessionNotFound: ") for l in lines),
          "after the host left, join gets SessionNotFound")


def impairment():
    host = start("host", "d1", "p1", "--host", "--code-file", str(WORK / "code"))
    wait_for(lambda: (WORK / "code").exists(), "the host's code")
    code, lines = run("guest", "d2", "p2", "--join-file", str(WORK / "code"), "--frames", "1000",
                      "--datagrams", "1000")
    host_code, host_lines = finish(host)
    check(code == 0 and field(lines, "tally", "reliable") == "1000"
          and field(lines, "tally", "in_order") == "yes",
          "reliable frames arrive once and in order through the impaired relay")
    check(field(lines, "tally", "checksum") == field(host_lines, "tally guest=1", "checksum"),
          "the checksums agree")
    loss = field(host_lines, "tally guest=1", "loss")
    check(loss is not None and 4 <= int(loss.rstrip("%")) <= 17,
          f"about 10 % of the unreliable datagrams are lost ({loss})")
    rtt = int(field(lines, "tally", "rtt_ms") or 0)
    check(45 <= rtt <= 200, f"the round trip reflects the 2 x 40 ms delay ({rtt} ms)")


def silence():
    host = start("host", "d1", "p1", "--host", "--code-file", str(WORK / "code"),
                 "--timeout-ms", "30000")
    wait_for(lambda: (WORK / "code").exists(), "the host's code")
    # The fixture's relay closes a binding after 6 s of silence.
    guest = start("guest", "d2", "p2", "--join-file", str(WORK / "code"), "--frames", "20",
                  "--silent-ms", "8000", "--timeout-ms", "3000")
    wait_for(lambda: has_line(guest, "silent"), "the guest falling silent")
    silent_at = time.monotonic()
    wait_for(lambda: host.poll() is not None, "the host seeing the guest go", 20)
    host_seen = time.monotonic() - silent_at
    host_code, host_lines = finish(host)
    code, lines = finish(guest)
    check("disconnect guest=1" in host_lines, "the host's end is disconnected")
    check(host_seen < 8, f"the host's end closes at the relay's limit ({host_seen:.1f} s)")
    check(code == 0 and "disconnect host" in lines, "the guest's end is disconnected")


def main():
    scenario = sys.argv[1] if len(sys.argv) > 1 else ""
    scenarios = {"party": party, "signin": signin, "memberships": memberships,
                 "impairment": impairment, "silence": silence}
    if scenario not in scenarios:
        print(__doc__)
        return 2
    shutil.rmtree(WORK, ignore_errors=True)
    WORK.mkdir(parents=True)
    scenarios[scenario]()
    check_no_secrets()
    print("FAILED" if FAILURES else "passed", f"{scenario}: {len(FAILURES)} failure(s)")
    return 1 if FAILURES else 0


if __name__ == "__main__":
    sys.exit(main())
