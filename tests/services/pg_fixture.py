#!/usr/bin/env python3
"""Starts a throwaway PostgreSQL cluster for a CTest fixture, or stops it by its process id.

  pg_fixture.py start FOLDER BINDIR
  pg_fixture.py stop FOLDER

start makes a cluster in a fresh temporary folder (owned by the postgres user
and run as that user when the tests run as root), listening only on a Unix
socket inside that folder, and writes FOLDER/archive-db: the owner-only
connection string the archive reads with --archive-db-file. stop asks the
server recorded in FOLDER/pg.json for a fast shutdown by its process id,
kills it when it is still running after a grace period, and removes the
temporary folder.
"""
import json
import os
import pathlib
import pwd
import shutil
import signal
import subprocess
import sys
import tempfile
import time

PORT = 5432


def alive(pid: int) -> bool:
    try:
        with open(f"/proc/{pid}/stat") as stat:
            return stat.read().rsplit(")", 1)[1].split()[0] not in ("Z", "X")
    except (FileNotFoundError, IndexError):
        return False


def start(folder: pathlib.Path, bindir: pathlib.Path) -> int:
    shutil.rmtree(folder, ignore_errors=True)
    folder.mkdir(parents=True)
    cluster = pathlib.Path(tempfile.mkdtemp(prefix="velmora-pg-"))
    as_user = {}
    user = pwd.getpwuid(os.getuid()).pw_name
    if os.getuid() == 0:
        entry = pwd.getpwnam("postgres")
        os.chown(cluster, entry.pw_uid, entry.pw_gid)
        as_user = {"user": entry.pw_uid, "group": entry.pw_gid, "extra_groups": []}
        user = "postgres"
    data, log = cluster / "data", folder / "postgres.log"
    (folder / "pg.json").write_text(json.dumps({"cluster": str(cluster)}))
    init = subprocess.run([str(bindir / "initdb"), "-D", str(data), "-U", user, "--auth=trust",
                           "--no-sync", "-E", "UTF8"], capture_output=True, text=True,
                          cwd=cluster, **as_user)
    if init.returncode != 0:
        print(f"initdb failed:\n{init.stdout}\n{init.stderr}")
        return 1
    with open(log, "wb") as out:
        server = subprocess.Popen(
            [str(bindir / "postgres"), "-D", str(data), "-p", str(PORT), "-c",
             "listen_addresses=", "-c", f"unix_socket_directories={cluster}", "-c", "fsync=off"],
            stdin=subprocess.DEVNULL, stdout=out, stderr=out, cwd=cluster,
            start_new_session=True, **as_user)
    (folder / "pg.json").write_text(json.dumps({"cluster": str(cluster), "pid": server.pid}))
    connection = f"host={cluster} port={PORT} user={user} dbname=postgres"
    deadline = time.monotonic() + 30
    while time.monotonic() < deadline:
        ready = subprocess.run([str(bindir / "pg_isready"), "-h", str(cluster), "-p", str(PORT)],
                               capture_output=True)
        if ready.returncode == 0:
            target = folder / "archive-db"
            target.write_text(connection + "\n")
            target.chmod(0o600)
            print(f"postgres running as {server.pid} in {cluster}")
            return 0
        if server.poll() is not None:
            break
        time.sleep(0.1)
    print("postgres did not start:\n" + log.read_text(errors="replace"))
    stop(folder)
    return 1


def stop(folder: pathlib.Path) -> int:
    try:
        state = json.loads((folder / "pg.json").read_text())
    except FileNotFoundError:
        print("no pg.json: no cluster was started")
        return 1
    pid, result = state.get("pid"), 0
    if pid is not None and alive(pid):
        os.kill(pid, signal.SIGINT)
        deadline = time.monotonic() + 15
        while time.monotonic() < deadline and alive(pid):
            time.sleep(0.05)
        if alive(pid):
            os.kill(pid, signal.SIGKILL)
            print(f"postgres {pid} was still running 15 s after a fast shutdown; killed it")
            result = 1
    shutil.rmtree(state["cluster"], ignore_errors=True)
    print(f"postgres {pid} stopped")
    return result


def main() -> int:
    if len(sys.argv) == 4 and sys.argv[1] == "start":
        return start(pathlib.Path(sys.argv[2]), pathlib.Path(sys.argv[3]))
    if len(sys.argv) == 3 and sys.argv[1] == "stop":
        return stop(pathlib.Path(sys.argv[2]))
    print(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main())
