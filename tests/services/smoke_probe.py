#!/usr/bin/env python3
"""The run service smoke checks as a new user runs them: velmora --headless
with -velmora-smoke-solo-run against the archive fixture on loopback (a short
run played, abandoned and published: exit 0 and its status line), then
-velmora-smoke-run-status with the same profile (exit 0 and the run's line),
then against a port where nothing listens (an "error" line and exit 1), and a
solo run whose sign-in cannot be reached (its "error" line names that)."""
import json
import os
import re
import socket
import subprocess
import sys
import tempfile


def run(velmora, address, folder, data, solo=False, party=None):
    env = dict(os.environ, VELMORA_DATA_DIR=data)
    args = [velmora, "--headless", "--frames", "40000", "-velmora-party-service",
            party or address, "-velmora-run-service", address]
    if solo:
        args += ["-velmora-smoke-solo-run", folder, "-velmora-smoke-class", "2"]
    else:
        args += ["-velmora-smoke-run-status", folder]
    # The solo run plays the whole game for minutes under the sanitizers.
    done = subprocess.run(args, env=env, capture_output=True, text=True,
                          timeout=840 if solo else 120)
    path = os.path.join(folder, "solo-result.txt" if solo else "run-status.txt")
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
        profile = os.path.join(root, "d1")
        code, text, err = run(velmora, address, os.path.join(root, "solo"), profile, solo=True)
        played = re.match(r"run (\S+) status=(pending|verified) ", text or "")
        if code != 0 or played is None:
            failures.append("solo run: exit %d, file %r, %s" % (code, text, err[-400:]))
        code, text, err = run(velmora, address, os.path.join(root, "up"), profile)
        if code != 0 or text is None or "error" in text:
            failures.append("with the service: exit %d, file %r, %s" % (code, text, err[-400:]))
        elif played is not None and ("run %s status=" % played.group(1)) not in text:
            failures.append("the status check does not name the solo run: %r" % text)
        down = "http://127.0.0.1:%d" % closed_port()
        # The run service up, the sign-in where nothing answers (as the default party address
        # is when only -velmora-run-service is given): the solo run says the sign-in failed,
        # not that its upload timed out.
        code, text, err = run(velmora, address, os.path.join(root, "alone"),
                              os.path.join(root, "d3"), solo=True, party=down)
        if code != 1 or text is None or "could not be reached" not in text:
            failures.append("sign-in out of reach: exit %d, file %r, %s" % (code, text, err[-400:]))
        code, text, err = run(velmora, down, os.path.join(root, "down"), os.path.join(root, "d2"))
        if code != 1 or text is None or not text.startswith("error "):
            failures.append("without the service: exit %d, file %r, %s" % (code, text, err[-400:]))
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
