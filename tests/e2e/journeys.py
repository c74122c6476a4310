#!/usr/bin/env python3
"""Journeys through the real program under a virtual X screen, driven by real mouse and key events.

Each journey runs in an X server of its own (Xvfb on a display it picks) with a private home and settings folder,
starts orvikpaint with a picture on its command line, drives it with xdotool and checks what the
screen shows in screenshots (ImageMagick's import), which it keeps in the output folder.

    journeys.py --program build/test/orvikpaint --out shots/        all journeys
    journeys.py ... --only paint                                    one of them
    journeys.py ... --only photo --valgrind                         the program under memcheck

The journeys of the dialog families are in journey_<area>.py files beside this one (read in at start).

Under --valgrind the program runs inside valgrind's memcheck (its logs kept in the output folder) and
every wait is longer; a memory error it reports fails the journey.

Exit code 0 when all pass, 1 when one fails, 77 when the tools are missing (a failure instead
when ORVIK_NO_SKIPS=1).
"""
import argparse
import glob
import os
import random
import re
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import zlib

SCREEN = (1280, 1024)
FRAME_TITLE = "Orvik Vevud & Ivedazir AVU Zodere"
BOX_TITLE = "Orvik Paint"
WORKSPACE = (0xAB, 0xAB, 0xAB)  # the document area's grey
WHITE = (255, 255, 255)
FIRST_COLOUR = (0xFF, 0x80, 0x80)  # the first colour of a new settings file, 0x8080FF
BLACK = (0, 0, 0)

# The frame's design in pixels (mainwin): the tool bar and the progress strip docked on top, the
# left panel docked left below them.
TOOLBAR_H, STRIP_H, PANEL_W = 37, 8, 140
ZOOM_IN = (220 + 50 + 12, 6 + 13)  # on the tool bar: cmdZoom(0) inside fraPaintMagnify
ZOOM_OUT = (220 + 74 + 12, 6 + 13)
BRUSH = (2 + 8 + 12, 0 + 16 + 12)  # on the left panel: imgTools(0) inside the tool box
BLACK_AND_WHITE = (2 + 90 + 8, 170 + 18 + 8)  # imgBlackAndWhite inside the colour frame
SELECT_RECTANGLE = (2 + 8 + 62 + 12, 0 + 16 + 90 + 12)  # imgTools(14)

PICTURE = (200, 120)


class JourneyFailed(Exception):
    pass


def check(cond, what):
    if not cond:
        raise JourneyFailed(what)
    passed(what)


def passed(what):
    """Says what the waits just before it found: each of them fails the journey when it is not met."""
    print("  ok   " + what, flush=True)


# ---- Fixtures ----

def write_png(path, w, h, rgb):
    """A w x h PNG of one colour, written here so the program reads a file it did not make."""
    def chunk(kind, data):
        c = kind + data
        return struct.pack(">I", len(data)) + c + struct.pack(">I", zlib.crc32(c) & 0xFFFFFFFF)
    row = b"\x00" + bytes(rgb) * w
    data = zlib.compress(row * h, 9)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", data))
        f.write(chunk(b"IEND", b""))


# ---- Screen ----

class Shot:
    def __init__(self, w, h, data):
        self.w, self.h, self.data = w, h, data

    def px(self, x, y):
        i = (y * self.w + x) * 3
        return tuple(self.data[i:i + 3])


def read_ppm(blob):
    # P6 header: magic, width, height, maximum, each separated by white space (no comments from import).
    parts, at = [], 0
    while len(parts) < 4:
        while blob[at:at + 1].isspace():
            at += 1
        start = at
        while not blob[at:at + 1].isspace():
            at += 1
        parts.append(blob[start:at])
    at += 1
    if parts[0] != b"P6" or int(parts[3]) != 255:
        raise JourneyFailed("screenshot is not an 8-bit PPM")
    w, h = int(parts[1]), int(parts[2])
    return Shot(w, h, blob[at:at + w * h * 3])


class Screen:
    def __init__(self, out, name):
        self.out, self.name, self.order = out, name, {}

    def shot(self, label, keep=True):
        """The whole screen now; the last one of each label is kept as a PNG for a person to look at
        (keep=False: not kept, for quick samples)."""
        blob = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"], check=True,
                              capture_output=True, timeout=30).stdout
        s = read_ppm(blob)
        if keep:
            n = self.order.setdefault(label, len(self.order) + 1)
            png = os.path.join(self.out, "%s_%02d_%s.png" % (self.name, n, label))
            subprocess.run(["convert", "ppm:-", png], input=blob, check=False, capture_output=True, timeout=30)
        return s


def xdo(*args, timeout=10):
    return subprocess.run(["xdotool"] + [str(a) for a in args], capture_output=True, text=True, timeout=timeout)


RUNNING = []  # the program of this journey


def program_windows():
    """The program's visible X windows: its top-level windows and the pop-ups (menus, lists) it has open."""
    if not RUNNING:
        return []
    r = xdo("search", "--onlyvisible", "--pid", RUNNING[0].proc.pid)
    return [w for w in r.stdout.split() if w.strip()]


def wait_windows(what, cond, limit=15.0):
    """Waits until the number of the program's windows satisfies cond."""
    return wait_for(what, lambda: cond(len(program_windows())), limit=limit, step=0.1)


def find_windows(name):
    r = xdo("search", "--onlyvisible", "--name", name)
    return [w for w in r.stdout.split() if w.strip()]


def wait_for(what, cond, limit=60.0, step=0.25):
    """Polls cond until it gives something true; fails after limit seconds (times the slowdown of
    a program under memcheck)."""
    end = time.monotonic() + limit * MEMCHECK["slowdown"]
    while True:
        v = cond()
        if v:
            return v
        if time.monotonic() > end:
            raise JourneyFailed("timed out waiting for " + what)
        time.sleep(step)


def focused():
    return xdo("getwindowfocus").stdout.strip()


def focus(win):
    """Gives the window the keyboard focus and waits until it has it."""
    xdo("windowfocus", win)
    wait_for("the focus on window %s" % win, lambda: focused() == str(win), limit=10, step=0.1)


def differing_pixels(a, b, cap):
    """How many pixels two screenshots of one size differ in, counted up to just past cap."""
    row, n = a.w * 3, 0
    for y in range(a.h):
        ra, rb = a.data[y * row:(y + 1) * row], b.data[y * row:(y + 1) * row]
        if ra != rb:
            n += sum(1 for x in range(0, row, 3) if ra[x:x + 3] != rb[x:x + 3])
            if n > cap:
                break
    return n


def settled(screen, label, limit=15.0, step=0.3, repeats=1, moving=0):
    """The screen once repeats + 1 screenshots in a row are the same (nothing moves any more).
    moving: how many pixels may still change, for a floating region's running outline."""
    last, same_count = [take(screen, label)], [0]

    def same():
        now = take(screen, label)
        if now.data == last[0].data or (moving and differing_pixels(now, last[0], moving) <= moving):
            same_count[0] += 1
            if same_count[0] >= repeats:
                return now
        else:
            same_count[0] = 0
        last[0] = now
        return None
    return wait_for("the screen of %s to settle" % label, same, limit=limit, step=step)


def changed(screen, label, before, rect=None, limit=15.0, step=0.3):
    """The screen once it differs from before (in rect when given) and has settled there."""
    def differs(t):
        if rect is None:
            return t.data != before.data
        x0, y0, w, h = rect
        return any(t.data[(y * t.w + x0) * 3:(y * t.w + x0 + w) * 3] != before.data[(y * t.w + x0) * 3:(y * t.w + x0 + w) * 3]
                   for y in range(y0, y0 + h))
    wait_for("the screen of %s to change" % label, lambda: differs(take(screen, label)), limit=limit, step=step)
    return settled(screen, label, limit=limit)


def file_settled(path, limit=20.0):
    """Waits until the file exists and its size and time stay the same over two looks."""
    last = [None]

    def stable():
        try:
            st = os.stat(path)
        except FileNotFoundError:
            return False
        now = (st.st_size, st.st_mtime_ns)
        ok = now == last[0] and st.st_size > 0
        last[0] = now
        return ok
    return wait_for("%s to be written" % path, stable, limit=limit, step=0.3)


def move(x, y):
    # "--sync" waits for a motion event, which never comes when the pointer is already there.
    xdo("mousemove", x, y)
    time.sleep(0.1)


def click(x, y, button=1):
    move(x, y)
    xdo("click", button)


def drag(x1, y1, x2, y2, steps=20):
    move(x1, y1)
    xdo("mousedown", 1)
    for i in range(1, steps + 1):
        xdo("mousemove", x1 + (x2 - x1) * i // steps, y1 + (y2 - y1) * i // steps)
        time.sleep(0.02)
    xdo("mouseup", 1)


def key(*keys):
    xdo("key", "--clearmodifiers", *keys)


# ---- What the screen shows ----

def white_rectangles(s, x0=0, y0=0, min_w=40, min_h=30):
    """Rectangles of pure white: runs of the same start and length on consecutive rows."""
    found, open_runs = [], {}
    for y in range(y0, s.h):
        runs, x = set(), x0
        row = s.data[(y * s.w) * 3:(y * s.w + s.w) * 3]
        while x < s.w:
            if row[x * 3:x * 3 + 3] == b"\xff\xff\xff":
                start = x
                while x < s.w and row[x * 3:x * 3 + 3] == b"\xff\xff\xff":
                    x += 1
                if x - start >= min_w:
                    runs.add((start, x - start))
            else:
                x += 1
        for r in list(open_runs):
            if r not in runs:
                top = open_runs.pop(r)
                if y - top >= min_h:
                    found.append((r[0], top, r[1], y - top))
        for r in runs:
            open_runs.setdefault(r, y)
    for r, top in open_runs.items():
        if s.h - top >= min_h:
            found.append((r[0], top, r[1], s.h - top))
    return found


def document_area(s):
    """The top-left corner of the grey document area: right of the left panel, below the bars.
    Looked for to the right of and below the first document window, where the area shows."""
    x = s.w * 3 // 4
    for y in range(s.h // 2):
        if s.px(x, y) == WORKSPACE:
            top = y
            break
    else:
        return None
    y = s.h * 3 // 4
    for x in range(s.w):
        if s.px(x, y) == WORKSPACE:
            return x, top
    return None


def canvas_of_size(s, w, h, area, slack=6):
    """The white picture of about w x h pixels inside the document area, or None. The resize grips
    on its edges and corners cut a few pixels off the white rows and columns they stand on."""
    for r in white_rectangles(s, area[0], area[1]):
        if -slack <= r[2] - w <= 1 and -slack <= r[3] - h <= 1:
            return r
    return None


def lies_along(box, x_from, x_to, y, slack=8):
    """A colour's bounding box is a horizontal stroke from about x_from to x_to on row y."""
    return box is not None and abs(box[0] - x_from) <= slack and abs(box[2] - x_to) <= slack and \
        box[1] <= y <= box[3] and box[3] - box[1] <= 2 * slack


def count_colour(s, rect, rgb):
    x0, y0, w, h = rect
    n = 0
    for y in range(y0, y0 + h):
        for x in range(x0, x0 + w):
            if s.px(x, y) == rgb:
                n += 1
    return n


def shot_colour_box(s, rect, rgb):
    """The bounding box (x0, y0, x1, y1) of the pixels of a colour inside rect of a screenshot, or None."""
    x0, y0, w, h = rect
    xs, ys = [], []
    for y in range(y0, y0 + h):
        for x in range(x0, x0 + w):
            if s.px(x, y) == rgb:
                xs.append(x)
                ys.append(y)
    return (min(xs), min(ys), max(xs), max(ys)) if xs else None


def canvas_halves(s, area):
    """The white pictures of PICTURE's size cut in two by a horizontal stroke of the first colour:
    (x, y, w, h, the stroke's row) of each, the halves one above the other with the stroke between."""
    found = []
    rects = white_rectangles(s, area[0], area[1], min_w=PICTURE[0] - 8, min_h=10)
    for top in rects:
        for low in rects:
            gap = low[1] - (top[1] + top[3])
            if low is top or abs(low[0] - top[0]) > 2 or abs(low[2] - top[2]) > 2 or not 0 < gap <= 20:
                continue
            h = low[1] + low[3] - top[1]
            if abs(h - PICTURE[1]) > 6:
                continue
            mid = top[1] + top[3] + gap // 2
            if s.px(top[0] + top[2] // 2, mid) == FIRST_COLOUR:
                found.append((top[0], top[1], top[2], h, mid))
    return found


# ---- The program ----

# Under --valgrind: the program runs inside memcheck, about this many times slower.
MEMCHECK = {"on": False, "slowdown": 1}
# The records of memcheck that are memory errors, and the deaths that end a program in one.
MEMCHECK_ERROR = re.compile(r"==\d+== (Invalid (read|write|free)|Conditional jump|Use of uninitialised|Syscall param"
                            r"|Mismatched free|Source and destination overlap|Argument '\w+' of function"
                            r"|Process terminating with default action of signal (4|6|7|8|11) )")


def memcheck_command(home):
    here = os.path.dirname(os.path.abspath(__file__))
    # Leaks are listed (definite ones only) but do not fail: a journey ends its program at any point.
    return ["valgrind", "--track-origins=no", "--num-callers=40", "--error-exitcode=9",
            "--leak-check=full", "--show-leak-kinds=definite", "--errors-for-leak-kinds=none",
            # No debugger channel: its shared-memory file in TMPDIR stops memcheck on a full disk.
            "--vgdb=no",
            "--suppressions=" + os.path.join(here, "memcheck.supp"),
            "--log-file=" + os.path.join(home, "valgrind.%p.log")]


def memcheck_record(lines, at):
    """A record of memcheck's log from its first line to the empty line that ends it (20 lines at most)."""
    end = at + 1
    while end < min(len(lines), at + 20) and lines[end].split("== ", 1)[-1].strip():
        end += 1
    return "\n".join(lines[at:end])


def memcheck_errors(home, out, name):
    """The error records in the memcheck logs of the journey's programs; the logs are kept in the
    output folder."""
    found = []
    for log in sorted(glob.glob(os.path.join(home, "valgrind.*.log"))):
        shutil.copy(log, os.path.join(out, "%s_%s" % (name, os.path.basename(log))))
        with open(log, errors="replace") as f:
            lines = f.read().splitlines()
        found += [memcheck_record(lines, i) for i, line in enumerate(lines) if MEMCHECK_ERROR.match(line)]
    return found


class Program:
    def __init__(self, exe, picture, home, log_name="program.log", env_extra=None):
        env = dict(os.environ)
        for k in ("QT_QPA_PLATFORM", "ORVIK_TEST_DATA"):
            env.pop(k, None)
        # The runtime folder holds the single-copy channel, the temporary folder the work folder.
        run, tmp = os.path.join(home, "run"), os.path.join(home, "tmp")
        for d in (run, tmp):
            os.makedirs(d, mode=0o700, exist_ok=True)
        env.update(HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"), XDG_RUNTIME_DIR=run, TMPDIR=tmp,
                   QT_QPA_PLATFORM="xcb", LC_ALL="C.UTF-8")
        # A program that leaks at exit still did what the journey checks; the leak tests are the units'.
        env["ASAN_OPTIONS"] = "detect_leaks=0:abort_on_error=1"
        env.update(env_extra or {})
        self.exe = exe
        cmd = [exe] + ([picture] if picture else [])
        if MEMCHECK["on"]:
            cmd = memcheck_command(home) + cmd
            env["QT_ENABLE_REGEXP_JIT"] = "0"  # memcheck takes the code PCRE2 compiles for reads of garbage
            # No session bus: libdbus would fork a child to start one, whose failed exec then reports
            # the other threads' memory as lost.
            env["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + os.path.join(run, "no-bus")
        self.log = open(os.path.join(home, log_name), "ab")
        self.proc = subprocess.Popen(cmd, env=env, stdout=self.log, stderr=subprocess.STDOUT, start_new_session=True)
        # The journey's windows are the first copy's; a second start only hands its path over.
        if not RUNNING or not RUNNING[0].running():
            RUNNING[:] = [self]

    def running(self):
        return self.proc.poll() is None

    def main_window(self, title="^" + FRAME_TITLE + "$"):
        """The main window's ids once start-up is over (["gone"] if the program ended first). The
        splash stays up to a second after the frame shows: a menu opened meanwhile would be counted
        against the splash's window, so the wait goes on until the splash (a window without a title,
        which the toolkit names after the program) has closed."""
        frame = wait_for("the main window", lambda: find_windows(title) or (not self.running() and ["gone"]))
        if self.running() and RUNNING and RUNNING[0] is self:
            untitled = os.path.basename(self.exe)

            def splash_gone():
                return not self.running() or all(xdo("getwindowname", w).stdout.strip() != untitled
                                                 for w in program_windows())
            wait_for("the splash to close", splash_gone, limit=30, step=0.2)
        return frame

    def stop(self):
        if self.running() and MEMCHECK["on"]:
            # Under memcheck a terminate first, so that it writes its leak summary before it goes.
            try:
                os.killpg(self.proc.pid, signal.SIGTERM)
                self.proc.wait(timeout=120)
            except (ProcessLookupError, subprocess.TimeoutExpired):
                pass
        if self.running():
            try:
                os.killpg(self.proc.pid, signal.SIGKILL)  # the session started for it alone
            except ProcessLookupError:
                pass
            self.proc.wait(timeout=10)
        self.log.close()
        if self in RUNNING:
            RUNNING.remove(self)


def start(args, home, screen, folder=None):
    """Starts the program with a white picture, in the home or in folder, and waits for its canvas."""
    picture = os.path.join(folder or home, "white.png")
    write_png(picture, PICTURE[0], PICTURE[1], WHITE)
    prog = Program(args.program, picture, home)
    frame = prog.main_window(FRAME_TITLE)
    check(prog.running(), "the program runs and shows its window")

    def ready():
        s = take(screen, "start")
        area = document_area(s)
        return area and canvas_of_size(s, PICTURE[0], PICTURE[1], area) and (s, area)
    s, area = wait_for("the picture on the canvas", ready, limit=60, step=0.5)
    # The focus for the keys: the frame under the pointer.
    xdo("windowfocus", frame[0])
    return prog, picture, frame[0], s, area


def save_as(screen, frame, park, target, downs=9, then=("Right", "n"), what="", shot=None):
    """File > Save As through the File menu (downs items down, then the format's keys), the Save As
    dialog answered with target and the offer to load the saved file answered No; park is where
    the pointer waits, off the canvas."""
    move(*park)
    xdo("windowfocus", frame)
    menu_path("alt+f", downs, list(then))
    answer_file_dialog("Save As", target)
    wait_for("the reload question" + what, lambda: len(find_windows("^" + FRAME_TITLE + "$")) > 1, limit=30)
    if shot:
        take(screen, shot)
    key("n")
    wait_for("the question to go", lambda: len(find_windows("^" + FRAME_TITLE + "$")) == 1, limit=15)


def take(screen, label):
    return screen.shot(label)


# ---- Journeys ----

def journey_view(args, home, screen):
    """Start with a picture, zoom in and out with the tool-bar buttons, close with Alt+F4."""
    prog, picture, frame, s, area = start(args, home, screen)
    try:
        titles = xdo("getwindowname", frame).stdout.strip()
        check(titles == FRAME_TITLE, "the frame's caption is %r" % titles)
        canvas = canvas_of_size(s, PICTURE[0], PICTURE[1], area)
        check(canvas is not None, "the white %d x %d picture shows in the document area" % PICTURE)
        bar_top = area[1] - STRIP_H - TOOLBAR_H
        click(ZOOM_IN[0], bar_top + ZOOM_IN[1])
        zoomed = wait_for("the canvas at twice the size", lambda: canvas_of_size(
            take(screen, "zoom_in"), 2 * PICTURE[0], 2 * PICTURE[1], area), limit=15, step=0.5)
        check(zoomed is not None, "zoom in doubles the displayed size")
        click(ZOOM_OUT[0], bar_top + ZOOM_OUT[1])
        back = wait_for("the canvas at its own size", lambda: canvas_of_size(
            take(screen, "zoom_out"), PICTURE[0], PICTURE[1], area), limit=15, step=0.5)
        check(back is not None, "zoom out brings it back")
        move(area[0] + 700, area[1] + 300)
        key("alt+F4")
        wait_for("the program to end or ask", lambda: not prog.running() or find_windows("^" + BOX_TITLE + "$"),
                 limit=30)
        if prog.running():
            take(screen, "question")
        check(not prog.running(), "the program ends without a question for an unchanged picture")
        check(prog.proc.returncode == 0, "the program ends with code 0 (got %s)" % prog.proc.returncode)
    finally:
        prog.stop()


def journey_paint(args, home, screen):
    """Pick the brush, paint, change the colour, paint again, undo and redo, close the document answering
    No, then Yes."""
    prog, picture, frame, s, area = start(args, home, screen)
    try:
        canvas = canvas_of_size(s, PICTURE[0], PICTURE[1], area)
        panel = (0, area[1])
        click(panel[0] + BRUSH[0], panel[1] + BRUSH[1])
        x0, y0, w, h = canvas
        drag(x0 + 20, y0 + h // 3, x0 + w - 20, y0 + h // 3)
        s = wait_for("paint in the first colour", lambda: (lambda t: count_colour(t, canvas, FIRST_COLOUR) > 50 and t)(
            take(screen, "stroke_1")), limit=15, step=0.5)
        s = settled(screen, "stroke_1")
        first = shot_colour_box(s, canvas, FIRST_COLOUR)
        check(lies_along(first, x0 + 20, x0 + w - 20, y0 + h // 3),
              "a stroke in the first colour along the drag (%s)" % (first,))
        click(panel[0] + BLACK_AND_WHITE[0], panel[1] + BLACK_AND_WHITE[1])
        drag(x0 + 20, y0 + 2 * h // 3, x0 + w - 20, y0 + 2 * h // 3)
        s = wait_for("paint in black", lambda: (lambda t: count_colour(t, canvas, BLACK) > 50 and t)(
            take(screen, "stroke_2")), limit=15, step=0.5)
        check(count_colour(s, canvas, FIRST_COLOUR) > 50, "the first stroke stays beside the black one")
        # Undo takes the black stroke away and keeps the first; Redo brings it back.
        xdo("windowfocus", frame)
        key("ctrl+u")
        s = wait_for("the undo", lambda: (lambda t: count_colour(t, canvas, BLACK) < 5 and t)(take(screen, "undone")),
                     limit=15, step=0.5)
        check(count_colour(s, canvas, FIRST_COLOUR) > 50, "Undo takes the black stroke away and keeps the first")
        key("ctrl+r")
        s = wait_for("the redo", lambda: (lambda t: count_colour(t, canvas, BLACK) > 50 and t)(take(screen, "redone")),
                     limit=15, step=0.5)
        s = settled(screen, "redone")
        black = shot_colour_box(s, canvas, BLACK)
        check(lies_along(black, x0 + 20, x0 + w - 20, y0 + 2 * h // 3) and shot_colour_box(s, canvas, FIRST_COLOUR) == first,
              "Redo brings the black stroke back where it was, beside the first (%s)" % (black,))
        # Close the document: the question comes; No keeps it.
        move(x0 + w // 2, y0 + h // 2)
        key("ctrl+F4")
        box = wait_for("the unsaved-changes question", lambda: find_windows("^" + BOX_TITLE + "$"), limit=15)
        take(screen, "question")
        xdo("windowfocus", box[0])
        key("Escape")
        wait_for("the question to go", lambda: not find_windows("^" + BOX_TITLE + "$"), limit=15)
        s = take(screen, "kept")
        check(count_colour(s, canvas, BLACK) > 50, "answering No keeps the document")
        move(x0 + w // 2, y0 + h // 2)
        key("ctrl+F4")
        box = wait_for("the question again", lambda: find_windows("^" + BOX_TITLE + "$"), limit=15)
        xdo("windowfocus", box[0])
        key("Return")
        gone = wait_for("the document to go", lambda: (lambda t: count_colour(t, canvas, BLACK) == 0 and t)(
            take(screen, "closed")), limit=15, step=0.5)
        check(not white_rectangles(gone, area[0], area[1], min_w=PICTURE[0] - 10, min_h=PICTURE[1] - 10),
              "answering Yes closes the document")
        check(prog.running(), "the program stays")
    finally:
        prog.stop()


def read_image(path):
    """The pixels of a file as ImageMagick reads it (an independent reader): (w, h, rgb bytes)."""
    size = subprocess.run(["identify", "-format", "%w %h", path + "[0]"], capture_output=True, text=True,
                          timeout=30)
    if size.returncode != 0:
        return None
    w, h = (int(v) for v in size.stdout.split())
    # ImageMagick leaves the rows in stored order (a TGA's are bottom first) unless told to orient them.
    rgb = subprocess.run(["convert", path + "[0]", "-auto-orient", "-depth", "8", "rgb:-"], capture_output=True,
                         timeout=30).stdout
    return w, h, rgb


def near(a, b, slack):
    return all(abs(x - y) <= slack for x, y in zip(a, b))


RUNNING_SCREEN = [None]  # the journey's screen, for a shot of a menu that did not open


def press_opening(k, what):
    """Presses a key that opens a menu and waits for it. A key sent while the window manager still
    hands the focus over is lost: when no menu came, the key is pressed again (twice at most), after
    one more look, so a menu that opened late is not closed by the second press."""
    before = len(program_windows())
    key(k)
    for attempt in range(3):
        try:
            wait_windows(what, lambda c: c > before, limit=3 if attempt < 2 else 15)
            return
        except JourneyFailed:
            time.sleep(0.5)
            if len(program_windows()) > before:
                return
            if attempt == 2:
                if RUNNING_SCREEN[0] is not None:
                    take(RUNNING_SCREEN[0], "menu_failed")
                raise
            print("  no menu opened on %s yet; pressed again" % k, flush=True)
            key(k)


def menu_path(first_key, downs, then):
    """Opens a menu of the bar with its access key, goes down to an item and opens or picks it; then
    "Right" waits for the submenu. The keys queue in order behind the open menu."""
    press_opening(first_key, "the menu to open")
    for _ in range(downs):
        key("Down")
    for k in then:
        before = len(program_windows())
        key(k)
        if k == "Right":
            wait_windows("the submenu to open", lambda c: c > before)


def answer_file_dialog(title, path, attempts=3):
    """Types the path into the file dialog and presses Return. Under load xdotool can lose a key of
    the path, and the dialog then stays up on a name that does not exist: it is answered again."""
    for attempt in range(attempts):
        dlg = wait_for("the %s dialog" % title, lambda: find_windows("^" + title + "$"), limit=20)
        focus(dlg[0])
        key("ctrl+a")
        xdo("type", "--delay", "5", path)
        key("Return")
        # Gone on two looks in a row: a search that misses the window once does not count as its end.
        try:
            for _ in range(2):
                wait_for("the %s dialog to go" % title, lambda: not find_windows("^" + title + "$"), limit=12)
                time.sleep(0.3)
            return
        except JourneyFailed:
            if attempt + 1 == attempts:
                raise
            print("  the %s dialog is still up; answering it again" % title, flush=True)


def journey_files(args, home, screen):
    """Paint, save as PNG, JPEG and GIF through the File menu and the Save dialog, read each file back
    with another reader, print to the PDF device, and open the PNG again in a window of its own."""
    prog, picture, frame, s, area = start(args, home, screen)
    try:
        canvas = canvas_of_size(s, PICTURE[0], PICTURE[1], area)
        click(0 + BRUSH[0], area[1] + BRUSH[1])
        x0, y0, w, h = canvas
        drag(x0 + 20, y0 + h // 2, x0 + w - 20, y0 + h // 2)
        wait_for("paint in the first colour", lambda: count_colour(take(screen, "stroke"), canvas, FIRST_COLOUR) > 50,
                 limit=15, step=0.5)
        # File menu: New, Open, Open - In Existing Window, Browse, BMP, TGA, PCX, JPG, GIF, PNG (separators are
        # stepped over); each Save As ends with the offer to load the saved file, answered No.
        saves = [("png", 9, ["Right", "n"], 0), ("jpg", 7, ["Right", "9"], 40), ("gif", 8, ["Right", "n"], 0)]
        for ext, downs, then, slack in saves:
            target = os.path.join(home, "saved." + ext)
            save_as(screen, frame, (x0 + w // 2, y0 + h + 40), target, downs, then, " after the %s save" % ext,
                    "saved_" + ext)
            got = read_image(target)
            check(got is not None and got[:2] == PICTURE, "Save As %s wrote a %d x %d file" % ((ext.upper(),) + PICTURE))
            pw, ph, rgb = got
            mid = ((ph // 2) * pw + pw // 2) * 3
            corner = (5 * pw + 5) * 3
            check(near(rgb[mid:mid + 3], FIRST_COLOUR, slack), "the %s file holds the stroke" % ext.upper())
            check(near(rgb[corner:corner + 3], WHITE, slack), "and the white around it")
        # Print with the options dialog's preview; without an installed printer the page goes to the PDF
        # device, whose file poppler renders with the stroke on it.
        pdf = os.path.join(home, "orvikpaint-print.pdf")
        xdo("windowfocus", frame)
        key("ctrl+p")
        options = wait_for("the print options", lambda: find_windows("^Print$"), limit=20)
        take(screen, "print_options")
        xdo("windowfocus", options[0])
        key("Return")
        def printer_dialog():
            w = find_windows("^Print$")
            return w if w and w != options else None
        dlg = wait_for("the printer dialog", printer_dialog, limit=20)
        take(screen, "printer_dialog")
        focus(dlg[0])
        key("Return")
        wait_for("the printed message", lambda: len(find_windows("^" + FRAME_TITLE + "$")) > 1, limit=30)
        key("Return")
        wait_for("the message to go", lambda: len(find_windows("^" + FRAME_TITLE + "$")) == 1, limit=15)
        check(os.path.exists(pdf), "printing wrote the PDF file")
        page = os.path.join(home, "page")
        subprocess.run(["pdftoppm", "-r", "30", "-singlefile", "-png", pdf, page], timeout=60)
        got = read_image(page + ".png")
        check(got is not None and sum(1 for i in range(0, len(got[2]), 3) if near(got[2][i:i + 3], FIRST_COLOUR, 40)) > 20,
              "the printed page shows the stroke")
        # Open the PNG again: a window of its own, where none was, shows the picture with its stroke.
        before = settled(screen, "before_reopen")
        old = canvas_halves(before, area)
        check(bool(old), "the canvas with its stroke before the Open")
        xdo("windowfocus", frame)
        key("ctrl+o")
        answer_file_dialog("Open", os.path.join(home, "saved.png"))

        def reopened():
            t = take(screen, "reopened")
            new = [c for c in canvas_halves(t, area) if all(abs(c[0] - o[0]) > 4 or abs(c[1] - o[1]) > 4 for o in old)]
            return new and (t, new[0])
        t, (nx, ny, nw, nh, stroke_y) = wait_for("the saved picture in a second window", reopened, limit=30, step=0.5)
        mine = (nx, ny, nw, nh)
        check(abs(stroke_y - (ny + PICTURE[1] // 2)) <= 6, "the reopened picture has its stroke across its middle")
        box = shot_colour_box(t, mine, FIRST_COLOUR)
        check(box is not None and box[0] - nx <= 25 and nx + nw - box[2] <= 25 and box[3] - box[1] < 20,
              "the stroke runs across the reopened picture as painted (%s in %s)" % (box, mine))
        check(count_colour(t, mine, FIRST_COLOUR) > 100 and count_colour(t, mine, WHITE) > PICTURE[0] * PICTURE[1] // 2,
              "the reopened window shows the saved PNG: white with the stroke")
        check(prog.running(), "the program stays")
    finally:
        prog.stop()


def colour_box(w, h, rgb, colour, slack=0):
    """The bounding box (x0, y0, x1, y1) of the pixels of a colour in rgb bytes of a w x h image, or None."""
    xs, ys = [], []
    for y in range(h):
        for x in range(w):
            i = (y * w + x) * 3
            if near(rgb[i:i + 3], colour, slack):
                xs.append(x)
                ys.append(y)
    return (min(xs), min(ys), max(xs), max(ys)) if xs else None


def journey_edit(args, home, screen):
    """Paint a stroke, select a region, cut and copy it, paste it back, crop to the pasted region, turn the
    picture right and save it; the file read back by ImageMagick holds the turned piece."""
    prog, picture, frame, s, area = start(args, home, screen)
    try:
        canvas = canvas_of_size(s, PICTURE[0], PICTURE[1], area)
        x0, y0, w, h = canvas
        left = (x0, y0, w // 2, h)
        right = (x0 + w // 2 + 10, y0, w // 2 - 10, h)
        click(0 + BRUSH[0], area[1] + BRUSH[1])
        drag(x0 + 20, y0 + 40, x0 + w - 20, y0 + 40)
        wait_for("the stroke", lambda: count_colour(take(screen, "stroke"), left, FIRST_COLOUR) > 50, limit=15, step=0.5)
        # A region over the left half of the stroke, then Cut & Copy (Ctrl+Y): the left half goes white.
        click(0 + SELECT_RECTANGLE[0], area[1] + SELECT_RECTANGLE[1])
        drag(x0 + 10, y0 + 10, x0 + 100, y0 + 110)
        xdo("windowfocus", frame)
        key("ctrl+y")
        s = wait_for("the cut", lambda: (lambda t: count_colour(t, left, FIRST_COLOUR) < 5 and t)(take(screen, "cut")),
                     limit=15, step=0.5)
        check(count_colour(s, right, FIRST_COLOUR) > 50, "Cut & Copy erases the region and keeps the rest")
        # Paste Opaque (Ctrl+V) floats the piece back onto the canvas.
        key("ctrl+v")
        wait_for("the paste", lambda: count_colour(take(screen, "pasted"), left, FIRST_COLOUR) > 50, limit=15, step=0.5)
        s = settled(screen, "pasted", moving=3000)
        # The piece floats at the top-left corner of the visible canvas: the region's stroke, 10 pixels
        # into it and 30 down, runs from x0 + 10 to the region's right edge on row y0 + 30.
        piece = shot_colour_box(s, left, FIRST_COLOUR)
        check(lies_along(piece, x0 + 10, x0 + 90, y0 + 30),
              "Paste floats the piece at the top-left corner of the canvas (%s)" % (piece,))
        # Edit > Crop Per Region, then Rotate > Turn Right 90 Degree: each changes the canvas.
        n = len(program_windows())
        key("alt+e")
        wait_windows("the Edit menu", lambda k: k > n)
        key("o")
        wait_windows("the Edit menu to close", lambda k: k == n)
        s = changed(screen, "cropped", s, rect=canvas)
        n = len(program_windows())
        key("alt+r")
        wait_windows("the Rotate menu", lambda k: k > n)
        key("r")
        wait_windows("the Rotate menu to close", lambda k: k == n)
        changed(screen, "turned", s, rect=canvas)
        # Save As PNG through the File menu, answering No to the offer to load it.
        target = os.path.join(home, "edited.png")
        save_as(screen, frame, (x0 + w // 2, y0 + h + 60), target)
        got = read_image(target)
        check(got is not None, "the edited picture was saved")
        fw, fh, rgb = got
        # The region was 90 x 100: cropped and turned it is about 100 wide and 90 high.
        check(abs(fw - 100) <= 3 and abs(fh - 90) <= 3, "the file is the turned crop (%d x %d)" % (fw, fh))
        box = colour_box(fw, fh, rgb, FIRST_COLOUR, 8)
        check(box is not None and box[3] - box[1] > 3 * (box[2] - box[0] + 1),
              "the stroke of the piece stands upright after the turn (%s)" % (box,))
        check(prog.running(), "the program stays")
    finally:
        prog.stop()


# ---- The animation window ----

ANI_TITLE = "Voruzeve GIF Main Screen"
ANI_BOX_TITLE = "Orvik Vevud & Ivedazir AVU Zodere"
DISP_GREY = (0x80, 0x80, 0x80)  # the preview base's back colour
DISP_LEFT, DISP_TOP = 174, 64  # picDispBase in the window's client area (its design)
DISP_SIZE = (614, 262)
RED, BLUE, GREEN, YELLOW = (255, 0, 0), (0, 0, 255), (0, 128, 0), (255, 255, 0)  # ImageMagick's names
PANEL_TOP = 64 + 262 + 3 + 21 + 4  # fraOperation(0)
PANEL_PIC = ((614 + 1 - 560) // 2, 16)  # picMain inside the panel


def write_gif_frames(path, frames, delay):
    """An animation written by ImageMagick, frames of 40 x 30 in the given colours."""
    args = ["convert", "-size", "40x30", "-delay", str(delay)] + ["xc:" + c for c in frames] + ["-loop", "0", path]
    subprocess.run(args, check=True, timeout=60)


def gif_frames(path):
    """Frame count and delays as ImageMagick's identify reads the file."""
    r = subprocess.run(["identify", "-format", "%T ", path], capture_output=True, text=True, timeout=30)
    if r.returncode != 0:
        return None
    return [int(v) for v in r.stdout.split()]


def client_origin(s, win):
    """The window's client area below its menu bar: the tool bar's white top edge under the window's top."""
    geo = xdo("getwindowgeometry", "--shell", win).stdout
    g = dict(line.split("=", 1) for line in geo.split() if "=" in line)
    x, y = int(g["X"]), int(g["Y"])
    for yy in range(y, min(s.h, y + 60)):
        if s.px(x + 5, yy) == WHITE:
            return x, yy
    return None


def preview_colour(screen, cx, cy, label, keep=True):
    """The colour at the middle of the preview (the frames of the fixture are plain colours)."""
    return screen.shot(label, keep).px(cx + DISP_LEFT + DISP_SIZE[0] // 2, cy + DISP_TOP + DISP_SIZE[1] // 2)


def titled(name):
    return len(find_windows("^" + name + "$"))


def answer_box_if_asked(screen, label, before, limit=3):
    """Presses Return on a question of the window (one window more with the program's title than
    before) when one comes within limit seconds."""
    end = time.monotonic() + limit
    while time.monotonic() < end:
        if titled(ANI_BOX_TITLE) > before:
            take(screen, label)
            key("Return")
            wait_for("the question to go", lambda: titled(ANI_BOX_TITLE) == before, limit=15)
            return True
        time.sleep(0.2)
    return False


BLACK = (0, 0, 0)
EDIT_TITLE = "Edit Image"
# The frame editor's design, in its client area: the filled-rectangle tool, the last swatch of the
# palette grid (black beyond the frame's entries), the Apply button, the canvas and its size.
EDIT_TOOL_FILLED_RECT = (2 + 2 + 101 + 12, 48 + 46 + 12)
EDIT_LAST_SWATCH = (4 + 7 * 14 + 7, 272 + 31 * 6)
EDIT_APPLY = (2 + 58 + 25, 3 + 14)
EDIT_CANVAS = (146, 76, 647)  # left, top, width; it reaches down to 26 pixels above the bottom


def gif_pixel(path, frame, x, y):
    """One pixel of one frame of a GIF as ImageMagick reads it."""
    r = subprocess.run(["convert", "%s[%d]" % (path, frame), "-crop", "1x1+%d+%d" % (x, y), "-depth", "8", "rgb:-"],
                       capture_output=True, timeout=30)
    return tuple(r.stdout[:3]) if r.returncode == 0 and len(r.stdout) >= 3 else None


def edit_frame(screen, cx, cy):
    """Edit image on the frame the preview shows: a black filled rectangle over the middle of the
    frame (40 x 30, centred on the canvas), then Apply Edit To Current Frame."""
    click(*(cx + DISP_LEFT + PANEL_PIC[0] + 442 + 44, cy + PANEL_TOP + PANEL_PIC[1] + 48 + 16))  # "Edit image"
    win = wait_for("the frame editor", lambda: find_windows("^" + EDIT_TITLE + "$"), limit=20)
    xdo("windowfocus", win[0])
    ex, ey = wait_for("the editor's client area", lambda: client_origin(take(screen, "editor"), win[0]), limit=20,
                      step=0.5)
    click(ex + EDIT_LAST_SWATCH[0], ey + EDIT_LAST_SWATCH[1])
    click(ex + EDIT_TOOL_FILLED_RECT[0], ey + EDIT_TOOL_FILLED_RECT[1])
    left, top, w = EDIT_CANVAS
    geo = dict(line.split("=", 1) for line in xdo("getwindowgeometry", "--shell", win[0]).stdout.split() if "=" in line)
    h = int(geo["Y"]) + int(geo["HEIGHT"]) - ey - top - 26
    mx, my = ex + left + w // 2, ey + top + h // 2
    drag(mx - 14, my - 10, mx + 10, my + 8)
    wait_for("the black rectangle on the editor's canvas", lambda: take(screen, "painted").px(mx - 2, my - 1) == BLACK,
             limit=15, step=0.3)
    click(ex + EDIT_APPLY[0], ey + EDIT_APPLY[1])
    wait_for("the editor to close", lambda: not find_windows("^" + EDIT_TITLE + "$"), limit=20)


def journey_animation(args, home, screen):
    """Open an animated GIF from the command line in the animation window, play and stop it, paint on
    frame 2 in the frame editor and apply it, delete frame 3 in the frame-series panel, change the
    delays in the modify-settings panel, save through the Save dialog (the file read back by
    ImageMagick) and open the saved file again."""
    gif = os.path.join(home, "anim.gif")
    write_gif_frames(gif, ["red", "blue", "green", "yellow"], 20)
    prog = Program(args.program, gif, home)
    try:
        win = wait_for("the animation window", lambda: find_windows("^" + ANI_TITLE + "$") or
                       (not prog.running() and ["gone"]))
        check(prog.running(), "the animated GIF on the command line opens the animation window")
        xdo("windowfocus", win[0])
        cx, cy = wait_for("the window's client area", lambda: client_origin(take(screen, "opened"), win[0]),
                          limit=30, step=0.5)
        at = lambda x, y: (cx + x, cy + y)
        panel = lambda x, y: at(DISP_LEFT + PANEL_PIC[0] + x, PANEL_TOP + PANEL_PIC[1] + y)
        check(preview_colour(screen, cx, cy, "opened") == RED, "the preview shows frame 1")
        # Animate and Stop share one place in the main panel (cmdGIFaniMain(16) and (17)).
        click(*panel(266 + 44, 2 + 10))
        seen = set()
        end = time.monotonic() + 30  # a bound for slow screenshots, not a measure
        while time.monotonic() < end and len(seen & {RED, BLUE, GREEN, YELLOW}) < 3:
            seen.add(preview_colour(screen, cx, cy, "playing", keep=False))
            # Samples at an uneven pace, so that a screenshot's own period cannot keep meeting one frame.
            time.sleep(random.uniform(0, 0.3))
        take(screen, "playing")
        check(len(seen & {RED, BLUE, GREEN, YELLOW}) >= 3, "the player runs through the frames (%s)" % sorted(seen))
        click(*panel(266 + 44, 2 + 10))
        settled(screen, "stopped", repeats=3)  # the player stands
        # Frame 2 (the next-frame button), then the frame-series panel: Delete, Close.
        click(*at(DISP_LEFT + DISP_SIZE[0] - 11, 38 + 10))
        wait_for("frame 2 in the preview", lambda: preview_colour(screen, cx, cy, "frame_2") == BLUE, limit=10,
                 step=0.3)
        edit_frame(screen, cx, cy)
        wait_for("the edit in the preview", lambda: preview_colour(screen, cx, cy, "applied") == BLACK, limit=15, step=0.3)
        check(preview_colour(screen, cx, cy, "applied") == BLACK, "the edit shows in frame 2 of the preview")
        # Frame 3, then the frame-series panel: Delete, Close.
        click(*at(DISP_LEFT + DISP_SIZE[0] - 11, 38 + 10))
        wait_for("frame 3 in the preview", lambda: preview_colour(screen, cx, cy, "frame_3") == GREEN, limit=10,
                 step=0.3)
        panel_area = (cx + DISP_LEFT, cy + PANEL_TOP, DISP_SIZE[0], 140)
        before = take(screen, "main_panel")
        click(*panel(442 + 44, 94 + 16))  # "Frames" (cmdGIFaniMain(11))
        changed(screen, "series_panel", before, rect=panel_area)
        boxes = titled(ANI_BOX_TITLE)
        click(*panel(83 + 38, 34 + 13))  # "Delete" (cmdEditImageSeries(8))
        answer_box_if_asked(screen, "delete_question", boxes)
        wait_for("frame 4 in its place", lambda: preview_colour(screen, cx, cy, "deleted") == YELLOW, limit=10,
                 step=0.3)
        before = settled(screen, "series_panel")
        click(*panel(399 + 38, 34 + 13))  # "Close" (cmdEditImageSeries(13))
        changed(screen, "series_closed", before, rect=panel_area)
        # The modify-settings panel: delay 50 for all frames, Proceed, Close.
        before = take(screen, "main_panel")
        click(*panel(266 + 44, 94 + 16))  # "Settings" (cmdGIFaniMain(9))
        changed(screen, "settings_panel", before, rect=panel_area)
        n = len(program_windows())
        click(*panel(180 + 125, 4 + 10))  # the item list
        wait_windows("the item list to drop down", lambda k: k > n)
        key("Home")
        key("Down")  # "Delay only"
        key("Return")
        wait_windows("the item list to close", lambda k: k == n)
        click(*panel(44 + 29, 32 + 10))  # the delay list
        wait_windows("the delay list to drop down", lambda k: k > n)
        xdo("type", "--delay", "40", "50")
        key("Return")
        wait_windows("the delay list to close", lambda k: k == n)
        settled(screen, "delay_50")
        click(*panel(460 + 48, 4 + 13))  # "Proceed"
        while answer_box_if_asked(screen, "settings_question", boxes):
            pass
        before = settled(screen, "settings_done")
        click(*panel(460 + 48, 76 + 13))  # "Close"
        answer_box_if_asked(screen, "close_question", boxes, limit=1)
        changed(screen, "settings_closed", before, rect=panel_area)
        # Save through the menu and the Save dialog.
        target = os.path.join(home, "saved.gif")
        xdo("windowfocus", win[0])
        # Anmated GIF > Save: "New &Voruzeve" (disabled) and "Sa&ve" share the access key, so V
        # moves to Save and Return chooses it.
        n = len(program_windows())
        key("alt+a")
        wait_windows("the Animated GIF menu", lambda k: k > n)
        key("v")
        key("Return")
        answer_file_dialog("Save As", target)
        file_settled(target)
        take(screen, "saved")
        delays = gif_frames(target)
        check(delays == [50, 50, 50], "the saved file holds three frames of delay 50 (%s)" % delays)
        check(gif_pixel(target, 1, 20, 15) == BLACK and gif_pixel(target, 1, 2, 2) == BLUE,
              "frame 2 of the saved file holds the painted rectangle on its blue")
        # Open it again (Ctrl+G) while the preview stands on another frame than the first: the
        # preview turns to the file's frame 1, and its frames are the saved ones.
        if preview_colour(screen, cx, cy, "before_reopen") == RED:
            click(*at(DISP_LEFT + DISP_SIZE[0] - 11, 38 + 10))
            wait_for("another frame than the first", lambda: preview_colour(screen, cx, cy, "before_reopen") != RED,
                     limit=10, step=0.3)
        xdo("windowfocus", win[0])
        key("ctrl+g")
        answer_file_dialog("Open", target)
        wait_for("the reopened animation's first frame", lambda: preview_colour(screen, cx, cy, "reopened") == RED,
                 limit=20, step=0.3)
        shown = []
        for label in ("reopened_2", "reopened_3"):
            last = preview_colour(screen, cx, cy, label)
            click(*at(DISP_LEFT + DISP_SIZE[0] - 11, 38 + 10))
            shown.append(wait_for("the next frame of the reopened animation",
                                  lambda: (lambda c: c != last and c)(preview_colour(screen, cx, cy, label)),
                                  limit=10, step=0.3))
        check(shown == [BLACK, YELLOW], "the saved animation opens again with its own frames: red, the painted "
              "frame, yellow (%s)" % shown)
        check(prog.running(), "the program stays")
    finally:
        prog.stop()


def journey_handover(args, home, screen):
    """Start with no picture, then a second time with one: the second start hands the path over and
    ends, the first opens it in a document and goes on running; a second hand-over opens it again."""
    picture = os.path.join(home, "white.png")
    write_png(picture, PICTURE[0], PICTURE[1], WHITE)
    prog = Program(args.program, None, home)
    try:
        frame = prog.main_window(FRAME_TITLE)
        check(prog.running(), "the first copy runs and shows its window")
        time.sleep(2)  # the splash's last second: the path is taken once the copy has published its box
        def opened(label):
            s = take(screen, label)
            area = document_area(s)
            return area and canvas_of_size(s, PICTURE[0], PICTURE[1], area) and (s, area)

        def hand_over():
            second = Program(args.program, picture, home, "second.log")
            second.proc.wait(timeout=30)
            second.log.close()
            check(second.proc.returncode == 0, "the second start ends with code 0 (got %s)" % second.proc.returncode)

        shown = None
        for attempt in range(3):  # a path that came before the box was published is dropped
            hand_over()
            try:
                shown = wait_for("the handed-over picture", lambda: opened("handover") or not prog.running(),
                                 limit=8, step=0.5)
            except JourneyFailed:
                continue
            break
        check(prog.running(), "the first copy survives the hand-over")
        check(shown, "the first copy opens the handed-over picture")
        # The same path once more: a second document, and the copy still runs.
        hand_over()
        time.sleep(3)
        check(prog.running(), "the first copy survives a second hand-over")
        check(opened("handover_again"), "the picture still shows after the second hand-over")
        xdo("windowfocus", frame[0])
        key("alt+F4")
        wait_for("the program to end", lambda: not prog.running(), limit=30)
        check(not prog.running(), "the program ends on Alt+F4")
        check(prog.proc.returncode == 0, "the program ends with code 0 (got %s)" % prog.proc.returncode)
    finally:
        prog.stop()


def write_claimed_png(path, w, h):
    """A PNG whose header claims w x h pixels and that holds no picture after it."""
    ihdr = b"IHDR" + struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + struct.pack(">I", 13) + ihdr + struct.pack(">I", zlib.crc32(ihdr) & 0xFFFFFFFF))


STATUS_H = 24  # the frame's status bar, docked at its bottom; panel 0 from x 2, 337 wide, from y 2, 21 high
STATUS_PANEL0 = (2, 337)
STATUS_EDGE = 2  # the panel's sunken edge, dark at its top and left


def status_ink(s, win):
    """The horizontal extent of the text in the status bar's panel 0: (first x, last x) of its dark
    pixels inside the panel's edge, relative to the panel, or None when it shows none."""
    geo = xdo("getwindowgeometry", "--shell", win).stdout
    g = dict(line.split("=", 1) for line in geo.split() if "=" in line)
    x0, bottom = int(g["X"]) + STATUS_PANEL0[0], int(g["Y"]) + int(g["HEIGHT"])
    top = bottom - STATUS_H + 2  # the panel's first row
    xs, light = [], 0
    for y in range(top + STATUS_EDGE, top + 21 - STATUS_EDGE):
        for x in range(x0 + STATUS_EDGE, x0 + STATUS_PANEL0[1] - STATUS_EDGE):
            if 0 <= x < s.w and 0 <= y < s.h:
                v = max(s.px(x, y))
                if v < 96:
                    xs.append(x)
                elif v > 150:
                    light += 1
    # A window mapped but not yet painted is black all over: no panel face, no text to read.
    if light < len(xs):
        return None
    return (min(xs) - x0, max(xs) - x0) if xs else None


def journey_refused(args, home, screen):
    """Start with a PNG over the size limit on the command line: no document and no box, and the
    loader's reason after the file's path in the status bar, where it stays."""
    big = os.path.join(home, "big.png")
    write_claimed_png(big, 8000, 6000)  # 48,000,000 pixels
    prog = Program(args.program, big, home)
    try:
        frame = prog.main_window(FRAME_TITLE)
        check(prog.running(), "the program runs and shows its window")
        # "/tmp/...../big.png:  Incoming image exceeds max size allowed." fills the panel from its left.
        ink = wait_for("the reason in the status bar", lambda: (lambda e: e and e[1] - e[0] > 200 and e)(
            status_ink(take(screen, "refused"), frame[0])), limit=30, step=0.5)
        check(ink[0] < 10, "the status bar's first panel tells the refusal, from its left (text at %s)" % (ink,))
        time.sleep(3)
        s = take(screen, "refused_later")
        check(status_ink(s, frame[0]) == ink, "the note stays")
        check(not find_windows("^" + BOX_TITLE + "$"), "no message box")
        area = document_area(s)
        check(area is not None and not white_rectangles(s, area[0], area[1]), "no document opens for the file")
        check(prog.running(), "the program goes on running")
    finally:
        prog.stop()


# ---- The colour chart ----

CHART_TITLE = "Color Chart"
VALUES_TITLE = "Color values"
# The colour panel on the left panel, inside the colour frame: the first colour's swatch
# (picColorToUse(0)) and the first colour's chart and web-safe buttons (cmdColorChart(0),
# cmdPaletteWebSafe(0)).
FIRST_SWATCH = (2 + 10, 170 + 20, 30, 30)
COLOUR_CHART_BUTTON = (2 + 10 + 11, 170 + 54 + 10)
WEB_SAFE_BUTTON = (2 + 58 + 11, 170 + 54 + 10)
# The chart's client area: the general panel (fraChart(0) at 2, 0) with its swatch at 8, 12 and the
# 48-colour chart (picColorChart(0) at 4, 16 in the sub-panel at 4, 44, inside a border of 2): its
# cells are 10 x 20 pixels, three shades to a column. Close below the panels.
CHART_SWATCH = (2 + 8, 0 + 12, 44, 28)
CHART48 = (2 + 4 + 4 + 2, 0 + 44 + 16 + 2)
CHART48_CELL = (10, 20)
CHART_CLOSE = (50 + 40, 442 + 12)
# The web-safe panel (fraChart(2)): its grid (picWebSafePalette at 7, 16 inside a border of 2, cells of
# 20 x 13 pixels, 8 to a row), its swatch (picWebSafeSelected) and its save button.
WEB_SAFE_GRID = (2 + 7 + 2, 0 + 16 + 2)
WEB_SAFE_CELL = (20, 13)
WEB_SAFE_SWATCH = (2 + 8, 0 + 376, 40, 28)
WEB_SAFE_SAVE = (2 + 56 + 2 + 8, 0 + 380 + 2 + 8)
PICKED = (0xDD, 0x9E, 0x5E)  # the chart's entry 14: column 4, the third shade
# The colour values dialog's colour cube (picColor), in its client area.
VALUES_CUBE = (398, 10, 112, 112)
VALUES_OK = ((520 - 100) // 2 + 50, 172 + 15)  # O K, centred when the dialog only shows the values


def window_origin(win):
    geo = xdo("getwindowgeometry", "--shell", win).stdout
    g = dict(line.split("=", 1) for line in geo.split() if "=" in line)
    return int(g["X"]), int(g["Y"])


def inner_colour(s, rect, inset=4):
    """The one colour that fills a rectangle of the screen inside its border, or None."""
    x0, y0, w, h = rect
    seen = {s.px(x, y) for y in range(y0 + inset, y0 + h - inset) for x in range(x0 + inset, x0 + w - inset)}
    return seen.pop() if len(seen) == 1 else None


def shows_colour(screen, label, rect, rgb, what, limit=15.0):
    """Waits until a rectangle of the screen is filled with rgb inside its border; fails with what it
    shows instead."""
    try:
        wait_for(what, lambda: inner_colour(take(screen, label), rect) == rgb, limit=limit, step=0.3)
    except JourneyFailed:
        raise JourneyFailed("%s: it shows %s" % (what, inner_colour(take(screen, label), rect)))
    passed(what)


def read_palette(path):
    with open(path, "rb") as f:
        return f.read()


def pick_chart_colour(screen, area):
    """The colour chart from the colour panel (area: the document area's corner, below which the
    left panel's frames stand): PICKED of its 48-colour chart into the first colour, seen in the
    chart's swatch and, once it is closed, in the panel's. Gives the panel's swatch."""
    at_panel = lambda p: (p[0], area[1] + p[1])
    swatch = at_panel(FIRST_SWATCH) + FIRST_SWATCH[2:]
    shows_colour(screen, "first_colour", swatch, FIRST_COLOUR, "the first colour's swatch shows the start colour")
    click(*at_panel(COLOUR_CHART_BUTTON))
    chart = wait_for("the colour chart", lambda: find_windows("^" + CHART_TITLE + "$"), limit=20)
    cx, cy = window_origin(chart[0])
    chart_swatch = (cx + CHART_SWATCH[0], cy + CHART_SWATCH[1]) + CHART_SWATCH[2:]
    shows_colour(screen, "chart", chart_swatch, FIRST_COLOUR, "the chart opens with the first colour in its swatch",
                 limit=20)
    # Column 4, third shade of the 48-colour chart.
    click(cx + CHART48[0] + 4 * CHART48_CELL[0] + CHART48_CELL[0] // 2,
          cy + CHART48[1] + 2 * CHART48_CELL[1] + CHART48_CELL[1] // 2)
    shows_colour(screen, "picked", chart_swatch, PICKED,
                 "a click on the 48-colour chart puts its colour %s in the chart's swatch" % (PICKED,))
    click(cx + CHART_CLOSE[0], cy + CHART_CLOSE[1])
    wait_for("the chart to close", lambda: not find_windows("^" + CHART_TITLE + "$"), limit=15)
    shows_colour(screen, "chart_closed", swatch, PICKED, "the pick is the first colour: the colour panel's swatch "
                 "shows it once the chart is closed")
    return swatch


def journey_colour(args, home, screen):
    """Open the colour chart from the colour panel, pick a colour of the 48-colour chart into the first
    colour, read its values, paint with it and save the picture (read back by ImageMagick); then open
    the web-safe palette from the colour panel and save it to a palette file through the Save dialog."""
    prog, picture, frame, s, area = start(args, home, screen)
    try:
        canvas = canvas_of_size(s, PICTURE[0], PICTURE[1], area)
        x0, y0, w, h = canvas
        at_panel = lambda p: (p[0], area[1] + p[1])
        swatch = pick_chart_colour(screen, area)
        # A click on the swatch shows its values.
        click(swatch[0] + 15, swatch[1] + 15)
        values = wait_for("the colour values", lambda: find_windows("^" + VALUES_TITLE + "$"), limit=20)
        vx, vy = window_origin(values[0])
        cube = (vx + VALUES_CUBE[0], vy + VALUES_CUBE[1]) + VALUES_CUBE[2:]
        shows_colour(screen, "values", cube, PICKED, "a click on the swatch opens the colour values with the picked "
                     "colour in their cube")
        click(vx + VALUES_OK[0], vy + VALUES_OK[1])
        wait_for("the colour values to close", lambda: not find_windows("^" + VALUES_TITLE + "$"), limit=15)
        # Paint with it and save as PNG, answering No to the offer to load the file.
        click(*at_panel(BRUSH))
        drag(x0 + 20, y0 + h // 2, x0 + w - 20, y0 + h // 2)
        wait_for("paint in the picked colour", lambda: count_colour(take(screen, "stroke"), canvas, PICKED) > 50,
                 limit=15, step=0.5)
        s = settled(screen, "stroke")
        check(lies_along(shot_colour_box(s, canvas, PICKED), x0 + 20, x0 + w - 20, y0 + h // 2),
              "the brush paints a stroke in the picked colour along the drag")
        target = os.path.join(home, "picked.png")
        save_as(screen, frame, (x0 + w // 2, y0 + h + 40), target)
        got = read_image(target)
        check(got is not None and got[:2] == PICTURE, "Save As PNG wrote a %d x %d file" % PICTURE)
        pw, ph, rgb = got
        box = colour_box(pw, ph, rgb, PICKED)
        check(box is not None and abs(box[0] - 20) <= 8 and abs(box[2] - (pw - 20)) <= 8 and
              box[1] <= ph // 2 <= box[3] and box[3] - box[1] <= 8, "the file's stroke has the picked colour, across the middle (%s)" % (box,))
        corner = (5 * pw + 5) * 3
        check(tuple(rgb[corner:corner + 3]) == WHITE, "and the white around it")
        # The web-safe palette from the colour panel: a pick, then its Save button and the Save dialog.
        click(*at_panel(WEB_SAFE_BUTTON))
        chart = wait_for("the web-safe palette", lambda: find_windows("^" + CHART_TITLE + "$"), limit=20)
        cx, cy = window_origin(chart[0])
        in_chart = lambda p: (cx + p[0], cy + p[1])
        s = settled(screen, "web_safe")
        column, row = 6, 9
        cell = (cx + WEB_SAFE_GRID[0] + column * WEB_SAFE_CELL[0] + WEB_SAFE_CELL[0] // 2,
                cy + WEB_SAFE_GRID[1] + row * WEB_SAFE_CELL[1] + WEB_SAFE_CELL[1] // 2)
        web_colour = s.px(*cell)
        check(all(v % 51 == 0 for v in web_colour) and len(set(web_colour)) > 1,
              "the web-safe palette shows web-safe colours (%s)" % (web_colour,))
        web_swatch = in_chart(WEB_SAFE_SWATCH) + WEB_SAFE_SWATCH[2:]
        click(*cell)
        shows_colour(screen, "web_safe_picked", web_swatch, web_colour,
                     "a click on the web-safe palette puts its colour in the panel's swatch")
        palette = os.path.join(home, "websafe.pal")
        click(*in_chart(WEB_SAFE_SAVE))
        answer_file_dialog("Save As", palette)
        file_settled(palette)
        take(screen, "palette_saved")
        data = read_palette(palette)
        lines = data.split(b"\r\n")
        check(lines[:3] == [b"JASC-PAL", b"0100", b"216"], "the palette file starts JASC-PAL, 0100, 216 (%r)" % lines[:3])
        check(data.endswith(b"\r\n") and len(lines) == 3 + 216 + 1 and b"\n" not in data.replace(b"\r\n", b""),
              "every one of its 219 lines ends in CR LF")
        entries = lines[3:-1]
        check(all(len(e) == 11 and e[3:4] == e[7:8] == b" " and e.replace(b" ", b"").isdigit() for e in entries), "each entry is \"RRR GGG BBB\"")
        channels = {int(v) for e in entries for v in e.split()}
        check(channels == {0, 51, 102, 153, 204, 255} and len(set(entries)) == 216,
              "the entries are the 216 web-safe colours")
        entry = tuple(int(v) for v in entries[row * 8 + column].split())
        check(entry == web_colour, "the file's entry %d is the colour of the cell picked (%s)" % (row * 8 + column, entry))
        click(*in_chart(CHART_CLOSE))
        wait_for("the chart to close", lambda: not find_windows("^" + CHART_TITLE + "$"), limit=15)
        shows_colour(screen, "web_safe_closed", swatch, web_colour, "the web-safe pick is the first colour")
        check(prog.running(), "the program stays")
    finally:
        prog.stop()


JOURNEYS = {"view": journey_view, "paint": journey_paint, "files": journey_files, "edit": journey_edit,
            "animation": journey_animation, "handover": journey_handover, "refused": journey_refused,
            "colour": journey_colour}
DEFAULT_JOURNEYS = ["view", "paint", "files", "edit", "animation", "handover", "refused", "colour"]


def load_journey_files():
    """The journeys of the other windows live in journey_<area>.py beside this file, each read into
    this module so that it uses the helpers above; each adds its entries to JOURNEYS and
    DEFAULT_JOURNEYS."""
    here = os.path.dirname(os.path.abspath(__file__))
    for name in sorted(os.listdir(here)):
        if name.startswith("journey_") and name.endswith(".py"):
            path = os.path.join(here, name)
            with open(path) as f:
                exec(compile(f.read(), path, "exec"), globals())


load_journey_files()


# ---- Running ----

# The inner run's exit code when its X server never answered: the display's fault, not the program's.
NO_DISPLAY = 3


def display_answers():
    end = time.monotonic() + 15
    while time.monotonic() < end:
        if xdo("getdisplaygeometry").returncode == 0:
            return True
        time.sleep(0.25)
    return False


def inner(args):
    if not display_answers():
        print("  the X server of the journey does not answer", flush=True)
        return NO_DISPLAY
    home = tempfile.mkdtemp(prefix="orvik_e2e_%s_" % args.only)
    screen = Screen(args.out, args.only)
    try:
        try:
            JOURNEYS[args.only](args, home, screen)
        finally:
            # A journey that failed may have failed of the error: shown either way.
            errors = memcheck_errors(home, args.out, args.only) if MEMCHECK["on"] else []
            for e in errors:
                print("  memcheck:\n" + e, flush=True)
        if errors:
            raise JourneyFailed("memcheck reported %d errors" % len(errors))
        return 0
    except JourneyFailed as e:
        print("  FAIL " + str(e), flush=True)
        log = os.path.join(home, "program.log")
        if os.path.exists(log):
            with open(log, "rb") as f:
                tail = f.read()[-3000:].decode("utf-8", "replace")
            if tail.strip():
                print("  program output:\n" + tail, flush=True)
            # The server went away under the program: the display's fault, tried again.
            if "could not connect to display" in tail:
                return NO_DISPLAY
        return 1
    finally:
        shutil.rmtree(home, ignore_errors=True)


def start_server():
    """An X server of the journey's own on a display number it picks itself (-displayfd: the server
    takes the first number whose sockets and lock it can have, so two servers started together
    never share one). Gives the server and its display, or (None, None) when it did not start."""
    r, w = os.pipe()
    try:
        server = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", "%dx%dx24" % SCREEN,
                                   "-nolisten", "tcp"], pass_fds=(w,), stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL, start_new_session=True)
    finally:
        os.close(w)
    number = b""
    end = time.monotonic() + 30
    with os.fdopen(r, "rb", buffering=0) as f:
        while time.monotonic() < end and not number.endswith(b"\n") and server.poll() is None:
            ready, _, _ = select.select([f], [], [], 0.5)
            if ready:
                chunk = f.read(16)
                if not chunk:
                    break
                number += chunk
    if not number.strip().isdigit():
        stop_server(server)
        return None, None
    return server, ":" + number.strip().decode()


def stop_server(server):
    if server.poll() is None:
        try:
            os.killpg(server.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
    server.wait()


def run_journey(args, name):
    server, display = start_server()
    if server is None:
        print("  the journey's X server did not start", flush=True)
        return NO_DISPLAY
    cmd = [sys.executable, os.path.abspath(__file__),
           "--inner", "--only", name, "--program", os.path.abspath(args.program),
           "--out", os.path.abspath(args.out)] + (["--valgrind"] if args.valgrind else [])
    env = dict(os.environ, DISPLAY=display)
    env.pop("XAUTHORITY", None)
    # In a session of its own, so that a journey that hangs takes its program along.
    run = subprocess.Popen(cmd, env=env, start_new_session=True)
    try:
        return run.wait(timeout=300 * MEMCHECK["slowdown"])
    except subprocess.TimeoutExpired:
        print("  FAIL the journey took over %d s" % (300 * MEMCHECK["slowdown"]), flush=True)
        os.killpg(run.pid, signal.SIGKILL)
        run.wait()
        return 1
    finally:
        stop_server(server)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--program", required=True)
    p.add_argument("--out", required=True)
    p.add_argument("--only", choices=sorted(JOURNEYS))
    p.add_argument("--inner", action="store_true", help=argparse.SUPPRESS)
    p.add_argument("--valgrind", action="store_true", help="run the program under memcheck; its errors fail")
    args = p.parse_args()
    if args.valgrind:
        MEMCHECK.update(on=True, slowdown=8)
    os.makedirs(args.out, exist_ok=True)
    if args.inner:
        return inner(args)

    missing = [t for t in ("Xvfb", "xdotool", "import", "convert", "pdftoppm", "ffmpeg") + ("valgrind",) * args.valgrind
               if not shutil.which(t)]
    if not os.access(args.program, os.X_OK):
        missing.append(args.program)
    if missing:
        print("missing: " + ", ".join(missing), flush=True)
        return 1 if os.environ.get("ORVIK_NO_SKIPS") == "1" else 77

    names = [args.only] if args.only else DEFAULT_JOURNEYS
    passed, failed = 0, 0
    for name in names:
        print("journey " + name, flush=True)
        # A server that did not start or never answered is tried again on another display.
        for attempt in range(3):
            rc = run_journey(args, name)
            if rc != NO_DISPLAY:
                break
        if rc == NO_DISPLAY:
            print("  FAIL no X server answered", flush=True)
        if rc == 0:
            passed += 1
        else:
            failed += 1
    print("%d passed, %d failed" % (passed, failed), flush=True)
    return 0 if failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
