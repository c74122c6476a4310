#!/usr/bin/env python3
"""Keeps the names local to a source file unique within its library.

The libraries compile as unity batches (several .cpp files of a folder in one unit), so two files
of a folder that each define a file-local helper of the same name clash, or worse, become
overloads of each other and a call silently takes the other file's helper. A file-local name is a
function, constant or variable defined at the top of an unnamed namespace or as static; this
check lists every such name that two files of one folder define. Share the helper (a header of the
folder or platform/basic) where the two do the same, else give each a name of its own.

usage: check_local_names.py [REPO]      prints each clash and exits 1 when there is one.
"""
import collections
import os
import re
import sys

SKIP = {"tests", "bench", "fuzz", "build", "scripts", "resources", ".git"}

FUNCTION = re.compile(r"^(?:static\s+|inline\s+|constexpr\s+|template\s*<[^>]*>\s*)*"
                      r"[A-Za-z_][\w:<>,\s\*&]*?[\s\*&]([A-Za-z_]\w*)\s*\(")
VARIABLE = re.compile(r"^(?:static\s+|inline\s+)?(?:constexpr|const)\s+[\w:<>,\s\*]+?\s(\w+)\s*(?:\[|=|\{|\()")
NOT_NAMES = {"operator", "if", "for", "while", "return", "switch", "sizeof", "decltype"}


def local_names(path):
    """The file-local names a .cpp file defines at the top level of its unnamed namespaces, and
    those it declares static at namespace scope."""
    names = set()
    anon = False
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            if re.match(r"^namespace\s*\{", line):
                anon = True
                continue
            if anon and re.match(r"^\}\s*//\s*namespace\s*$", line):
                anon = False
                continue
            if line.startswith((" ", "\t", "}", "#", "/")):
                continue
            if not anon and not line.startswith("static "):
                continue
            m = FUNCTION.match(line) or VARIABLE.match(line)
            if m and m.group(1) not in NOT_NAMES:
                names.add(m.group(1))
            # A second name on the line: constexpr int kA = 1, kB = 2;
            if m and VARIABLE.match(line):
                for extra in re.findall(r",\s*([A-Za-z_]\w*)\s*=", line):
                    names.add(extra)
    return names


def main():
    repo = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    clashes = []
    for folder, dirs, files in os.walk(repo):
        rel = os.path.relpath(folder, repo)
        if rel.split(os.sep)[0] in SKIP:
            dirs[:] = []
            continue
        owners = collections.defaultdict(list)
        for f in sorted(files):
            if f.endswith(".cpp"):
                for n in local_names(os.path.join(folder, f)):
                    owners[n].append(f)
        for n, fs in sorted(owners.items()):
            if len(fs) > 1:
                clashes.append(f"{rel}: {n} is local to each of {', '.join(fs)}")
    for c in clashes:
        print(c)
    return 1 if clashes else 0


if __name__ == "__main__":
    sys.exit(main())
