#!/usr/bin/env python3
"""What velmora-services holds with its default limits on: sign-ins, session
creations and uploads per second over a time (60 s unless given), and its peak
RSS. A benchmark, run by hand (target velmora_bench_services_load):

  load_bench.py SERVICES HEADLESS [SECONDS]

The service runs in a temporary folder with every role and --archive-test. The
clients speak from many loopback addresses, as many players would, so the
per-address limits meet each client's own share.
"""
import json
import pathlib
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "tests" / "services"))
import stranger_runs  # noqa: E402



def main():
    services, headless = sys.argv[1], sys.argv[2]
    seconds = float(sys.argv[3]) if len(sys.argv) > 3 else 60.0
    root = pathlib.Path(tempfile.mkdtemp(prefix="velmora-load-"))
    fixture = pathlib.Path(__file__).resolve().parents[2] / "tests" / "services" / "services_fixture.py"
    subprocess.run([sys.executable, str(fixture), "start", str(root / "svc"), services,
                    "--roles", "auth,sessions,relay,archive", "--archive-test"], check=True,
                   stdout=subprocess.DEVNULL)
    try:
        port = json.loads((root / "svc" / "ports.json").read_text())["http"]
        pid = int((root / "svc" / "services.pid").read_text())
        # One run of 600 ticks: each upload is it under a new id, replayed in full and then
        # found a duplicate, the archive's whole path.
        recording, report = stranger_runs.record(headless, root, 5, 600)
        counts = {"signin": 0, "session": 0, "upload": 0, "refused": 0}
        lock = threading.Lock()
        end = time.monotonic() + seconds

        def call(source, method, path, body=None, token=None, headers=None):
            return stranger_runs.call(port, source, method, path, body, token, headers)[:2]

        def count(kind, status):
            with lock:
                counts[kind if status == 200 else "refused"] += 1

        def client(n):
            source = f"127.0.{1 + n // 250}.{1 + n % 250}"
            made = 0
            while time.monotonic() < end:
                status, body = call(source, "POST", "/v1/signin", {"identity": f"{n:08x}{made:056x}"})
                count("signin", status)
                if status != 200:
                    time.sleep(1)
                    continue
                token = body["access_token"]
                status, session = call(source, "POST", "/v1/sessions",
                                       {"max_players": 4, "is_private": True, "properties": {}},
                                       token)
                count("session", status)
                if status == 200:
                    call(source, "POST", f"/v1/sessions/{session['id']}/leave", None, token)
                made += 1
                if made % 4 == 0:
                    copy, raw = stranger_runs.with_run_id(recording, report,
                                                          f"{n:08x}{made:024x}")
                    body, kind = stranger_runs.multipart(copy, raw)
                    status, _ = call(source, "POST", "/runs/" + raw["RunId"], body, token,
                                     {"Content-Type": kind})
                    count("upload", status)
        threads = [threading.Thread(target=client, args=(n,)) for n in range(64)]
        start = time.monotonic()
        for t in threads:
            t.start()
        for t in threads:
            t.join()
        took = time.monotonic() - start
        peak = 0
        for line in pathlib.Path(f"/proc/{pid}/status").read_text().splitlines():
            if line.startswith("VmHWM:"):
                peak = int(line.split()[1]) // 1024
        print(f"over {took:.0f} s from 64 addresses: {counts['signin'] / took:.0f} sign-ins/s, "
              f"{counts['session'] / took:.0f} session creations/s, "
              f"{counts['upload'] / took:.1f} uploads/s, {counts['refused']} refused; "
              f"peak RSS {peak} MB")
    finally:
        subprocess.run([sys.executable, str(fixture), "stop", str(root / "svc")],
                       stdout=subprocess.DEVNULL)
    return 0


if __name__ == "__main__":
    sys.exit(main())
