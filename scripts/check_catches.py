#!/usr/bin/env python3
"""Keeps every swallowed error explained.

A `catch (...)` either handles the error (its block does something: an answer, a message, a
clean-up) or, where carrying on is the right answer, says why in a comment inside its braces. This
check lists every `catch (...)` whose block holds neither. Comments and string literals are read
as such, so a brace inside them does not end a block.

usage: check_catches.py [REPO]      prints each bare catch and exits 1 when there is one.
"""
import os
import re
import sys

SKIP = {"build", ".git"}
SOURCE = (".cpp", ".h")
CATCH_ALL = re.compile(r"catch\s*\(\s*\.\.\.\s*\)\s*\{")


def block_end(text, start):
    """The index just past the brace closing the block opened before start, stepping over
    comments, string and character literals."""
    depth, i, n = 1, start, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            i = text.find("\n", i)
            if i < 0:
                return n
            continue
        if text.startswith("/*", i):
            i = text.find("*/", i + 2)
            if i < 0:
                return n
            i += 2
            continue
        if c in "\"'":
            i += 1
            while i < n and text[i] != c:
                i += 2 if text[i] == "\\" else 1
        elif c == "{":
            depth += 1
        elif c == "}":
            depth -= 1
            if depth == 0:
                return i + 1
        i += 1
    return n


def bare_catches(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        text = f.read()
    found = []
    for m in CATCH_ALL.finditer(text):
        body = text[m.end():block_end(text, m.end()) - 1]
        if body.strip():
            continue  # code or a comment saying why
        found.append(text.count("\n", 0, m.start()) + 1)
    return found


def main():
    repo = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    breaches = []
    for root, dirs, files in os.walk(repo):
        dirs[:] = sorted(d for d in dirs if d not in SKIP and not d.startswith("."))
        for name in sorted(files):
            if not name.endswith(SOURCE):
                continue
            path = os.path.join(root, name)
            for line in bare_catches(path):
                breaches.append(f"{os.path.relpath(path, repo)}:{line}: catch (...) that neither handles the error nor says why")
    for b in breaches:
        print(b)
    if breaches:
        print(f"{len(breaches)} bare catches (scripts/check_catches.py)")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
