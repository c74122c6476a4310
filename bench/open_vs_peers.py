#!/usr/bin/env python3
"""Orvik Paint beside mtPaint and KolourPaint, each started as a user starts it, under one virtual X
screen with a window manager (Xvfb and openbox), in one run:

  open   a 4000 x 3000 JPEG and a 5600 x 4200 PNG named on the command line: from the process start to
         the picture on screen (the screen is read a few rows at a time until the picture's colours cover
         what they cover once it stays still; the time is the first read that showed 90% of that);
  peak   the process's peak resident memory (VmHWM) with that picture open;
  quit   Alt+F4 on the program's main window (openbox closes it) to the end of the process, with the
         picture open and with no document;
  idle   with no document: resident memory and wake-ups (context switches of all threads) a second.

    open_vs_peers.py --program build/release/orvikpaint [--before OLD/orvikpaint] [--rounds 5]
                     [--work DIR] [--only jpg,png,idle]

Our program shows its splash for a fixed two seconds before its main window (its start-up asks for
it); the open times are also printed with that wait taken off ours ("beyond the splash's wait").

The programs take turns within every round, in an order that moves on each round, after one untimed
start of each that warms the page cache. Printed: every program's median [range], and the ratios peer / ours
per round as a range and median (for times > 1 means ours is faster; for memory > 1 means ours holds
less). Each program has a home of its own in the work folder, kept between rounds as a user's is, with its
temporary folder ($TMPDIR) inside it.
The pictures are photo-like (gradients and noise) in hues no program's own window uses, made once
by ImageMagick's convert.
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

# The journeys' X server: its screen and its start.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import journeys  # noqa: E402

SCREEN = journeys.SCREEN
OWN = ("ours", "before")  # our programs: the one measured and, with --before, the one it replaces
ROWS = 24  # screen rows read per look

# ---- The X screen through Xlib (ctypes: nothing to build) ----


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_uint8)),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int),
                ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]


class Screen:
    def __init__(self, display):
        self.x = ctypes.CDLL("libX11.so.6")
        self.xt = ctypes.CDLL("libXtst.so.6")
        self.x.XOpenDisplay.restype = ctypes.c_void_p
        self.x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x.XGetImage.restype = ctypes.POINTER(XImage)
        self.x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                     ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.x.XFree.argtypes = [ctypes.c_void_p]
        self.x.XStringToKeysym.restype = ctypes.c_ulong
        self.x.XStringToKeysym.argtypes = [ctypes.c_char_p]
        self.x.XKeysymToKeycode.restype = ctypes.c_ubyte
        self.x.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.x.XFlush.argtypes = [ctypes.c_void_p]
        self.x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.xt.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.dpy = self.x.XOpenDisplay(display.encode())
        if not self.dpy:
            raise RuntimeError("cannot open display " + display)
        self.root = self.x.XDefaultRootWindow(self.dpy)

    def row(self, y):
        """One screen row as bytes, 4 a pixel, blue first."""
        img = self.x.XGetImage(self.dpy, self.root, 0, y, SCREEN[0], 1, 0xFFFFFFFF, 2)  # ZPixmap
        if not img:
            return b""
        im = img.contents
        data = ctypes.string_at(im.data, im.bytes_per_line)
        self.x.XFree(im.data)
        self.x.XFree(img)
        return data

    def coverage(self):
        """How many of the pixels read show the picture's hues."""
        n = 0
        step = SCREEN[1] // (ROWS + 1)
        for k in range(1, ROWS + 1):
            data = self.row(k * step)
            # Every fourth pixel: B, G, R in the picture's ranges (purple: much red and blue, little green).
            n += sum(1 for b, g, r in zip(data[0::16], data[1::16], data[2::16])
                     if g < 110 and r > 120 and b > 100 and r - g > 60 and b - g > 40)
        return n

    def alt_f4(self):
        alt = self.x.XKeysymToKeycode(self.dpy, self.x.XStringToKeysym(b"Alt_L"))
        f4 = self.x.XKeysymToKeycode(self.dpy, self.x.XStringToKeysym(b"F4"))
        for code, down in ((alt, 1), (f4, 1), (f4, 0), (alt, 0)):
            self.xt.XTestFakeKeyEvent(self.dpy, code, down, 0)
        self.x.XSync(self.dpy, 0)


# ---- Servers ----

def start_xvfb():
    server, display = journeys.start_server()
    if server is None:
        raise RuntimeError("Xvfb did not start")
    return server, display


def stop(proc):
    if proc and proc.poll() is None:
        try:
            os.killpg(proc.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        proc.wait()


def wait_for(what, cond, limit, step=0.05):
    end = time.monotonic() + limit
    while time.monotonic() < end:
        v = cond()
        if v:
            return v
        time.sleep(step)
    raise RuntimeError("timed out waiting for " + what)


# ---- Pictures ----

def make_pictures(work):
    convert = "/usr/bin/convert" if os.path.exists("/usr/bin/convert") else "convert"
    out = {}
    for kind, (w, h) in (("jpg", (4000, 3000)), ("png", (5600, 4200))):
        path = os.path.join(work, "photo_%dx%d.%s" % (w, h, kind))
        out[kind] = path
        if os.path.exists(path):
            continue
        # Purple gradients in two directions with grain: decoded like a photo, told apart from
        # any window's greys, whites and blues.
        cmd = [convert, "-size", "%dx%d" % (w, h), "-depth", "8", "gradient:#d02ab8-#9a1478",
               "(", "-size", "%dx%d" % (h, w), "gradient:#f050ff-#b02890", "-rotate", "90", ")",
               "-compose", "blend", "-define", "compose:args=50", "-composite",
               "-seed", "7", "-attenuate", "0.45", "+noise", "Gaussian", "-depth", "8"]
        cmd += ["-quality", "90", "-sampling-factor", "2x2"] if kind == "jpg" else ["-define", "png:color-type=2"]
        subprocess.run(cmd + [("JPG:" if kind == "jpg" else "PNG24:") + path + ".part"], check=True)
        os.rename(path + ".part", path)
    return out


# ---- Programs ----

class Peer:
    def __init__(self, name, argv, work, runtime, display):
        self.name, self.argv = name, argv
        self.home = os.path.join(work, "home_" + name)
        os.makedirs(self.home, exist_ok=True)
        # The session's runtime folder is in memory, as a desktop session's is (/run/user/N).
        # Its temporary folder is in its home too: our work files go there (on disk, as $TMPDIR is).
        self.env = dict(os.environ, DISPLAY=display, HOME=self.home,
                        XDG_CONFIG_HOME=os.path.join(self.home, ".config"),
                        XDG_CACHE_HOME=os.path.join(self.home, ".cache"),
                        XDG_DATA_HOME=os.path.join(self.home, ".local", "share"),
                        XDG_RUNTIME_DIR=os.path.join(runtime, name),
                        TMPDIR=os.path.join(self.home, "tmp"))
        os.makedirs(self.env["XDG_RUNTIME_DIR"], mode=0o700, exist_ok=True)
        os.makedirs(self.env["TMPDIR"], mode=0o700, exist_ok=True)
        self.env.pop("XAUTHORITY", None)
        self.env.pop("QT_QPA_PLATFORM", None)
        self.log = open(os.path.join(work, name + ".log"), "ab")

    def start(self, *files):
        return subprocess.Popen(self.argv + list(files), env=self.env, stdout=self.log, stderr=self.log,
                                start_new_session=True)


def status(pid, field):
    try:
        with open("/proc/%d/status" % pid) as f:
            for line in f:
                if line.startswith(field + ":"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


def switches(pid):
    total = 0
    try:
        for t in os.listdir("/proc/%d/task" % pid):
            try:
                with open("/proc/%d/task/%s/status" % (pid, t)) as f:
                    for line in f:
                        if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                            total += int(line.split()[1])
            except OSError:
                pass
    except OSError:
        pass
    return total


def xdotool(env, *args):
    r = subprocess.run(["xdotool"] + list(args), env=env, capture_output=True, text=True)
    return r.stdout if r.returncode == 0 else ""


def active_window(env):
    w = xdotool(env, "getactivewindow").strip()
    return int(w) if w.isdigit() else 0


def main_window(env, proc):
    """The program's main window: the largest of its visible windows. mtPaint also shows its
    settings toolbar, which takes the focus, so the active window is not always the main one."""
    best, area = 0, -1
    for w in xdotool(env, "search", "--onlyvisible", "--pid", str(proc.pid)).split():
        size = dict(line.strip().split("=", 1) for line in xdotool(env, "getwindowgeometry", "--shell", w).splitlines()
                    if "=" in line)
        a = int(size.get("WIDTH", 0)) * int(size.get("HEIGHT", 0))
        if a > area:
            best, area = int(w), a
    return best


def give_focus(env, proc):
    """The program's main window is the active one, so that Alt+F4 closes it: openbox activates a
    new window, though not always at once, and another window of the program may take over."""
    main = wait_for("a window of " + str(proc.pid), lambda: main_window(env, proc), 5)
    try:
        wait_for("the focus", lambda: active_window(env) == main, 2)
        return
    except RuntimeError:
        pass
    xdotool(env, "windowactivate", "--sync", str(main))
    wait_for("the focus", lambda: active_window(env) == main, 5)


def processor_ticks(pid):
    try:
        with open("/proc/%d/stat" % pid) as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return int(fields[11]) + int(fields[12])  # utime, stime
    except (OSError, IndexError, ValueError):
        return 0


def at_rest(proc, quiet=0.25, limit=5.0):
    """Until the process has used no processor time for `quiet` seconds (a window that has just got
    the focus runs its activation first), at most `limit` seconds."""
    end = time.monotonic() + limit
    last, since = processor_ticks(proc.pid), time.monotonic()
    while time.monotonic() < end:
        time.sleep(0.05)
        now = processor_ticks(proc.pid)
        if now != last:
            last, since = now, time.monotonic()
        elif time.monotonic() - since >= quiet:
            return


def quit_time(screen, proc, what, env):
    """Alt+F4 until the process has ended, in ms; the main window has the focus and the program is at rest."""
    give_focus(env, proc)
    at_rest(proc)
    give_focus(env, proc)
    # Told the moment the process ends (a wait with a timeout would poll at up to 50 ms).
    ended = os.pidfd_open(proc.pid)
    try:
        t0 = time.monotonic()
        screen.alt_f4()
        gone = select.select([ended], [], [], 20)[0]
        t1 = time.monotonic()
    finally:
        os.close(ended)
    if not gone:
        stop(proc)
        raise RuntimeError(what + " did not end on Alt+F4")
    proc.wait()
    return (t1 - t0) * 1000


def visible(screen):
    """Until the screen shows none of the picture's hues: the last program's windows are gone."""
    return screen.coverage() == 0


def run_open(screen, peer, path):
    wait_for("an empty screen", lambda: visible(screen), 10)
    t0 = time.monotonic()
    proc = peer.start(path)
    seen = []  # (time, coverage)
    try:
        end = t0 + 60
        still_since = None
        while time.monotonic() < end:
            c = screen.coverage()
            t = time.monotonic()
            if proc.poll() is not None:
                raise RuntimeError("%s ended while opening (rc %s)" % (peer.name, proc.returncode))
            if seen and c > 0 and c == seen[-1][1]:
                still_since = still_since or t
                if t - still_since > 0.6:
                    break
            else:
                still_since = None
            seen.append((t, c))
            time.sleep(0.002)
        else:
            raise RuntimeError("%s never showed the picture still" % peer.name)
        final = seen[-1][1]
        shown = next(t for t, c in seen if c >= 0.9 * final)
        peak = status(proc.pid, "VmHWM")
        quit_ms = quit_time(screen, proc, peer.name, peer.env)
        return (shown - t0) * 1000, peak, quit_ms
    finally:
        stop(proc)


def run_idle(screen, peer, seconds):
    wait_for("an empty screen", lambda: visible(screen), 10)
    proc = peer.start()
    try:
        # Up when it has a visible window and has stopped using the processor for a while.
        def quiet():
            a = switches(proc.pid)
            time.sleep(0.5)
            return proc.poll() is None and switches(proc.pid) - a <= 2
        wait_for(peer.name + " at rest", quiet, 30, step=0)
        rss = status(proc.pid, "VmRSS")
        a = switches(proc.pid)
        time.sleep(seconds)
        wakes = (switches(proc.pid) - a) / seconds
        quit_ms = quit_time(screen, proc, peer.name, peer.env)
        return rss, wakes, quit_ms
    finally:
        stop(proc)


def summary(label, unit, values, ours="ours", less=0.0):
    """Medians, then peer / ours per round; `less` is taken off our programs' figures first (their
    fixed wait)."""
    line = "  %-28s" % label
    for name, vs in values.items():
        cut = less if name in OWN else 0.0
        line += "  %s %s" % (name, ("%.1f [%.0f-%.0f]" % (statistics.median(vs) - cut, min(vs) - cut, max(vs) - cut))
                             if vs else "-")
    print(line + " " + unit)
    mine = [v - less for v in values[ours]]
    for name, vs in values.items():
        if name == ours or not vs or not mine:
            continue
        own = name in OWN
        rs = [((v - less if own else v) / o) if o > 0 and v > 0 else float("nan") for v, o in zip(vs, mine)]
        ok = [r for r in rs if r == r]
        if ok:
            print("      %-22s %11s / ours: %.2f .. %.2f, median %.2f" % ("", name, min(ok), max(ok), statistics.median(ok)))
        else:
            print("      %-22s %11s / ours: -" % ("", name))


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--program", required=True)
    p.add_argument("--rounds", type=int, default=5)
    p.add_argument("--work")
    p.add_argument("--only", default="jpg,png,idle")
    p.add_argument("--idle-seconds", type=float, default=5.0)
    p.add_argument("--before", help="an earlier build of the program, measured beside it")
    p.add_argument("--splash-ms", type=float, default=2000.0,
                   help="the splash's fixed wait at start-up, also shown taken off our open times")
    args = p.parse_args()
    missing = [t for t in ("Xvfb", "openbox", "mtpaint", "kolourpaint") if not shutil.which(t)]
    if missing:
        print("missing: " + ", ".join(missing))
        return 77
    work = args.work or tempfile.mkdtemp(prefix="orvik_peers_")
    os.makedirs(work, exist_ok=True)
    pictures = make_pictures(work)
    shm = "/dev/shm" if os.path.isdir("/dev/shm") else None
    runtime = tempfile.mkdtemp(prefix="orvik_peers_run_", dir=shm)
    server, display = start_xvfb()
    wm = None
    try:
        env = dict(os.environ, DISPLAY=display)
        env.pop("XAUTHORITY", None)
        wm = subprocess.Popen(["openbox"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                              start_new_session=True)
        wait_for("openbox", lambda: b"window id" in subprocess.run(
            ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=env, capture_output=True).stdout, 15)
        screen = Screen(display)
        peers = [Peer("ours", [os.path.abspath(args.program)], work, runtime, display)]
        if args.before:
            peers.append(Peer("before", [os.path.abspath(args.before)], work, runtime, display))
        peers += [Peer("mtpaint", ["mtpaint"], work, runtime, display),
                  Peer("kolourpaint", ["kolourpaint"], work, runtime, display)]
        kinds = [k for k in args.only.split(",") if k]
        opened = {k: {q.name: [] for q in peers} for k in kinds if k in pictures}
        peaks = {k: {q.name: [] for q in peers} for k in opened}
        quits = {k: {q.name: [] for q in peers} for k in opened}
        idle = {q.name: [] for q in peers}
        wakes = {q.name: [] for q in peers}
        idle_quit = {q.name: [] for q in peers}
        # One untimed start of each, with each picture.
        for q in peers:
            for k in opened:
                run_open(screen, q, pictures[k])
        for r in range(args.rounds):
            order = peers[r % len(peers):] + peers[:r % len(peers)]
            for q in order:
                for k in opened:
                    ms, peak, qms = run_open(screen, q, pictures[k])
                    opened[k][q.name].append(ms)
                    peaks[k][q.name].append(peak / 1024)
                    quits[k][q.name].append(qms)
                if "idle" in kinds:
                    rss, w, qms = run_idle(screen, q, args.idle_seconds)
                    idle[q.name].append(rss / 1024)
                    wakes[q.name].append(w)
                    idle_quit[q.name].append(qms)
            print("round %d done" % (r + 1), flush=True)
        print("%d rounds, load average %s" % (args.rounds, " ".join("%.1f" % v for v in os.getloadavg())))
        for k in opened:
            what = "JPEG 4000x3000" if k == "jpg" else "PNG 5600x4200"
            summary("open " + what, "ms", opened[k])
            summary("  beyond the splash's wait", "ms", opened[k], less=args.splash_ms)
            summary("peak with " + what, "MB", peaks[k])
            summary("quit with " + what, "ms", quits[k])
        if "idle" in kinds:
            summary("idle, no document", "MB", idle)
            summary("idle wake-ups", "/s", wakes)
            summary("quit, no document", "ms", idle_quit)
        return 0
    finally:
        stop(wm)
        stop(server)
        shutil.rmtree(runtime, ignore_errors=True)
        if not args.work:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
