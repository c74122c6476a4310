# The animation window's palette tools and information dialogs: read into journeys.py at start, so
# that the journey uses its helpers.

# Design places in the dialogs' client areas (a child is placed from its container's top-left).
BLANK_TITLE = "Create Blank First Frame"
BLANK_75 = (8 + 16 + 8, 8 + 22 + 24 + 9)  # optGIFaniSize(1) in fraNew
BLANK_CREATE = (216 + 50, 290 + 17)
DEPTH_TITLE = "Optimize, change BPP or set max  No. of colors"
DEPTH_GLOBALIZE = (8 + 140 + 8, 402 + 68 + 9)  # ckbGlobalize in fraContainer
DEPTH_BPP = (8 + 195 + 110, 402 + 14 + 10)  # cboBPP
DEPTH_PROCEED = (8 + 10 + 50, 402 + 94 + 13)
DEPTH_CLOSE = (706 + 38, 494 + 13)
PALETTE_TITLE = "View / Edit Palette"
PALETTE_PREVIEW = (8 + 170, 34 + 190)  # the middle of picDispBase, where the frame stands
PALETTE_PANEL = (356 + 142, 6 + 22)  # fraOperationType in picPaletteBase
PALETTE_TO_DELETE = (PALETTE_PANEL[0] + 8 + 131, PALETTE_PANEL[1] + 412 + 13)  # cmdSwitch(0)
PALETTE_DELETE = (PALETTE_PANEL[0] + 8 + 60, PALETTE_PANEL[1] + 162 + 13)  # cmdDeleteColor
PALETTE_GRID = (356 + 6 + 2, 6 + 22 + 2, 16, 14)  # the first cell inside picPalette's border, cell size
PALETTE_CLOSE = (263 + 41, 452 + 14)
SUMMARY_TITLE = "Summary of settings of individual frames"
SUMMARY_PRINT = (600 + 40, 476 + 13)
SUMMARY_OK = (690 + 41, 476 + 13)
REPORT_TITLE = "Report on GIF data discrepancy"
REPORT_OK = (462 + 45, 294 + 14)
SETTING_TITLE = "Edit settings of current frame"
SETTING_DELAY = (110 + 35, 36 + 10)
SETTING_PROCEED = (150 + 46, 224 + 13)
LARGE_TITLE = "Animate"
LARGE_EXIT = (490 + 2 * 78 + 37, 4 + 13)
LARGE_DISP = (8, 36, 709, 490)  # picDispBase at its design size
LARGE_MIN = (10995 // 15 - 8, 8400 // 15 - 26)  # the client area at the window's smallest size


def tools_gif_blocks(path):
    """The logical screen, the global table's size and, for each image, its local table's size (0 for
    none), size and the delay of its graphic control block, read from the file's blocks."""
    with open(path, "rb") as f:
        b = f.read()
    if b[:6] not in (b"GIF87a", b"GIF89a"):
        return None
    at = 13
    glob = 2 << (b[10] & 7) if b[10] & 0x80 else 0
    at += 3 * glob
    images, delay = [], 0

    def skip_blocks(i):
        while b[i]:
            i += b[i] + 1
        return i + 1
    while at < len(b) and b[at] != 0x3B:
        if b[at] == 0x21:
            if b[at + 1] == 0xF9:
                delay = b[at + 4] | (b[at + 5] << 8)
            at = skip_blocks(at + 2)
        elif b[at] == 0x2C:
            w, h = b[at + 5] | (b[at + 6] << 8), b[at + 7] | (b[at + 8] << 8)
            packed = b[at + 9]
            local = 2 << (packed & 7) if packed & 0x80 else 0
            images.append((local, w, h, delay))
            at = skip_blocks(at + 10 + 3 * local + 1)
        else:
            return None
    return (b[6] | (b[7] << 8), b[8] | (b[9] << 8)), glob, images


def tools_window(title, limit=30):
    win = wait_for("the window " + title, lambda: find_windows("^" + title + "$"), limit=limit)
    xdo("windowfocus", win[0])
    return win[0], window_origin(win[0])


def tools_answer(screen, label, before, what):
    """A question of the program must come (one more window with its title than before): Return takes
    its first button."""
    wait_for(what, lambda: titled(ANI_BOX_TITLE) > before, limit=30, step=0.2)
    take(screen, label)
    key("Return")
    wait_for("the question to go", lambda: titled(ANI_BOX_TITLE) == before, limit=15)


def tools_pick(at, keys):
    """Drops a list down with a click and picks with keys."""
    n = len(program_windows())
    click(*at)
    wait_windows("the list to drop down", lambda k: k > n)
    for k in keys:
        xdo("type", "--delay", "40", k) if k.isdigit() else key(k)
    key("Return")
    wait_windows("the list to close", lambda k: k == n)


def tools_save(screen, win, target, label):
    """Anmated GIF > Save through the Save dialog ("New &Voruzeve", disabled, and "Sa&ve" share the
    access key: V moves to Save, Return chooses it)."""
    xdo("windowfocus", win)
    n = len(program_windows())
    key("alt+a")
    wait_windows("the Animated GIF menu", lambda k: k > n)
    key("v")
    key("Return")
    answer_file_dialog("Save As", target)
    file_settled(target)
    take(screen, label)


def journey_animtools(args, home, screen):
    """From the main window a blank first frame starts an animation in the animation window (saved and
    read back); then an animated GIF is opened there, its colour depth lowered to one palette of 16 a
    frame, an entry of frame 1's palette deleted for blue in the palette editor, the data summary read
    and printed to PDF, the discrepancy report read, frame 2's delay set in the frame settings, the
    animation played large; the saved file is read back block by block and by ImageMagick."""
    gif = os.path.join(home, "anim.gif")
    write_gif_frames(gif, ["red", "blue", "green", "yellow"], 20)
    prog, picture, frame, s, area = start(args, home, screen)
    try:
        # Voruzeve GIF > New Voruzeve GIF File > Create Blank First Frame.
        xdo("windowfocus", frame)
        menu_path("alt+v", 1, ["Right", "c"])
        dlg, (bx, by) = tools_window(BLANK_TITLE)
        settled(screen, "blank_dialog")
        click(bx + BLANK_75[0], by + BLANK_75[1])
        boxes = titled(ANI_BOX_TITLE)
        click(bx + BLANK_CREATE[0], by + BLANK_CREATE[1])
        tools_answer(screen, "blank_question", boxes, "the question to create the frame")
        win = wait_for("the animation window", lambda: find_windows("^" + ANI_TITLE + "$"), limit=30)[0]
        xdo("windowfocus", win)
        cx, cy = wait_for("the window's client area", lambda: client_origin(take(screen, "blank_opened"), win),
                          limit=30, step=0.5)
        check(preview_colour(screen, cx, cy, "blank_opened") == WHITE, "the blank first frame shows white")
        blank = os.path.join(home, "blank.gif")
        tools_save(screen, win, blank, "blank_saved")
        got = tools_gif_blocks(blank)
        check(got is not None and got[0] == (75, 75) and len(got[2]) == 1 and got[2][0][1:] == (75, 75, 10),
              "the blank animation is one 75 x 75 frame of delay 10 (%s)" % (got,))
        check(gif_pixel(blank, 0, 37, 37) == WHITE, "and white")

        # Open the animated GIF in the same window (Ctrl+G).
        xdo("windowfocus", win)
        key("ctrl+g")
        answer_file_dialog("Open", gif)
        wait_for("the animation's first frame", lambda: preview_colour(screen, cx, cy, "opened") == RED, limit=30,
                 step=0.3)
        at = lambda x, y: (cx + x, cy + y)
        panel = lambda x, y: at(DISP_LEFT + PANEL_PIC[0] + x, PANEL_TOP + PANEL_PIC[1] + y)

        # Colours: 4 BPP, one palette a frame.
        click(*panel(178 + 44, 94 + 16))
        dlg, (ox, oy) = tools_window(DEPTH_TITLE)
        settled(screen, "depth_dialog")
        click(ox + DEPTH_GLOBALIZE[0], oy + DEPTH_GLOBALIZE[1])
        tools_pick((ox + DEPTH_BPP[0], oy + DEPTH_BPP[1]), ["End"])
        boxes = titled(ANI_BOX_TITLE)
        click(ox + DEPTH_PROCEED[0], oy + DEPTH_PROCEED[1])
        tools_answer(screen, "depth_question", boxes, "the question to change the depth")
        settled(screen, "depth_changed")
        click(ox + DEPTH_CLOSE[0], oy + DEPTH_CLOSE[1])
        wait_for("the colour-depth dialog to close", lambda: not find_windows("^" + DEPTH_TITLE + "$"), limit=30)
        check(preview_colour(screen, cx, cy, "depth_done") == RED, "the window shows frame 1 again after the change")

        # Palette: frame 1's red entry deleted for the entry that holds blue.
        click(*panel(354 + 44, 94 + 16))
        dlg, (px, py) = tools_window(PALETTE_TITLE)
        settled(screen, "palette_dialog")
        # A chosen entry blinks in the grid, a caret in a box: the screen has settled once no more
        # than two cells change (on a loaded machine two screenshots rarely fall in one blink).
        blink = 2 * PALETTE_GRID[2] * PALETTE_GRID[3]
        click(px + PALETTE_TO_DELETE[0], py + PALETTE_TO_DELETE[1])
        settled(screen, "delete_panel", moving=blink)
        click(px + PALETTE_PREVIEW[0], py + PALETTE_PREVIEW[1])  # the red pixel: the entry to delete
        shot = settled(screen, "delete_chosen", moving=blink)
        gx, gy, cw, ch = PALETTE_GRID
        cells = [(px + gx + (i % 8) * cw + cw // 2, py + gy + (i // 8) * ch + ch // 2) for i in range(16)]
        blue = [c for c in cells if shot.px(*c) == BLUE]
        check(bool(blue), "the palette grid shows a blue entry (%s)" % [shot.px(*c) for c in cells])
        click(blue[0][0], blue[0][1], 3)  # the replacement
        settled(screen, "replacement_chosen", moving=blink)
        boxes = titled(ANI_BOX_TITLE)
        click(px + PALETTE_DELETE[0], py + PALETTE_DELETE[1])
        tools_answer(screen, "delete_question", boxes, "the question to delete the entry")
        wait_for("blue in the editor's preview", lambda: take(screen, "deleted").px(px + PALETTE_PREVIEW[0],
                                                                                    py + PALETTE_PREVIEW[1]) == BLUE,
                 limit=15, step=0.3)
        click(px + PALETTE_CLOSE[0], py + PALETTE_CLOSE[1])
        wait_for("the palette editor to close", lambda: not find_windows("^" + PALETTE_TITLE + "$"), limit=30)
        wait_for("frame 1 blue in the window", lambda: preview_colour(screen, cx, cy, "palette_done") == BLUE,
                 limit=20, step=0.3)

        # The data summary, printed to the PDF device.
        click(*at(724 + 32, 329 + 10))
        dlg, (sx, sy) = tools_window(SUMMARY_TITLE)
        settled(screen, "summary")
        click(sx + SUMMARY_PRINT[0], sy + SUMMARY_PRINT[1])
        printer = wait_for("the printer dialog", lambda: find_windows("^Print$"), limit=20)
        take(screen, "summary_printer")
        focus(printer[0])
        key("Return")
        pdf = os.path.join(home, "orvikpaint-print.pdf")
        file_settled(pdf)
        text = subprocess.run(["pdftotext", "-layout", pdf, "-"], capture_output=True, text=True, timeout=60).stdout
        lines = [l for l in text.splitlines() if l.strip()]
        check(len(lines) == 5 and lines[0].strip() == gif and all("Delay: 20" in l and "Local-16" in l for l in lines[1:]),
              "the printed summary holds the file's path and four frames of delay 20 on 16 entries (%s)" % lines)
        xdo("windowfocus", dlg)
        click(sx + SUMMARY_OK[0], sy + SUMMARY_OK[1])
        wait_for("the summary to close", lambda: not find_windows("^" + SUMMARY_TITLE + "$"), limit=20)

        # The discrepancy report (Inquiry > Report If Any Discrepancy).
        xdo("windowfocus", win)
        menu_path("alt+i", 0, ["r"])
        dlg, (rx, ry) = tools_window(REPORT_TITLE)
        settled(screen, "report")
        click(rx + REPORT_OK[0], ry + REPORT_OK[1])
        wait_for("the report to close", lambda: not find_windows("^" + REPORT_TITLE + "$"), limit=20)

        # Frame 2's settings: delay 75, from the frame-series panel.
        click(*at(DISP_LEFT + DISP_SIZE[0] - 11, 38 + 10))
        wait_for("frame 2 in the preview", lambda: preview_colour(screen, cx, cy, "frame_2") == BLUE, limit=10, step=0.3)
        panel_area = (cx + DISP_LEFT, cy + PANEL_TOP, DISP_SIZE[0], 140)
        before = take(screen, "main_panel")
        click(*panel(442 + 44, 94 + 16))  # "Frames"
        changed(screen, "series_panel", before, rect=panel_area)
        click(*panel(4 + 4 * 79 + 38, 4 + 13))  # "Edit Setting"
        dlg, (ex, ey) = tools_window(SETTING_TITLE)
        settled(screen, "setting_dialog")
        tools_pick((ex + SETTING_DELAY[0], ey + SETTING_DELAY[1]), ["75"])
        boxes = titled(ANI_BOX_TITLE)
        click(ex + SETTING_PROCEED[0], ey + SETTING_PROCEED[1])
        tools_answer(screen, "setting_question", boxes, "the question to change the settings")
        wait_for("the settings dialog to close", lambda: not find_windows("^" + SETTING_TITLE + "$"), limit=20)
        before = settled(screen, "series_panel")
        click(*panel(399 + 38, 34 + 13))  # "Close"
        changed(screen, "series_closed", before, rect=panel_area)

        # The large-screen player: it plays through the frames, then Exit.
        click(*panel(178 + 44, 2 + 16))
        dlg, (lx, ly) = tools_window(LARGE_TITLE)
        # The display grows with the window from its design size; the frame stands in its middle.
        geo = dict(l.split("=", 1) for l in xdo("getwindowgeometry", "--shell", dlg).stdout.split() if "=" in l)
        ww, wh = int(geo["WIDTH"]), int(geo["HEIGHT"])
        dx, dy, dw, dh = LARGE_DISP
        mid = (lx + dx + (dw + ww - LARGE_MIN[0]) // 2 - 3, ly + dy + (dh + wh - LARGE_MIN[1]) // 2 - 3)
        seen = set()
        end = time.monotonic() + 20  # a bound for slow screenshots, not a measure
        while time.monotonic() < end and len(seen & {BLUE, GREEN, YELLOW}) < 3:
            seen.add(screen.shot("player", keep=False).px(*mid))
            time.sleep(random.uniform(0, 0.3))
        take(screen, "player")
        check(len(seen & {BLUE, GREEN, YELLOW}) >= 3, "the large player runs through the frames (%s)" % sorted(seen))
        click(lx + LARGE_EXIT[0], ly + LARGE_EXIT[1])
        wait_for("the player to close", lambda: not find_windows("^" + LARGE_TITLE + "$"), limit=20)

        # Saved and read back.
        target = os.path.join(home, "tools.gif")
        tools_save(screen, win, target, "saved")
        got = tools_gif_blocks(target)
        check(got is not None and got[1] == 0 and [i[0] for i in got[2]] == [16, 16, 16, 16],
              "the saved file has no global table and a table of 16 in each of its four frames (%s)" % (got,))
        check([i[3] for i in got[2]] == [20, 75, 20, 20], "frame 2's delay is 75 (%s)" % [i[3] for i in got[2]])
        check([gif_pixel(target, n, 20, 15) for n in range(4)] == [BLUE, BLUE, GREEN, YELLOW],
              "ImageMagick reads frame 1 blue where it was red, the others as they were")
        check(prog.running(), "the program stays")
    finally:
        prog.stop()


JOURNEYS["animtools"] = journey_animtools
DEFAULT_JOURNEYS.append("animtools")
