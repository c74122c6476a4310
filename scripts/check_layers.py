#!/usr/bin/env python3
"""Keeps the house as drawn: every folder builds one library named after it, and includes and links
only folders on lower floors. Headless folders never reach the widget toolkit or the user services.
Tests follow the floors of the code they test.

usage: check_layers.py [REPO]      prints each breach and exits 1 when there is one.
"""
import os
import re
import sys

# Floors from the ground up; folders on one line share a floor and do not use each other.
FLOORS = [
    ["platform/basic"], ["platform/gdi"], ["platform/imaging"], ["platform/surface"], ["platform/win", "platform/win/music"],
    ["platform/forms"], ["core"], ["core/controls"], ["codecs"], ["filters"], ["app"], ["canvas"],
    ["codecs/windows"], ["app/preview"], ["colour"], ["text"], ["effects"], ["browse", "photo", "batch"],
    ["document"], ["animation"], ["animation/auto", "animation/tools"], ["animation/build"], ["mainwin"],
]
RANK = {folder: i for i, line in enumerate(FLOORS) for folder in line}
HEADLESS = {"platform/basic", "platform/gdi", "platform/imaging", "platform/surface", "core", "codecs", "filters"}
TOOLKIT = {"platform/win", "platform/win/music", "platform/forms"}
QT_FOLDERS = {"platform/win", "platform/win/music", "platform/forms"}

# Top-level folders that hold no library.
NOT_CODE = {"tests", "bench", "fuzz", "scripts", "build", "resources"}

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
SOURCE = (".cpp", ".h")


def folder_of(path):
    """The deepest known folder holding path (a path from the repository root), or None."""
    best = None
    for folder in RANK:
        if path == folder or path.startswith(folder + "/"):
            if best is None or len(folder) > len(best):
                best = folder
    return best


def library_of(folder):
    return "orvik_" + folder.replace("/", "_")


def may_use(me, them):
    if them == me:
        return True
    if me in HEADLESS and them in TOOLKIT:
        return False
    return RANK[them] < RANK[me]


def own_files(repo, folder):
    """The source files of a folder itself, without those of its subfolders that are folders too."""
    base = os.path.join(repo, folder)
    return sorted(os.path.join(folder, f) for f in os.listdir(base) if f.endswith(SOURCE))


def check_includes(repo, folder, files, tested, breaches):
    for rel in files:
        with open(os.path.join(repo, rel), encoding="utf-8", errors="replace") as f:
            for n, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                quote, target = m.groups()
                if quote == "<":
                    if not tested and re.match(r"Q[A-Za-z]", target) and folder not in QT_FOLDERS:
                        breaches.append(f"{rel}:{n}: Qt outside platform/win and platform/forms: <{target}>")
                    continue
                if target.startswith("tests/"):
                    if not tested:
                        breaches.append(f"{rel}:{n}: code includes a test header: {target}")
                        continue
                    if target.startswith("tests/test_util/"):
                        continue
                    them = folder_of(target[len("tests/"):])
                else:
                    them = folder_of(target)
                if them is None:
                    continue
                if not may_use(folder, them):
                    breaches.append(f"{rel}:{n}: {folder} includes {them}: {target}")


def cmake_calls(text, command):
    """The argument lists of each call of command in a CMake file."""
    text = re.sub(r"#[^\n]*", "", text)
    for m in re.finditer(r"\b" + command + r"\s*\(([^)]*)\)", text):
        yield m.group(1).split()


def check_library(repo, folder, breaches):
    path = os.path.join(repo, folder, "CMakeLists.txt")
    if not os.path.exists(path):
        breaches.append(f"{folder}: no CMakeLists.txt")
        return
    text = open(path, encoding="utf-8").read()
    libs = [args[0] for args in cmake_calls(text, "add_library")]
    if libs != [library_of(folder)]:
        breaches.append(f"{folder}/CMakeLists.txt: builds {libs or 'nothing'}, not the one library "
                        f"{library_of(folder)}")
    if re.search(r"\blist\s*\(\s*FILTER\b|PARENT_SCOPE|\.\./", text):
        breaches.append(f"{folder}/CMakeLists.txt: sources filtered or taken from another folder")
    by_library = {library_of(f): f for f in RANK}
    for args in cmake_calls(text, "target_link_libraries"):
        for lib in args[1:]:
            if lib in by_library and not may_use(folder, by_library[lib]):
                breaches.append(f"{folder}/CMakeLists.txt: {library_of(folder)} links {lib}")
            if lib.startswith("Qt6::") and folder not in QT_FOLDERS:
                breaches.append(f"{folder}/CMakeLists.txt: {library_of(folder)} links {lib}")


def check_every_folder_known(repo, breaches):
    for root, dirs, files in os.walk(repo):
        rel = os.path.relpath(root, repo)
        dirs[:] = [d for d in dirs if not d.startswith(".") and (rel != "." or d not in NOT_CODE)]
        if rel != "." and rel not in RANK and any(f.endswith(SOURCE) for f in files):
            breaches.append(f"{rel}: code in a folder that has no floor")


def main():
    repo = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    breaches = []
    check_every_folder_known(repo, breaches)
    for folder in RANK:
        if not os.path.isdir(os.path.join(repo, folder)):
            continue
        check_library(repo, folder, breaches)
        check_includes(repo, folder, own_files(repo, folder), False, breaches)
        tests = os.path.join("tests", folder)
        if os.path.isdir(os.path.join(repo, tests)):
            check_includes(repo, folder, own_files(repo, tests), True, breaches)
    for b in breaches:
        print(b)
    if breaches:
        print(f"{len(breaches)} breaches of the floors (scripts/check_layers.py)")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
