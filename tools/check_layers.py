#!/usr/bin/env python3
"""Fails when an #include runs up the layers.

Inside sim/ the layers are, from low to high: core, combat, enemies, runs,
bosses, bots, then the tick driver (files directly in sim/). A file may
include the standard library and its own or a lower layer. Inside sim/bots/
the sub-folders have their own order (BOT_LAYERS). The top folders
follow their own table (net, game, presentation, ui, services over platform),
and the platform's modules their ranks: sys, then core, then input, render,
anim, audio and online, then text, particles and capture, then assets, then
ui and devgui, then the backends. Inside the upper layers (SUB_RANKS) each
first-level sub-folder has a rank too, and every sub-folder must have one.
The libraries we wrap are included, with angle
brackets, only by the module that wraps them (WRAPPED).

At every folder depth, the sub-folders of one folder must include each
other one way only: a group of sibling sub-folders that include each other
round in a circle fails, wherever it is (files loose in the folder itself are
not part of the group).

Includes that still run upward are listed in the exceptions file, one
"from -> included" pair a line, and circles that remain one
"cycle FOLDER/{a,b,...}" a line. The list may only shrink: an entry that no
longer occurs fails the check too, so a mended include or a broken circle is
taken off the list.

  check_layers.py [ROOT [EXCEPTIONS]]

EXCEPTIONS defaults to ROOT/tools/layer_exceptions.txt where it exists, so
the bare command gives CI's verdict.
"""
import collections
import pathlib
import re
import sys

SIM_LAYERS = ["core", "combat", "enemies", "runs", "bosses", "bots"]
DRIVER = len(SIM_LAYERS)

# The bots' sub-folders, low to high: a folder includes its own files and
# those of lower folders only.
BOT_LAYERS = ["seats", "orders", "memory", "threat", "boss", "perception", "motion",
              "survival", "shelter", "combat", "draft", "build", "party"]

# Angle-bracket includes of a wrapped library, by prefix, and the folders
# that may make them.
WRAPPED = [
    ("SDL", "platform/backend/sdl_gl"),
    ("GL/", "platform/backend/sdl_gl"),
    ("ft2build.h", "platform/text"),
    ("freetype/", "platform/text"),
    ("zlib.h", "platform/sys"),
    ("openssl/", "platform/sys"),
    ("nlohmann/", "platform/sys"),
    ("curl/", "platform/sys"),
    ("pcre2", "platform/sys"),
    ("png.h", "platform/capture"),
    ("imgui", "platform/devgui"),
    ("imstb_", "platform/devgui"),
]

# The platform's modules, low to high; a module includes its own files and
# those of lower ranks only (modules of one rank stay apart).
PLATFORM_RANKS = {
    "sys": 0,
    "core": 1,
    "input": 2, "render": 2, "anim": 2, "audio": 2, "online": 2,
    "text": 3, "particles": 3, "capture": 3,
    "assets": 4,
    "ui": 5, "devgui": 5,
    "backend": 6,
}

# The first-level sub-folders of the upper layers, low to high; a sub-folder
# includes its own files and those of lower ranks only (sub-folders of one
# rank stay apart).
SUB_RANKS = {
    "presentation": {
        # The kit: palettes, look rules, clocks, the lightning and particle
        # kit, pooled one-shots, and the faces (ShownRoom, ShownPlayers) the
        # views above fill in for those below.
        "kit": 0,
        # The shared looks: the mage and spell looks, telegraphs, status and
        # hazard looks, floor heights, the effect library and ground marks.
        "looks": 1,
        # The player views dressed with those looks, the mage template that
        # builds them, and the revive rings and pulses drawn on them.
        "players": 2,
        # Enemy bodies, hazards and their ground surfaces; then the effect
        # views, which lay those surfaces and draw the enemies' deliveries.
        "enemies": 3, "effects": 4,
        # Boss views and their staging over the effects they fire.
        "bosses": 5,
        # The room view and the hub, then the world view that binds every view.
        "rooms": 6, "world": 7,
        # The sound that follows the world view, the scene dressing that wires
        # the room, the world and the sound together, and the card previews.
        "audio": 8, "scene": 9, "preview": 10,
    },
    "game": {
        # What a run is made of and what the player keeps.
        "recording": 0, "world": 0, "cues": 0,
        "profile": 1,
        # The devices and what the player does with them.
        "overlays": 2, "input": 3, "callouts": 4,
        "archive": 5, "hub": 6,
        # The party, the probes under the runner, the runner, and what reads it.
        "party": 7, "diagnostics": 8, "session": 9, "devtools": 10, "presence": 11,
    },
    "ui": {
        # The element kit and the texts every screen writes with.
        "kit": 0, "skilltext": 1,
        # The HUD's rules and widgets, the world overlays and the touch
        # controls over them, and the HUD view that lays them out.
        "hud": 2, "overlays": 3, "touch": 4, "hudview": 5,
        # Screens, menus and the hub interface, and the style guide that
        # shows every piece.
        "reports": 6, "screens": 7, "menu": 8, "hub": 9, "guide": 10,
    },
}

# What each top area may include, besides itself and the standard library.
TOP_ALLOWED = {
    "net/wire": {"sim", "platform/sys"},
    "net/recording": {"sim", "net/wire", "platform/sys"},
    "net/transport": {"sim/core", "net/wire", "platform"},
    "net/authority": {"net/wire", "net/transport", "sim", "platform"},
    "net": {"net", "sim", "platform"},
    "game": {"game", "sim", "net", "platform"},
    "presentation": {"presentation", "game", "sim", "platform"},
    # The interface draws with the presentation's kit, where it reads the
    # world view through its face, and the hub's seams to the stations.
    "ui": {"ui", "game", "presentation/kit", "presentation/rooms/HubSeams.h",
           "presentation/bosses/staging",
           # The HUD reads the kill streak, the floor intro's look, the room view's
           # layout and the raised floors under the doors.
           "presentation/effects/KillStreak.h", "presentation/rooms/FloorIntroLook.h",
           "presentation/rooms/RoomView.h", "presentation/looks/FloorHeights.h", "sim",
           # The report screens read the end-of-run report record, the tally,
           # the service's answer records and the status look of an applied
           # status for their status tallies.
           "net/recording/RunReport.h", "net/recording/RunTally.h",
           "net/recording/RunServiceWire.h",
           "presentation/looks/EnemyStatusLook.h",
           # The touch controls ask the effect rules what a release would do,
           # and draw the aim's footprints on the ground.
           "presentation/looks/EffectLook.h", "presentation/looks/mage/SkillAimPreview.h",
           "platform"},
    # The world overlays read the enemies' status and head-height looks, the
    # room's raised floors, and the floor rings and marker glow of the hub.
    "ui/overlays": {"ui", "game", "presentation/kit", "presentation/looks/EnemyStatusLook.h", "presentation/kit/EnemyLook.h",
                    "presentation/effects/BlindVeil.h",
                    "presentation/looks/FloorHeights.h", "presentation/rooms/VoteRing.h",
                    "presentation/rooms/HubLook.h", "presentation/rooms/PracticeRings.h",
                    "presentation/rooms/PracticeProps.h", "sim", "platform"},
    "services": {"services", "sim", "net/wire", "net/recording", "platform/sys",
                 "platform/online/wire"},
    "platform/online/wire": {"platform/online/wire", "platform/sys"},
    "platform": {"platform"},
}

INCLUDE_RE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)
SYSTEM_INCLUDE_RE = re.compile(r'^\s*#\s*include\s*<([^>]+)>', re.M)
SOURCES = ("*.h", "*.hpp", "*.cpp")


def sim_rank(path: str):
    parts = path.split("/")
    if parts[0] != "sim":
        return None
    if len(parts) == 2:
        return DRIVER
    return SIM_LAYERS.index(parts[1]) if parts[1] in SIM_LAYERS else None


def bot_rank(path: str):
    parts = path.split("/")
    if len(parts) < 4 or parts[:2] != ["sim", "bots"]:
        return None
    return BOT_LAYERS.index(parts[2]) if parts[2] in BOT_LAYERS else None


def wrapper_of(header: str):
    for prefix, owner in WRAPPED:
        if header.startswith(prefix):
            return owner
    return None


def area(path: str) -> str:
    for key in sorted(TOP_ALLOWED, key=len, reverse=True):
        if path == key or path.startswith(key + "/"):
            return key
    return path.split("/")[0]


def under(path: str, prefix: str) -> bool:
    return path == prefix or path.startswith(prefix + "/")


def platform_allowed(source: str, target: str) -> bool:
    if not target.startswith("platform/"):
        return False
    a, b = source.split("/")[1], target.split("/")[1]
    if a == b:
        return True
    ra, rb = PLATFORM_RANKS.get(a), PLATFORM_RANKS.get(b)
    return ra is not None and rb is not None and rb < ra


def sub_allowed(source: str, target: str):
    """None when neither is inside a ranked upper layer's sub-folder."""
    top = source.split("/")[0]
    ranks = SUB_RANKS.get(top)
    if ranks is None or not under(target, top):
        return None
    a, b = source.split("/"), target.split("/")
    if len(a) < 3 or len(b) < 3:
        return False  # files loose in an upper layer have no rank
    if a[1] == b[1]:
        return True
    ra, rb = ranks.get(a[1]), ranks.get(b[1])
    return ra is not None and rb is not None and rb < ra


def allowed(source: str, target: str) -> bool:
    ranked = sub_allowed(source, target)
    if ranked is not None:
        return ranked
    if source.startswith("platform/") and source.count("/") >= 2:
        return platform_allowed(source, target)
    if source.startswith("sim/"):
        if not target.startswith("sim/"):
            return False
        a, b = sim_rank(source), sim_rank(target)
        if a is None or b is None or b > a:
            return False
        if a == b == SIM_LAYERS.index("bots"):
            x, y = bot_rank(source), bot_rank(target)
            return x is not None and y is not None and y <= x
        return True
    rules = TOP_ALLOWED.get(area(source))
    if rules is None:
        return True  # tools, tests, bench: free to use any layer
    if under(target, area(source)):
        return True  # an area includes its own files
    if area(source) != "platform" and under(target, "platform") and target.startswith("platform/backend/"):
        return False  # game code never reaches a backend
    return under(target, area(source)) or any(under(target, prefix) for prefix in rules)


def sibling_edge(source: str, target: str):
    """(folder, from, to) when the two files sit in different sub-folders of
    one folder, else None."""
    a, b = source.split("/")[:-1], target.split("/")[:-1]
    k = 0
    while k < len(a) and k < len(b) and a[k] == b[k]:
        k += 1
    if k == 0 or k == len(a) or k == len(b):
        return None
    return "/".join(a[:k]), a[k], b[k]


def folder_cycles(edges):
    """Each group of two or more sibling sub-folders that reach each other,
    as (folder, sorted names, [(from, to, includes)])."""
    by_folder = collections.defaultdict(collections.Counter)
    for (folder, a, b), count in edges.items():
        by_folder[folder][(a, b)] += count
    groups = []
    for folder, counts in sorted(by_folder.items()):
        nodes = sorted({n for pair in counts for n in pair})
        successors = {n: sorted(b for (a, b) in counts if a == n) for n in nodes}
        index, low, stack, on_stack = {}, {}, [], set()

        def visit(v):
            index[v] = low[v] = len(index)
            stack.append(v)
            on_stack.add(v)
            for w in successors[v]:
                if w not in index:
                    visit(w)
                    low[v] = min(low[v], low[w])
                elif w in on_stack:
                    low[v] = min(low[v], index[w])
            if low[v] == index[v]:
                group = []
                while True:
                    w = stack.pop()
                    on_stack.discard(w)
                    group.append(w)
                    if w == v:
                        break
                if len(group) > 1:
                    members = sorted(group)
                    ties = [(x, y, c) for (x, y), c in sorted(counts.items())
                            if x in members and y in members]
                    groups.append((folder, members, ties))

        for n in nodes:
            if n not in index:
                visit(n)
    return groups


def main() -> int:
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    exceptions_path = pathlib.Path(sys.argv[2]) if len(sys.argv) > 2 else None
    if exceptions_path is None and (root / "tools" / "layer_exceptions.txt").is_file():
        exceptions_path = root / "tools" / "layer_exceptions.txt"
    listed = set()
    listed_cycles = set()
    if exceptions_path is not None:
        for line in exceptions_path.read_text().splitlines():
            line = line.split("#", 1)[0].strip()
            if line.startswith("cycle "):
                listed_cycles.add(line[len("cycle "):].replace(" ", ""))
            elif line:
                source, _, target = line.partition("->")
                listed.add((source.strip(), target.strip()))

    found = set()
    failures = []
    sibling_edges = collections.Counter()
    for top, ranks in SUB_RANKS.items():
        folder = root / top
        if not folder.is_dir():
            continue
        for sub in sorted(p.name for p in folder.iterdir() if p.is_dir()):
            if sub not in ranks:
                failures.append(f"{top}/{sub}: a sub-folder with no rank in SUB_RANKS")
        for loose in sorted(p.name for p in folder.iterdir() if p.is_file() and p.suffix in (".h", ".hpp", ".cpp")):
            failures.append(f"{top}/{loose}: a source outside every ranked sub-folder")
    for top in ["sim", "net", "game", "presentation", "ui", "services", "platform"]:
        folder = root / top
        if not folder.is_dir():
            continue
        for pattern in SOURCES:
            for file in sorted(folder.rglob(pattern)):
                source = file.relative_to(root).as_posix()
                text = file.read_text(encoding="utf-8")
                for header in SYSTEM_INCLUDE_RE.findall(text):
                    owner = wrapper_of(header)
                    if owner is not None and not under(source, owner):
                        failures.append(f"{source}: includes <{header}>, which only {owner} "
                                        "may include")
                for target in INCLUDE_RE.findall(text):
                    edge = sibling_edge(source, target) if "/" in target else None
                    if edge is not None:
                        sibling_edges[edge] += 1
                    if "/" not in target or allowed(source, target):
                        continue
                    if (source, target) in listed:
                        found.add((source, target))
                    else:
                        failures.append(f"{source}: includes {target}, which is not below it")

    found_cycles = set()
    for folder, members, ties in folder_cycles(sibling_edges):
        name = f"{folder}/{{{','.join(members)}}}"
        if name in listed_cycles:
            found_cycles.add(name)
            continue
        detail = ", ".join(f"{a} -> {b} {count}" for a, b, count in ties)
        failures.append(f"{name}: sub-folders that include each other in a circle ({detail}); "
                        "move what both need down into one of them")
    for name in sorted(listed_cycles - found_cycles):
        failures.append(f"cycle {name}: listed as an exception but no longer a circle; "
                        "take it off the list")
    stale = sorted(listed - found)
    for source, target in stale:
        failures.append(f"{source} -> {target}: listed as an exception but no longer there; "
                        "take it off the list")
    for failure in failures:
        print(failure)
    if failures:
        print(f"check_layers: {len(failures)} problem(s)")
        return 1
    print(f"check_layers: every include goes down ({len(found) + len(found_cycles)} listed "
          "exceptions left)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
