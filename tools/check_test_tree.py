#!/usr/bin/env python3
"""Checks a configured build tree's tests for what ctest cannot see itself.

  check_test_tree.py BUILD_DIR [--costs FILE] [--ctest CTEST]
                                                reads the tree's tests from ctest
  check_test_tree.py --json FILE [--costs FILE] reads them from a saved
                                                `ctest --show-only=json-v1`

Isolation: ctest runs tests side by side, so two tests of fixtures (their
set-ups, clean-ups and the tests that require them) that name one folder,
file (a database's connection file among them) or loopback port must be
ordered. They are when they share a RESOURCE_LOCK, when both set up or clean
up one fixture, or when one sets up or cleans up a fixture the other
requires. Any other pair is a race that a busy machine loses now and then:
the check names both tests and what they share. What a test names is read
from its command line and environment: paths inside the build tree other
than programs and scripts, and loopback ports.

Costs: every test the cost list (tests/CTestCostData.txt, the order a cold
tree starts its longest tests in) names must still be registered, so a
renamed test does not silently lose its place at the front.
"""
import argparse
import json
import os
import re
import subprocess
import sys

PORT = re.compile(r"(?:127\.0\.0\.1|localhost|\[::1\]):(\d{2,5})\b")


def properties(test):
    return {p["name"]: p["value"] for p in test.get("properties", [])}


def as_list(value):
    if value is None:
        return []
    return value if isinstance(value, list) else [value]


def is_program(path):
    return (path.endswith((".py", ".sh")) or
            (os.path.isfile(path) and os.access(path, os.X_OK)))


def named(test, tree):
    """The folders, files and ports a test names, as labels."""
    words = list(test.get("command", [])[1:])
    for entry in as_list(properties(test).get("ENVIRONMENT")):
        words.append(entry.split("=", 1)[1] if "=" in entry else entry)
    found = set()
    for word in words:
        for value in word.split(";"):
            path = os.path.normpath(value)
            if os.path.isabs(value) and (path + "/").startswith(tree + "/") and path != tree:
                if not is_program(path):
                    found.add(("path", path))
            for port in PORT.findall(value):
                found.add(("port", port))
    return found


def ordered(a, b):
    """Whether ctest keeps the two tests apart or in order."""
    pa, pb = properties(a), properties(b)
    if set(as_list(pa.get("RESOURCE_LOCK"))) & set(as_list(pb.get("RESOURCE_LOCK"))):
        return True
    owns_a = set(as_list(pa.get("FIXTURES_SETUP"))) | set(as_list(pa.get("FIXTURES_CLEANUP")))
    owns_b = set(as_list(pb.get("FIXTURES_SETUP"))) | set(as_list(pb.get("FIXTURES_CLEANUP")))
    if owns_a & owns_b:
        return True
    return bool(owns_a & set(as_list(pb.get("FIXTURES_REQUIRED"))) or
                owns_b & set(as_list(pa.get("FIXTURES_REQUIRED"))))


def in_fixture(test):
    p = properties(test)
    return any(p.get(k) for k in ("FIXTURES_SETUP", "FIXTURES_CLEANUP", "FIXTURES_REQUIRED"))


def races(tests, tree):
    by_resource = {}
    for test in filter(in_fixture, tests):
        for resource in named(test, tree):
            by_resource.setdefault(resource, []).append(test)
    found = []
    for (kind, value), users in sorted(by_resource.items()):
        for i, a in enumerate(users):
            for b in users[i + 1:]:
                if not ordered(a, b):
                    found.append((a["name"], b["name"], kind, value))
    return found


def stale_costs(tests, costs):
    names = {t["name"] for t in tests}
    stale = []
    with open(costs) as listed:
        for line in listed:
            if line.strip() == "---":
                break
            name = line.split()[0] if line.split() else ""
            if name and name not in names:
                stale.append(name)
    return stale


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("tree", nargs="?")
    parser.add_argument("--json")
    parser.add_argument("--costs")
    parser.add_argument("--ctest", default="ctest")
    args = parser.parse_args()
    if args.json:
        with open(args.json) as saved:
            listing = json.load(saved)
    elif args.tree:
        shown = subprocess.run([args.ctest, "--test-dir", args.tree, "--show-only=json-v1"],
                               capture_output=True, text=True, check=True)
        listing = json.loads(shown.stdout)
    else:
        parser.error("give a build tree or --json")
    tests = listing["tests"]
    tree = os.path.normpath(args.tree or listing.get("tree", "/"))
    faults = 0
    for a, b, kind, value in races(tests, tree):
        print(f"race: {a} and {b} both name the {kind} {value}, and no lock or fixture orders them")
        faults += 1
    if args.costs:
        for name in stale_costs(tests, args.costs):
            print(f"stale cost: {args.costs} names {name}, which is no longer a test")
            faults += 1
    print(f"{len(tests)} tests checked, {faults} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
