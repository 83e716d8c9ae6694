#!/usr/bin/env python3
"""Keeps the README short and the reference in docs/ true.

  check_docs.py ROOT [PROGRAM ...]

ROOT holds README.md and docs/. The README must stay within MAX_WORDS words
and MAX_LINE characters a line; every relative link in README.md and
docs/*.md must name a file that exists and, with #anchor, a heading of that
file; every option each PROGRAM prints with --help must appear in README.md
or docs/*.md. Prints what it checked, then each problem; exits 1 on any.
"""

import re
import subprocess
import sys
from pathlib import Path

MAX_WORDS = 1800
MAX_LINE = 120

LINK = re.compile(r"!?\[(?:[^\]\\]|\\.)*\]\(([^()\s]+)(?:\s+\"[^\"]*\")?\)")
FENCE = re.compile(r"^\s*(```|~~~)")
CODE_SPAN = re.compile(r"`+[^`]*`+")
HEADING = re.compile(r"^(#{1,6})\s+(.*?)\s*#*\s*$")
# An option is a word of letters, digits and dashes after one or two dashes,
# not the tail of a hyphenated word ("non-blocking") or of a path.
OPTION = re.compile(r"(?<![\w/.-])--?[A-Za-z][A-Za-z0-9]*(?:-[A-Za-z0-9]+)*")


def prose_lines(text):
    """The lines outside fenced code, with code spans blanked."""
    fenced = False
    for number, line in enumerate(text.split("\n"), 1):
        if FENCE.match(line):
            fenced = not fenced
            continue
        if not fenced:
            yield number, CODE_SPAN.sub(lambda m: " " * len(m.group(0)), line)


def slug(heading):
    """The anchor a heading gets on the forge: lower case, punctuation out, spaces to dashes."""
    text = re.sub(r"\[([^\]]*)\]\([^)]*\)", r"\1", heading)
    text = text.replace("`", "").strip().lower()
    text = re.sub(r"[^\w\- ]", "", text)
    return text.replace(" ", "-")


def headings_of(path):
    text = path.read_text(encoding="utf-8")
    seen = {}
    found = set()
    fenced = False
    for line in text.split("\n"):
        if FENCE.match(line):
            fenced = not fenced
            continue
        match = None if fenced else HEADING.match(line)
        if not match:
            continue
        base = slug(match.group(2))
        count = seen.get(base, 0)
        seen[base] = count + 1
        found.add(base if count == 0 else f"{base}-{count}")
    return found


def check_readme(root, problems):
    readme = root / "README.md"
    text = readme.read_text(encoding="utf-8")
    words = len(text.split())
    print(f"README.md: {words} words (at most {MAX_WORDS})")
    if words > MAX_WORDS:
        problems.append(f"README.md: {words} words, over {MAX_WORDS}")
    longest = 0
    for number, line in enumerate(text.split("\n"), 1):
        longest = max(longest, len(line))
        if len(line) > MAX_LINE:
            problems.append(f"README.md:{number}: {len(line)} characters, over {MAX_LINE}")
    print(f"README.md: longest line {longest} characters (at most {MAX_LINE})")


def check_links(root, files, problems):
    cache = {}
    for path in files:
        checked = 0
        for number, line in prose_lines(path.read_text(encoding="utf-8")):
            for match in LINK.finditer(line):
                target = match.group(1)
                if re.match(r"^[a-z][a-z0-9+.-]*:", target):
                    continue  # http:, https:, mailto: are not ours to resolve
                checked += 1
                where = f"{path.relative_to(root)}:{number}"
                file_part, _, anchor = target.partition("#")
                dest = (path.parent / file_part).resolve() if file_part else path
                if not dest.exists():
                    problems.append(f"{where}: link to {target}: no such file")
                    continue
                if not anchor:
                    continue
                if dest.suffix != ".md":
                    problems.append(f"{where}: link to {target}: an anchor in a file that is not Markdown")
                    continue
                if dest not in cache:
                    cache[dest] = headings_of(dest)
                if anchor not in cache[dest]:
                    problems.append(f"{where}: link to {target}: no heading #{anchor} in {file_part or path.name}")
        print(f"{path.relative_to(root)}: {checked} relative links")


def ignored_folders(root):
    """The folders the tree's .gitignore leaves out: build trees, CI's artefacts, caches."""
    names = {"build"}
    ignore = root / ".gitignore"
    if ignore.exists():
        for line in ignore.read_text(encoding="utf-8").splitlines():
            match = re.fullmatch(r"/?([^/*?\[\]!#\s]+)/", line.strip())
            if match:
                names.add(match.group(1))
    return names


def folders(path, ignored):
    return sorted(p.name for p in path.iterdir()
                  if p.is_dir() and not p.name.startswith(".") and p.name not in ignored)


def check_layout(root, problems):
    """Each top folder a heading of layout.md, each of its sub-folders a bullet there."""
    layout = root / "docs" / "layout.md"
    if not layout.exists():
        problems.append("docs/layout.md: missing")
        return
    listed = {}
    top = None
    fenced = False
    for line in layout.read_text(encoding="utf-8").split("\n"):
        if FENCE.match(line):
            fenced = not fenced
            continue
        if fenced:
            continue
        heading = HEADING.match(line)
        if heading:
            # The bullets right under a folder's heading, before its sub-headings.
            name = heading.group(2).strip("` /")
            top = name if len(heading.group(1)) == 2 and (root / name).is_dir() else None
            if top is not None:
                listed.setdefault(top, set())
            continue
        bullet = re.match(r"^- `([^`/]+)/`", line)
        if top is not None and bullet:
            listed[top].add(bullet.group(1))
    subs = 0
    ignored = ignored_folders(root)
    for name in folders(root, ignored):
        if name not in listed:
            problems.append(f"docs/layout.md: no heading for the top folder {name}/")
            continue
        present = set(folders(root / name, ignored))
        subs += len(present)
        for sub in sorted(present - listed[name]):
            problems.append(f"docs/layout.md: {name}/{sub}/ has no bullet")
        for sub in sorted(listed[name] - present):
            problems.append(f"docs/layout.md: {name}/{sub}/ is no folder")
    print(f"docs/layout.md: {len(listed)} top folders, {subs} sub-folders")


def check_options(root, files, programs, problems):
    corpus = "\n".join(path.read_text(encoding="utf-8") for path in files)
    for program in programs:
        try:
            run = subprocess.run([program, "--help"], capture_output=True, text=True, timeout=60)
        except (OSError, subprocess.TimeoutExpired) as error:
            problems.append(f"{program} --help: {error}")
            continue
        if run.returncode != 0:
            problems.append(f"{program} --help: exit status {run.returncode}")
            continue
        options = sorted(set(OPTION.findall(run.stdout + run.stderr)))
        missing = [
            option
            for option in options
            if not re.search(r"(?<![\w-])" + re.escape(option) + r"(?![\w-])", corpus)
        ]
        name = Path(program).name
        print(f"{name} --help: {len(options)} options, {len(options) - len(missing)} in the docs")
        for option in missing:
            problems.append(f"{name} --help prints {option}, which no doc names")


def main(argv):
    if len(argv) < 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    root = Path(argv[1]).resolve()
    files = [root / "README.md"] + sorted((root / "docs").glob("*.md"))
    problems = []
    check_readme(root, problems)
    check_links(root, files, problems)
    check_layout(root, problems)
    check_options(root, files, argv[2:], problems)
    for problem in problems:
        print(problem)
    print(f"check_docs: {len(problems)} problem{'' if len(problems) == 1 else 's'}")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
