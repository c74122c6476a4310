# The shapes journey, read into journeys.py at start (it uses the helpers there): the geometry and
# decorative dialogs of the Effects menu: a slant and a perspective previewed and applied (the
# canvas grows, then narrows), a tile from a file filling the canvas, a cube floated and kept, a
# bevel, a sphere floated, and the picture saved as PNG and read back by ImageMagick.

# The items of the Effects menu counted from its first, separators left out.
EFFECTS_TILE, EFFECTS_3D, EFFECTS_PERSPECTIVE, EFFECTS_SLANT, EFFECTS_BEVEL = 16, 24, 25, 26, 27
SLANT_TITLE, PERSPECTIVE_TITLE, BEVEL_TITLE = "Slant Image", "Render perspective", "Bevel image"
TILE_TITLE, CUBE_TITLE, SPHERE_TITLE = "Tile", "Add Cube", "Add Sphere"
# The preview-and-proceed window: four buttons 77 x 31 right-aligned in the top panel, 8 pixels
# from its right edge, one pixel apart.
ACTION_W, ACTION_H = 77, 31
# The tile dialog's Open File and Proceed buttons in its client area.
TILE_OPEN = (350 + 55, 110 + 14)
TILE_PROCEED = (350 + 55, 306 + 14)
TILE_RED = (255, 0, 0)


def window_box(win):
    geo = xdo("getwindowgeometry", "--shell", win).stdout
    g = dict(line.split("=", 1) for line in geo.split() if "=" in line)
    return int(g["X"]), int(g["Y"]), int(g["WIDTH"]), int(g["HEIGHT"])


def open_shape_dialog(screen, frame, park, downs, then, title, label):
    move(*park)
    xdo("windowfocus", frame)
    menu_path("alt+c", downs, then)
    dlg = wait_for("the %s dialog" % title, lambda: find_windows("^" + title + "$"), limit=30)
    settled(screen, label + "_dialog")
    return dlg[0]


def gone(title):
    wait_for("the %s dialog to close" % title, lambda: not find_windows("^" + title + "$"), limit=60)


def preview_and_proceed(screen, frame, park, downs, title, label):
    """Opens a preview-and-proceed dialog, presses Preview, waits for its viewer to change, then
    Proceed."""
    dlg = open_shape_dialog(screen, frame, park, downs, ["Return"], title, label)
    x, y, w, h = window_box(dlg)
    top = 22 if title != BEVEL_TITLE else 19
    proceed = (x + w - 8 - ACTION_W // 2, y + top + ACTION_H // 2)
    preview = (proceed[0] - 3 * (ACTION_W + 1), proceed[1])
    before = take(screen, label + "_loaded")
    click(*preview)
    changed(screen, label + "_previewed", before, rect=(x + 10, y + 80, w - 20, h - 90), limit=20)
    passed("%s shows its preview" % title)
    click(*proceed)
    gone(title)
    return settled(screen, label + "_applied")


def cube_shade(px):
    """A face colour of the cube: red = green = k (100 or more), blue = k / 2."""
    return px[0] == px[1] >= 100 and abs(px[2] - px[0] / 2) <= 1


def journey_shapes(args, home, screen):
    """Slant (the canvas grows to 200 x 138), perspective (it narrows to 146 x 138), a red tile from
    a file over the whole canvas, a cube floated in yellow shades, a bevel darkening the bottom and
    right edges, a sphere floated with Esc; the PNG saved holds them all."""
    prog, picture, frame, s, area = start(args, home, screen)
    try:
        canvas = canvas_of_size(s, PICTURE[0], PICTURE[1], area)
        x0, y0, w, h = canvas
        park = (x0 + w // 2, y0 + h + 120)
        click(0 + BRUSH[0], area[1] + BRUSH[1])
        # Slant right downward by 15 %: 120 rows become 138.
        s = preview_and_proceed(screen, frame, park, EFFECTS_SLANT, SLANT_TITLE, "slant")
        grown = wait_for("the slanted canvas", lambda: canvas_of_size(take(screen, "slant_canvas"), 200, 138, area),
                         limit=20)
        check(grown is not None, "the slant makes the canvas 200 x 138 (%s)" % (grown,))
        x0, y0 = grown[0], grown[1]
        # Perspective to the right side, 15 % and size factor 3: k = 0.73, 200 columns become 146.
        s = preview_and_proceed(screen, frame, park, EFFECTS_PERSPECTIVE, PERSPECTIVE_TITLE, "perspective")
        narrow = wait_for("the narrowed canvas",
                          lambda: canvas_of_size(take(screen, "perspective_canvas"), 146, 138, area), limit=20)
        check(narrow is not None, "the perspective makes the canvas 146 x 138 (%s)" % (narrow,))
        x0, y0 = narrow[0], narrow[1]
        cw, ch = 146, 138
        # Tile: a red 10 x 10 picture opened from a file fills the canvas.
        tile = os.path.join(home, "tile.png")
        write_png(tile, 10, 10, TILE_RED)
        dlg = open_shape_dialog(screen, frame, park, EFFECTS_TILE, ["Return"], TILE_TITLE, "tile")
        tx, ty = window_origin(dlg)
        click(tx + TILE_OPEN[0], ty + TILE_OPEN[1])
        answer_file_dialog("Open", tile)
        settled(screen, "tile_source")
        click(tx + TILE_PROCEED[0], ty + TILE_PROCEED[1])
        gone(TILE_TITLE)
        s = settled(screen, "tile_applied")
        check(all(s.px(x0 + x, y0 + y) == TILE_RED for x in range(2, cw - 2, 9) for y in range(2, ch - 2, 9)),
              "the tile fills the canvas with red")
        # The cube: OK with Enter floats it over the canvas's top-left corner.
        open_shape_dialog(screen, frame, park, EFFECTS_3D, ["Right", "Down", "Return"], CUBE_TITLE, "cube")
        key("Return")
        gone(CUBE_TITLE)
        s = settled(screen, "cube_floated", moving=3000)
        shaded = sum(1 for x in range(0, cw) for y in range(0, ch) if cube_shade(s.px(x0 + x, y0 + y)))
        check(shaded > 500, "the floated cube shows its shaded faces (%d pixels)" % shaded)
        # The bevel (its command keeps the floating cube first): raised, border 15, factor 5.
        s = preview_and_proceed(screen, frame, park, EFFECTS_BEVEL, BEVEL_TITLE, "bevel")
        edge = s.px(x0 + cw - 30, y0 + ch - 1)
        check(near(edge, (180, 0, 0), 2), "the bevel darkens the bottom edge by 75 (%s)" % (edge,))
        # The sphere: Esc presses OK and floats it.
        open_shape_dialog(screen, frame, park, EFFECTS_3D, ["Right", "Return"], SPHERE_TITLE, "sphere")
        key("Escape")
        gone(SPHERE_TITLE)
        s = settled(screen, "sphere_floated", moving=3000)
        centre = s.px(x0 + 36, y0 + 36)
        check(centre[0] > centre[1] + 20 and centre[1] == centre[2], "the floated sphere is shaded red (%s)" % (centre,))
        # Saved as PNG and read back.
        target = os.path.join(home, "shapes.png")
        save_as(screen, frame, park, target)
        got = read_image(target)
        check(got is not None and got[:2] == (cw, ch), "Save As PNG wrote a %d x %d file" % (cw, ch))
        fw, fh, rgb = got

        def at(x, y):
            return tuple(rgb[(y * fw + x) * 3:(y * fw + x) * 3 + 3])
        check(at(fw - 30, fh - 1) == (180, 0, 0) and at(fw - 1, fh - 30) == (180, 0, 0),
              "the file's bottom and right edges are darkened by 75")
        check(at(fw - 30, 0) == (255, 75, 75), "the file's top edge is lightened by 75 (%s)" % (at(fw - 30, 0),))
        check(at(fw - 30, fh // 2 + 20) == TILE_RED, "the file keeps the tile inside the border")
        cube = sum(1 for y in range(fh) for x in range(fw) if cube_shade(at(x, y)))
        check(cube > 50, "the file holds the cube's shaded faces (%d pixels)" % cube)
        sphere = at(36, 36)
        check(sphere[0] > sphere[1] + 20 and sphere[1] == sphere[2], "the file holds the sphere (%s)" % (sphere,))
        check(prog.running(), "the program stays")
    finally:
        prog.stop()


JOURNEYS["shapes"] = journey_shapes
DEFAULT_JOURNEYS.append("shapes")
