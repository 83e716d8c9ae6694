#!/usr/bin/env python3
"""A stranger's second round against a running velmora-services: plain sockets and HTTP.

  stranger_probe.py HEADLESS

The service runs in the folder VELMORA_SERVICES_DIR names (ports.json, data/) with
every role, 16 threads serving requests, a 2 s request deadline, uploads kept to
1024 bytes a second and the rate limits lifted. Each attack is tried whatever the
others answered; the table of what the service answered is printed at the end,
and any wrong answer fails the run.
"""
import base64
import json
import os
import pathlib
import socket
import sys
import time

import hostile_probe as probe
from hostile_probe import closed, request, rss_kb, settled, sign_in
from stranger_runs import multipart, with_run_id

HTTP = probe.HTTP
ROWS = []  # (attack, answer, whether it is the answer it should be)
CREATE = {"max_players": 2, "is_private": True, "properties": {}}


def row(attack, answer, right):
    ROWS.append((attack, answer, right))
    print(("ok   " if right else "FAIL ") + attack + ": " + answer)


def record(folder, seed, ticks, seats=1, over=True):
    return probe.stranger_runs.record(sys.argv[1], folder, seed, ticks, seats, over)


def upload(token, recording, raw, title=None, run_id=None):
    body, kind = multipart(recording, raw, title)
    return request("POST", "/runs/" + (run_id or raw["RunId"]), body, token,
                   headers={"Content-Type": kind})


def board_entry(token, run_id):
    status, board, _ = request("GET", "/board", None, token)
    for entry in board["entries"] if status == 200 else []:
        if entry["id"] == run_id:
            return entry
    return None


def peak_kb():
    return rss_kb()


# --- 1: a body without a length ----------------------------------------------------------------

def no_length(path, token=None):
    """A POST with no Content-Length whose body streams for 2 s: the answer and the memory."""
    before = peak_kb()
    s = socket.create_connection(("127.0.0.1", HTTP), source_address=("127.0.0.5", 0))
    head = f"POST {path} HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n"
    if token:
        head += f"Authorization: Bearer {token}\r\n"
    s.sendall((head + "\r\n").encode())
    s.settimeout(0.5)
    chunk, sent, until = b"{" * (1 << 20), 0, time.monotonic() + 2
    while time.monotonic() < until:
        try:
            s.sendall(chunk)
            sent += len(chunk)
        except (socket.timeout, OSError):
            break
    s.settimeout(3)
    try:
        line = s.recv(4096).split(b"\r\n", 1)[0].decode(errors="replace") or "closed, no answer"
    except (socket.timeout, OSError):
        line = "no answer"
    s.close()
    grew = (peak_kb() - before) // 1024
    return f"{line!r}; {sent >> 20} MB sent; peak RSS +{grew} MB", \
        line.startswith("HTTP/1.1 411") and grew < 16


def bodies_without_length(folder):
    answer, right = no_length("/v1/signin")
    row("POST /v1/signin without Content-Length", answer, right)
    token = sign_in()
    answer, right = no_length("/runs/" + "a" * 32 + "/claims", token)
    row("POST /runs/ID/claims without Content-Length", answer, right)


# --- 2: prefixes of one run ------------------------------------------------------------------

def prefixes(folder):
    token = sign_in()
    whole_recording, whole = record(folder, 61, 900)
    upload(token, whole_recording, whole)
    first = settled(token, whole["RunId"])
    # The same start world cut short: still going where its recording ends, or ended sooner.
    verdicts, ranks = [], []
    for cut_recording, cut in (record(folder, 61, 450, over=False), record(folder, 61, 450)):
        upload(token, cut_recording, cut)
        verdicts.append(settled(token, cut["RunId"]))
        ranks.append((board_entry(token, cut["RunId"]) or {}).get("rank"))
    whole_rank = (board_entry(token, whole["RunId"]) or {}).get("rank")
    row("the whole run, then two cuts of it under new ids: one still going, one ended sooner",
        f"cuts: {verdicts}; ranks (whole, cuts) {whole_rank}, {ranks}",
        first is not None and first["status"] == "verified" and whole_rank is not None and
        verdicts == [{"status": "verified", "rank": 0},
                     {"status": "rejected", "reason": "duplicate run"}]
        and ranks == [None, None])


# --- 3: a run id taken first -------------------------------------------------------------------

def run_id_taken(folder):
    host, guest = sign_in(), sign_in()
    recording, raw = record(folder, 62, 600)
    broken = bytearray(recording)
    broken[-40] ^= 0x55  # past the header: read as a run, refused by its replay
    upload(guest, bytes(broken), raw)
    guests = settled(guest, raw["RunId"])
    status, body, _ = upload(host, recording, raw)
    hosts = settled(host, raw["RunId"]) if status == 200 else None
    row("a guest's broken upload under the host's run id, then the host's",
        f"guest's {guests}; host's upload {status} {body}, then {hosts}",
        guests is not None and guests["status"] == "rejected" and status == 200 and
        hosts is not None and hosts["status"] == "verified")


# --- 4: a seat claimed by a stranger -----------------------------------------------------------

def seat_claims(folder):
    host, guest, stranger = sign_in(), sign_in(), sign_in()
    recording, raw = record(folder, 63, 600, seats=2)
    upload(host, recording, raw)
    settled(host, raw["RunId"])
    path = f"/runs/{raw['RunId']}/claims"
    strangers, _, _ = request("POST", path, {"actorId": 2}, stranger)
    _, session, _ = request("POST", "/v1/sessions", CREATE, host)
    request("POST", "/v1/sessions/join", {"code": session["code"]}, guest)
    guests, body, _ = request("POST", path, {"actorId": 2}, guest)
    entry = board_entry(host, raw["RunId"])
    confirmed = entry is not None and entry["party"][1]["confirmed"]
    row("a stranger claims a guest seat, then the guest the host's session seated",
        f"stranger {strangers}, guest {guests}; seat confirmed {confirmed}",
        strangers == 403 and guests == 200 and confirmed)


# --- 5: upload slots held by one account -------------------------------------------------------

def slow_upload(token, run_id, source):
    s = socket.create_connection(("127.0.0.1", HTTP), source_address=(source, 0))
    s.sendall((f"POST /runs/{run_id} HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer {token}\r\n"
               f"Content-Type: multipart/form-data; boundary=b\r\nContent-Length: 1000000\r\n\r\n"
               f"--b\r\n").encode())
    return s


def upload_slots(folder):
    hog, other = sign_in(), sign_in()
    first = slow_upload(hog, "1" * 32, "127.0.0.6")
    time.sleep(0.3)
    second = slow_upload(hog, "2" * 32, "127.0.0.6")
    second.settimeout(3)
    try:
        second_answer = second.recv(4096).split(b"\r\n", 1)[0].decode() or "closed"
    except (socket.timeout, OSError):
        second_answer = "held open"
    recording, raw = record(folder, 64, 300)
    status, body, _ = upload(other, recording, raw)
    started, lasted = time.monotonic(), None
    while time.monotonic() - started < 8:
        try:
            first.sendall(b"x")  # a byte every 0.2 s: far below the least rate
        except OSError:
            pass
        if closed(first):
            lasted = time.monotonic() - started
            break
        time.sleep(0.2)
    for s in (first, second):
        s.close()
    closing = f"closed after {lasted:.1f} s" if lasted else "still open after 8 s"
    row("one account's two slow uploads, then another player's upload",
        f"other's {status} {body}; the account's second {second_answer!r}; its trickled first "
        f"{closing}",
        status == 200 and second_answer.startswith("HTTP/1.1 409") and lasted is not None)


# --- 6: slow heads from many addresses ---------------------------------------------------------

def slow_heads(folder):
    sockets = []
    for a in range(12):
        for _ in range(8):
            s = socket.create_connection(("127.0.0.1", HTTP), source_address=(f"127.0.1.{a + 1}", 0))
            s.sendall(b"GET /board HTTP/1.1\r\nHost: x\r\n")
            sockets.append(s)
    time.sleep(0.3)
    took = []
    for _ in range(5):
        start = time.monotonic()
        sign_in()
        took.append(time.monotonic() - start)
    for s in sockets:
        s.close()
    row("96 slow heads from 12 addresses (16 serving threads), then 5 sign-ins",
        f"slowest sign-in {max(took) * 1000:.0f} ms", max(took) < 0.5)


# --- 7: a report's figures ---------------------------------------------------------------------

def report_figures(folder):
    token = sign_in()
    recording, raw = record(folder, 65, 600)
    player = raw["Players"][0]
    raw["Players"][0] = {**player, "Kills": 2147483647, "Level": 99,
                         "Class": (player["Class"] + 1) % 3, "Damage": 9.9e12}
    upload(token, recording, raw)
    verdict = settled(token, raw["RunId"])
    status, detail, _ = request("GET", "/runs/" + raw["RunId"], None, token)
    row("a report with kills 2147483647, level 99, another class and damage 9.9e12",
        f"{verdict}; detail {status}",
        verdict == {"status": "rejected", "reason": "report differs from the replay (players)"}
        and status == 404)


# --- 8: a title not earned ---------------------------------------------------------------------

def titles(folder):
    token = sign_in()
    recording, raw = record(folder, 66, 600)
    upload(token, recording, raw, title="flame-archmage")
    settled(token, raw["RunId"])
    entry = board_entry(token, raw["RunId"])
    worn = entry["party"][0]["title"] if entry else None
    row("a new player's upload wearing the title flame-archmage",
        f"the board shows title {worn!r}", worn == "")


# --- 9: seats of a session ---------------------------------------------------------------------

def seat_of(reply):
    blob = reply["relay"]["allocation"]
    raw = base64.urlsafe_b64decode(blob + "=" * (-len(blob) % 4))
    return int.from_bytes(raw[1:3], "little")


def session_seats(folder):
    host, guest, third = sign_in(), sign_in(), sign_in()
    _, session, _ = request("POST", "/v1/sessions", CREATE, host)
    seats = set()
    for _ in range(300):
        status, joined, _ = request("POST", "/v1/sessions/join", {"code": session["code"]}, guest)
        if status != 200:
            break
        seats.add((seat_of(joined), joined["relay"]["role"]))
        request("POST", f"/v1/sessions/{session['id']}/leave", None, guest)
    request("POST", "/v1/sessions/join", {"code": session["code"]}, guest)
    full, _, _ = request("POST", "/v1/sessions/join", {"code": session["code"]}, third)
    shown = sorted(seats)
    row("300 joins and leaves of a two-player session, then a third player's join",
        f"(seat, role) handed out {shown[:3]}{'...' if len(shown) > 3 else ''} "
        f"({len(shown)} kinds); third join {full}",
        shown == [(1, "client")] and full == 409)


# --- 12: names ---------------------------------------------------------------------------------

def names(folder):
    token = sign_in()
    recording, raw = record(folder, 67, 600)
    raw["Players"][0]["Name"] = "\u202eadmin\u200b\x07"
    upload(token, recording, raw)
    settled(token, raw["RunId"])
    entry = board_entry(token, raw["RunId"])
    shown = entry["party"][0]["name"] if entry else None
    _, detail, _ = request("GET", "/runs/" + raw["RunId"], None, token)
    report = detail["report"] if detail else ""
    kept = any(c in report for c in ("\u202e", "\\u202e", "\u202E", "\\u202E"))
    row("a name of a bidi override, a zero-width space and a bell",
        f"the board shows {shown!r}; the detail's report keeps it: {kept}",
        shown == "P1" and not kept)


def main():
    folder = probe.scratch()
    attacks = (bodies_without_length, prefixes, run_id_taken, seat_claims, upload_slots,
               slow_heads, report_figures, titles, session_seats, names)
    for attack in attacks:
        print(f"-- {attack.__name__}")
        try:
            attack(folder)
        except Exception as error:  # one attack's surprise is its row, not the end of the run
            row(attack.__name__, f"raised {error!r}", False)
    print("\n| attack | answer |\n|---|---|")
    for attack, answer, right in ROWS:
        print(f"| {attack} | {answer}{'' if right else ' (WRONG)'} |")
    return 0 if all(right for _, _, right in ROWS) else 1


if __name__ == "__main__":
    sys.exit(main())
