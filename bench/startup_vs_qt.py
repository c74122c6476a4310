#!/usr/bin/env python3
"""Orvik Paint's start-up beside a bare Qt Widgets window, under one virtual X screen, in one run:
from the process start to its main window mapped on the screen.

    startup_vs_qt.py --program build/release/orvikpaint [--rounds 9] [--work DIR]

Our program shows its splash for a fixed two seconds before it makes the frame (its start-up asks
for it); that wait is taken off our times (--splash-ms). The loop that waits runs until at least
that much has passed, so what it overshoots stays in our figure.

The bare window is a tiny Qt program (a QApplication and one QWidget, shown) built here once with
the compiler and Qt the program uses. Both start as a user starts them, with a home of their own kept
between rounds, after one untimed start each that warms the page cache; they take turns within
every round. The time of a start is the moment the X server tells a watcher on the root window that
the window with the program's title was mapped (no window manager, so the map is the program's own).
Printed: each one's median [range] in ms and the ratio ours / bare, per round and of the medians.
With --settings-mb N a third starter runs ours with its settings file grown by N MB of sections
nobody reads, and its start is printed beside ours with the usual file.
"""
import argparse
import ctypes
import os
import select
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import journeys  # noqa: E402  (the journeys' X server and our frame's title)

BARE_TITLE = "Bare Qt window"
BARE_SOURCE = r"""
#include <QApplication>
#include <QWidget>
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget w;
    w.setWindowTitle("%s");
    w.resize(800, 600);
    w.show();
    return app.exec();
}
""" % BARE_TITLE

MAP_NOTIFY = 19
SUBSTRUCTURE_NOTIFY_MASK = 1 << 19


class XMapNotify(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("event", ctypes.c_ulong), ("window", ctypes.c_ulong),
                ("override_redirect", ctypes.c_int)]


class XEvent(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("xmap", XMapNotify), ("pad", ctypes.c_long * 24)]


class MapWatcher:
    """Told by the X server of every top-level window mapped."""

    def __init__(self, display):
        self.x = ctypes.CDLL("libX11.so.6")
        x = self.x
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XDefaultRootWindow.restype = ctypes.c_ulong
        x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
        x.XConnectionNumber.argtypes = [ctypes.c_void_p]
        x.XPending.argtypes = [ctypes.c_void_p]
        x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(XEvent)]
        x.XFetchName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_char_p)]
        x.XFree.argtypes = [ctypes.c_void_p]
        x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.dpy = x.XOpenDisplay(display.encode())
        if not self.dpy:
            raise RuntimeError("cannot open display " + display)
        x.XSelectInput(self.dpy, x.XDefaultRootWindow(self.dpy), SUBSTRUCTURE_NOTIFY_MASK)
        x.XSync(self.dpy, 0)
        self.fd = x.XConnectionNumber(self.dpy)

    def drain(self):
        ev = XEvent()
        while self.x.XPending(self.dpy):
            self.x.XNextEvent(self.dpy, ctypes.byref(ev))

    def name(self, win):
        out = ctypes.c_char_p()
        # The window may be gone already (a killed program's); Xlib then prints an error and gives 0.
        if not self.x.XFetchName(self.dpy, win, ctypes.byref(out)) or not out.value:
            return ""
        s = out.value.decode("latin-1")
        self.x.XFree(out)
        return s

    def wait_mapped(self, title, proc, limit):
        """The monotonic time a window named title was mapped, or an error after limit seconds."""
        ev = XEvent()
        end = time.monotonic() + limit
        while time.monotonic() < end:
            if not self.x.XPending(self.dpy):
                if proc.poll() is not None:
                    raise RuntimeError("the program ended while starting (rc %s)" % proc.returncode)
                select.select([self.fd], [], [], 0.05)
                continue
            self.x.XNextEvent(self.dpy, ctypes.byref(ev))
            t = time.monotonic()
            if ev.type == MAP_NOTIFY and self.name(ev.xmap.window) == title:
                return t
        raise RuntimeError("no window %r within %d s" % (title, limit))


def build_bare(work):
    exe = os.path.join(work, "bare_qt")
    src = exe + ".cpp"
    with open(src, "w") as f:
        f.write(BARE_SOURCE)
    flags = subprocess.run(["pkg-config", "--cflags", "--libs", "Qt6Widgets"], capture_output=True, text=True,
                           check=True).stdout.split()
    subprocess.run(["c++", "-std=c++17", "-O2", "-fPIC", src, "-o", exe] + flags, check=True)
    return exe


class Starter:
    def __init__(self, name, argv, title, work, display):
        self.name, self.argv, self.title = name, argv, title
        self.home = os.path.join(work, "home_" + name)
        os.makedirs(self.home, exist_ok=True)
        self.runtime = os.path.join(work, "run_" + name)
        self.env = dict(os.environ, DISPLAY=display, HOME=self.home, QT_QPA_PLATFORM="xcb",
                        XDG_CONFIG_HOME=os.path.join(self.home, ".config"),
                        XDG_CACHE_HOME=os.path.join(self.home, ".cache"),
                        XDG_RUNTIME_DIR=self.runtime)
        self.env.pop("XAUTHORITY", None)
        self.log = open(os.path.join(work, name + ".log"), "ab")

    def once(self, watcher):
        # A fresh runtime folder: a killed copy leaves its instance socket and work folder there.
        shutil.rmtree(self.runtime, ignore_errors=True)
        os.makedirs(self.runtime, mode=0o700)
        watcher.drain()
        t0 = time.monotonic()
        proc = subprocess.Popen(self.argv, env=self.env, stdout=self.log, stderr=self.log, start_new_session=True)
        try:
            return (watcher.wait_mapped(self.title, proc, 60) - t0) * 1000
        finally:
            try:
                os.killpg(proc.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            proc.wait()


def pad_settings(home, megabytes):
    """Grows the settings file of a home by sections nobody reads, to about that many MB."""
    ini = os.path.join(home, ".config", "orvikpaint", "OrvikPaint.ini")
    os.makedirs(os.path.dirname(ini), exist_ok=True)
    target = int(megabytes * 1024 * 1024)
    with open(ini, "ab") as f:
        written, n = 0, 0
        while written < target:
            block = "[Padding%06d]\r\n" % n + "".join("Key%02d=value of key %d in section %d\r\n" % (k, k, n)
                                                   for k in range(20))
            f.write(block.encode())
            written += len(block)
            n += 1


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--program", required=True)
    p.add_argument("--rounds", type=int, default=9)
    p.add_argument("--work")
    p.add_argument("--splash-ms", type=float, default=2000.0, help="the splash's fixed wait, taken off ours")
    p.add_argument("--settings-mb", type=float, default=0.0, help="also start ours with a settings file this large")
    args = p.parse_args()
    missing = [t for t in ("Xvfb", "c++", "pkg-config") if not shutil.which(t)]
    if missing:
        print("missing: " + ", ".join(missing))
        return 77
    work = args.work or tempfile.mkdtemp(prefix="orvik_startup_")
    os.makedirs(work, exist_ok=True)
    server, display = journeys.start_server()
    if server is None:
        print("Xvfb did not start")
        return 1
    try:
        watcher = MapWatcher(display)
        ours = Starter("ours", [os.path.abspath(args.program)], journeys.FRAME_TITLE, work, display)
        bare = Starter("bare", [build_bare(work)], BARE_TITLE, work, display)
        starters = [ours, bare]
        if args.settings_mb > 0:
            big = Starter("ours_big", [os.path.abspath(args.program)], journeys.FRAME_TITLE, work, display)
            big.once(watcher)  # makes its settings file, then grown
            pad_settings(big.home, args.settings_mb)
            starters.append(big)
        for s in starters:
            s.once(watcher)
        times = {s.name: [] for s in starters}
        for r in range(args.rounds):
            for s in (starters if r % 2 == 0 else list(reversed(starters))):
                ms = s.once(watcher)
                times[s.name].append(ms - (args.splash_ms if s is not bare else 0.0))
        print("%d rounds, load average %s" % (args.rounds, " ".join("%.1f" % v for v in os.getloadavg())))
        for name, label in (("ours", "ours, beyond the splash's %.0f ms" % args.splash_ms), ("bare", "bare Qt window")):
            v = times[name]
            print("  %-36s %7.1f ms [%.1f-%.1f]" % (label, statistics.median(v), min(v), max(v)))
        if "ours_big" in times:
            v = times["ours_big"]
            print("  %-36s %7.1f ms [%.1f-%.1f], %+.1f ms beside ours"
                  % ("ours, %.0f MB settings file" % args.settings_mb, statistics.median(v), min(v), max(v),
                     statistics.median(v) - statistics.median(times["ours"])))
        rs = [o / b for o, b in zip(times["ours"], times["bare"]) if b > 0]
        print("  ours / bare per round: %.2f .. %.2f, median %.2f; of the medians %.2f (goal: at most 3)"
              % (min(rs), max(rs), statistics.median(rs),
                 statistics.median(times["ours"]) / statistics.median(times["bare"])))
        return 0
    finally:
        journeys.stop_server(server)
        if not args.work:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
