# The effects journey, read into journeys.py at start (it uses the helpers there): the colour
# adjustment dialogs from the Effects menu with their previews, one undone, one cancelled, and the
# picture saved and read back by ImageMagick.
import struct

# Dialog captions and the places of their controls in their client areas (the dialogs' designs).
GRADIENT_TITLE = "Gradient"
GRADIENT_PROCEED = (500 + 154 + 44, 322 + 14)
GRADIENT_PREVIEW = (248, 40, 242, 238)
SWAP_TITLE = "Swap Elements Of Pixels"
SWAP_LIST = (16 + 75, 64 + 10)
SWAP_PROCEED = (112 + 44, 230 + 14)
SWAP_PREVIEW = (214, 28, 242, 242)
ADJUST_TITLE = "Adjust Elements of Pixels"
ADJUST_GREEN_PLUS = (64 + 8, 44 + 34 - 1 + 6)  # cmdAdjElement(2), the upper half of green's pair
ADJUST_PROCEED = (196 + 42, 236 + 14)
ADJUST_PREVIEW = (298, 8, 242, 242)
CONTRAST_TITLE = "Contrast  (&/or Brightness/Darkness)"
CONTRAST_BRIGHTNESS_ONLY = (8 + 12 + 10, 4 + 14 + 22 + 10)  # optProcess(1) in fraPanel(0)
CONTRAST_BRIGHTER = (8 + 84 + 170, 4 + 154 + 8)  # the track of hsrBrightness, right of its thumb
CONTRAST_PROCEED = (208 + 44, 256 + 14)
CONTRAST_PREVIEW = (310, 8, 242, 242)
CAST_TITLE = "Cast"
CAST_CANCEL = (106 + 42, 226 + 14)
THEME_TITLE = "Set Color Theme"
THEME_RED_BAND = (8 + 262 + 2 + 10, 4 + 20 + 2 + 40)  # band 40 of picHue inside Frame1
THEME_PROCEED = (498 + 40, 280 + 14)
THEME_PREVIEW = (320, 10, 258, 242)
TRACE_TITLE = "Trace Edges"
TRACE_METHODS = (11 + 12 + 65, 17 + 18 + 10)  # cboEdges inside fraRotate
TRACE_PROCEED = (127 + 50, 231 + 14)
TRACE_PREVIEW = (249, 17, 242, 242)

# The items of the Effects menu counted from its first, separators left out.
EFFECTS_CAST, EFFECTS_ADJUST, EFFECTS_SWAP, EFFECTS_THEME, EFFECTS_GRADIENT, EFFECTS_TRACE = 12, 13, 14, 15, 17, 21
DARK_BLUE = (0, 0, 128)  # the gradient's first colour, &H800000
HANDED = (150, 90)  # the picture a second copy hands over during the adjust dialog


def f32(v):
    return struct.unpack("f", struct.pack("f", v))[0]


def expected_row_colour(y, h):
    """The gradient at 90 degrees from dark blue at the bottom to white at the top, swapped B.G.R. and
    with green raised by 10 % of 255: the colour of row y of an h-high picture."""
    count = h + 3                # the ramp of h + 2 lines and one more
    entry = h - y                # the line over row y
    ramp = []
    for c in DARK_BLUE:
        step = f32((255 - c) / count)
        ramp.append(round(c + (entry + 1) * step))   # halves to even, as the program rounds
    r, g, b = ramp
    r, b = b, r                  # B.G.R.
    g = min(255, g + 26)         # +10 %: 0.1 in single precision x 255 rounds to 26
    return (r, g, b)


def open_effect(screen, frame, park, downs, then, title):
    """Opens an item of the Effects menu with the keys and waits for its dialog; its client origin."""
    move(*park)
    xdo("windowfocus", frame)
    menu_path("alt+c", downs, then)
    dlg = wait_for("the %s dialog" % title, lambda: find_windows("^" + title.replace("(", "\\(").replace(")", "\\)") + "$"),
                   limit=30)
    settled(screen, title.split()[0].lower())
    return dlg[0], window_origin(dlg[0])


def close_with(screen, title, at, label):
    click(*at)
    wait_for("the %s dialog to close" % title,
             lambda: not find_windows("^" + title.replace("(", "\\(").replace(")", "\\)") + "$"), limit=60)
    return settled(screen, label)


def preview_changes(screen, label, origin, rect, before, act):
    """Acts and waits until the dialog's preview box shows something else."""
    x0, y0 = origin
    box = (x0 + rect[0] + 4, y0 + rect[1] + 4, rect[2] - 8, rect[3] - 8)
    act()
    changed(screen, label, before, rect=box, limit=20)
    passed("the %s preview follows the change" % label)


def applied_and_undone(screen, frame, park, canvas, title, downs, act, preview, proceed, label):
    """Opens an Effects item, acts in its dialog until the preview changes, applies it, checks the
    canvas changed and undoes it (Ctrl+U): the canvas is as it was."""
    x0, y0, w, h = canvas
    before_all = settled(screen, label + "_before")
    dlg, origin = open_effect(screen, frame, park, downs, ["Return"], title)
    before = take(screen, label + "_dialog")
    preview_changes(screen, label, origin, preview, before, lambda: act(origin))
    s = close_with(screen, title, (origin[0] + proceed[0], origin[1] + proceed[1]), label + "_applied")
    check(s.data != before_all.data and any(s.px(x0 + x, y0 + y) != before_all.px(x0 + x, y0 + y)
                                            for x in range(0, w, 7) for y in range(0, h, 7)),
          "%s changes the picture" % title)
    move(*park)
    xdo("windowfocus", frame)
    key("ctrl+u")
    s = changed(screen, label + "_undone", s, rect=canvas)
    check(all(s.px(x0 + x, y0 + y) == before_all.px(x0 + x, y0 + y) for x in range(0, w, 7) for y in range(0, h, 7)),
          "Undo gives the picture back from %s" % title)
    return s


def brighten(screen, frame, park):
    """Contrast (F7): brightness only, a click on the track to the right (the preview changes),
    applied; the screen once it has settled."""
    move(*park)
    xdo("windowfocus", frame)
    key("F7")
    dlg = wait_for("the contrast dialog", lambda: find_windows("^Contrast "), limit=30)
    origin = window_origin(dlg[0])
    before = settled(screen, "contrast_dialog")
    click(origin[0] + CONTRAST_BRIGHTNESS_ONLY[0], origin[1] + CONTRAST_BRIGHTNESS_ONLY[1])
    preview_changes(screen, "brightness", origin, CONTRAST_PREVIEW, before,
                    lambda: click(origin[0] + CONTRAST_BRIGHTER[0], origin[1] + CONTRAST_BRIGHTER[1]))
    click(origin[0] + CONTRAST_PROCEED[0], origin[1] + CONTRAST_PROCEED[1])
    wait_for("the contrast dialog to close", lambda: not find_windows("^Contrast "), limit=60)
    s = settled(screen, "brightness_applied")
    return s


def journey_effects(args, home, screen):
    """From the Effects menu: a gradient over the whole picture, the colour elements swapped and then
    raised with the plus button, a brightness, a colour theme and a trace each applied and undone, and
    a cast dialog cancelled, each with its preview; the picture saved as PNG and read back by
    ImageMagick holds every step that stayed."""
    prog, picture, frame, s, area = start(args, home, screen)
    try:
        canvas = canvas_of_size(s, PICTURE[0], PICTURE[1], area)
        x0, y0, w, h = canvas
        park = (x0 + w // 2, y0 + h + 60)
        # Paint mode offers every effect.
        click(0 + BRUSH[0], area[1] + BRUSH[1])
        # Gradient Whole: dark blue at the bottom to white at the top.
        dlg, origin = open_effect(screen, frame, park, EFFECTS_GRADIENT, ["Right", "Return"], GRADIENT_TITLE)
        take(screen, "gradient_dialog")
        s = close_with(screen, GRADIENT_TITLE, (origin[0] + GRADIENT_PROCEED[0], origin[1] + GRADIENT_PROCEED[1]),
                       "gradient_applied")
        low, high = s.px(x0 + w // 2, y0 + h - 1), s.px(x0 + w // 2, y0)
        check(near(low, DARK_BLUE, 6) and near(high, WHITE, 6),
              "the gradient runs from dark blue at the bottom (%s) to white at the top (%s)" % (low, high))
        # Swap elements: B.G.R. chosen in the list, previewed, applied.
        dlg, origin = open_effect(screen, frame, park, EFFECTS_SWAP, ["Return"], SWAP_TITLE)
        before = take(screen, "swap_dialog")
        preview_changes(screen, "swap", origin, SWAP_PREVIEW, before, lambda: (
            click(origin[0] + SWAP_LIST[0], origin[1] + SWAP_LIST[1]), time.sleep(0.3), key("Down"), key("Return")))
        s = close_with(screen, SWAP_TITLE, (origin[0] + SWAP_PROCEED[0], origin[1] + SWAP_PROCEED[1]), "swap_applied")
        low = s.px(x0 + w // 2, y0 + h - 1)
        check(near(low, (128, 0, 0), 6), "the swap turns the dark blue into dark red (%s)" % (low,))
        # Adjust elements: green up by ten clicks of its plus button.
        dlg, origin = open_effect(screen, frame, park, EFFECTS_ADJUST, ["Return"], ADJUST_TITLE)
        before = take(screen, "adjust_dialog")

        def ten_clicks():
            for _ in range(10):
                click(origin[0] + ADJUST_GREEN_PLUS[0], origin[1] + ADJUST_GREEN_PLUS[1])
                time.sleep(0.05)
        preview_changes(screen, "adjust", origin, ADJUST_PREVIEW, before, ten_clicks)
        # A picture handed over by a second copy meanwhile waits for the dialog: no document opens
        # under it, and Proceed acts on the dialog's own picture. The handed one opens after it.
        handed = os.path.join(home, "handed.png")
        write_png(handed, HANDED[0], HANDED[1], WHITE)
        held = settled(screen, "adjust_raised")
        second = Program(args.program, handed, home, "second.log")
        second.proc.wait(timeout=60)
        second.log.close()
        check(second.proc.returncode == 0, "the second start ends with code 0 (got %s)" % second.proc.returncode)
        time.sleep(2)
        # A new document window would change thousands of pixels; a blinking caret a few.
        check(differing_pixels(held, take(screen, "adjust_handed_over"), 500) <= 500,
              "no document opens under the dialog")
        close_with(screen, ADJUST_TITLE, (origin[0] + ADJUST_PROCEED[0], origin[1] + ADJUST_PROCEED[1]),
                   "adjust_proceeded")
        wait_for("the handed-over picture after the dialog",
                 lambda: canvas_of_size(take(screen, "handed_opened"), HANDED[0], HANDED[1], area), limit=30)
        move(*park)
        xdo("windowfocus", frame)
        key("ctrl+t")
        wait_for("the handed-over document to close",
                 lambda: not canvas_of_size(take(screen, "handed_closed"), HANDED[0], HANDED[1], area), limit=30)
        s = settled(screen, "adjust_applied")
        adjusted = s.px(x0 + w // 2, y0 + h - 1)
        check(near(adjusted, (128, 26, 0), 6), "green rises by 26 (%s)" % (adjusted,))
        # Contrast (F7): brightness only, a track click to the right, applied, then undone.
        s = brighten(screen, frame, park)
        brighter = s.px(x0 + w // 2, y0 + h - 1)
        check(near(brighter, (141, 39, 13), 6), "brightness +5 %% adds 13 to each channel (%s)" % (brighter,))
        move(*park)
        xdo("windowfocus", frame)
        key("ctrl+u")
        s = changed(screen, "undone", s, rect=canvas)
        check(near(s.px(x0 + w // 2, y0 + h - 1), adjusted, 2), "Undo takes the brightness back")
        # A red colour theme picked on the hue strip, and the cutoff trace: applied, undone.
        applied_and_undone(screen, frame, park, canvas, THEME_TITLE, EFFECTS_THEME,
                           lambda o: click(o[0] + THEME_RED_BAND[0], o[1] + THEME_RED_BAND[1]), THEME_PREVIEW,
                           THEME_PROCEED, "theme")

        def cutoff(o):
            click(o[0] + TRACE_METHODS[0], o[1] + TRACE_METHODS[1])
            time.sleep(0.3)
            key("Down")
            key("Down")
            key("Return")
        s = applied_and_undone(screen, frame, park, canvas, TRACE_TITLE, EFFECTS_TRACE, cutoff, TRACE_PREVIEW,
                               TRACE_PROCEED, "trace")
        # Cast / Emboss / Engrave, cancelled: nothing changes.
        dlg, origin = open_effect(screen, frame, park, EFFECTS_CAST, ["Return"], CAST_TITLE)
        take(screen, "cast_dialog")
        after = close_with(screen, CAST_TITLE, (origin[0] + CAST_CANCEL[0], origin[1] + CAST_CANCEL[1]), "cast_cancelled")
        check(after.px(x0 + w // 2, y0 + h - 1) == s.px(x0 + w // 2, y0 + h - 1), "Cancel leaves the picture")
        # Saved as PNG and read back: every row as the three applied steps make it.
        target = os.path.join(home, "effects.png")
        save_as(screen, frame, park, target)
        got = read_image(target)
        check(got is not None and got[:2] == PICTURE, "Save As PNG wrote a %d x %d file" % PICTURE)
        fw, fh, rgb = got
        wrong = [(x, y) for y in range(fh) for x in (0, fw // 2, fw - 1)
                 if tuple(rgb[(y * fw + x) * 3:(y * fw + x) * 3 + 3]) != expected_row_colour(y, fh)]
        check(not wrong, "the file's rows are the gradient, swapped and raised in green, and not brightened (%s)"
              % (wrong[:3],))
        check(prog.running(), "the program stays")
    finally:
        prog.stop()


JOURNEYS["effects"] = journey_effects
DEFAULT_JOURNEYS.append("effects")
