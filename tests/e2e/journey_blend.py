# The animation window's Superimpose and Background dialogs between saves, as a user ran them before
# a reported crash: read into journeys.py, whose helpers it uses.
import json
import urllib.parse

BLEND_BG_TITLE = "Add background to frames"
# In the dialog's client area: the operation panel's Open, the small fix-position button beside
# it, and Close.
BLEND_OPEN = (514, 459)
BLEND_FIX = (574, 459)
BLEND_CLOSE = (716, 481)
# The animation window's main panel (picMain) in its client area, below the menu bar.
BLEND_MAIN_PANEL = (199, 386)


def blend_gif(path, w, h, colours):
    subprocess.run(["convert", "-size", "%dx%d" % (w, h), "-delay", "10"] + ["xc:" + c for c in colours] +
                   ["-loop", "0", path], check=True, timeout=60)


def gif_size(path):
    r = subprocess.run(["identify", "-format", "%W %H %n\n", path], capture_output=True, text=True, timeout=30)
    if r.returncode != 0 or not r.stdout.strip():
        return None
    w, h, n = r.stdout.splitlines()[0].split()
    return int(w), int(h), int(n)


def window_xy(win):
    """The window's client area on the screen. Under a window manager xdotool counts the frame's
    offset twice; xwininfo, where there is one, does not."""
    if shutil.which("xwininfo"):
        out = subprocess.run(["xwininfo", "-id", str(win)], capture_output=True, text=True, timeout=10).stdout
        got = {k: int(v) for k, v in (l.split(":") for l in out.splitlines() if "Absolute upper-left" in l)}
        if len(got) == 2:
            return got["  Absolute upper-left X"], got["  Absolute upper-left Y"]
    geo = xdo("getwindowgeometry", "--shell", win).stdout
    g = dict(line.split("=", 1) for line in geo.split() if "=" in line)
    return int(g["X"]), int(g["Y"])


def boxes_up():
    """The windows titled as the program's message boxes are (the animation window's own or the
    program's)."""
    return titled(ANI_BOX_TITLE) + titled(BOX_TITLE)


def box_answered(screen, label, before, limit=15):
    """A message box comes (one window more of those titles than before): it is looked at, then
    answered with Return."""
    wait_for(label, lambda: boxes_up() > before, limit=limit, step=0.2)
    take(screen, label)
    key("Return")
    wait_for(label + " to go", lambda: boxes_up() == before, limit=15, step=0.2)


BG2_FIRST = (0x20, 0x40, 0x60)  # the first colour of bg2.gif


def near_colour_count(s, rect, rgb, every=4):
    """Pixels of rect within 8 levels of rgb, counting one pixel in every x every."""
    x0, y0, w, h = rect
    n = 0
    for y in range(y0, y0 + h, every):
        for x in range(x0, x0 + w, every):
            p = s.px(x, y)
            if all(abs(a - b) <= 8 for a, b in zip(p, rgb)):
                n += 1
    return n


def background_dialog(screen, panel, picture, refused, label):
    """Background: the dialog opens, Open with `picture`, then the fix button; a refused picture
    brings its message and then the fix button's "nothing to fix"; Close."""
    boxes = boxes_up()
    click(*panel(354 + 44, 48 + 16))  # "Background" (cmdGIFaniMain(4))
    dlg = wait_for("the background dialog", lambda: find_windows("^" + BLEND_BG_TITLE + "$"), limit=20)
    xdo("windowfocus", dlg[0])
    settled(screen, label + "_dialog")
    dx, dy = window_xy(dlg[0])
    click(dx + BLEND_OPEN[0], dy + BLEND_OPEN[1])
    answer_file_dialog("Open", picture)
    if refused:
        box_answered(screen, label + "_too_small", boxes)
        click(dx + BLEND_FIX[0], dy + BLEND_FIX[1])
        box_answered(screen, label + "_nothing_to_fix", boxes)
    else:
        # The opened picture floats with a moving outline, so the screen never settles: wait for
        # its first colour to fill most of the preview instead.
        wait_for("the opened picture in the background dialog",
                 lambda: near_colour_count(take(screen, label + "_opened"), (dx + 320, dy + 40, 440, 280),
                                           BG2_FIRST) > 800, limit=30)
        click(dx + BLEND_FIX[0], dy + BLEND_FIX[1])
        settled(screen, label + "_fixed")
    click(dx + BLEND_CLOSE[0], dy + BLEND_CLOSE[1])
    answer_box_if_asked(screen, label + "_close_question", titled(ANI_BOX_TITLE), limit=2)
    wait_for("the background dialog to close", lambda: not find_windows("^" + BLEND_BG_TITLE + "$"), limit=20)


# The desktop's opener as the program finds it on PATH: a stand-in of the journey's own, so that the
# journey never depends on what the machine has installed. It writes its arguments as one JSON
# line to `asked` and then its process id to `ended` and exits with the code in the file `code`.
STAND_IN_OPENER = """import json, os, sys
here = os.path.dirname(os.path.abspath(__file__))
with open(os.path.join(here, "asked"), "a") as f:
    f.write(json.dumps(sys.argv[1:]) + "\\n")
with open(os.path.join(here, "code")) as f:
    code = int(f.read())
with open(os.path.join(here, "ended"), "a") as f:
    f.write("%d\\n" % os.getpid())
sys.exit(code)
"""


class StandInOpener:
    def __init__(self, home):
        self.dir = os.path.join(home, "opener")
        os.makedirs(self.dir)
        path = os.path.join(self.dir, "xdg-open")
        with open(path, "w") as f:
            f.write("#!" + sys.executable + "\n" + STAND_IN_OPENER)
        os.chmod(path, 0o755)

    def env(self):
        return {"PATH": self.dir + os.pathsep + os.environ.get("PATH", "")}

    def answer(self, code):
        with open(os.path.join(self.dir, "code"), "w") as f:
            f.write(str(code))

    def lines(self, name):
        try:
            with open(os.path.join(self.dir, name)) as f:
                return f.read().splitlines()
        except FileNotFoundError:
            return []

    def asked(self):
        return [json.loads(line) for line in self.lines("asked")]

    def ended(self, n):
        """The opener's n-th run has ended and the program has heard so (the process is gone only
        once the program, its parent, reaped it)."""
        runs = self.lines("ended")
        if len(runs) < n:
            return False
        try:
            os.kill(int(runs[n - 1]), 0)
        except ProcessLookupError:
            return True
        return False


def page_of(url):
    """The local path of a file URL as the program escapes it."""
    return urllib.parse.unquote(url[len("file://"):]) if url.startswith("file:///") else None


def browser_preview(screen, panel, opener):
    """The browser preview twice: the opener answers that it could not open the page (the message
    comes, answered), then that it did (no message). Each time it gets the page the program wrote,
    which shows the animation saved beside it."""
    boxes = boxes_up()
    opener.answer(3)
    click(*panel(156 + 11, 2 + 16))  # "B": the browser preview
    box_answered(screen, "no_browser", boxes)
    asked = opener.asked()
    check(len(asked) == 1 and len(asked[0]) == 1 and page_of(asked[0][0]),
          "the opener is asked with one file URL (%s)" % (asked,))
    page = page_of(asked[0][0])
    with open(page, "rb") as f:
        html = f.read().decode("latin-1")
    src = html.split('<IMG SRC="', 1)[-1].split('"', 1)[0]
    gif = urllib.parse.unquote(src)
    check(gif.startswith("/") and gif_size(gif) == (80, 60, 6),
          "the page shows the animation, saved beside it as an 80 x 60 GIF of 6 frames (%s)" % gif)
    opener.answer(0)
    click(*panel(156 + 11, 2 + 16))
    wait_for("the opener's second run to be heard", lambda: opener.ended(2), limit=30)
    settled(screen, "opened_in_browser")
    check(boxes_up() == boxes and opener.asked()[1] == asked[0],
          "an opener that opened the same page brings no message")


def journey_blend(args, home, screen):
    """Start with a 6-frame animation; copy its frame (C) and ask for the browser preview (B) of
    the journey's stand-in opener, told there is none when the opener fails, and nothing when it
    opens the page; extract the frame to a GIF; open another animation (Ctrl+G); Background with a
    picture smaller than the animation (refused) and the fix button with nothing to fix, Close; save;
    Background with a larger picture, fixed, Close; save. Each saved file is read back by
    ImageMagick, and the program is still there at the end."""
    a, b = os.path.join(home, "a.gif"), os.path.join(home, "b.gif")
    small, bg2 = os.path.join(home, "small.gif"), os.path.join(home, "bg2.gif")
    blend_gif(a, 80, 60, ["red", "blue", "green", "yellow", "cyan", "magenta"])
    blend_gif(b, 100, 70, ["red", "green", "blue", "white"])
    blend_gif(small, 64, 48, ["#0AC81E"])
    blend_gif(bg2, 220, 160, ["#204060", "#604020"])
    opener = StandInOpener(home)
    prog = Program(args.program, a, home, env_extra=opener.env())
    try:
        win = wait_for("the animation window", lambda: find_windows("^" + ANI_TITLE + "$") or
                       (not prog.running() and ["gone"]))
        check(prog.running(), "the 6-frame animation opens the animation window")
        xdo("windowfocus", win[0])
        settled(screen, "opened")
        wx, wy = window_xy(win[0])
        panel = lambda x, y: (wx + BLEND_MAIN_PANEL[0] + x, wy + BLEND_MAIN_PANEL[1] + y)
        click(*panel(110 + 11, 2 + 16))  # "C": the frame to the clipboard
        settled(screen, "copied")
        browser_preview(screen, panel, opener)
        extract = os.path.join(home, "extract.gif")
        click(*panel(90 + 44, 48 + 16))  # "Extract"
        answer_file_dialog("Save As", extract)
        file_settled(extract)
        check(gif_size(extract) == (80, 60, 1), "the extracted frame is an 80 x 60 GIF (%s)" % (gif_size(extract),))
        xdo("windowfocus", win[0])
        key("ctrl+g")
        answer_file_dialog("Open", b)
        settled(screen, "b_opened")
        background_dialog(screen, panel, small, True, "small")
        saved = os.path.join(home, "bg.gif")
        click(*panel(354 + 44, 2 + 16))  # "Save"
        answer_file_dialog("Save As", saved)
        file_settled(saved)
        check(gif_size(saved) == (100, 70, 4), "the animation saved after the refused background is the "
              "opened one (%s)" % (gif_size(saved),))
        background_dialog(screen, panel, bg2, False, "bg2")
        after = os.path.join(home, "after.gif")
        click(*panel(354 + 44, 2 + 16))  # "Save"
        answer_file_dialog("Save As", after)
        file_settled(after)
        size = gif_size(after)
        check(size is not None and size[:2] == (220, 160), "the animation saved with the larger background "
              "has its size (%s)" % (size,))
        check(prog.running(), "the program stays")
    finally:
        prog.stop()


JOURNEYS["blend"] = journey_blend
DEFAULT_JOURNEYS.append("blend")
