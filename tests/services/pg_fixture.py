#!/usr/bin/env python3
"""Starts a throwaway PostgreSQL cluster for a CTest fixture, or stops it by its process id.

  pg_fixture.py start FOLDER BINDIR DATABASE...
  pg_fixture.py stop FOLDER

start makes a cluster in a fresh temporary folder (owned by the postgres user
and run as that user when the tests run as root), listening only on a Unix
socket inside that folder, makes each DATABASE in it and writes for each
FOLDER/DATABASE.db: the owner-only connection string the archive reads with
--archive-db-file. Each fixture that uses the cluster names a database of its
own, so no two share tables. stop asks the server recorded in FOLDER/pg.json
for a fast shutdown by its process id, kills it when it is still running after
a grace period, and removes the temporary folder.

As a module: start, stop, restart (a fast shutdown and a start on the same
data, as an operator's restart) and create (one more database).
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


def run_as():
    """The user the cluster runs as, and the arguments that make a child run as it."""
    if os.getuid() == 0:
        entry = pwd.getpwnam("postgres")
        return "postgres", {"user": entry.pw_uid, "group": entry.pw_gid, "extra_groups": []}
    return pwd.getpwuid(os.getuid()).pw_name, {}


def state(folder: pathlib.Path) -> dict:
    return json.loads((folder / "pg.json").read_text())


def launch(folder: pathlib.Path) -> int:
    """Starts the server on the folder's cluster and waits until it answers."""
    info = state(folder)
    cluster, bindir = pathlib.Path(info["cluster"]), pathlib.Path(info["bindir"])
    _, as_user = run_as()
    with open(folder / "postgres.log", "ab") as out:
        server = subprocess.Popen(
            [str(bindir / "postgres"), "-D", str(cluster / "data"), "-p", str(PORT), "-c",
             "listen_addresses=", "-c", f"unix_socket_directories={cluster}", "-c", "fsync=off"],
            stdin=subprocess.DEVNULL, stdout=out, stderr=out, cwd=cluster,
            start_new_session=True, **as_user)
    (folder / "pg.json").write_text(json.dumps({**info, "pid": server.pid}))
    deadline = time.monotonic() + 30
    while time.monotonic() < deadline:
        ready = subprocess.run([str(bindir / "pg_isready"), "-h", str(cluster), "-p", str(PORT)],
                               capture_output=True)
        if ready.returncode == 0:
            return 0
        if server.poll() is not None:
            break
        time.sleep(0.1)
    print("postgres did not start:\n" + (folder / "postgres.log").read_text(errors="replace"))
    return 1


def create(folder: pathlib.Path, database: str) -> pathlib.Path:
    """Makes the database and its owner-only connection file FOLDER/DATABASE.db."""
    info = state(folder)
    user, as_user = run_as()
    subprocess.run([str(pathlib.Path(info["bindir"]) / "createdb"), "-h", info["cluster"], "-p",
                    str(PORT), "-U", user, database], check=True, capture_output=True,
                   cwd=info["cluster"], **as_user)
    target = folder / f"{database}.db"
    target.write_text(f"host={info['cluster']} port={PORT} user={user} dbname={database}\n")
    target.chmod(0o600)
    return target


def start(folder: pathlib.Path, bindir: pathlib.Path, databases: list) -> int:
    shutil.rmtree(folder, ignore_errors=True)
    folder.mkdir(parents=True)
    cluster = pathlib.Path(tempfile.mkdtemp(prefix="velmora-pg-"))
    user, as_user = run_as()
    if as_user:
        os.chown(cluster, as_user["user"], as_user["group"])
    (folder / "pg.json").write_text(json.dumps({"cluster": str(cluster), "bindir": str(bindir)}))
    init = subprocess.run([str(bindir / "initdb"), "-D", str(cluster / "data"), "-U", user,
                           "--auth=trust", "--no-sync", "-E", "UTF8"], capture_output=True,
                          text=True, cwd=cluster, **as_user)
    if init.returncode != 0:
        print(f"initdb failed:\n{init.stdout}\n{init.stderr}")
        return 1
    if launch(folder) != 0:
        stop(folder)
        return 1
    for database in databases:
        create(folder, database)
    print(f"postgres running as {state(folder)['pid']} in {cluster}: {', '.join(databases)}")
    return 0


def shut(folder: pathlib.Path) -> int:
    """A fast shutdown of the server by its process id; killed when it outlasts the grace."""
    pid = state(folder).get("pid")
    if pid is None or not alive(pid):
        return 0
    os.kill(pid, signal.SIGINT)
    deadline = time.monotonic() + 15
    while time.monotonic() < deadline and alive(pid):
        time.sleep(0.05)
    if alive(pid):
        os.kill(pid, signal.SIGKILL)
        print(f"postgres {pid} was still running 15 s after a fast shutdown; killed it")
        return 1
    return 0


def restart(folder: pathlib.Path) -> int:
    return shut(folder) or launch(folder)


def stop(folder: pathlib.Path) -> int:
    try:
        info = state(folder)
    except FileNotFoundError:
        print("no pg.json: no cluster was started")
        return 1
    result = shut(folder)
    shutil.rmtree(info["cluster"], ignore_errors=True)
    print(f"postgres {info.get('pid')} stopped")
    return result


def main() -> int:
    if len(sys.argv) >= 4 and sys.argv[1] == "start":
        return start(pathlib.Path(sys.argv[2]), pathlib.Path(sys.argv[3]), sys.argv[4:])
    if len(sys.argv) == 3 and sys.argv[1] == "stop":
        return stop(pathlib.Path(sys.argv[2]))
    print(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main())
