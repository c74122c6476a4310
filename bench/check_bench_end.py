#!/usr/bin/env python3
"""How a bench program ends: with code 0, and with the folder it was given as it found it.

    check_bench_end.py --folder PROGRAM [ARGS...]   PROGRAM ARGS FOLDER, once with a folder that holds
                                                    files of its own (they stay, nothing else is left),
                                                    once with a path not there yet (it goes again)
    check_bench_end.py PROGRAM [ARGS...]            only the exit code
"""
import os
import subprocess
import sys
import tempfile


def run(cmd):
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    r = subprocess.run(cmd, env=env, capture_output=True, text=True, timeout=600)
    if r.returncode != 0:
        print("%s ended with %d\n%s%s" % (" ".join(cmd), r.returncode, r.stdout[-2000:], r.stderr[-2000:]))
    return r.returncode == 0


def listing(top):
    found = []
    for root, dirs, files in os.walk(top):
        for n in dirs + files:
            p = os.path.join(root, n)
            found.append((os.path.relpath(p, top), open(p, "rb").read() if os.path.isfile(p) else None))
    return sorted(found)


def main():
    args = sys.argv[1:]
    folder = args[:1] == ["--folder"]
    if folder:
        args = args[1:]
    if not folder:
        return 0 if run(args) else 1
    ok = True
    with tempfile.TemporaryDirectory(prefix="orvik_bench_end_") as top:
        given = os.path.join(top, "given")
        os.makedirs(os.path.join(given, "sub"))
        for name, text in (("keep.txt", b"mine"), ("sub/keep.bin", b"\x00\x01")):
            with open(os.path.join(given, name), "wb") as f:
                f.write(text)
        before = listing(given)
        ok = run(args + [given]) and ok
        after = listing(given)
        if after != before:
            print("the given folder changed: %s -> %s" % ([n for n, _ in before], [n for n, _ in after]))
            ok = False
        fresh = os.path.join(top, "new", "deeper")
        ok = run(args + [fresh]) and ok
        if os.listdir(top) != ["given"]:
            print("left behind in %s: %s" % (top, sorted(os.listdir(top))))
            ok = False
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
