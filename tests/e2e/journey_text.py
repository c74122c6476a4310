"""The text journey: styled, multi-line and Unicode text written into a picture through the
document's Text menu, each text dragged to a place of its own, then a text made into the stamp
and stamped; the saved file read back by ImageMagick holds them all. Read into journeys.py at start."""

TEXT_PICTURE = (360, 240)
PINK = FIRST_COLOUR  # the main window's first colour, taken by the dialogs' "selected colour" buttons
STYLED_TITLE, MULTI_TITLE, UNICODE_TITLE = "Text", "WYSIWYG multi-line text entry", "Chinese/Japanese/Korean Input"
# Places in the dialogs' client areas (their designs, in pixels).
STYLED_SELECTED_COLOUR = (8 + 8 + 84 + 14, 72 + 98 + 46 + 13)  # cmdSelectedColor(0) in fraFontName in fraText
STYLED_PROCEED = (330 + 45, 404 + 14)
MULTI_ENTRY = (8 + 100, 64 + 40)
MULTI_PROCEED = (420 + 48, 430 + 15)
UNICODE_ENTRY = (13 + 60, 186 + 37)
UNICODE_SELECTED_COLOUR = (276 + 14, 86 + 13)
UNICODE_PROCEED = (376 + 48, 350 + 15)
# The stamp tool (imgTools(12)) and its option frame's "Load text" button, in the left panel.
STAMP_TOOL = (2 + 8 + 12, 0 + 16 + 90 + 12)
STAMP_LOAD_TEXT = (2 + 6 + 30, 318 + 18 + 11)
STAMP_BOX = (2 + 6, 318 + 46, 100, 100)
INK_DARK = 100  # a channel below this is ink on the white picture


def dark_box(rgb, w, rect, colour=None, slack=40):
    """The bounding box of the ink (dark pixels, or pixels near colour) inside rect of an image or a
    screenshot's bytes of width w; None without any."""
    x0, y0, rw, rh = rect
    xs, ys = [], []
    for y in range(y0, y0 + rh):
        for x in range(x0, x0 + rw):
            i = (y * w + x) * 3
            px = tuple(rgb[i:i + 3])
            hit = near(px, colour, slack) if colour else max(px) < INK_DARK
            if hit:
                xs.append(x)
                ys.append(y)
    return (min(xs), min(ys), max(xs), max(ys)) if xs else None


def ink_rows(rgb, w, rect):
    """The rows of rect that hold dark ink, as runs (first, last)."""
    x0, y0, rw, rh = rect
    runs, start = [], None
    for y in range(y0, y0 + rh):
        row = rgb[(y * w + x0) * 3:(y * w + x0 + rw) * 3]
        has = any(max(row[i:i + 3]) < INK_DARK for i in range(0, len(row), 3))
        if has and start is None:
            start = y
        if not has and start is not None:
            runs.append((start, y - 1))
            start = None
    if start is not None:
        runs.append((start, y0 + rh - 1))
    return runs


def open_text_item(frame, keys, title, park, answer_commit):
    """Opens an item of the document's Text menu (Alt+X, then its access key) and waits for its dialog;
    the question whether to commit the text floating before (a box with the frame's title) is answered Yes."""
    move(*park)
    xdo("windowfocus", frame)
    menu_path("alt+x", 0, [keys])
    if answer_commit:
        boxes = wait_for("the question to commit the floating text",
                         lambda: [w for w in find_windows("^" + FRAME_TITLE + "$") if w != frame], limit=20)
        # The key goes to the box itself, whether or not the focus has reached it yet.
        xdo("windowfocus", boxes[0])
        key("y")
        wait_for("the question to go", lambda: len(find_windows("^" + FRAME_TITLE + "$")) == 1, limit=15)
    dlg = wait_for("the %s dialog" % title, lambda: find_windows("^" + title + "$"), limit=20)
    return dlg[0]


def float_and_drag(screen, label, canvas, colour, to, what):
    """Waits for the floating text at the canvas's top-left corner and drags it by to; gives its box on
    the screen after the drag."""
    x0, y0, w, h = canvas
    corner = (x0, y0, w // 3, h // 3)

    def floating():
        t = take(screen, label)
        return dark_box(t.data, t.w, corner, colour)
    box = wait_for("the text floating at the canvas's corner", floating, limit=20, step=0.4)
    check(box[0] - x0 <= 4 and box[1] - y0 <= 4, "%s floats at the top-left corner of the canvas (%s)" % (what, box,))
    grab = ((box[0] + box[2]) // 2, (box[1] + box[3]) // 2)
    drag(grab[0], grab[1], grab[0] + to[0], grab[1] + to[1])
    moved = (box[0] + to[0] - 6, box[1] + to[1] - 6, box[2] - box[0] + 13, box[3] - box[1] + 13)

    def arrived():
        t = take(screen, label + "_moved")
        return dark_box(t.data, t.w, moved, colour)
    after = wait_for("the text dragged to its place", arrived, limit=20, step=0.4)
    s = settled(screen, label + "_moved", moving=3000)
    where = (box[0], box[1], box[2] - box[0] + 1, box[3] - box[1] + 1)
    check(dark_box(s.data, s.w, where, colour) is None, "%s left the corner for its place (%s)" % (what, after,))
    return after


def styled_text(screen, frame, park, canvas, colour, to, label):
    """Text > Ordinary: "Orvik" typed in the main window's first colour (colour), Proceed, the text
    floated and dragged to to; its box."""
    dlg = open_text_item(frame, "o", STYLED_TITLE, park, False)
    ox, oy = window_origin(dlg)
    take(screen, label + "_dialog")
    click(ox + STYLED_SELECTED_COLOUR[0], oy + STYLED_SELECTED_COLOUR[1])
    focus(dlg)
    xdo("type", "--delay", "20", "Orvik")
    settled(screen, label + "_ready")
    click(ox + STYLED_PROCEED[0], oy + STYLED_PROCEED[1])
    wait_for("the styled dialog to close", lambda: not find_windows("^" + STYLED_TITLE + "$"), limit=20)
    return float_and_drag(screen, label, canvas, colour, to, "the styled text")


def journey_text(args, home, screen):
    """Write styled text in the first colour, two lines of multi-line text and CJK Unicode text into a
    picture from the Text menu, dragging each to its place; make a text the stamp and stamp it; save
    as PNG and find all four in the file."""
    picture = os.path.join(home, "white.png")
    write_png(picture, TEXT_PICTURE[0], TEXT_PICTURE[1], WHITE)
    prog = Program(args.program, picture, home)
    try:
        frame = prog.main_window(FRAME_TITLE)
        check(prog.running(), "the program runs and shows its window")

        def ready():
            t = take(screen, "start")
            a = document_area(t)
            return a and canvas_of_size(t, TEXT_PICTURE[0], TEXT_PICTURE[1], a) and (t, a)
        s, area = wait_for("the picture on the canvas", ready, limit=60, step=0.5)
        frame = frame[0]
        canvas = canvas_of_size(s, TEXT_PICTURE[0], TEXT_PICTURE[1], area)
        x0, y0, w, h = canvas
        park = (x0 + w // 2, y0 + h + 40)

        # Styled text: Text > Ordinary, typed, in the main window's first colour.
        styled = styled_text(screen, frame, park, canvas, PINK, (130, 100), "styled")
        check(styled[2] - styled[0] > 20 and styled[3] - styled[1] > 6,
              "the styled text is a word at 10 points (%s)" % (styled,))

        # Multi-line text: Text > Multi-Line Entry, two lines typed over the sample text.
        dlg = open_text_item(frame, "e", MULTI_TITLE, park, True)
        ox, oy = window_origin(dlg)
        click(ox + MULTI_ENTRY[0], oy + MULTI_ENTRY[1])
        key("ctrl+a")
        xdo("type", "--delay", "20", "First line")
        key("Return")
        xdo("type", "--delay", "20", "Second")
        take(screen, "multi_dialog")
        click(ox + MULTI_PROCEED[0], oy + MULTI_PROCEED[1])
        wait_for("the multi-line dialog to close", lambda: not find_windows("^" + MULTI_TITLE + "$"), limit=20)
        multi = float_and_drag(screen, "multi", canvas, None, (20, 160), "the multi-line text")

        # Unicode text: Text > Chinese/Japanese/Korean Input, CJK typed, in the first colour.
        dlg = open_text_item(frame, "c", UNICODE_TITLE, park, True)
        ox, oy = window_origin(dlg)
        click(ox + UNICODE_SELECTED_COLOUR[0], oy + UNICODE_SELECTED_COLOUR[1])
        click(ox + UNICODE_ENTRY[0], oy + UNICODE_ENTRY[1])
        entry = (ox + 13, oy + 186, 459, 75)
        # One character at a time, each seen in the box before the next: xdotool types a character
        # outside the keyboard map by remapping a key, and under load one can get lost; it is typed
        # again then.
        right = -1
        for ch in "中文かな":
            for _ in range(3):
                xdo("type", "--delay", "60", ch)
                end = time.monotonic() + 6
                while time.monotonic() < end:
                    ink = dark_box(take(screen, "unicode_dialog").data, SCREEN[0], entry, PINK)
                    if ink and ink[2] > right + 3:
                        break
                    time.sleep(0.3)
                if ink and ink[2] > right + 3:
                    right = ink[2]
                    break
            check(ink is not None and ink[2] == right, "the CJK character %s shows in the box" % ch)
        take(screen, "unicode_dialog")
        click(ox + UNICODE_PROCEED[0], oy + UNICODE_PROCEED[1])
        wait_for("the Unicode dialog to close", lambda: not find_windows("^" + UNICODE_TITLE + "$"), limit=20)
        uni = float_and_drag(screen, "unicode", canvas, PINK, (230, 20), "the Unicode text")
        check(uni[2] - uni[0] > 40, "the Unicode text is four CJK characters wide (%s)" % (uni,))
        take(screen, "three_texts")

        # The stamp: its tool, "Load text" in its options, a word; then a click stamps it.
        click(STAMP_TOOL[0], area[1] + STAMP_TOOL[1])
        click(STAMP_LOAD_TEXT[0], area[1] + STAMP_LOAD_TEXT[1])
        dlg = wait_for("the text dialog for the stamp", lambda: find_windows("^" + STYLED_TITLE + "$"), limit=20)[0]
        ox, oy = window_origin(dlg)
        focus(dlg)
        key("ctrl+a")
        xdo("type", "--delay", "20", "Stamp")
        click(ox + STYLED_PROCEED[0], oy + STYLED_PROCEED[1])
        wait_for("the stamp's dialog to close", lambda: not find_windows("^" + STYLED_TITLE + "$"), limit=20)
        stamp_box = (STAMP_BOX[0], area[1] + STAMP_BOX[1], STAMP_BOX[2], STAMP_BOX[3])
        wait_for("the text in the stamp box", lambda: dark_box(take(screen, "stamp_box").data, SCREEN[0], stamp_box, PINK),
                 limit=20, step=0.4)
        passed("the stamp box shows the text")
        spot = (x0 + 250, y0 + 180)
        click(*spot)
        near_spot = (spot[0] - 80, spot[1] - 30, 160, 60)
        stamped = wait_for("the stamp on the canvas", lambda: dark_box(take(screen, "stamped").data, SCREEN[0], near_spot,
                                                                        PINK), limit=20, step=0.4)
        check(stamped is not None, "a click stamps the text at the pointer (%s)" % (stamped,))

        # Save as PNG: the file holds the four texts where they were put.
        target = os.path.join(home, "texts.png")
        save_as(screen, frame, park, target, shot="save_question")
        got = read_image(target)
        check(got is not None and got[:2] == TEXT_PICTURE, "Save As PNG wrote the %d x %d picture" % TEXT_PICTURE)
        pw, ph, rgb = got
        in_file = lambda b: (b[0] - x0 - 4, b[1] - y0 - 4, b[2] - b[0] + 9, b[3] - b[1] + 9)
        check(dark_box(rgb, pw, in_file(styled), PINK) is not None, "the file holds the styled text in the first colour")
        lines = ink_rows(rgb, pw, in_file(multi))
        check(len(lines) == 2, "the file holds the multi-line text as two lines (%s)" % (lines,))
        check(dark_box(rgb, pw, in_file(uni), PINK) is not None, "the file holds the Unicode text")
        check(dark_box(rgb, pw, in_file(stamped), PINK) is not None, "the file holds the stamped text")
        corner = (3 * pw + 3) * 3
        check(tuple(rgb[corner:corner + 3]) == WHITE, "and the white picture around them")
        check(prog.running(), "the program stays")
    finally:
        prog.stop()


JOURNEYS["text"] = journey_text
DEFAULT_JOURNEYS.append("text")
