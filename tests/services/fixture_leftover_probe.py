#!/usr/bin/env python3
"""A fixture start on a folder whose service an interrupted run left running
stops that service instead of orphaning it; the stop then leaves nothing.

  fixture_leftover_probe.py FIXTURE PROGRAM FOLDER
"""
import pathlib
import shutil
import subprocess
import sys
import time


def alive(pid: int) -> bool:
    try:
        state = pathlib.Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()[0]
        return state not in ("Z", "X")
    except (FileNotFoundError, IndexError):
        return False


def main() -> int:
    fixture, program, folder = sys.argv[1], sys.argv[2], pathlib.Path(sys.argv[3])
    run = lambda *args: subprocess.run([sys.executable, fixture, *args], capture_output=True, text=True)
    pid = lambda: int((folder / "services.pid").read_text().split()[0])
    failures = []
    started = run("start", str(folder), program)
    if started.returncode != 0:
        print(started.stdout, started.stderr)
        return 1
    first = pid()
    # The earlier run was interrupted: no stop came, and the next run starts afresh.
    again = run("start", str(folder), program)
    second = pid()
    deadline = time.monotonic() + 5
    while alive(first) and time.monotonic() < deadline:
        time.sleep(0.05)
    if again.returncode != 0:
        failures.append(f"the second start failed: {again.stdout}")
    if alive(first):
        failures.append(f"the first service {first} is still running")
    if "from an earlier run; stopped it" not in again.stdout:
        failures.append(f"the second start did not say it stopped the first: {again.stdout!r}")
    if second == first or not alive(second):
        failures.append(f"the second service ({second}) is not the one running")
    stopped = run("stop", str(folder))
    if stopped.returncode != 0 or alive(second):
        failures.append(f"the stop left {second} running: {stopped.stdout}")
    for failure in failures:
        print("FAIL:", failure)
    if not failures:
        print("ok: the leftover service was stopped and the second one stopped cleanly")
        shutil.rmtree(folder, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
