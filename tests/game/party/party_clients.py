#!/usr/bin/env python3
"""Parties of headless game clients over the services of a CTest fixture.

  party_clients.py SCENARIO VELMORA

Each client is `velmora --headless` with its own data folder and profile,
driven by its developer party options (in "panels", through its hub view's
waystone panel). VELMORA_SERVICES_DIR names the
fixture's folder. Every client started is stopped before the script ends.
VELMORA_PARTY_DEADLINE_SECONDS (CTest's time-out less a margin) bounds the
whole scenario: waits are cut short so that a stuck party fails and prints
its clients' logs before CTest would kill the script and lose them.
"""
import json
import os
import pathlib
import re
import shutil
import signal
import struct
import subprocess
import sys
import time

SERVICES = pathlib.Path(os.environ["VELMORA_SERVICES_DIR"])
PORTS = json.loads((SERVICES / "ports.json").read_text())
URL = f"http://127.0.0.1:{PORTS['http']}"
SCENARIO = sys.argv[1]
VELMORA = sys.argv[2]
WORK = SERVICES / "clients" / SCENARIO
FAILURES = []
RUNNING = []
CLASSES = ["Pyromancer", "Cryomancer", "Stormcaller", "Pyromancer"]
# Each client's frame limit (60 a second): a longer run needs more.
FRAMES = 20000
STARTED = time.monotonic()
DEADLINE = STARTED + float(os.environ.get("VELMORA_PARTY_DEADLINE_SECONDS", "270"))
# What the clients' stop and the logs' printing keep of the deadline.
STOP_SECONDS = 20


def check(condition, what):
    if not condition:
        FAILURES.append(what)
        print("FAILED:", what)


def start(name, *args, log_name=None):
    log = WORK / f"{log_name or name}.log"
    env = dict(os.environ, VELMORA_DATA_DIR=str(WORK / name))
    command = [VELMORA, "--headless", "--frames", str(FRAMES), "-profile", name,
               "-velmora-party-service", URL, "--party-until-file", str(WORK / "stop"), *args]
    process = subprocess.Popen(command, env=env, stdout=open(log, "w"), stderr=subprocess.STDOUT,
                               stdin=subprocess.DEVNULL)
    process.log = log
    process.name = name
    RUNNING.append(process)
    return process


def lines(process):
    return process.log.read_text(errors="replace").splitlines()


def wait_for(predicate, what, timeout=40):
    deadline = min(time.monotonic() + timeout, DEADLINE - STOP_SECONDS)
    while time.monotonic() < deadline:
        if predicate():
            return True
        time.sleep(0.05)
    if predicate():
        return True
    check(False, f"timed out waiting for {what} ({time.monotonic() - STARTED:.0f} s in)")
    return False


def has(process, text):
    return any(text in line for line in lines(process))


def roster(name):
    path = WORK / f"{name}.roster"
    return path.read_text() if path.exists() else ""


EXTRA = {}


def client(name, index, *args):
    return start(name, "--party-class", str(index % 3), "--party-roster-file",
                 str(WORK / f"{name}.roster"), *EXTRA.get(name, ()), *EXTRA.get("*", ()), *args)


def form_party(before_guests=None):
    host = client("host", 0, "--party-host", "--party-code-file", str(WORK / "code"),
                  "--party-close-file", str(WORK / "close"))
    wait_for(lambda: (WORK / "code").exists(), "the host's code")
    code = (WORK / "code").read_text().strip()
    check(re.fullmatch(r"[A-Z0-9]{6}", code) is not None, f"the code {code!r} is six of A-Z, 0-9")
    if before_guests:
        before_guests(code)
    guests = [client(f"guest{n}", n, "--party-join-file", str(WORK / "code")) for n in (1, 2, 3)]
    members = [host, *guests]
    wait_for(lambda: all(roster(m.name).count("\n") == 4 and "class=none" not in roster(m.name)
                         for m in members), "four members with their classes in every roster")
    names = {}
    for member in members:
        for line in roster(member.name).splitlines():
            match = re.fullmatch(r"id=(\d+) name=(.*) class=(\S+)", line)
            check(match is not None, f"a roster line {line!r}")
            if match:
                names.setdefault(match.group(1), set()).add((match.group(2), match.group(3)))
    check(len(names) == 4, f"four transport ids, got {sorted(names)}")
    for tid, seen in names.items():
        check(len(seen) == 1, f"every roster agrees on member {tid}: {seen}")
    claimed = sorted(next(iter(v))[1] for v in names.values())
    check(claimed == sorted(CLASSES), f"the claimed classes {claimed}")
    return code, host, guests


def stop_all():
    (WORK / "stop").touch()
    # Together, not each: a party whose every member hangs still prints.
    deadline = time.monotonic() + STOP_SECONDS
    for process in RUNNING:
        try:
            process.wait(max(0.1, deadline - time.monotonic()))
        except subprocess.TimeoutExpired:
            # A window runs under xvfb-run in a session of its own: the
            # server and the game go with it.
            if getattr(process, "group", False):
                os.killpg(process.pid, signal.SIGKILL)
            else:
                process.kill()
            process.wait()
        print(f"--- {process.log.name} (exit {process.returncode})")
        print("\n".join(lines(process)))


def refused(name, args, text):
    process = start(name, *args)
    wait_for(lambda: has(process, "party home message:"), f"{name}'s refusal")
    check(has(process, "party home message: " + text), f"{name} is told {text!r}")
    return process


def scenario_form():
    # While the party has room, so the version is what refuses.
    version = lambda code: refused("other", ["--party-join", code, "--party-version", "0.1.0"],
                                   "Host runs 0.9.0~q32-24~ha8, you run 0.1.0~q32-24~ha8")
    code, host, guests = form_party(version)
    refused("fifth", ["--party-join", code], "That party is full.")
    refused("wrong", ["--party-join", "ZZZZZ9" if code != "ZZZZZ9" else "ZZZZZ8"],
            "No party with that code.")
    (WORK / "close").touch()
    for guest in guests:
        wait_for(lambda: has(guest, "party home message: The host closed the party"),
                 f"{guest.name} going home")


def scenario_impaired():
    form_party()


def prefs(name):
    path = WORK / name / "preferences.json"
    return json.loads(path.read_text()) if path.exists() else {}


def scenario_recovery():
    code, host, guests = form_party()
    victim = guests[1]
    wait_for(lambda: any(k.startswith("Velmora.PartyRecovery.") for k in prefs(victim.name)),
             "the guest's saved party code")
    wait_for(lambda: has(victim, "party seat "), "the guest's seat")
    seat = [l for l in lines(victim) if l.startswith("party seat ")][-1].split()
    before = prefs(victim.name)
    victim.send_signal(signal.SIGKILL)
    victim.wait()
    check((os.stat(WORK / victim.name / "preferences.json").st_mode & 0o077) == 0,
          "the preferences file is the owner's only")
    # The host sees it gone once the relay link falls silent.
    wait_for(lambda: roster("host").count("\n") == 3, "the host dropping the killed guest", 40)
    again = start(victim.name, "--party-class", "2", "--party-roster-file",
                  str(WORK / f"{victim.name}.roster"), "--party-rejoin", log_name="guest2-again")
    wait_for(lambda: has(again, "party rejoin offered"), "the rejoin offer")
    wait_for(lambda: has(again, "party joined id="), "the rejoin", 40)
    wait_for(lambda: roster("host").count("\n") == 4 and "class=Stormcaller" in roster("host"),
             "the host seeing the guest back with its class")
    # The same seat, under the next connection generation.
    wait_for(lambda: has(again, "party seat "), "the rejoined guest's seat")
    seat_again = ([l for l in lines(again) if l.startswith("party seat ")] or ["-"])[-1].split()
    check(len(seat_again) == 5 and seat_again[2] == seat[2]
          and int(seat_again[4]) == int(seat[4]) + 1,
          f"the same seat, the next connection: {seat} then {seat_again}")
    after = prefs(victim.name)
    session_keys = [k for k in before if k.startswith("Velmora.ServiceSession.")]
    claim_keys = [k for k in before if k.startswith("Velmora.GameAuthorityResume.")]
    check(len(session_keys) == 1 and after.get(session_keys[0]) == before[session_keys[0]],
          "the same stored session")
    check(len(claim_keys) == 1 and after.get(claim_keys[0]) == before[claim_keys[0]],
          "the same resume claim")
    log = (SERVICES / "services.log").read_text()
    check(re.search(r"POST /v1/sessions/[0-9a-f]{32}/reconnect 200", log) is not None,
          "the guest reconnected to its session rather than joining anew")
    names = [l for l in roster("host").splitlines() if "Stormcaller" in l]
    check(len(names) == 1, f"the host's roster lists the rejoined guest: {roster('host')}")
    # Neither the code nor the claim reaches a client's output.
    claim = before[claim_keys[0]] if claim_keys else "-"
    for path in WORK.glob("*.log"):
        text = path.read_text(errors="replace")
        check(claim not in text, f"{path.name} holds the resume claim")
        check(code not in text, f"{path.name} holds the party code")


def view(name):
    path = WORK / f"{name}.view"
    if not path.exists():
        return {}
    return dict(line.split("=", 1) for line in path.read_text().splitlines() if "=" in line)


def through_panels(name, *args):
    return start(name, "--hub-view-file", str(WORK / f"{name}.view"), "--party-roster-file",
                 str(WORK / f"{name}.roster"), *args)


def scenario_panels():
    # The host's click and the guest's typing reach the waystone panel as a
    # player's would; the code is the one the host's view shows.
    host = through_panels("host", "--party-host", "--party-code-file", str(WORK / "code"))
    # Each client draws the whole hub headless, so a loaded machine slows it.
    wait_for(lambda: (WORK / "code").exists(), "the code shown in the host's view", 90)
    code = (WORK / "code").read_text().strip()
    check(re.fullmatch(r"[A-Z0-9]{6}", code) is not None, f"the code {code!r} is six of A-Z, 0-9")
    check(has(host, "hub clicked Host a party"), "the host clicked through the panel")
    shown = view("host")
    check(shown.get("role") == "Host" and shown.get("code") == code,
          f"the host's view shows its code: {shown}")
    guest = through_panels("guest", "--party-join-file", str(WORK / "code"))
    wait_for(lambda: view("guest").get("role") == "Guest", "the guest joining", 90)
    check(has(guest, "hub typed the code and pressed Return"), "the guest typed into the panel")
    # The party's hub is the host's world: both views show its two mages,
    # the same two the rosters list.
    for name in ("host", "guest"):
        wait_for(lambda: roster(name).count("\n") == 2, f"{name}'s roster listing two players")
        wait_for(lambda: view(name).get("world_players", "").startswith("2 "),
                 f"{name}'s hub view showing two players")
    check(view("host").get("world_players") == view("guest").get("world_players"),
          f"both hub views show the same players: {view('host')} {view('guest')}")
    wait_for(lambda: view("host").get("panel") == "shown", "the host's party page")
    shown = view("host")
    check(shown.get("title") == "Your party" and shown.get("code_panel") == "shown",
          f"the host's party page shows the code: {shown}")
    wait_for(lambda: view("guest").get("code") == code, "the guest's view showing the code")
    wrong = "ZZZZZ9" if code != "ZZZZZ9" else "ZZZZZ8"
    through_panels("wrong", "--party-join", wrong)
    # A third client starts, passes its title and types: slow under the sanitizers.
    wait_for(lambda: view("wrong").get("status") == "No party with that code.",
             "the wrong code's status line", 150)
    shown = view("wrong")
    check(shown.get("status_error") == "yes" and shown.get("field") == wrong,
          f"the status line shows the failure in the error style: {shown}")
    check(shown.get("role") == "Solo" and shown.get("message") == "",
          f"the failure stays in the panel: {shown}")


def person(name, *args):
    # The developer's files that tell the client's person what to do next.
    return through_panels(name, "--party-ping-file", str(WORK / f"{name}.ping"),
                          "--party-leave-file", str(WORK / f"{name}.leave"),
                          "--party-background-file", str(WORK / f"{name}.background"), *args)


def named_by_profiles(names, clients):
    # The names listed are the clients' own profile names: two fresh profiles
    # may roll the same name (one in 400), so distinct names prove nothing.
    own = []
    for client_name in clients:
        profile = WORK / client_name / f"profile-{client_name}.json"
        try:
            own.append(json.loads(profile.read_text())["playerName"])
        except (OSError, ValueError, KeyError):
            return False
    return sorted(names) == sorted(own) and not any(re.fullmatch(r"P\d|\?|", n) for n in names)


def seat_of(process):
    seats = [l.split() for l in lines(process) if l.startswith("party seat ")]
    return int(seats[-1][2]) if seats else 0


def scenario_seams():
    # Where the party meets the rest of the game, as two people play it: the
    # names each side lists, a ping, the background, and leaving.
    started = time.monotonic()
    host = person("host", "--party-host", "--party-code-file", str(WORK / "code"))
    wait_for(lambda: (WORK / "code").exists(), "the code shown in the host's view", 90)
    guest = person("guest", "--party-join-file", str(WORK / "code"))
    members = {"host": host, "guest": guest}
    for name in members:
        wait_for(lambda: roster(name).count("\n") == 2 and "class=none" not in roster(name),
                 f"{name}'s roster listing both members with their classes", 90)
    # Each side names the other by its profile's name, the guest the host too.
    listed = {name: dict(re.fullmatch(r"id=(\d+) name=(.*) class=\S+", l).groups()
                         for l in roster(name).splitlines()) for name in members}
    print("rosters:", listed)
    check(listed["host"] == listed["guest"], f"both rosters agree: {listed}")
    names = list(listed["host"].values())
    check(named_by_profiles(names, members), f"each side's list names both players: {listed}")
    # The guest pings; the host's world shows it, and so the guest's.
    (WORK / "guest.ping").touch()
    wait_for(lambda: has(guest, "hub pinged the ground with Alt and a click"), "the guest's ping", 60)
    wait_for(lambda: has(host, "party saw a ping by "), "the ping in the host's world")
    wait_for(lambda: has(guest, "party saw a ping by "), "the ping back in the guest's world")
    by = {[l for l in lines(p) if l.startswith("party saw a ping by ")][0] for p in (host, guest)}
    check(len(by) == 1, f"the same player pinged on both sides: {by}")
    # The host goes to the background and back: its seat is suspended and
    # the guest sees it; then the guest does, and resumes on a fresh baseline.
    (WORK / "host.background").touch()
    wait_for(lambda: has(host, "party host suspended yes"), "the host suspending itself")
    wait_for(lambda: has(guest, "party host seen suspended yes"), "the guest seeing it")
    (WORK / "host.background").unlink()
    wait_for(lambda: has(host, "party host suspended no"), "the host resuming")
    wait_for(lambda: has(guest, "party host seen suspended no"), "the guest seeing it back")
    (WORK / "guest.background").touch()
    wait_for(lambda: has(guest, "hub went to the background"), "the guest in the background")
    (WORK / "guest.background").unlink()
    wait_for(lambda: has(guest, "party baseline received 1"),
             "the guest resuming on a fresh baseline")
    check(has(guest, "party baseline requested 1"), "the guest asked for the baseline")
    check(not has(guest, "party home message"), "the guest stayed in the party")
    # The guest leaves through the pause menu; its seat is free, so the next
    # one to join takes the same seat.
    seat = seat_of(guest)
    check(seat == 2, f"the guest sat in seat 2, got {seat}")
    (WORK / "guest.leave").touch()
    wait_for(lambda: has(guest, "hub clicked Leave party in the pause menu"),
             "the guest's click on Leave party", 60)
    wait_for(lambda: view("guest").get("role") == "Solo", "the guest back home")
    check(not has(guest, "the host is gone") and view("guest").get("message") == "",
          f"the guest went home without a message: {view('guest')}")
    wait_for(lambda: roster("host").count("\n") == 1, "the host's roster without the guest")
    third = person("third", "--party-join-file", str(WORK / "code"))
    wait_for(lambda: roster("host").count("\n") == 2, "the third client in the host's roster", 150)
    wait_for(lambda: seat_of(third) > 0, "the third client's seat")
    check(seat_of(third) == seat, f"the third client took the freed seat {seat}: {seat_of(third)}")
    print(f"seams wall time {time.monotonic() - started:.1f} s")


def window(name, *args):
    # The game in its own window on its own X server, played through the
    # hub's panels; it quits once the stop file appears.
    log = WORK / f"{name}.log"
    env = dict(os.environ, VELMORA_DATA_DIR=str(WORK / name), LIBGL_ALWAYS_SOFTWARE="1",
               SDL_AUDIODRIVER="dummy")
    command = ["xvfb-run", "-a", "-s", "-screen 0 1280x720x24", VELMORA, "-profile", name,
               "-velmora-party-service", URL, "--party-until-file", str(WORK / "stop"),
               "--hub-view-file", str(WORK / f"{name}.view"), "--party-roster-file",
               str(WORK / f"{name}.roster"), "--party-ping-file", str(WORK / f"{name}.ping"),
               "--party-shot-file", str(WORK / f"{name}-party.png"), *args]
    process = subprocess.Popen(command, env=env, stdout=open(log, "w"), stderr=subprocess.STDOUT,
                               stdin=subprocess.DEVNULL, start_new_session=True)
    process.log = log
    process.name = name
    process.group = True
    RUNNING.append(process)
    return process


def scenario_windows():
    # Two windows, as two people see the party: each one's waystone panel
    # lists both players by name, and a ping made in the guest's window
    # shows in the host's world.
    started = time.monotonic()
    host = window("host", "--party-host", "--party-code-file", str(WORK / "code"))
    wait_for(lambda: (WORK / "code").exists(), "the code shown in the host's window", 120)
    guest = window("guest", "--party-join-file", str(WORK / "code"))
    for name in ("host", "guest"):
        wait_for(lambda: roster(name).count("\n") == 2 and "class=none" not in roster(name),
                 f"{name}'s roster listing both members with their classes", 120)
    check(roster("host") == roster("guest"), f"both rosters agree: {roster('host')} {roster('guest')}")
    names = re.findall(r"name=(.*) class=", roster("host"))
    check(named_by_profiles(names, ("host", "guest")), f"each side's list names both players: {names}")
    for name, process in (("host", host), ("guest", guest)):
        wait_for(lambda: has(process, "party shot written"), f"{name}'s picture of its party", 120)
        shot = WORK / f"{name}-party.png"
        check(shot.exists() and shot.stat().st_size > 10000, f"{shot.name} holds a frame")
        print(f"{name}'s party list: {shot}")
    (WORK / "guest.ping").touch()
    wait_for(lambda: has(guest, "hub pinged the ground with Alt and a click"), "the guest's ping", 60)
    wait_for(lambda: has(host, "party saw a ping by "), "the ping in the host's world", 60)
    wait_for(lambda: has(guest, "party saw a ping by "), "the ping back in the guest's window", 60)
    print(f"windows wall time {time.monotonic() - started:.1f} s")


def states(name):
    path = WORK / f"{name}.states"
    if not path.exists():
        return []
    return [tuple(line.split()) for line in path.read_text().splitlines() if line]


def scenario_run():
    # Half a minute of play: the hub's countdown, the run, and the host's way
    # back. The run counts frames, and a loaded machine draws four clients'
    # frames slowly, so the waits allow several times real time.
    seconds = int(os.environ.get("VELMORA_PARTY_RUN_SECONDS", "30"))
    global FRAMES
    FRAMES = max(FRAMES, seconds * 60 + 12000)
    EXTRA["*"] = ["--party-bots"]
    for name in ("host", "guest1", "guest2", "guest3"):
        EXTRA[name] = ["--party-states-file", str(WORK / f"{name}.states")]
    # The host's bots walk to the run gate only once the party is formed: on
    # a loaded machine the guests' joins can take longer than the host's
    # walk and countdown, and a run started without them refuses them.
    EXTRA["host"] += ["--party-abandon-after", str(seconds), "--party-gate-file",
                      str(WORK / "gate")]
    code, host, guests = form_party()
    (WORK / "gate").touch()
    members = [host, *guests]
    in_run = lambda m: has(m, "party scene DungeonRoom")
    if not wait_for(lambda: all(in_run(m) for m in members), "every member in the run", 90):
        print("not in the run:", [m.name for m in members if not in_run(m)])
    wait_for(lambda: has(host, "party run abandoned"), "the host ending the run", seconds * 12 + 60)
    def back_in_hub(member):
        seen = lines(member)
        run = next((i for i, l in enumerate(seen) if "party scene DungeonRoom" in l), None)
        return run is not None and any("party scene Hub" in l for l in seen[run:])
    if not wait_for(lambda: all(back_in_hub(m) for m in members),
                    "every member following the host back to the hub", 90):
        print("not back in the hub:", [m.name for m in members if not back_in_hub(m)])
    # The first room is cleared well inside half a minute, and its cards
    # must be picked before its doors open.
    if seconds >= 30:
        for member in members:
            check(has(member, "party choice PickCard"), f"{member.name} picked a card")
    # The host logs a state in the frame after it publishes it, so a guest
    # may log the last ones first: the host's log is read once it has them.
    applied_by = {guest.name: states(guest.name) for guest in guests}
    last = max((int(pair[0]) for pairs in applied_by.values() for pair in pairs), default=0)
    wait_for(lambda: any(int(pair[0]) >= last for pair in states("host")),
             "the host's log of every state the guests applied", 60)
    published = set(states("host"))
    check(len(published) > seconds * 10, f"the host published {len(published)} states")
    for guest in guests:
        applied = applied_by[guest.name]
        check(len(applied) > seconds * 5, f"{guest.name} applied {len(applied)} states")
        missing = [pair for pair in applied if pair not in published]
        check(not missing, f"{guest.name}'s states are the host's: {missing[:3]}")
    # The bots may walk into a second run; its recording is still partial.
    recordings = sorted((WORK / "host").rglob("*.vqxrun"))
    check(len(recordings) >= 1, f"the host kept the run's recording: {recordings}")
    verify = pathlib.Path(VELMORA).with_name("velmora-verify")
    for recording in recordings:
        try:
            out = subprocess.run([str(verify), str(recording)], capture_output=True, text=True,
                                 timeout=max(1.0, DEADLINE - STOP_SECONDS - time.monotonic()))
        except subprocess.TimeoutExpired:
            check(False, f"{recording.name} verifies in time")
            continue
        print(out.stdout)
        check("verdict=Verified" in out.stdout, f"{recording.name} verifies")


def scenario_late():
    # A guest who comes by code while the party is already in a run is told
    # so and stays in its own hub: it neither waits without end nor holds a
    # seat, and the run plays on for the host and the guest already in it.
    EXTRA["host"] = ["--party-bots", "--party-gate-file", str(WORK / "gate")]
    EXTRA["guest1"] = ["--party-bots"]
    host = client("host", 0, "--party-host", "--party-code-file", str(WORK / "code"))
    wait_for(lambda: (WORK / "code").exists(), "the host's code", 90)
    early = client("guest1", 1, "--party-join-file", str(WORK / "code"))
    wait_for(lambda: all(roster(m.name).count("\n") == 2 and "class=none" not in roster(m.name)
                         for m in (host, early)), "the host and the first guest with classes", 90)
    (WORK / "gate").touch()
    wait_for(lambda: has(host, "party scene DungeonRoom") and has(early, "party scene DungeonRoom"),
             "the host and the first guest in the run", 120)
    late = client("guest2", 2, "--party-join-file", str(WORK / "code"))
    told = ("party home message: This party cannot accept a new player right now. "
            "Ask the host to reopen it in the hub.")
    wait_for(lambda: has(late, told), "the late guest's refusal", 90)
    check(late.poll() is None, "the late guest still runs, in its own hub")
    check(not has(late, "party scene DungeonRoom"), "the late guest stayed out of the run")
    check(not has(late, "party seat "), "the late guest took no seat")
    wait_for(lambda: roster("host").count("\n") == 2 and roster("guest1").count("\n") == 2,
             "the rosters back to the host and the first guest")
    for member in (host, early):
        check(member.poll() is None and not has(member, "party home message"),
              f"{member.name} plays on in the run")
        seen = lines(member)
        run = next(i for i, l in enumerate(seen) if "party scene DungeonRoom" in l)
        check(not any("party scene Hub" in l for l in seen[run:]), f"{member.name} left the run")


def scenario_hostile():
    # A member that completes the handshake and never acknowledges, while
    # another floods party frames the host forwards to it: that member alone
    # is dropped, as a disconnection; the host and the real guest play on.
    sys.path.insert(0, str(pathlib.Path(__file__).parent))
    from relay_member import Member
    host = client("host", 0, "--party-host", "--party-code-file", str(WORK / "code"))
    wait_for(lambda: (WORK / "code").exists(), "the host's code", 90)
    code = (WORK / "code").read_text().strip()
    guest = client("guest1", 1, "--party-join-file", str(WORK / "code"))
    wait_for(lambda: roster("host").count("\n") == 2 and roster("guest1").count("\n") == 2,
             "the host and the guest in each other's roster", 90)
    silent = Member(URL, code, acknowledges=False)
    silent.handshake()
    flooder = Member(URL, code, acknowledges=True)
    flooder.handshake()
    wait_for(lambda: f"id={silent.local_id} " in roster("host"), "the host listing the silent member")
    # A party state message (no class, not counted down), 150 a second for
    # six seconds: far past the silent member's window and outbox, and slow
    # enough that the real guest, a game client that may be starved of a
    # core for a moment on a loaded machine, keeps acknowledging.
    state = struct.pack("<BiB", 1, -1, 0)
    sent, started = 0, time.monotonic()
    while time.monotonic() - started < 6:
        while flooder.can_send() and sent < (time.monotonic() - started) * 150:
            flooder.send_party(state)
            sent += 1
        flooder.pump(0.005)
        silent.pump(0.001)
    dropped = (f"peer {silent.local_id} has not acknowledged anything for 256 frames; "
               "dropping that member and keeping the party")
    wait_for(lambda: has(host, dropped), "the host logging the silent member's drop")
    deadline = time.monotonic() + 20
    while not silent.closed and time.monotonic() < deadline:
        silent.pump(0.05)
        flooder.pump(0.05)
    check(silent.closed, "the host closed the silent member's connection")
    wait_for(lambda: f"id={silent.local_id} " not in roster("host"),
             "the host's roster without the silent member")
    # The rest of the party is whole: the flooder is still acknowledged, and
    # the host and the guest list each other with their classes.
    flooder.pump(1.0)
    check(not flooder.closed and not flooder.unacked,
          f"the flooder's frames are acknowledged ({len(flooder.unacked)} waiting)")
    check(sent > 600, f"the flooder sent {sent} frames")
    for member in (host, guest):
        check(member.poll() is None, f"{member.name} still running")
        check(not has(member, "party home message"), f"{member.name} stayed in the party")
    check("id=0 " in roster("guest1") and "class=Pyromancer" in roster("guest1"),
          f"the guest still lists the host: {roster('guest1')}")
    check("class=Cryomancer" in roster("host"), f"the host still lists the guest: {roster('host')}")
    print("host logged:", next(l for l in lines(host) if dropped in l))


def main():
    shutil.rmtree(WORK, ignore_errors=True)
    WORK.mkdir(parents=True)
    try:
        {"form": scenario_form, "impaired": scenario_impaired,
         "recovery": scenario_recovery, "panels": scenario_panels,
         "run": scenario_run, "hostile": scenario_hostile, "late": scenario_late,
         "seams": scenario_seams, "windows": scenario_windows}[SCENARIO]()
    finally:
        stop_all()
        for process in RUNNING:
            if process.poll() is None:
                if getattr(process, "group", False):
                    os.killpg(process.pid, signal.SIGKILL)
                else:
                    process.kill()
    if FAILURES:
        print(f"{len(FAILURES)} failure(s)")
        return 1
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
