# The animation window's Superimpose and Background dialogs between saves, as a user ran them before
# a reported crash: read into journeys.py, whose helpers it uses.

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


def journey_blend(args, home, screen):
    """Start with a 6-frame animation; copy its frame (C) and ask for the browser preview (B, told
    there is none); extract the frame to a GIF; open another animation (Ctrl+G); Background with a
    picture smaller than the animation (refused) and the fix button with nothing to fix, Close; save;
    Background with a larger picture, fixed, Close; save. Each saved file is read back by
    ImageMagick, and the program is still there at the end."""
    a, b = os.path.join(home, "a.gif"), os.path.join(home, "b.gif")
    small, bg2 = os.path.join(home, "small.gif"), os.path.join(home, "bg2.gif")
    blend_gif(a, 80, 60, ["red", "blue", "green", "yellow", "cyan", "magenta"])
    blend_gif(b, 100, 70, ["red", "green", "blue", "white"])
    blend_gif(small, 64, 48, ["#0AC81E"])
    blend_gif(bg2, 220, 160, ["#204060", "#604020"])
    prog = Program(args.program, a, home)
    try:
        win = wait_for("the animation window", lambda: find_windows("^" + ANI_TITLE + "$") or
                       (not prog.running() and ["gone"]))
        check(prog.running(), "the 6-frame animation opens the animation window")
        xdo("windowfocus", win[0])
        settled(screen, "opened")
        wx, wy = window_xy(win[0])
        panel = lambda x, y: (wx + BLEND_MAIN_PANEL[0] + x, wy + BLEND_MAIN_PANEL[1] + y)
        boxes = boxes_up()
        click(*panel(110 + 11, 2 + 16))  # "C": the frame to the clipboard
        settled(screen, "copied")
        click(*panel(156 + 11, 2 + 16))  # "B": the browser preview
        box_answered(screen, "no_browser", boxes)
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
