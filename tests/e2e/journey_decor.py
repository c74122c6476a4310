# The decorative journey, read into journeys.py at start (it uses the helpers there): a stroke
# given a drop shadow, grid lines over the picture, a region given a border and another a drop
# shadow through the region buttons, each through its dialog with the real mouse and keys; the
# picture saved as PNG and read back by ImageMagick holds every step.

# Dialog captions and the places of their controls in their client areas (the dialogs' designs).
DECOR_GRID_TITLE = "Add Grid Lines"
DECOR_GRID_MORE_ACROSS = (8 + 420 - 8, 368 + 8)  # the right arrow of hsrInterval, under the preview's words
DECOR_GRID_PROCEED = (648 + 42, 382 + 14)
DECOR_SHADOW_TITLE = "Add shadow"
DECOR_SHADOW_PROCEED = (470 + 42, 258 + 14)
DECOR_REGION_TITLE = "Region operation"
DECOR_REGION_COLOUR1 = (340 + 110 + 75, 8 + 96 + 10)  # cboBorderColor(0) in fraRegionOp(0)
DECOR_REGION_PROCEED = (520 + 44, 328 + 14)
# The region buttons in the region tool's option panel, on the left panel.
DECOR_REGION_BORDER = (2 + 6 + 20, 318 + 18 + 15)
DECOR_REGION_SHADOW = (2 + 50 + 20, 318 + 18 + 15)

# The Effects items counted from its first, separators left out.
DECOR_EFFECTS_GRID, DECOR_EFFECTS_SHADOW = 22, 23
DECOR_GRID_GREY = (192, 192, 192)
DECOR_REDDISH, DECOR_PALE_GREY = (221, 0, 0), (224, 224, 224)


def decor_dialog(screen, title, label, opener):
    """Opens a dialog and waits for it: its window and client origin."""
    opener()
    dlg = wait_for("the %s dialog" % title, lambda: find_windows("^" + title + "$"), limit=30)
    settled(screen, label + "_dialog", moving=3000)
    return dlg[0], window_origin(dlg[0])


def decor_close(screen, title, origin, at, label):
    click(origin[0] + at[0], origin[1] + at[1])
    wait_for("the %s dialog to close" % title, lambda: not find_windows("^" + title + "$"), limit=60)
    return settled(screen, label, moving=3000)


def decor_effect(frame, park, downs):
    def open_it():
        move(*park)
        xdo("windowfocus", frame)
        menu_path("alt+c", downs, ["Return"])
    return open_it


def journey_decor(args, home, screen):
    """A stroke given a drop shadow (Effects > Add Shadow), grid lines of 11 sections across and 10
    down (Effects > Add Grid Lines, one click on the arrow of the sections bar), a region given an
    alternating reddish and pale grey border and another region a drop shadow (the two region
    buttons of the region tool); the PNG saved and read back holds each of them."""
    prog, picture, frame, s, area = start(args, home, screen)
    try:
        canvas = canvas_of_size(s, PICTURE[0], PICTURE[1], area)
        x0, y0, w, h = canvas
        park = (x0 + w // 2, y0 + h + 60)
        # A stroke across the picture.
        click(0 + BRUSH[0], area[1] + BRUSH[1])
        drag(x0 + 30, y0 + 60, x0 + 170, y0 + 60)
        stroke_rect = (x0, y0 + 40, w, 40)
        wait_for("the stroke", lambda: count_colour(take(screen, "decor_stroke"), stroke_rect, FIRST_COLOUR) > 50,
                 limit=15, step=0.5)
        before = settled(screen, "decor_before")

        # Add shadow with its defaults: lower right, medium, 5 and 5.
        dlg, origin = decor_dialog(screen, DECOR_SHADOW_TITLE, "decor_shadow",
                                   decor_effect(frame, park, DECOR_EFFECTS_SHADOW))
        s = decor_close(screen, DECOR_SHADOW_TITLE, origin, DECOR_SHADOW_PROCEED, "decor_shadow_applied")
        check(s.data != before.data, "Add shadow changes the picture")

        # Grid lines: one more section across, then Proceed.
        dlg, origin = decor_dialog(screen, DECOR_GRID_TITLE, "decor_grid", decor_effect(frame, park, DECOR_EFFECTS_GRID))
        shown = take(screen, "decor_grid_shown")
        click(origin[0] + DECOR_GRID_MORE_ACROSS[0], origin[1] + DECOR_GRID_MORE_ACROSS[1])
        changed(screen, "decor_grid_more", shown, rect=(origin[0] + 8, origin[1] + 8, 420, 340), limit=20)
        s = decor_close(screen, DECOR_GRID_TITLE, origin, DECOR_GRID_PROCEED, "decor_grid_applied")
        check(s.px(x0 + 19, y0 + 5) == DECOR_GRID_GREY and s.px(x0 + 20, y0 + 5) == WHITE,
              "the grid's first vertical line stands at x = 19 (%s, %s)" % (s.px(x0 + 19, y0 + 5), s.px(x0 + 20, y0 + 5)))

        # A region given a border: the rectangle tool, a drag, the border button, Reddish as colour 1.
        click(0 + SELECT_RECTANGLE[0], area[1] + SELECT_RECTANGLE[1])
        drag(x0 + 120, y0 + 15, x0 + 180, y0 + 45)
        time.sleep(0.5)
        dlg, origin = decor_dialog(screen, DECOR_REGION_TITLE, "decor_border",
                                   lambda: click(0 + DECOR_REGION_BORDER[0], area[1] + DECOR_REGION_BORDER[1]))
        click(origin[0] + DECOR_REGION_COLOUR1[0], origin[1] + DECOR_REGION_COLOUR1[1])
        time.sleep(0.3)
        key("Down")
        key("Return")
        time.sleep(0.3)
        take(screen, "decor_border_chosen")
        decor_close(screen, DECOR_REGION_TITLE, origin, DECOR_REGION_PROCEED, "decor_border_applied")

        # Another region, away from the first, given a drop shadow: a click off the bordered region
        # sets it down, the drag lifts the new one.
        click(x0 + 100, y0 + 110)
        time.sleep(0.3)
        drag(x0 + 20, y0 + 80, x0 + 80, y0 + 100)
        time.sleep(0.5)
        take(screen, "decor_second_region")
        dlg, origin = decor_dialog(screen, DECOR_REGION_TITLE, "decor_region_shadow",
                                   lambda: click(0 + DECOR_REGION_SHADOW[0], area[1] + DECOR_REGION_SHADOW[1]))
        decor_close(screen, DECOR_REGION_TITLE, origin, DECOR_REGION_PROCEED, "decor_region_shadow_applied")

        # Saved as PNG and read back.
        target = os.path.join(home, "decor.png")
        save_as(screen, frame, park, target)
        got = read_image(target)
        check(got is not None and got[:2] == PICTURE, "Save As PNG wrote a %d x %d file" % PICTURE)
        fw, fh, rgb = got

        def px(x, y):
            i = (y * fw + x) * 3
            return tuple(rgb[i:i + 3])
        # The grid: 11 sections across a width of 200 (lines every 19), 10 down 120 (every 13).
        check(px(19, 5) == DECOR_GRID_GREY and px(38, 5) == DECOR_GRID_GREY and px(20, 5) == WHITE,
              "the file's vertical lines every 19 pixels")
        check(px(5, 13) == DECOR_GRID_GREY and px(5, 26) == DECOR_GRID_GREY and px(5, 14) == WHITE,
              "the file's horizontal lines every 13 pixels")
        # The stroke's shadow: grey under its lower edge, shifted right.
        col = 100
        ink = [y for y in range(fh) if near(px(col, y), FIRST_COLOUR, 8)]
        check(ink, "the stroke is in the file")
        below = [px(col + 3, y) for y in range(ink[-1] + 2, ink[-1] + 6) if y % 13]
        check(below and all(p[0] == p[1] == p[2] and p[0] < 250 for p in below),
              "the stroke casts a grey shadow below it (%s)" % (below,))
        # The border: reddish, pale grey, reddish from the outside in.
        box = colour_box(fw, fh, rgb, DECOR_REDDISH)
        check(box is not None and 55 <= box[2] - box[0] <= 66 and 25 <= box[3] - box[1] <= 36,
              "the region's border rings the region (%s)" % (box,))
        bx, by = box[0], box[1]
        check(px(bx + 1, by + 1) == DECOR_PALE_GREY and px(bx + 2, by + 2) == DECOR_REDDISH
              and px(bx + 3, by + 3) != DECOR_REDDISH,
              "the border alternates reddish, pale grey and reddish (%s %s %s)"
              % (px(bx + 1, by + 1), px(bx + 2, by + 2), px(bx + 3, by + 3)))
        # The region's shadow: a grey band under the second region, shifted 5 right, white below it.
        band = [px(x, 103) for x in range(30, 80) if x % 19]
        check(all(p[0] == p[1] == p[2] and p[0] < 250 for p in band), "the second region casts its shadow (%s)" % band[:3])
        check(all(px(x, 112) == WHITE for x in range(30, 80) if x % 19), "the shadow ends 5 rows below the region")
        check(prog.running(), "the program stays")
    finally:
        prog.stop()


JOURNEYS["decor"] = journey_decor
DEFAULT_JOURNEYS.append("decor")
