#!/usr/bin/env python3
"""Keeps the names local to a source file unique within the target it is compiled into.

The targets compile as unity batches (several .cpp files of a target in one unit), so two files
of a target that each define a file-local helper of the same name clash, or worse, become
overloads of each other and a call silently takes the other file's helper. A file-local name is a
function, constant, variable or type defined at the top of an unnamed namespace or as static; this
check lists every such name that two files of one target define. A library is a folder's files;
a program of the benchmarks is the .cpp files its add_executable lists. Share the helper (a header
of the folder or platform/basic) where the two do the same, else give each a name of its own.

usage: check_local_names.py [REPO]      prints each clash and exits 1 when there is one.
"""
import collections
import os
import re
import sys

SKIP = {"tests", "fuzz", "build", "scripts", "resources", ".git"}

FUNCTION = re.compile(r"^(?:static\s+|inline\s+|constexpr\s+|template\s*<[^>]*>\s*)*"
                      r"[A-Za-z_][\w:<>,\s\*&]*?[\s\*&]([A-Za-z_]\w*)\s*\(")
VARIABLE = re.compile(r"^(?:static\s+|inline\s+)?(?:constexpr|const)\s+[\w:<>,\s\*]+?\s(\w+)\s*(?:\[|=|\{|\()")
# A type defined (not only declared); aliases may repeat, as identical ones do no harm.
TYPE = re.compile(r"^(?:struct|class|union|enum(?:\s+class)?)\s+([A-Za-z_]\w*)\b(?!\s*;)")
# A target with its sources listed: add_executable(name a.cpp b.cpp ...).
TARGET = re.compile(r"\badd_(?:executable|library)\(\s*([\w-]+)([^)]*)\)", re.S)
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
            m = FUNCTION.match(line) or VARIABLE.match(line) or TYPE.match(line)
            if m and m.group(1) not in NOT_NAMES:
                names.add(m.group(1))
            # A second name on the line: constexpr int kA = 1, kB = 2;
            if m and VARIABLE.match(line):
                for extra in re.findall(r",\s*([A-Za-z_]\w*)\s*=", line):
                    names.add(extra)
    return names


def units(folder, files):
    """The groups of a folder's .cpp files that compile together: one for each target of the
    folder's CMakeLists.txt that lists its sources, and one of every file no target lists (a
    library that globs its folder)."""
    listed = []
    cmake = os.path.join(folder, "CMakeLists.txt")
    if os.path.exists(cmake):
        with open(cmake, encoding="utf-8") as f:
            for m in TARGET.finditer(f.read()):
                sources = [s for s in m.group(2).split() if s.endswith(".cpp") and s in files]
                if sources:
                    listed.append(sources)
    named = {s for group in listed for s in group}
    rest = [f for f in files if f.endswith(".cpp") and f not in named]
    return listed + ([rest] if rest else [])


def main():
    repo = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    clashes = []
    for folder, dirs, files in os.walk(repo):
        rel = os.path.relpath(folder, repo)
        if rel.split(os.sep)[0] in SKIP:
            dirs[:] = []
            continue
        for unit in units(folder, files):
            owners = collections.defaultdict(list)
            for f in sorted(unit):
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
