#!/usr/bin/env python3
"""Starts velmora-services for a CTest fixture, or stops it by its process id.

  services_fixture.py start FOLDER PROGRAM [OPTIONS...]
  services_fixture.py stop FOLDER
  services_fixture.py resume FOLDER

start makes FOLDER afresh (the service's data folder is FOLDER/data), starts the
program on ephemeral loopback ports with its ports and pid files in FOLDER, and
returns once the ports file is written; a service still running on FOLDER (left
by a run that was interrupted before its stop) is stopped first, since making
the folder afresh would lose the only record of its process id. resume starts
the program again on the same folder with the same options, keeping its data (a
test that killed it uses this to restart it). stop sends SIGTERM to the recorded
process id and fails when the process is still running after a grace period
(it is then killed, so nothing is left behind) or when its log holds a
sanitizer report.
"""
import json
import os
import pathlib
import shutil
import signal
import subprocess
import sys
import time


def alive(pid: int) -> bool:
    try:
        with open(f"/proc/{pid}/stat") as stat:
            state = stat.read().rsplit(")", 1)[1].split()[0]
        return state not in ("Z", "X")
    except (FileNotFoundError, IndexError):
        return False


def ours(pid: int) -> bool:
    try:
        return b"velmora-services" in pathlib.Path(f"/proc/{pid}/cmdline").read_bytes()
    except FileNotFoundError:
        return False


def end(pid: int) -> bool:
    """SIGTERM, then SIGKILL after a grace period; whether SIGTERM was enough."""
    os.kill(pid, signal.SIGTERM)
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline and alive(pid):
        time.sleep(0.05)
    if not alive(pid):
        return True
    os.kill(pid, signal.SIGKILL)
    while alive(pid):
        time.sleep(0.05)
    return False


def stop_leftover(folder: pathlib.Path) -> None:
    try:
        pid = int((folder / "services.pid").read_text().split()[0])
    except (FileNotFoundError, ValueError, IndexError):
        return
    if alive(pid) and ours(pid) and str(folder / "data").encode() in \
            pathlib.Path(f"/proc/{pid}/cmdline").read_bytes():
        end(pid)
        print(f"velmora-services {pid} was still running on {folder} from an earlier run; stopped it")


def start(folder: pathlib.Path, program: str, options: list, fresh: bool = True) -> int:
    stop_leftover(folder)
    if fresh:
        shutil.rmtree(folder, ignore_errors=True)
        folder.mkdir(parents=True)
        (folder / "command.json").write_text(json.dumps([program, *options]))
    ports, pid = folder / "ports.json", folder / "services.pid"
    for stale in (ports, pid):
        stale.unlink(missing_ok=True)
    with open(folder / "services.log", "ab") as log:
        process = subprocess.Popen(
            [program, "--data-dir", str(folder / "data"), "--ports-file", str(ports),
             "--pid-file", str(pid), *options],
            stdin=subprocess.DEVNULL, stdout=log, stderr=log, start_new_session=True)
    deadline = time.monotonic() + 15
    while time.monotonic() < deadline:
        if ports.exists() and pid.exists():
            print(f"velmora-services running as {process.pid}: {ports.read_text()}")
            return 0
        if process.poll() is not None:
            print(f"velmora-services exited with {process.returncode}:")
            print((folder / "services.log").read_text())
            return 1
        time.sleep(0.05)
    process.kill()
    print("velmora-services wrote no ports file in 15 s")
    return 1


def stop(folder: pathlib.Path) -> int:
    pid_file = folder / "services.pid"
    if not pid_file.exists():
        print("no pid file: the service is not running")
        return 1
    pid = int(pid_file.read_text().split()[0])
    if not alive(pid) or not ours(pid):
        print(f"process {pid} is no longer running")
        return 1
    if not end(pid):
        print(f"velmora-services {pid} was still running 10 s after SIGTERM; killed it")
        return 1
    log = (folder / "services.log").read_text(errors="replace")
    if "Sanitizer" in log or "runtime error:" in log:
        print(f"velmora-services {pid} stopped after a sanitizer report:\n{log[-4000:]}")
        return 1
    print(f"velmora-services {pid} stopped")
    return 0


def main() -> int:
    if len(sys.argv) >= 4 and sys.argv[1] == "start":
        return start(pathlib.Path(sys.argv[2]), sys.argv[3], sys.argv[4:])
    if len(sys.argv) == 3 and sys.argv[1] == "resume":
        folder = pathlib.Path(sys.argv[2])
        program, *options = json.loads((folder / "command.json").read_text())
        return start(folder, program, options, fresh=False)
    if len(sys.argv) == 3 and sys.argv[1] == "stop":
        return stop(pathlib.Path(sys.argv[2]))
    print(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main())
