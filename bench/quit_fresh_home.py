#!/usr/bin/env python3
"""The first quit of a fresh home: the program started with an empty home (no settings file yet),
left at rest with no document, then closed with Alt+F4 (the window manager closes the frame);
timed from the key to the end of the process. Each round every program gets a home of its own,
new, in an order that moves on each round, so that the load of the machine falls on both alike.

    quit_fresh_home.py --program build/release/orvikpaint [--before OLD/orvikpaint] [--rounds 5]
                       [--display :NN] [--syscalls] [--picture FILE]

With --picture the program opens that picture from the command line and quits with it open (its
undo snapshot lies in the work folder then).

With --before the ratio before / ours per round is printed (> 1: ours quits faster). With
--syscalls one more quit of each program runs under strace, and the fsyncs and renames of the
settings file during the whole run are counted (what a fresh home's first start and quit write).
The program's windows need a window manager: an Xvfb with openbox is started on --display
(default :97) unless one answers there already.
"""
import argparse
import os
import re
import select
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

FRAME_TITLE = "Orvik Vevud & Ivedazir AVU Zodere"


def xdo(display, *args):
    return subprocess.run(["xdotool", *args], env=dict(os.environ, DISPLAY=display), capture_output=True,
                          text=True, timeout=10)


def ticks(pid):
    """The process's processor time so far (user + system, in clock ticks)."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return int(fields[11]) + int(fields[12])
    except OSError:
        return None


def wait_for(what, cond, limit, step=0.05):
    end = time.monotonic() + limit
    while time.monotonic() < end:
        got = cond()
        if got:
            return got
        time.sleep(step)
    raise RuntimeError("timed out waiting for " + what)


def at_rest(pid, quiet=0.5, limit=10.0):
    """Until the process has used no processor time for `quiet` seconds."""
    end = time.monotonic() + limit
    last, since = ticks(pid), time.monotonic()
    while time.monotonic() < end:
        time.sleep(0.05)
        now = ticks(pid)
        if now != last:
            last, since = now, time.monotonic()
        elif time.monotonic() - since >= quiet:
            return


def env_for(home):
    env = dict(os.environ)
    env.pop("QT_QPA_PLATFORM", None)
    run = os.path.join(home, "run")
    tmp = os.path.join(home, "tmp")
    for d in (run, tmp):
        os.makedirs(d, mode=0o700)
    env.update(HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"), XDG_RUNTIME_DIR=run, TMPDIR=tmp,
               QT_QPA_PLATFORM="xcb", LC_ALL="C.UTF-8")
    return env


PICTURE = []  # the picture every start opens, if any


def one_quit(exe, home, display, prefix=()):
    """Start in the fresh home, wait until the frame is up and at rest, Alt+F4; the ms to the end."""
    env = env_for(home)
    env["DISPLAY"] = display
    proc = subprocess.Popen([*prefix, exe, *PICTURE], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                            start_new_session=True)
    try:
        win = wait_for("the main window", lambda: xdo(display, "search", "--onlyvisible", "--name",
                                                      "^" + re.escape(FRAME_TITLE) + "$").stdout.split(), 60, 0.1)
        # The process under strace is strace's child: rest is judged by the whole session.
        pid = proc.pid
        if prefix:
            kids = subprocess.run(["pgrep", "-P", str(proc.pid)], capture_output=True, text=True).stdout.split()
            pid = int(kids[0]) if kids else proc.pid
        at_rest(pid)
        xdo(display, "windowactivate", "--sync", win[0])
        at_rest(pid, quiet=0.25)
        ended = os.pidfd_open(proc.pid)
        try:
            t0 = time.monotonic()
            xdo(display, "key", "--clearmodifiers", "alt+F4")
            gone = select.select([ended], [], [], 30)[0]
            t1 = time.monotonic()
        finally:
            os.close(ended)
        if not gone:
            raise RuntimeError(exe + " did not end on Alt+F4")
        proc.wait()
        if not os.path.isfile(os.path.join(home, "config", "orvikpaint", "OrvikPaint.ini")):
            raise RuntimeError(exe + " left no settings file")
        return (t1 - t0) * 1000
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()


def syscall_counts(exe, work, display, name):
    """fsyncs and renames onto the settings file over a fresh home's start and quit, under strace."""
    home = os.path.join(work, name + "-strace")
    os.makedirs(home)
    log = os.path.join(work, name + ".strace")
    one_quit(exe, home, display, prefix=("strace", "-f", "-qq", "-o", log, "-e",
                                         "trace=fsync,fdatasync,rename,renameat,renameat2,openat"))
    fds, syncs, renames = {}, 0, 0
    with open(log) as f:
        for line in f:
            m = re.search(r'openat\(.*"([^"]*)".*\) = (\d+)', line)
            if m:
                fds[(line.split()[0], m.group(2))] = m.group(1)
                continue
            m = re.search(r"f(?:data)?sync\((\d+)", line)
            if m and "OrvikPaint.ini" in fds.get((line.split()[0], m.group(1)), ""):
                syncs += 1
            if re.search(r'rename\w*\(.*"[^"]*/OrvikPaint\.ini"', line):
                renames += 1
    return syncs, renames


def server(display):
    """An X server with a window manager on display, started here unless one answers."""
    up = lambda: subprocess.run(["xdpyinfo"], env=dict(os.environ, DISPLAY=display), capture_output=True).returncode == 0
    if shutil.which("xdpyinfo") and up():
        return []
    started = [subprocess.Popen(["Xvfb", display, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)]
    time.sleep(1.0)
    started.append(subprocess.Popen(["openbox"], env=dict(os.environ, DISPLAY=display), stdout=subprocess.DEVNULL,
                                    stderr=subprocess.DEVNULL))
    time.sleep(1.0)
    return started


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--program", required=True)
    ap.add_argument("--before")
    ap.add_argument("--rounds", type=int, default=5)
    ap.add_argument("--display", default=":97")
    ap.add_argument("--syscalls", action="store_true")
    ap.add_argument("--picture")
    args = ap.parse_args()
    if args.picture:
        PICTURE.append(os.path.abspath(args.picture))
    programs = [("ours", os.path.abspath(args.program))]
    if args.before:
        programs.append(("before", os.path.abspath(args.before)))
    started = server(args.display)
    work = tempfile.mkdtemp(prefix="quit-bench-")
    try:
        times = {name: [] for name, _ in programs}
        for r in range(args.rounds):
            order = programs[r % len(programs):] + programs[:r % len(programs)]
            for name, exe in order:
                home = os.path.join(work, "%s-%d" % (name, r))
                os.makedirs(home)
                times[name].append(one_quit(exe, home, args.display))
        print("load:", open("/proc/loadavg").read().split()[:3])
        for name, vs in times.items():
            print("  %-7s quit of a fresh home  median %.1f ms [%.1f-%.1f]" % (name, statistics.median(vs), min(vs),
                                                                             max(vs)))
        if args.before:
            ratios = [b / o for b, o in zip(times["before"], times["ours"])]
            print("  ratio before / ours per round: %.2f-%.2f (median %.2f)" % (min(ratios), max(ratios),
                                                                                statistics.median(ratios)))
        if args.syscalls:
            for name, exe in programs:
                syncs, renames = syscall_counts(exe, work, args.display, name)
                print("  %-7s settings file over start and quit: %d fsync, %d rename" % (name, syncs, renames))
    finally:
        shutil.rmtree(work, ignore_errors=True)
        for p in reversed(started):
            p.terminate()
            p.wait()


if __name__ == "__main__":
    sys.exit(main())
