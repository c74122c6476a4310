# The geometry journey, read into journeys.py at start (it uses the helpers there): the edges of the
# picture grown from the Resize menu (Escape pressing OK), its size halved after a cancelled try, a
# stroke painted and shifted, the picture turned a quarter on a widened canvas, and the file saved
# and read back by ImageMagick.

# Dialog captions and the places of their controls in their client areas (the dialogs' designs).
EDGE_TITLE = "Adjust Edge"
EDGE_DIRECTION = (8 + 92 + 88, 6 + 27 + 10)    # cboEdgeDirection inside fraResize(0)
EDGE_ADJUSTMENT = (8 + 92 + 45, 6 + 65 + 10)   # cboEdgeAdjustment
RESIZE_TITLE_EXACT = "Resize"
RESIZE_PERCENT = (8 + 236 + 36, 6 + 19 + 10)   # cboPercent(0) inside fraResize(0)
RESIZE_CANCEL = (92 + 40, 392 + 14)
RESIZE_OK = (180 + 40, 392 + 14)
SHIFT_TITLE = "Shift Image"
SHIFT_LEFT = (8 + 124 + 6, 174 + 64 + 18)      # the left cell of imgShiftDirBase inside fraPanel
SHIFT_PROCEED = (8 + 14 + 184 + 42, 174 + 118 + 15)
ROTATE_TITLE = "Rotate At Any Chosen Angle"
ROTATE_PLUS45 = (10 + 29, 44 + 13)             # cmd45(0)
ROTATE_ANGLE = (27 + 33, 12 + 10)              # cboRotateAngle
ROTATE_TYPE = (10 + 140, 88 + 10)              # cboCanvasType
ROTATE_PROCEED = (10 + 55, 214 + 15)


def open_geometry(screen, frame, park, menu_key, item_key, title, label):
    """Opens an item of the Resize or Rotate menu by its access keys; the dialog's client origin."""
    move(*park)
    xdo("windowfocus", frame)
    menu_path(menu_key, 0, [item_key])
    dlg = wait_for("the %s dialog" % title, lambda: find_windows("^" + title + "$"), limit=30)
    origin = window_origin(dlg[0])
    settled(screen, label)
    return origin


def pick_in_list(origin, at, keys):
    """Opens a drop-down list of a dialog, moves in it with the keys and takes the item."""
    click(origin[0] + at[0], origin[1] + at[1])
    time.sleep(0.4)
    for k in keys:
        key(k)
    key("Return")
    time.sleep(0.2)


def dialog_gone(title):
    wait_for("the %s dialog to close" % title, lambda: not find_windows("^" + title + "$"), limit=60)


def journey_geometry(args, home, screen):
    """Adjust Edges grows the right edge by 20 (Escape presses OK), Reset Size is cancelled and then
    halves the picture, a stroke painted on it is shifted 5 pixels left, and Rotate At Any Angle turns
    the picture 90 degrees on a canvas widened to take it; the PNG saved holds the turned stroke where
    the steps put it."""
    prog, picture, frame, s, area = start(args, home, screen)
    try:
        x0, y0, w, h = canvas_of_size(s, PICTURE[0], PICTURE[1], area)
        park = (x0 + w + 200, y0 + h + 200)
        # Adjust Edges: "Right" and 20, answered with Escape, which presses OK.
        origin = open_geometry(screen, frame, park, "alt+z", "a", EDGE_TITLE, "edge_dialog")
        pick_in_list(origin, EDGE_DIRECTION, ["Down"])
        pick_in_list(origin, EDGE_ADJUSTMENT, ["Down"] * 20)
        take(screen, "edge_chosen")
        key("Escape")
        dialog_gone(EDGE_TITLE)
        s = wait_for("the wider canvas", lambda: (lambda t: canvas_of_size(t, 220, 120, area) and t)(
            take(screen, "edge_applied")), limit=20, step=0.5)
        passed("Escape in Adjust Edges presses OK: the canvas grows to 220 x 120")
        # Reset Size: cancelled first (nothing changes), then 50 % of width and height.
        origin = open_geometry(screen, frame, park, "alt+z", "r", RESIZE_TITLE_EXACT, "resize_dialog")
        click(origin[0] + RESIZE_CANCEL[0], origin[1] + RESIZE_CANCEL[1])
        dialog_gone(RESIZE_TITLE_EXACT)
        check(canvas_of_size(settled(screen, "resize_cancelled"), 220, 120, area) is not None,
              "Cancel in Reset Size leaves the canvas")
        origin = open_geometry(screen, frame, park, "alt+z", "r", RESIZE_TITLE_EXACT, "resize_dialog_2")
        pick_in_list(origin, RESIZE_PERCENT, ["Up"] * 50)
        take(screen, "resize_chosen")
        click(origin[0] + RESIZE_OK[0], origin[1] + RESIZE_OK[1])
        dialog_gone(RESIZE_TITLE_EXACT)
        s = wait_for("the halved canvas", lambda: (lambda t: canvas_of_size(t, 110, 60, area) and t)(
            take(screen, "resize_applied")), limit=20, step=0.5)
        canvas = canvas_of_size(s, 110, 60, area)
        cx, cy = canvas[0], canvas[1]
        passed("Reset Size at 50 %% makes the canvas 110 x 60 (%s)" % (canvas,))
        # A stroke in the first colour along row 10, from x 10 to 100: longer than the canvas is high.
        click(0 + BRUSH[0], area[1] + BRUSH[1])
        drag(cx + 10, cy + 10, cx + 100, cy + 10)
        s = wait_for("the stroke", lambda: (lambda t: count_colour(t, canvas, FIRST_COLOUR) > 10 and t)(
            take(screen, "stroke")), limit=15, step=0.5)
        stroke = shot_colour_box(s, canvas, FIRST_COLOUR)
        # Shift Image: five clicks on the left arrow at 1 pixel a click, then Proceed.
        origin = open_geometry(screen, frame, park, "alt+z", "s", SHIFT_TITLE, "shift_dialog")
        for _ in range(5):
            click(origin[0] + SHIFT_LEFT[0], origin[1] + SHIFT_LEFT[1])
            time.sleep(0.1)
        take(screen, "shift_shifted")
        click(origin[0] + SHIFT_PROCEED[0], origin[1] + SHIFT_PROCEED[1])
        dialog_gone(SHIFT_TITLE)
        s = settled(screen, "shift_applied")
        moved = shot_colour_box(s, canvas, FIRST_COLOUR)
        check(stroke is not None and moved is not None and moved[0] == stroke[0] - 5 and moved[2] == stroke[2] - 5
              and moved[1] == stroke[1], "the stroke moves 5 pixels left (%s to %s)" % (stroke, moved))
        # Rotate At Any Angle: "+ 45", then 45 more in the list, canvas widened to take the whole.
        origin = open_geometry(screen, frame, park, "alt+r", "a", ROTATE_TITLE, "rotate_dialog")
        click(origin[0] + ROTATE_PLUS45[0], origin[1] + ROTATE_PLUS45[1])
        pick_in_list(origin, ROTATE_ANGLE, ["Down"] * 45)
        pick_in_list(origin, ROTATE_TYPE, ["Down"])
        settled(screen, "rotate_sample")
        click(origin[0] + ROTATE_PROCEED[0], origin[1] + ROTATE_PROCEED[1])
        dialog_gone(ROTATE_TITLE)
        settled(screen, "rotate_applied")
        # Saved as PNG and read back.
        target = os.path.join(home, "geometry.png")
        save_as(screen, frame, park, target)
        got = read_image(target)
        check(got is not None, "the turned picture was saved")
        fw, fh, rgb = got
        # The canvas takes the box of the turned painted pixels, the upright stroke, widened to the old
        # width and heightened to the stroke's length; the stroke stands in its middle.
        length = moved[2] - moved[0] + 1
        check(fw == 110 and abs(fh - length) <= 2,
              "the turned canvas is 110 wide and as high as the stroke is long (%d x %d, stroke %d)" % (fw, fh, length))
        box = colour_box(fw, fh, rgb, FIRST_COLOUR, 8)
        thick = moved[3] - moved[1] + 1
        check(box is not None and abs(box[2] - box[0] + 1 - thick) <= 1 and abs((box[0] + box[2]) / 2 - 54.5) <= 2
              and box[1] <= 1 and box[3] >= fh - 2,
              "the stroke stands upright in the middle of the turned canvas (%s)" % (box,))
        check(prog.running(), "the program stays")
    finally:
        prog.stop()


JOURNEYS["geometry"] = journey_geometry
DEFAULT_JOURNEYS.append("geometry")
