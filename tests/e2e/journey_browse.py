# The browsing journey (read into journeys.py): the file browser opened from the File menu's key,
# a picture opened from its list into the document, the thumbnails and their pop-up menu, the
# full-screen viewer stepping through the folder, a slide show with a transition, and the compare
# window finding the differences of two pictures, saving them and handing them to a new document.
# The files written are checked: the saved difference (read by ImageMagick) and the settings file.

import wave

BROWSER_TITLE = "^File Browser - "
# The browser's design, in pixels of its client area: the file list and the bottom strip's buttons
# (the strip lies 8 + 31 pixels above the client's bottom edge).
FILE_LIST = (3 + 20, 164 + 8)
LIST_ROW = 16
VIEW_STYLE = (2 + 31, 15)        # "Thumbnail" / "List Only", in the strip
SLIDE_SHOW = (65 + 31, 15)
FULL_SCREEN = (128 + 20, 15)
SLIDE_SIZE_LIST = (3 + 100, 386 + 10)
SLIDE_STYLE_LIST = (3 + 60, 386 + 25 + 10)
THUMB_CELL = 108
THUMB_AREA = (207 + 2, 2)        # the first thumbnail's corner inside the grid
# The compare window: its buttons in pixels of its client area (the design's twips / 15).
DIFF_LOAD = [(12 + 47, 4 + 12), (406 + 47, 4 + 12)]
DIFF_FIND = (476 + 44, 496 + 14)
DIFF_SAVE = (360 + 11, 478 + 11)
DIFF_TO_MAIN = (360 + 11, 502 + 11)
DIFF_VIEW = (12, 296, 340, 230)   # ViewportA2

SLIDE_COLOURS = [(0xE0, 0x30, 0x30), (0x30, 0xC0, 0x40), (0x30, 0x50, 0xE0)]
SLIDE_SIZES = [(120, 80), (90, 60), (100, 100)]


def strip_origin(win):
    """The browser's client origin and the top of its bottom strip, on the screen."""
    geo = xdo("getwindowgeometry", "--shell", win).stdout
    g = dict(line.split("=", 1) for line in geo.split() if "=" in line)
    x, y, h = int(g["X"]), int(g["Y"]), int(g["HEIGHT"])
    return x, y, y + h - 8 - 31


def colour_boxes(s, rect, colours):
    return [shot_colour_box(s, rect, c) for c in colours]


def write_png_pixels(path, w, h, rgb_at):
    """A w x h PNG whose pixel (x, y) is rgb_at(x, y)."""
    def chunk(kind, data):
        c = kind + data
        return struct.pack(">I", len(data)) + c + struct.pack(">I", zlib.crc32(c) & 0xFFFFFFFF)
    rows = b"".join(b"\x00" + b"".join(bytes(rgb_at(x, y)) for x in range(w)) for y in range(h))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(rows, 9)))
        f.write(chunk(b"IEND", b""))


def in_block(x, y, x0):
    return x0 <= x < x0 + 20 and 10 <= y < 30


def write_ini(path, lines):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(("\r\n".join(lines) + "\r\n").encode())


def read_ini(path):
    with open(path, "rb") as f:
        return f.read().decode("latin-1")


def full_screen_and_slide_show(screen, browser, green, gw, gh):
    """From the browser with its second picture selected: the full-screen viewer fits it to the
    screen over grey, N steps to the third, Esc ends; then a slide show at the start picture's
    size with a wipe, started with Yes and ended with Esc."""
    bx, by, strip = strip_origin(browser)
    red = SLIDE_COLOURS[0]
    # Full screen: the selected second picture fitted to the screen over grey; N steps on, Esc ends.
    click(bx + FULL_SCREEN[0], strip + FULL_SCREEN[1])
    def full(colour, label):
        def look():
            t = take(screen, label)
            b = shot_colour_box(t, (0, 0, t.w, t.h), colour)
            return b and t.px(t.w // 2, 2) == (0x80, 0x80, 0x80) and (t, b)
        return wait_for("the full-screen picture", look, limit=20, step=0.5)
    s, b = full(green, "full_screen")
    check(b[2] - b[0] + 1 == SCREEN[0], "the viewer covers the screen over grey (%s)" % (b,))
    check(b[3] - b[1] + 1 == (gh * SCREEN[0] + gw // 2) // gw,
          "the viewer fits the 90 x 60 picture to the screen's width (%s)" % (b,))
    key("n")
    s, b = full(SLIDE_COLOURS[2], "full_screen_next")
    check(b[3] - b[1] + 1 == SCREEN[1] - 50, "N shows the third picture, fitted to the height (%s)" % (b,))
    key("Escape")
    wait_for("the viewer to close", lambda: shot_colour_box(take(screen, "full_screen_closed"), (0, 0, 200, 200),
                                                             SLIDE_COLOURS[2]) is None, limit=15, step=0.3)
    passed("Esc closes the viewer")
    # The slide show: size "Per Start Frame", transition "Wipe", then Slide Show and Yes.
    geo = dict(line.split("=", 1) for line in xdo("getwindowgeometry", "--shell", browser).stdout.split() if "=" in line)
    grown = int(geo["HEIGHT"]) - 497
    def choose(list_at, downs, what):
        before = len(program_windows())
        click(bx + list_at[0], by + list_at[1] + grown)
        wait_windows("the %s list to open" % what, lambda n: n > before)
        for _ in range(downs):
            key("Down")
        key("Return")
        wait_windows("the %s list to close" % what, lambda n: n <= before)
    choose(SLIDE_SIZE_LIST, 2, "size")
    choose(SLIDE_STYLE_LIST, 3, "style")
    s = settled(screen, "slide_settings")
    click(bx + SLIDE_SHOW[0], strip + SLIDE_SHOW[1])
    wait_for("the slide show's question", lambda: len(find_windows("^" + FRAME_TITLE + "$")) > 1, limit=15)
    take(screen, "slide_question")
    key("Return")
    black = (0, 0, 0)
    def slide(colour, label, side=None):
        def look():
            t = take(screen, label)
            b = t.px(t.w // 2, t.h - 40) == black and shot_colour_box(t, (0, 0, t.w, t.h), colour)
            return b and (side is None or b[2] - b[0] + 1 == side) and b
        return wait_for("the slide", look, limit=45, step=0.2)
    b = slide(SLIDE_COLOURS[2], "slide_first")
    check(b[2] - b[0] + 1 == 100 and b[3] - b[1] + 1 == 100, "the show starts on the selected third picture (%s)" % (b,))
    slide(red, "slide_wipe")
    b = slide(red, "slide_next", 100)
    check(b[2] - b[0] + 1 == 100 and b[3] - b[1] + 1 == 100,
          "the timer wipes to the first picture, at the start picture's size (%s)" % (b,))
    key("Escape")
    wait_for("the browser again", lambda: find_windows(BROWSER_TITLE), limit=15)
    passed("Esc ends the show and the browser comes back")


def journey_browse(args, home, screen):
    """Browse a folder, open a picture from it, look at its thumbnails, view it full screen, run a
    slide show, and compare two pictures; check the saved difference and the remembered settings."""
    pictures = os.path.join(home, "pictures")
    os.makedirs(pictures)
    for i, (colour, (w, h)) in enumerate(zip(SLIDE_COLOURS, SLIDE_SIZES)):
        write_png(os.path.join(pictures, "slide%d.png" % (i + 1)), w, h, colour)
    # The last folder the browser showed, as the settings file keeps it.
    ini = os.path.join(home, "config", "orvikpaint", "OrvikPaint.ini")
    write_ini(ini, ["[Last Folder]", "FileBrowse=" + pictures])
    # Background music in the program folder: a second of a tone (the display has no sound card,
    # so the show runs silent, as it must).
    with wave.open(os.path.join(home, "config", "orvikpaint", "OrvikSlide.hcl"), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(8000)
        w.writeframes(b"".join(struct.pack("<h", 8000 if (i // 10) % 2 else -8000) for i in range(8000)))
    prog, picture, frame, s, area = start(args, home, screen)
    try:
        # File > Browse, at the current mode: Ctrl+B.
        xdo("windowfocus", frame)
        key("ctrl+b")
        browser = wait_for("the file browser", lambda: find_windows(BROWSER_TITLE), limit=20)[0]
        bx, by, strip = strip_origin(browser)
        s = settled(screen, "browser")
        check(xdo("getwindowname", browser).stdout.strip() == "File Browser - 3 files",
              "the browser lists the folder's three pictures")
        check(bx == 0, "the browser stands at the screen's left edge (x = %d)" % bx)
        # A click on the first file opens it in the document, in place of the white picture.
        click(bx + FILE_LIST[0], by + FILE_LIST[1])
        red = SLIDE_COLOURS[0]
        s = wait_for("the first picture in the document", lambda: (lambda t: shot_colour_box(
            t, (bx + 220, by, 900, 700), red) and t)(take(screen, "opened")), limit=20, step=0.5)
        box = shot_colour_box(s, (bx + 220, by, 900, 700), red)
        check(box[2] - box[0] + 1 == 120 and box[3] - box[1] + 1 == 80,
              "the first picture, 120 x 80, shows in the document beside the browser (%s)" % (box,))
        # The thumbnails: the window widens over a grid of the folder's three pictures.
        click(bx + VIEW_STYLE[0], strip + VIEW_STYLE[1])
        grid = (bx + THUMB_AREA[0], by + THUMB_AREA[1], 3 * THUMB_CELL + 10, THUMB_CELL + 10)
        s = wait_for("three thumbnails", lambda: (lambda t: all(colour_boxes(t, grid, SLIDE_COLOURS)) and t)(
            take(screen, "thumbnails")), limit=30, step=0.5)
        s = settled(screen, "thumbnails")
        for i, (colour, (w, h)) in enumerate(zip(SLIDE_COLOURS, SLIDE_SIZES)):
            b = shot_colour_box(s, grid, colour)
            check(b[0] >= grid[0] + i * THUMB_CELL and b[2] < grid[0] + (i + 1) * THUMB_CELL,
                  "thumbnail %d shows its picture in cell %d (%s)" % (i + 1, i + 1, (b,)))
        # A right click on the second: its pop-up menu, whose first item opens it in a new window.
        before = len(program_windows())
        click(grid[0] + THUMB_CELL + 50, grid[1] + 40, button=3)
        wait_windows("the thumbnail's menu", lambda n: n > before)
        take(screen, "thumbnail_menu")
        key("Down")
        key("Return")
        green, (gw, gh) = SLIDE_COLOURS[1], SLIDE_SIZES[1]
        s = wait_for("the second picture in a new window", lambda: (lambda t: (lambda b: b and b[2] - b[0] + 1 == gw and
            b[3] - b[1] + 1 == gh)(shot_colour_box(t, (bx + 220, by, 1000, 800), green)) and t)(
            take(screen, "new_window")), limit=20, step=0.5)
        passed("the menu's first item opens the second picture, 90 x 60, in a new window")
        # Back in its list: the new window is docked beside the narrow browser.
        bx2, by2, strip2 = strip_origin(browser)
        geo = xdo("getwindowgeometry", "--shell", browser).stdout
        check("WIDTH=%d" % 207 in geo.split(), "the browser returns to its list (%s)" % geo.split())
        full_screen_and_slide_show(screen, browser, green, gw, gh)

        # The compare window, from the document's File menu: two pictures whose red blocks overlap.
        pa, pb = os.path.join(home, "pa.png"), os.path.join(home, "pb.png")
        write_png_pixels(pa, 60, 40, lambda x, y: (255, 0, 0) if in_block(x, y, 10) else (255, 255, 255))
        write_png_pixels(pb, 60, 40, lambda x, y: (255, 0, 0) if in_block(x, y, 20) else (255, 255, 255))
        xdo("windowfocus", frame)
        menu_path("alt+f", 0, ["w"])
        diff = wait_for("the compare window", lambda: find_windows("^Find differences between two pictures$"), limit=20)[0]
        dx, dy = window_origin(diff)
        pure_red = (255, 0, 0)
        for i, path in enumerate((pa, pb)):
            click(dx + DIFF_LOAD[i][0], dy + DIFF_LOAD[i][1])
            answer_file_dialog("Open", path)
            view = (dx + 12 + 394 * i, dy + 34, 340, 230)
            b = wait_for("picture %d in its view" % (i + 1), lambda: shot_colour_box(take(screen, "compare_%d" % (i + 1)),
                                                                                      view, pure_red), limit=20, step=0.3)
            check(b[2] - b[0] + 1 == 20 and b[3] - b[1] + 1 == 20, "picture %d shows its red block (%s)" % (i + 1, (b,)))
        click(dx + DIFF_FIND[0], dy + DIFF_FIND[1])
        view2 = (dx + DIFF_VIEW[0], dy + DIFF_VIEW[1], DIFF_VIEW[2], DIFF_VIEW[3])
        b = wait_for("the difference", lambda: shot_colour_box(take(screen, "compare_diff"), view2, pure_red),
                     limit=20, step=0.3)
        check(b[2] - b[0] + 1 == 10 and b[3] - b[1] + 1 == 20,
              "the difference shows picture 2's red where only it is red, 10 x 20 (%s)" % (b,))
        # Saved through the Save dialog: "Save to" and its path, answered OK.
        saved = os.path.join(home, "difference.bmp")
        click(dx + DIFF_SAVE[0], dy + DIFF_SAVE[1])
        answer_file_dialog("Save As", saved)
        wait_for("the saved message", lambda: len(find_windows("^" + FRAME_TITLE + "$")) > 1, limit=15)
        take(screen, "compare_saved")
        key("Return")
        wait_for("the message to go", lambda: len(find_windows("^" + FRAME_TITLE + "$")) == 1, limit=15)
        # Into the main screen: Yes, and the window closes for a new document of the difference.
        click(dx + DIFF_TO_MAIN[0], dy + DIFF_TO_MAIN[1])
        wait_for("the hand-over question", lambda: len(find_windows("^" + FRAME_TITLE + "$")) > 1, limit=15)
        key("Return")
        wait_for("the compare window to close", lambda: not find_windows("^Find differences between two pictures$"),
                 limit=15)
        def handed():
            t = take(screen, "handed_over")
            area = (bx + 215, by, SCREEN[0] - bx - 215, SCREEN[1] - by - 60)
            r = shot_colour_box(t, area, pure_red)
            return r and r[2] - r[0] + 1 == 10 and r[3] - r[1] + 1 == 20 and r
        b = wait_for("the difference in a new document", handed, limit=20, step=0.3)
        passed("the difference opens as a new document (%s)" % (b,))

        # The saved difference, as ImageMagick reads it: 60 x 40, red where only picture 2 is.
        got = read_image(saved)
        check(got is not None and got[:2] == (60, 40), "the saved difference is a 60 x 40 picture")
        w, h, rgb = got
        wrong = 0
        for y in range(h):
            for x in range(w):
                want = pure_red if in_block(x, y, 20) and not in_block(x, y, 10) else WHITE
                wrong += tuple(rgb[(y * w + x) * 3:(y * w + x) * 3 + 3]) != want
        check(wrong == 0, "its pixels are picture 2's where they differ and white elsewhere (%d wrong)" % wrong)
        kind = subprocess.run(["identify", "-format", "%m", saved], capture_output=True, text=True).stdout
        check(kind.startswith("BMP"), "the file is a BMP (%s)" % kind)

        # At the end the program keeps the browser's folder and the slide settings.
        xdo("windowfocus", frame)
        key("alt+F4")
        # The unsaved difference: "Proceed to close all windows?" answered Yes.
        for _ in range(6):
            boxes = []
            def asked():
                boxes[:] = [w for w in find_windows("^" + BOX_TITLE + "$|^" + FRAME_TITLE + "$") if w != frame]
                return not prog.running() or boxes
            try:
                wait_for("the program to end or ask", asked, limit=15)
            except JourneyFailed:
                break
            if not prog.running():
                break
            take(screen, "closing_question")
            focus(boxes[0])
            key("y")
            wait_for("the question to go", lambda: boxes[0] not in find_windows("^" + BOX_TITLE + "$|^" + FRAME_TITLE + "$"),
                     limit=15)
        wait_for("the program to end", lambda: not prog.running(), limit=30)
        text = read_ini(ini)
        check("FileBrowse=" + pictures in text, "the settings file keeps the browser's folder")
        check("[SlideShow]\r\nSlideSize=2\r\nSlideStyle=3\r\nSlidePace=0" in text,
              "the settings file keeps the slide size, transition and pace chosen")
    finally:
        prog.stop()


JOURNEYS["browse"] = journey_browse
DEFAULT_JOURNEYS.append("browse")
