#!/usr/bin/env python3
"""Fails when a function grows past a size limit or a class past a member limit.

A function is counted from the first line of its signature to its closing
brace; lambdas and local classes count toward the function that holds them.
A class's members are its data members: the state declared at its own brace
level, static or not. Member functions, access specifiers, `using`, `friend`,
`static_assert` and nested types are not counted (a nested type is a class of
its own, counted apart). A class past the limit holds parts that want names.

The reader is a brace matcher over the text with comments, strings and
preprocessor lines blanked, not a compiler: it knows C++ as this project
writes it (one declaration a statement, braces around every body).

Functions and classes already over the limits are listed in the exceptions
file, one a line as "function PATH NAME" or "class PATH NAME". The list may
only shrink: an entry that no longer occurs fails the check too, so a split
function or class is taken off the list.

  check_shape.py [ROOT [EXCEPTIONS]]       the verdict
  check_shape.py --scan ROOT               counts per top folder, and every
                                           function and class over the limits
"""
import collections
import pathlib
import re
import sys

FUNCTION_LINES = 100
CLASS_MEMBERS = 60
TOPS = ["sim", "net", "game", "presentation", "ui", "platform", "services", "tools", "bench"]
SOURCES = ("*.h", "*.hpp", "*.cpp")

QUALIFIERS = r"(?:\s|const\b|noexcept\b(?:\s*\([^()]*\))?|override\b|final\b|mutable\b|&|->\s*[^{;]*)*"
FUNCTION_END = re.compile(r"\)" + QUALIFIERS + r"$", re.S)
INIT_LIST = re.compile(r"\)\s*(?:noexcept\s*)?:(?!:)")
SCOPE = re.compile(r"^(?:template\s*<.*>\s*)?(?:export\s+)?(class|struct|union|namespace|enum|extern)\b", re.S)
NAME = re.compile(r"((?:~?[A-Za-z_]\w*(?:<[^()]*?>)?\s*::\s*)*"
                  r"(?:operator\s*\(\s*\)|operator\s*[^\s(\w]+|operator\s+\w+|~?[A-Za-z_]\w*))\s*\(")
KEYWORDS = {"if", "for", "while", "switch", "catch", "return", "sizeof", "alignof", "decltype",
            "static_assert", "requires", "noexcept", "alignas"}
NOT_MEMBERS = re.compile(r"^(?:public|private|protected)\s*:|^(?:using|friend|static_assert|typedef)\b")


# Comments, string and character literals (raw ones too) and preprocessor
# lines, in the order the compiler reads them.
TOKENS = re.compile(r"""
    (?P<pre>^[ \t]*\#(?:[^\n]*\\\n)*[^\n]*)
  | (?P<line>//[^\n]*)
  | (?P<block>/\*.*?(?:\*/|\Z))
  | (?P<raw>(?<![\w])(?:u8|u|U|L)?R"(?P<delim>[^(\s]*)\(.*?(?:\)(?P=delim)"|\Z))
  | (?P<string>"(?:\\.|[^"\\\n])*"?)
  | (?P<char>(?<![\w])'(?:\\.|[^'\\\n])*'?)
""", re.M | re.S | re.X)


def blank(text: str) -> str:
    """The text with comments, string and character literals and preprocessor
    lines turned into spaces, keeping every newline where it was."""
    return TOKENS.sub(lambda m: re.sub(r"[^\n]", " ", m.group(0)), text)


def function_name(header: str):
    for m in NAME.finditer(header):
        name = re.sub(r"\s+", "", m.group(1))
        if name.split("::")[-1] not in KEYWORDS:
            return re.sub(r"<[^()]*?>", "", name)
    return None


def is_data(statement: str) -> bool:
    """A data member, not a member function: no parameter list before its
    initialiser once template arguments are set aside."""
    declarator = re.split(r"=(?!=)|\{", statement, 1)[0]
    while True:
        shorter = re.sub(r"<[^<>]*>", "", declarator)
        if shorter == declarator:
            break
        declarator = shorter
    return "(" not in declarator or re.search(r"\(\s*\*", declarator) is not None


def scan_file(text: str):
    """Yields ("function", name, first line, lines) and ("class", name, line, members)."""
    code = blank(text)
    # Each open scope: [kind, name, members, first line]; kinds are
    # namespace, class, function, init (a braced initialiser) and block.
    stack = []
    header_start = 0
    i, n = 0, len(code)

    def line_of(pos):
        return code.count("\n", 0, pos) + 1

    def in_function():
        return any(s[0] == "function" for s in stack)

    while i < n:
        c = code[i]
        if c == "{":
            header = code[header_start:i].strip()
            if in_function() or (stack and stack[-1][0] in ("init", "block")):
                stack.append(["block", None, 0, 0])
                header_start = i + 1
            else:
                scope = SCOPE.match(header)
                if scope and scope.group(1) in ("class", "struct", "union") and "(" not in header.split("{")[0].split(":")[0]:
                    name = re.match(r"\s*(?:class|struct|union)\s+(?:alignas\s*\([^)]*\)\s*)?(?:\[\[[^\]]*\]\]\s*)?(\w*)", header[scope.start(1):])
                    stack.append(["class", name.group(1) if name else "", 0, line_of(i)])
                    header_start = i + 1
                elif scope and scope.group(1) in ("namespace", "extern"):
                    stack.append(["namespace", None, 0, 0])
                    header_start = i + 1
                elif scope and scope.group(1) == "enum":
                    stack.append(["init", None, 0, 0])
                elif FUNCTION_END.search(header) or (INIT_LIST.search(header) and header.endswith(("}", ")"))):
                    name = function_name(header)
                    offset = header_start + len(code[header_start:i]) - len(code[header_start:i].lstrip())
                    stack.append(["function", name or "?", 0, line_of(offset)])
                    header_start = i + 1
                else:
                    stack.append(["init", None, 0, 0])
            i += 1
            continue
        if c == "}":
            if not stack:
                i += 1
                continue
            kind, name, members, first, *data = stack.pop()
            if kind == "function":
                outer = [s for s in stack if s[0] == "class"]
                owner = outer[-1][1] + "::" if outer and "::" not in name else ""
                yield ("function", owner + name, first, line_of(i) - first + 1)
                if stack and stack[-1][0] == "class":
                    stack[-1][2] += 1
                header_start = i + 1
            elif kind == "class":
                yield ("class", name, first, members)
                yield ("data", name, first, len(data))
                # The declaration after a class body ends at its ';'.
                header_start = i + 1
            elif kind == "init":
                pass  # the statement goes on to its ';'
            else:
                header_start = i + 1
            i += 1
            continue
        if c == ";":
            if stack and stack[-1][0] == "class":
                statement = code[header_start:i].strip()
                statement = re.sub(r"^(?:(?:public|private|protected)\s*:\s*)+", "", statement)
                if statement and not NOT_MEMBERS.match(statement) and not re.match(r"^(?:class|struct|union|enum)\b[^({]*$", statement) \
                        and not re.match(r"^\}", statement):
                    stack[-1][2] += 1
                    if is_data(statement):
                        stack[-1].append(1)
            if not stack or stack[-1][0] != "init":
                header_start = i + 1
            i += 1
            continue
        if c == ":" and stack and stack[-1][0] == "class":
            before = code[header_start:i].strip()
            if before in ("public", "private", "protected"):
                header_start = i + 1
        i += 1


def scan(root: pathlib.Path):
    for top in TOPS:
        folder = root / top
        if not folder.is_dir():
            continue
        for pattern in SOURCES:
            for file in sorted(folder.rglob(pattern)):
                rel = file.relative_to(root).as_posix()
                if "/third_party/" in rel or rel.startswith("third_party/"):
                    continue
                text = file.read_text(encoding="utf-8", errors="replace")
                for kind, name, line, size in scan_file(text):
                    yield top, rel, kind, name, line, size


def over_limits(root: pathlib.Path):
    found = {}
    members = collections.defaultdict(int)
    member_lines = {}
    for top, rel, kind, name, line, size in scan(root):
        if kind == "function" and size > FUNCTION_LINES:
            key = ("function", rel, name)
            found[key] = max(found.get(key, 0), size)
        elif kind == "data" and name:
            # A class split over several headers is one class: its members
            # add up wherever its bodies are (one body, in practice).
            members[(rel, name)] += size
            member_lines[(rel, name)] = line
    for (rel, name), count in members.items():
        if count > CLASS_MEMBERS:
            found[("class", rel, name)] = count
    return found


def read_exceptions(path: pathlib.Path):
    listed = set()
    for line in path.read_text().splitlines():
        line = line.split("#", 1)[0].strip()
        if line:
            kind, rel, name = line.split(None, 2)
            listed.add((kind, rel, name))
    return listed


def main() -> int:
    args = sys.argv[1:]
    if args and args[0] == "--scan":
        root = pathlib.Path(args[1] if len(args) > 1 else ".").resolve()
        per_top = collections.Counter()
        for (kind, rel, name), size in sorted(over_limits(root).items(), key=lambda kv: (kv[0][0], -kv[1])):
            per_top[(kind, rel.split("/")[0])] += 1
            print(f"{kind} {rel} {name}: {size}")
        for (kind, top), count in sorted(per_top.items()):
            print(f"{top}: {count} {kind}s over the limit")
        return 0
    root = pathlib.Path(args[0] if args else ".").resolve()
    exceptions = pathlib.Path(args[1]) if len(args) > 1 else root / "tools" / "shape_exceptions.txt"
    listed = read_exceptions(exceptions) if exceptions.is_file() else set()
    found = over_limits(root)
    failures = []
    for (kind, rel, name), size in sorted(found.items()):
        if (kind, rel, name) in listed:
            continue
        if kind == "function":
            failures.append(f"{rel}: {name} is {size} lines, over {FUNCTION_LINES}; split it")
        else:
            failures.append(f"{rel}: class {name} has {size} members, over {CLASS_MEMBERS}; "
                            "give a part its own class")
    for kind, rel, name in sorted(listed - set(found)):
        failures.append(f"{kind} {rel} {name}: listed as an exception but no longer over the "
                        "limit; take it off the list")
    for failure in failures:
        print(failure)
    if failures:
        print(f"check_shape: {len(failures)} problem(s)")
        return 1
    print(f"check_shape: every function and class is inside the limits ({len(listed)} listed "
          "exceptions left)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
