#!/usr/bin/env python3
"""velmora-services and a PostgreSQL server that it shares and that goes away under it.

  pg_probe.py SERVICES BINDIR FOLDER

On a cluster of its own in FOLDER (it restarts that server, so no other test may
use it): two services started together against one fresh database, 20 times,
must both come up; then a running service whose server restarts must answer its
archive requests again the first time after the server is back, say meanwhile
that the store is unavailable, and log why. Processes are stopped by their ids.
"""
import http.client
import json
import os
import pathlib
import shutil
import signal
import subprocess
import sys
import time

import pg_fixture
import services_fixture

SERVICES, BINDIR, FOLDER = sys.argv[1], pathlib.Path(sys.argv[2]), pathlib.Path(sys.argv[3])
CLUSTER = FOLDER / "pg"
FAILURES = []


def check(what, right, detail):
    print(("ok   " if right else "FAIL ") + what + ": " + detail)
    if not right:
        FAILURES.append(what)


def launch(folder, connection):
    folder.mkdir(parents=True)
    log = open(folder / "services.log", "wb")
    return subprocess.Popen(
        [SERVICES, "--roles", "auth,archive", "--archive-test", "--data-dir", str(folder / "data"),
         "--ports-file", str(folder / "ports.json"), "--pid-file", str(folder / "services.pid"),
         "--archive-db-file", str(connection)],
        stdin=subprocess.DEVNULL, stdout=log, stderr=log, start_new_session=True)


def two_at_once(rounds=20):
    up = []
    for i in range(rounds):
        connection = pg_fixture.create(CLUSTER, f"race{i}")
        folders = [FOLDER / f"race{i}-{side}" for side in "ab"]
        processes = [launch(folder, connection) for folder in folders]
        deadline, running = time.monotonic() + 20, 0
        while time.monotonic() < deadline:
            running = sum((f / "ports.json").exists() and p.poll() is None
                          for f, p in zip(folders, processes))
            if running == 2 or any(p.poll() is not None for p in processes):
                break
            time.sleep(0.05)
        up.append(running)
        for folder, process in zip(folders, processes):
            if process.poll() is None:
                process.send_signal(signal.SIGTERM)
            try:
                process.wait(10)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
            if running < 2:
                print((folder / "services.log").read_text(errors="replace")[-600:])
    check(f"two services started together on a fresh database, {rounds} times",
          up == [2] * rounds, f"services up in each round {up}")


def call(port, method, path, token=None, body=None):
    connection = http.client.HTTPConnection("127.0.0.1", port, timeout=20)
    headers = {"Authorization": "Bearer " + token} if token else {}
    if body is not None:
        headers["Content-Type"] = "application/json"
        body = json.dumps(body)
    connection.request(method, path, body=body, headers=headers)
    response = connection.getresponse()
    text = response.read()
    connection.close()
    return response.status, json.loads(text) if text[:1] == b"{" else text


def restart():
    connection = pg_fixture.create(CLUSTER, "restart")
    service = FOLDER / "restart"
    if services_fixture.start(service, SERVICES, ["--roles", "auth,archive", "--archive-test",
                                                  "--archive-db-file", str(connection)]) != 0:
        check("a service on the database starts", False, "it did not")
        return
    try:
        port = json.loads((service / "ports.json").read_text())["http"]
        _, signed = call(port, "POST", "/v1/signin", body={"identity": "7" * 64})
        token = signed["access_token"]
        first = call(port, "GET", "/board", token)[0]
        pg_fixture.shut(CLUSTER)
        down_board = call(port, "GET", "/board", token)[0]
        down_health = call(port, "GET", "/v1/health")
        pg_fixture.launch(CLUSTER)
        back = [call(port, "GET", "/board", token)[0] for _ in range(3)]
        back_health = call(port, "GET", "/v1/health")
        log = (service / "services.log").read_text(errors="replace")
        reasons = [line.split("request failed: ", 1)[1] for line in log.splitlines()
                   if "request failed: " in line]
        check("the board before the restart", first == 200, str(first))
        check("while the server is down: the board 503, health says the archive is unavailable",
              down_board == 503 and down_health == (503, {"status": "unavailable",
                                                          "archive": "unavailable"}),
              f"board {down_board}, health {down_health}")
        check("the first requests after the server is back succeed", back == [200] * 3,
              f"board {back}, health {back_health}")
        check("health is ok again", back_health == (200, {"status": "ok", "archive": "ok"}),
              str(back_health))
        check("the log says why a request failed", bool(reasons) and all(r.strip() for r in reasons),
              repr(reasons[:1]))
    finally:
        services_fixture.stop(service)


def main():
    FOLDER.mkdir(parents=True, exist_ok=True)
    for leftover in FOLDER.glob("*/services.pid"):
        services_fixture.stop_leftover(leftover.parent)
    for old in FOLDER.iterdir():
        if old.is_dir() and old != CLUSTER:
            shutil.rmtree(old, ignore_errors=True)
    if pg_fixture.start(CLUSTER, BINDIR, []) != 0:
        return 1
    try:
        two_at_once()
        restart()
    finally:
        pg_fixture.stop(CLUSTER)
    return 1 if FAILURES else 0


if __name__ == "__main__":
    sys.exit(main())
