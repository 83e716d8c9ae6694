#!/usr/bin/env python3
"""The run service smoke checks as a new user runs them: velmora --headless
with -velmora-smoke-run-status against the archive fixture on loopback (exit
0 and the file written), then against a port where nothing listens (an
"error" line and exit 1). Each run keeps its own data folder."""
import json
import os
import socket
import subprocess
import sys
import tempfile


def run(velmora, address, folder, data):
    env = dict(os.environ, VELMORA_DATA_DIR=data)
    args = [velmora, "--headless", "--frames", "40000", "-velmora-party-service", address,
            "-velmora-run-service", address, "-velmora-smoke-run-status", folder]
    done = subprocess.run(args, env=env, capture_output=True, text=True, timeout=300)
    path = os.path.join(folder, "run-status.txt")
    text = open(path, encoding="utf-8").read() if os.path.exists(path) else None
    return done.returncode, text, done.stderr


def closed_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def main():
    velmora = sys.argv[1]
    ports = json.load(open(os.path.join(os.environ["VELMORA_SERVICES_DIR"], "ports.json")))
    address = "http://127.0.0.1:%d" % ports["http"]
    failures = []
    with tempfile.TemporaryDirectory() as root:
        code, text, err = run(velmora, address, os.path.join(root, "up"), os.path.join(root, "d1"))
        if code != 0 or text is None or "error" in text:
            failures.append("with the service: exit %d, file %r, %s" % (code, text, err[-400:]))
        down = "http://127.0.0.1:%d" % closed_port()
        code, text, err = run(velmora, down, os.path.join(root, "down"), os.path.join(root, "d2"))
        if code != 1 or text is None or not text.startswith("error "):
            failures.append("without the service: exit %d, file %r, %s" % (code, text, err[-400:]))
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
