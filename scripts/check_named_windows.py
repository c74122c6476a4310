#!/usr/bin/env python3
"""Keeps every window the program shows by name registered at start-up.

A command shows a window of a higher floor by its name (app/basOrvikNamedWindows.h); a name that
no start-up registration knows shows nothing, only a line on standard error. This check reads the
product code: every name given as a string literal, or as a constant holding one, to
ShowNamedWindow, ShowNamedDialog or their Registered askers must be given the same way to a
registration (RegisterNamedWindow, RegisterNamedDialog, EffectDialog::Register). Every such name must also stand in the table of
the start-up test (tests/mainwin/test_named_windows.cpp), which checks at run time that a start
registers it for the kind of caller that shows it; names a caller takes from a table of its own
are listed there by hand. Names compare without regard to case, as the registry does.

usage: check_named_windows.py [REPO]      prints each missing name and exits 1 when there is one.
"""
import os
import re
import sys

SKIP = {"tests", "bench", "fuzz", "build", "scripts", "resources", ".git"}
RUNTIME_TABLE = os.path.join("tests", "mainwin", "test_named_windows.cpp")

SHOWS = re.compile(r"\b(ShowNamedWindow|NamedWindowRegistered|ShowNamedDialog|NamedDialogRegistered|ShowAnimationDialog|RunEffectDialog)\s*(<[^;(]*?>)?\s*\(")
REGISTERS = re.compile(r"\b(RegisterNamedWindow|RegisterNamedDialog|EffectDialog::Register)\s*(<[^;(]*?>)?\s*\(")
CONSTANT = re.compile(r"\b(k\w+)\s*=\s*\"([^\"\\]*)\"")
LITERAL = re.compile(r"\"((?:[^\"\\]|\\.)*)\"")


def without_comments(text):
    """The source with its comments blanked, string literals kept."""
    out, i, n = [], 0, len(text)
    while i < n:
        c = text[i]
        if c == '"' or c == "'":
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == "\\" else 1
            out.append(text[i:j + 1])
            i = j + 1
        elif text.startswith("//", i):
            j = text.find("\n", i)
            i = n if j < 0 else j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            i = n if j < 0 else j + 2
        else:
            out.append(c)
            i += 1
    return "".join(out)


def first_argument(text, start):
    """The first argument of the call whose '(' is at start (to its ',' or ')' at depth 0)."""
    depth, i = 0, start + 1
    while i < len(text):
        c = text[i]
        if c == '"':
            i += 1
            while i < len(text) and text[i] != '"':
                i += 2 if text[i] == "\\" else 1
        elif c in "([{":
            depth += 1
        elif c in ")]}":
            if depth == 0:
                return text[start + 1:i]
            depth -= 1
        elif c == "," and depth == 0:
            return text[start + 1:i]
        i += 1
    return text[start + 1:]


def names_in(argument, constants):
    """The names an argument stands for: its literals, else the constant it names; None when
    it is a variable the check cannot follow."""
    literals = LITERAL.findall(argument)
    if literals:
        return literals
    word = argument.strip().split("::")[-1].strip()
    if word in constants:
        return [constants[word]]
    return None


def sources(repo):
    for root, dirs, files in os.walk(repo):
        dirs[:] = [d for d in dirs if d not in SKIP or root != repo]
        for f in files:
            if f.endswith((".cpp", ".h")):
                path = os.path.join(root, f)
                with open(path, encoding="utf-8", errors="replace") as fh:
                    yield os.path.relpath(path, repo), without_comments(fh.read())


def main():
    repo = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    files = list(sources(repo))
    constants = {}
    for _, text in files:
        for name, value in CONSTANT.findall(text):
            constants[name] = value
    registered, shown = set(), []
    for path, text in files:
        for pattern, into in ((REGISTERS, None), (SHOWS, shown)):
            for m in pattern.finditer(text):
                names = names_in(first_argument(text, m.end() - 1), constants)
                if names is None:
                    continue
                line = text.count("\n", 0, m.start()) + 1
                for name in names:
                    if into is None:
                        registered.add(name.upper())
                    else:
                        into.append((path, line, name))
    with open(os.path.join(repo, RUNTIME_TABLE), encoding="utf-8") as fh:
        tabled = {n.upper() for n in LITERAL.findall(without_comments(fh.read()))}
    faults = []
    for path, line, name in shown:
        if name.upper() not in registered:
            faults.append(f"{path}:{line}: \"{name}\" is shown but no start-up registration names it")
        if name.upper() not in tabled:
            faults.append(f"{path}:{line}: \"{name}\" is shown but missing from {RUNTIME_TABLE}")
    for fault in faults:
        print(fault)
    if not shown:
        print("no shown window names found: the check no longer reads the calls")
        return 1
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
