#!/usr/bin/env python3
"""Fails when the simulation reaches for floating point, clocks, threads,
files or another source of chance, or keeps state per thread (a world's
scratch lives in the world, so two worlds on two threads each have their
own). Comments and string literals are stripped first; only the scalar's
conversion files (*Float.cpp / *Float.h) may use float and double."""
import pathlib
import re
import sys

# <memory_resource> is here for its buffers, which grow by a floating-point
# factor: g++ refuses it under -mgeneral-regs-only, but only where it is
# compiled unoptimised.
BANNED_HEADERS = ("cmath", "math.h", "random", "chrono", "thread", "mutex", "fstream",
                  "ctime", "time.h", "future", "condition_variable", "filesystem", "cstdio",
                  "memory_resource")
HEADER_RE = re.compile(r'#\s*include\s*<(' + "|".join(re.escape(h) for h in BANNED_HEADERS) + r')>')
FLOAT_WORD_RE = re.compile(r'\b(float|double)\b')
# 1.5, .5, 1e3, 1.f, 2.0f — but not 0x1p-3 hex integers or version-like tokens in identifiers.
FLOAT_LITERAL_RE = re.compile(r'(?<![\w.])(\d+\.\d*|\.\d+|\d+[eE][+-]?\d+)[fFlL]?(?![\w.])')
DELETED_RE = re.compile(r'\((float|double)\)\s*=\s*delete')
CALL_RE = re.compile(r'\b(std::rand|rand|srand|time|clock|getenv)\s*\(')
THREAD_LOCAL_RE = re.compile(r'\b(thread_local|_Thread_local|__thread)\b')


def strip(text: str) -> str:
    """Blank out comments, string and character literals, keeping line breaks."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            i = n if j < 0 else j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append("\n" * text.count("\n", i, j))
            i = j
        elif c == '"' or c == "'":
            if c == '"' and i > 0 and text[i - 1] == 'R':
                m = re.match(r'"([^(]*)\(', text[i:])
                end = text.find(")" + m.group(1) + '"', i) if m else -1
                j = n if end < 0 else end + len(m.group(1)) + 2
            else:
                j = i + 1
                while j < n and text[j] != c:
                    j += 2 if text[j] == "\\" else 1
                j += 1
            out.append(c + c)
            out.append("\n" * text.count("\n", i, j))
            i = j
        else:
            out.append(c)
            i += 1
    return "".join(out)


def main() -> int:
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "sim")
    problems = []
    for path in sorted(root.rglob("*")):
        if path.suffix not in (".h", ".hpp", ".cpp", ".cc", ".inl"):
            continue
        may_float = path.stem.endswith("Float")
        for number, line in enumerate(strip(path.read_text(encoding="utf-8")).splitlines(), 1):
            found = []
            if HEADER_RE.search(line):
                found.append("banned header")
            # A deleted overload names the type only to refuse it.
            if not may_float and FLOAT_WORD_RE.search(DELETED_RE.sub("", line)):
                found.append("floating-point type")
            if not may_float and FLOAT_LITERAL_RE.search(line):
                found.append("floating-point literal")
            if CALL_RE.search(line):
                found.append("clock, environment or unseeded chance")
            if THREAD_LOCAL_RE.search(line):
                found.append("per-thread state")
            for what in found:
                problems.append(f"{path}:{number}: {what}: {line.strip()}")
    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} simulation rule violation(s)")
        return 1
    print(f"sim rules hold in {root}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
