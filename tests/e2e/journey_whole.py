# The whole program in one session, read into journeys.py at start (it uses the helpers there and
# those of the other journey files): pictures of several formats opened, the browser, its full
# screen and slide show, a colour picked from the chart, painting, a dialog of each family, an undo,
# the picture saved in every format, photos stamped and batch-converted, an animation generated,
# one built from files, one opened, edited and saved, two pictures compared; the program closed
# with unsaved work and its questions answered; then started again on the same home, where the
# picked colour and the recent files of both lists are found.
import hashlib

WHOLE_FORMATS = [("red.bmp", "BMP3:", (90, 60), (0xE0, 0x30, 0x30)), ("teal.tif", "TIFF:", (70, 90), (0x20, 0x90, 0x90)),
                 ("olive.jpg", "JPG:", (110, 50), (0x80, 0x80, 0x20))]
# Save As in the document's File menu: the item (counted down from New, separators stepped over)
# and the keys of its submenu; the formats ImageMagick reads back without loss first.
WHOLE_SAVES = [("bmp", 4, ["Right", "p"]), ("tga", 5, ["Return"]), ("pcx", 6, ["Return"]), ("png", 9, ["Right", "n"]),
               ("tif", 10, ["Right", "a"]), ("gif", 8, ["Right", "n"]), ("jpg", 7, ["Right", "9"])]
WHOLE_LOSSLESS = ("bmp", "tga", "pcx", "png", "tif")
ICON_TITLE, ICON_FILE_TITLE = "Save as Icon", "File specification"
ICON_PROCEED = (570 + 52, 428 + 15)
DIFF_TITLE = "^Find differences between two pictures$"


def whole_digest(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def whole_boxes(frame):
    """The program's message boxes now: the windows of its titles besides the frame."""
    return [w for w in find_windows("^" + FRAME_TITLE + "$") + find_windows("^" + BOX_TITLE + "$") if w != frame]


def whole_picture_shown(screen, label, size, colour, slack=0, limit=30):
    """Waits for a picture of about one colour (within 6 levels) and of size on the screen; its box."""
    area = (PANEL_W, TOOLBAR_H, SCREEN[0] - PANEL_W, SCREEN[1] - 100)

    def look():
        s = take(screen, label)
        xs, ys = [], []
        for y in range(area[1], area[1] + area[3]):
            row = s.data[(y * s.w + area[0]) * 3:(y * s.w + area[0] + area[2]) * 3]
            for i in range(0, len(row), 3):
                if abs(row[i] - colour[0]) <= 6 and abs(row[i + 1] - colour[1]) <= 6 and abs(row[i + 2] - colour[2]) <= 6:
                    xs.append(area[0] + i // 3)
                    ys.append(y)
        b = xs and (min(xs), min(ys), max(xs), max(ys))
        return b and abs(b[2] - b[0] + 1 - size[0]) <= slack and abs(b[3] - b[1] + 1 - size[1]) <= slack and b
    return wait_for("the %d x %d picture in %s" % (size + (colour,)), look, limit=limit, step=0.4)


def whole_formats(args, home, screen):
    """Starts the program with a BMP on its command line, opens a TIFF and a JPEG through Ctrl+O,
    each in a window of its own showing its picture as ImageMagick decodes it."""
    for name, kind, size, colour in WHOLE_FORMATS:
        path = os.path.join(home, name)
        subprocess.run(["convert", "-size", "%dx%d" % size, "xc:#%02X%02X%02X" % colour, kind + path], check=True,
                       timeout=30)
    prog = Program(args.program, os.path.join(home, WHOLE_FORMATS[0][0]), home)
    frame = prog.main_window()
    check(prog.running(), "the program runs and shows its window")
    frame = frame[0]
    for i, (name, kind, size, colour) in enumerate(WHOLE_FORMATS):
        path = os.path.join(home, name)
        if i:
            move(SCREEN[0] - 40, SCREEN[1] - 60)
            xdo("windowfocus", frame)
            key("ctrl+o")
            answer_file_dialog("Open", path)
        iw, ih, rgb = read_image(path)
        colour = tuple(rgb[(ih // 2 * iw + iw // 2) * 3:(ih // 2 * iw + iw // 2) * 3 + 3])  # as ImageMagick decodes it
        whole_picture_shown(screen, "open_" + name.split(".")[1], size, colour)
        passed("the %s opens %s, %d x %d" % ((name.split(".")[1].upper(), "in a window of its own" if i else
                                                   "from the command line") + size))
    return prog, frame


def whole_close_all(screen, frame):
    """Close All Windows (Ctrl+W) with nothing unsaved: every document goes without a question."""
    before = settled(screen, "close_all_before")
    move(SCREEN[0] - 40, SCREEN[1] - 60)
    xdo("windowfocus", frame)
    key("ctrl+w")

    def empty():
        s = take(screen, "closed_all")
        area = document_area(s)
        return area and all(s.px(x, y) == WORKSPACE for y in range(area[1] + 20, SCREEN[1] - 60, 16)
                            for x in range(area[0] + 20, SCREEN[0] - 20, 16)) and area
    area = wait_for("the documents to close", empty, limit=20, step=0.4)
    check(not whole_boxes(frame), "Close All Windows closes the unchanged documents without a question")
    return area


def whole_browse(screen, frame):
    """The browser (Ctrl+B) on the folder it remembers: its thumbnails, the second picture opened from
    a thumbnail's menu in a new window, the full-screen viewer, a slide show (as the browse journey
    runs them); then Alt+F4 closes it."""
    xdo("windowfocus", frame)
    key("ctrl+b")
    browser = wait_for("the file browser", lambda: find_windows(BROWSER_TITLE), limit=20)[0]
    bx, by, strip = strip_origin(browser)
    settled(screen, "browser")
    check(xdo("getwindowname", browser).stdout.strip() == "File Browser - 3 files",
          "the browser lists the remembered folder's three pictures")
    click(bx + VIEW_STYLE[0], strip + VIEW_STYLE[1])
    grid = (bx + THUMB_AREA[0], by + THUMB_AREA[1], 3 * THUMB_CELL + 10, THUMB_CELL + 10)
    wait_for("three thumbnails", lambda: all(colour_boxes(take(screen, "thumbnails"), grid, SLIDE_COLOURS)),
             limit=30, step=0.5)
    s = settled(screen, "thumbnails")
    for i, colour in enumerate(SLIDE_COLOURS):
        b = shot_colour_box(s, grid, colour)
        check(b[0] >= grid[0] + i * THUMB_CELL and b[2] < grid[0] + (i + 1) * THUMB_CELL,
              "thumbnail %d shows its picture in cell %d" % (i + 1, i + 1))
    before = len(program_windows())
    click(grid[0] + THUMB_CELL + 50, grid[1] + 40, button=3)
    wait_windows("the thumbnail's menu", lambda n: n > before)
    take(screen, "thumbnail_menu")
    key("Down")
    key("Return")
    green, (gw, gh) = SLIDE_COLOURS[1], SLIDE_SIZES[1]
    whole_picture_shown(screen, "browsed", (gw, gh), green)
    passed("the thumbnail's menu opens the second picture, %d x %d, in a new window" % (gw, gh))
    full_screen_and_slide_show(screen, browser, green, gw, gh)
    focus(browser)
    key("alt+F4")
    wait_for("the browser to close", lambda: not find_windows(BROWSER_TITLE), limit=15)
    passed("Alt+F4 closes the browser")


def whole_stroke_box(s, canvas):
    return shot_colour_box(s, canvas, PICKED)


def whole_paint_and_dialogs(screen, frame, area, park):
    """A stroke in the picked colour; brightness applied and undone; the picture shifted 5 pixels
    left; grid lines; a styled text floated and dragged. Gives the canvas and what the file must
    hold: the stroke's box and the text's box, in the picture's pixels."""
    s = settled(screen, "paint_start")
    canvas = canvas_of_size(s, PICTURE[0], PICTURE[1], area)
    check(canvas is not None, "the white picture is back once the other windows are closed")
    x0, y0, w, h = canvas
    click(0 + BRUSH[0], area[1] + BRUSH[1])
    drag(x0 + 20, y0 + h // 2, x0 + w - 20, y0 + h // 2)
    wait_for("paint in the picked colour", lambda: count_colour(take(screen, "stroke"), canvas, PICKED) > 50,
             limit=15, step=0.5)
    s = settled(screen, "stroke")
    stroke = whole_stroke_box(s, canvas)
    check(lies_along(stroke, x0 + 20, x0 + w - 20, y0 + h // 2), "the brush paints the stroke along the drag (%s)" % (stroke,))
    mid = (x0 + w // 2, y0 + h // 2)
    # Effects: brightness +5 % (F7) makes the stroke lighter; Undo brings its colour back.
    s = brighten(screen, frame, park)
    lighter = tuple(min(255, v + 13) for v in PICKED)
    check(near(s.px(*mid), lighter, 3), "brightness +5 %% lightens the stroke by 13 (%s)" % (s.px(*mid),))
    move(*park)
    xdo("windowfocus", frame)
    key("ctrl+u")
    s = changed(screen, "undone", s, rect=canvas)
    check(s.px(*mid) == PICKED and whole_stroke_box(s, canvas) == stroke, "Undo gives the stroke its colour back")
    # Geometry: Shift Image, one click on the left arrow at its 5 pixels a shift for this size.
    origin = open_geometry(screen, frame, park, "alt+z", "s", SHIFT_TITLE, "shift_dialog")
    click(origin[0] + SHIFT_LEFT[0], origin[1] + SHIFT_LEFT[1])
    take(screen, "shift_shifted")
    click(origin[0] + SHIFT_PROCEED[0], origin[1] + SHIFT_PROCEED[1])
    dialog_gone(SHIFT_TITLE)
    s = settled(screen, "shift_applied")
    moved = whole_stroke_box(s, canvas)
    check(moved is not None and moved[0] == stroke[0] - 5 and moved[2] == stroke[2] - 5 and moved[1] == stroke[1],
          "Shift Image moves the stroke 5 pixels left (%s to %s)" % (stroke, moved))
    # Decor: grid lines with the dialog's settings.
    _, origin = decor_dialog(screen, DECOR_GRID_TITLE, "grid", decor_effect(frame, park, DECOR_EFFECTS_GRID))
    s = decor_close(screen, DECOR_GRID_TITLE, origin, DECOR_GRID_PROCEED, "grid_applied")
    greys = count_colour(s, canvas, DECOR_GRID_GREY)
    check(greys > w + h, "grid lines cross the picture (%d grey pixels)" % greys)
    # Text: Text > Ordinary in the first colour, dragged below the stroke.
    text = styled_text(screen, frame, park, canvas, PICKED, (100, 70), "text")
    file_box = lambda b: (b[0] - x0, b[1] - y0, b[2] - x0, b[3] - y0)
    return canvas, file_box(moved), file_box(text)


def whole_pixels_near(a, b, slack):
    """How many pixels of two equal-sized rgb byte strings differ by more than slack in a channel."""
    return sum(1 for i in range(0, len(a), 3) if any(abs(a[i + k] - b[i + k]) > slack for k in range(3)))


def whole_saves(home, screen, frame, park, stroke, text):
    """Save As in every format of the File menu; ImageMagick reads each back: the lossless ones hold
    the PNG's pixels exactly, the GIF and JPEG nearly, the icon is 32 x 32."""
    files = {}
    for ext, downs, then in WHOLE_SAVES:
        target = os.path.join(home, "whole." + ext)
        save_as(screen, frame, park, target, downs, then, " after the %s save" % ext, "saved_" + ext)
        got = read_image(target)
        check(got is not None and got[:2] == PICTURE, "Save As %s wrote a %d x %d file" % ((ext.upper(),) + PICTURE))
        files[ext] = got
        kind = subprocess.run(["identify", "-format", "%m", target + "[0]"], capture_output=True, text=True).stdout
        check(kind.startswith({"tif": "TIFF", "jpg": "JPEG"}.get(ext, ext.upper())), "the file is a %s (%s)" % (ext.upper(), kind))
    pw, ph, rgb = files["png"]
    box = colour_box(pw, ph, rgb, PICKED)
    check(box is not None and abs(box[0] - stroke[0]) <= 1 and abs(box[2] - stroke[2]) <= 1 and box[1] <= stroke[1] + 1
          and box[3] >= text[3] - 1, "the PNG holds the shifted stroke and the text in the picked colour (%s)" % (box,))
    mid = ((stroke[1] + stroke[3]) // 2 * pw + (stroke[0] + stroke[2]) // 2) * 3
    check(tuple(rgb[mid:mid + 3]) == PICKED, "the stroke's middle is the picked colour in the PNG")
    check(sum(1 for i in range(0, len(rgb), 3) if tuple(rgb[i:i + 3]) == DECOR_GRID_GREY) > pw + ph,
          "the PNG holds the grid lines")
    text_ink = sum(1 for y in range(text[1], text[3] + 1) for x in range(text[0], text[2] + 1)
                   if near(rgb[(y * pw + x) * 3:(y * pw + x) * 3 + 3], PICKED, 40))
    check(text_ink > 20, "the PNG holds the text where it was dragged (%d pixels)" % text_ink)
    for ext in WHOLE_LOSSLESS:
        wrong = whole_pixels_near(files[ext][2], rgb, 0)
        check(wrong == 0, "the %s holds the PNG's pixels exactly (%d differ)" % (ext.upper(), wrong))
    wrong = whole_pixels_near(files["gif"][2], rgb, 24)
    check(wrong <= pw * ph // 100, "the GIF holds the PNG's pixels but for its palette (%d differ)" % wrong)
    wrong = whole_pixels_near(files["jpg"][2], rgb, 64)
    check(wrong <= pw * ph // 50, "the JPEG at 95 %% is near the PNG (%d pixels off by more than 64)" % wrong)
    # Save As Others > ICO: the icon dialog, its Proceed, the file's name, the reload question.
    move(*park)
    xdo("windowfocus", frame)
    menu_path("alt+f", 11, ["Right", "Return"])
    dlg = wait_for("the icon dialog", lambda: find_windows("^" + ICON_TITLE + "$"), limit=20)
    ix, iy = window_origin(dlg[0])
    settled(screen, "icon_dialog")
    click(ix + ICON_PROCEED[0], iy + ICON_PROCEED[1])
    icon = os.path.join(home, "whole.ico")
    answer_file_dialog(ICON_FILE_TITLE, icon)
    wait_for("the reload question after the icon", lambda: whole_boxes(frame), limit=30)
    take(screen, "saved_ico")
    key("n")
    wait_for("the question to go", lambda: not whole_boxes(frame), limit=15)
    size = subprocess.run(["identify", "-format", "%m %w %h", icon], capture_output=True, text=True).stdout
    check(size.split() == ["ICO", "32", "32"], "Save As ICO wrote a 32 x 32 icon (%s)" % size)


def whole_photos(home, screen, frame):
    """The camera photos of the folder the last picture was opened from stamped with their dates, then
    converted to PNG in a batch (the picture last of all)."""
    stamped, converted = os.path.join(home, "stamped"), os.path.join(home, "converted")
    os.makedirs(stamped)
    os.makedirs(converted)
    win, (wx, wy) = open_window(frame, PHOTO_TITLE, ("alt+p", "s"), "the stamping window")
    settled(screen, "stamp_window")
    click(wx + DIGI_SAVE_TO[0], wy + DIGI_SAVE_TO[1])
    pick_folder(stamped)
    click(wx + DIGI_PROCEED[0], wy + DIGI_PROCEED[1])
    answer_box(screen, "stamp_question", ("y",))
    answer_box(screen, "stamp_done")
    one = os.path.join(stamped, "IMG_0001_S.jpg")
    check(os.path.exists(one) and os.path.exists(os.path.join(stamped, "IMG_0002_S.jpg")) and
          not os.path.exists(os.path.join(stamped, "plain_S.jpg")), "the two photos with EXIF dates are stamped")
    w, h, rgb = read_image(one)
    greens = [rgb[(y * w + x) * 3 + 1] for y in range(h - 60, h - 20) for x in range(20, 160)]
    check(max(greens) > 150 and rgb[(100 * w + 300) * 3 + 1] < 60, "the date is stamped in white into the red photo's corner")
    click(wx + DIGI_EXIT[0], wy + DIGI_EXIT[1])
    window_gone(PHOTO_TITLE, "the stamping window")
    win, (wx, wy) = open_window(frame, BATCH_PNG_TITLE, ("alt+f", "m>", "b>", "p"), "the batch converter")
    click(wx + BATCH_FILES[0], wy + BATCH_FILES[1])
    key("shift+End")
    click(wx + BATCH_ADD[0], wy + BATCH_ADD[1])
    click(wx + BATCH_FOLDER[0], wy + BATCH_FOLDER[1])
    pick_folder(converted)
    settled(screen, "batch_entries")
    click(wx + BATCH_PROCEED[0], wy + BATCH_PROCEED[1])
    answer_box(screen, "batch_question", ("y",))
    answer_box(screen, "batch_done")
    for i, (name, w, h, _, colour) in enumerate(sorted(PHOTOS, key=lambda p: p[0].lower())):
        out = os.path.join(converted, "%s_jpg_%03d.png" % (name[:-4], i))
        got = read_image(out)
        check(got is not None and got[:2] == (w, h), "the batch converts %s to %s" % (name, os.path.basename(out)))
    click(wx + BATCH_EXIT[0], wy + BATCH_EXIT[1])
    window_gone(BATCH_PNG_TITLE, "the batch converter")


def whole_generate(home, screen, frame):
    """Auto-Generate Frame Series: base 1 loaded, six frames of the first effect made and saved."""
    base1, base2 = write_auto_bases(home)
    at, panel, area, film = open_auto_window(frame)
    settled(screen, "auto_opened")
    click(*at(AUTO_LOAD_ONE))
    answer_file_dialog("Open", base1)
    wait_for("base 1 on its canvas", lambda: count_in(take(screen, "auto_base"), area, {RED}) > 500, limit=20, step=0.3)
    pick_from_list(panel(AUTO_HOW_MANY), AUTO_FRAMES - 4)
    pick_from_list(panel(AUTO_EFFECTS), 0)
    before = take(screen, "auto_before")
    click(*panel(AUTO_CREATE))
    changed(screen, "auto_created", before, rect=film)
    target = os.path.join(home, "generated.gif")
    boxes = titled(ANI_BOX_TITLE)
    click(*panel(AUTO_SAVE))
    answer_file_dialog("Save As", target)
    answer_question(screen, "auto_saved", boxes)
    delays = gif_frames(target)
    check(delays == [15] * AUTO_FRAMES, "the generated series is saved with %d frames of delay 15 (%s)" % (AUTO_FRAMES, delays))
    check(gif_pixel(target, AUTO_FRAMES - 1, 30, 40) == RED and gif_pixel(target, AUTO_FRAMES - 1, 90, 40) == BLUE,
          "the magnified series ends on base 1")
    click(*panel(AUTO_EXIT))
    wait_for("the auto-generate window to close", lambda: not find_windows("^" + AUTO_TITLE + "$"), limit=20)
    return target


def whole_build(home, screen, frame, frames):
    """The assembly window on the remembered folder: its three files into an animation of delay 25,
    which opens in the animation editor; the editor's Exit and its question."""
    made = [("1_red.png", "red", (255, 0, 0)), ("2_green.jpg", "lime", (0, 255, 0)), ("3_blue.bmp", "blue", (0, 0, 255))]
    write_build_sources(frames, made)
    built = build_from_files(screen, frame, home, made, "whole_")
    ani = window_at(ANI_TITLE)[0]
    cx, cy = wait_for("the editor's client area", lambda: client_origin(take(screen, "build_editor"), ani), limit=30, step=0.5)
    check(preview_colour(screen, cx, cy, "build_editor") == RED, "the animation editor opens on the new file's frame 1")
    click(cx + DISP_LEFT + PANEL_PIC[0] + 442 + 44, cy + PANEL_TOP + PANEL_PIC[1] + 2 + 10)  # Exit
    answer_boxes(screen, frame, "build_exit")  # "Exit the Voruzeve GIF Main Screen?"
    wait_for("the editor to close", lambda: not find_windows("^" + ANI_TITLE + "$"), limit=20)
    return built


def whole_edit_animation(home, screen, frame):
    """Ctrl+G opens an animation in the editor; frame 2 painted in the frame editor and saved; frame 3
    painted and left unsaved: Alt+F4 asks, No keeps the window, Yes closes it without writing."""
    gif = os.path.join(home, "anim.gif")
    write_gif_frames(gif, ["red", "blue", "green", "yellow"], 20)
    original = whole_digest(gif)
    xdo("windowfocus", frame)
    key("ctrl+g")
    answer_file_dialog("Open", gif)
    win = wait_for("the animation window", lambda: find_windows("^" + ANI_TITLE + "$"), limit=30)[0]
    xdo("windowfocus", win)
    cx, cy = wait_for("the window's client area", lambda: client_origin(take(screen, "ani_opened"), win), limit=30, step=0.5)
    wait_for("frame 1 in the preview", lambda: preview_colour(screen, cx, cy, "ani_opened") == RED, limit=20, step=0.3)
    next_frame = (cx + DISP_LEFT + DISP_SIZE[0] - 11, cy + 38 + 10)
    click(*next_frame)
    wait_for("frame 2 in the preview", lambda: preview_colour(screen, cx, cy, "ani_frame_2") == BLUE, limit=10, step=0.3)
    edit_frame(screen, cx, cy)
    wait_for("the edit in the preview", lambda: preview_colour(screen, cx, cy, "ani_edited") == BLACK, limit=15, step=0.3)
    saved = os.path.join(home, "anim_saved.gif")
    tools_save(screen, win, saved, "ani_saved")
    check(gif_frames(saved) == [20, 20, 20, 20], "the saved animation holds four frames of delay 20")
    check(gif_pixel(saved, 1, 20, 15) == BLACK and gif_pixel(saved, 1, 2, 2) == BLUE and gif_pixel(saved, 0, 20, 15) == RED,
          "frame 2 of the saved file holds the painted rectangle on its blue, frame 1 stays red")
    kept = whole_digest(saved)
    # The saved file is shown again from its frame 1.
    wait_for("frame 1 after the save", lambda: preview_colour(screen, cx, cy, "ani_saved") == RED, limit=20, step=0.3)
    click(*next_frame)
    wait_for("frame 2 after the save", lambda: preview_colour(screen, cx, cy, "ani_frame_2") == BLACK, limit=10,
             step=0.3)
    click(*next_frame)
    wait_for("frame 3 in the preview", lambda: preview_colour(screen, cx, cy, "ani_frame_3") == GREEN, limit=10, step=0.3)
    edit_frame(screen, cx, cy)
    wait_for("the second edit in the preview", lambda: preview_colour(screen, cx, cy, "ani_edited_2") == BLACK, limit=15,
             step=0.3)
    # Closing with the unsaved edit: the question comes, No keeps the window.
    for answer in ("Escape", "y"):
        focus(win)
        key("alt+F4")
        boxes = wait_for("the question on closing the animation", lambda: whole_boxes(frame), limit=20)
        take(screen, "ani_close_question")
        check(len(boxes) == 1, "closing the edited animation asks one question")
        focus(boxes[0])
        key(answer)
        wait_for("the question to go", lambda: not whole_boxes(frame), limit=15)
        if answer == "Escape":
            settled(screen, "ani_kept")
            check(find_windows("^" + ANI_TITLE + "$") and preview_colour(screen, cx, cy, "ani_kept") == BLACK,
                  "No keeps the window with its edit")
    wait_for("the animation window to close", lambda: not find_windows("^" + ANI_TITLE + "$"), limit=20)
    check(whole_digest(saved) == kept and whole_digest(gif) == original,
          "Yes closes it; neither the saved nor the opened file is written")
    return gif, saved


def whole_compare(home, screen, frame):
    """Find Differences: two pictures loaded, the difference found and saved as BMP (read back), then
    handed to the main screen as a new document."""
    pa, pb = os.path.join(home, "pa.png"), os.path.join(home, "pb.png")
    write_png_pixels(pa, 60, 40, lambda x, y: (255, 0, 0) if in_block(x, y, 10) else (255, 255, 255))
    write_png_pixels(pb, 60, 40, lambda x, y: (255, 0, 0) if in_block(x, y, 20) else (255, 255, 255))
    xdo("windowfocus", frame)
    menu_path("alt+f", 0, ["w"])
    diff = wait_for("the compare window", lambda: find_windows(DIFF_TITLE), limit=20)[0]
    dx, dy = window_origin(diff)
    for i, path in enumerate((pa, pb)):
        click(dx + DIFF_LOAD[i][0], dy + DIFF_LOAD[i][1])
        answer_file_dialog("Open", path)
        view = (dx + 12 + 394 * i, dy + 34, 340, 230)
        wait_for("picture %d in its view" % (i + 1), lambda: shot_colour_box(take(screen, "compare_%d" % (i + 1)), view, RED),
                 limit=20, step=0.3)
    click(dx + DIFF_FIND[0], dy + DIFF_FIND[1])
    view2 = (dx + DIFF_VIEW[0], dy + DIFF_VIEW[1], DIFF_VIEW[2], DIFF_VIEW[3])
    b = wait_for("the difference", lambda: shot_colour_box(take(screen, "compare_diff"), view2, RED), limit=20, step=0.3)
    check(b[2] - b[0] + 1 == 10 and b[3] - b[1] + 1 == 20, "the difference shows where only picture 2 is red (%s)" % (b,))
    saved = os.path.join(home, "difference.bmp")
    click(dx + DIFF_SAVE[0], dy + DIFF_SAVE[1])
    answer_file_dialog("Save As", saved)
    wait_for("the saved message", lambda: whole_boxes(frame), limit=15)
    take(screen, "compare_saved")
    key("Return")
    wait_for("the message to go", lambda: not whole_boxes(frame), limit=15)
    w, h, rgb = read_image(saved)
    wrong = sum(tuple(rgb[(y * w + x) * 3:(y * w + x) * 3 + 3]) !=
                (RED if in_block(x, y, 20) and not in_block(x, y, 10) else WHITE) for y in range(h) for x in range(w))
    check((w, h) == (60, 40) and wrong == 0, "the saved difference holds picture 2 where they differ, white elsewhere")
    # Into the main screen: Yes, and the difference becomes a new document, never saved.
    click(dx + DIFF_TO_MAIN[0], dy + DIFF_TO_MAIN[1])
    wait_for("the hand-over question", lambda: whole_boxes(frame), limit=15)
    key("Return")
    wait_for("the compare window to close", lambda: not find_windows(DIFF_TITLE), limit=15)
    whole_picture_shown(screen, "handed_over", (10, 20), RED)
    passed("the difference opens as a new document")


def whole_exit(screen, prog, frame):
    """File > Exit Program with two unsaved documents: one question for both; No keeps the program,
    Yes ends it without another question and with code 0."""
    for answer in ("Escape", "y"):
        xdo("windowfocus", frame)
        menu_path("alt+f", 0, ["x"])
        boxes = wait_for("the question on exit", lambda: whole_boxes(frame), limit=20)
        take(screen, "exit_question")
        focus(boxes[0])
        key(answer)
        if answer == "Escape":
            wait_for("the question to go", lambda: not whole_boxes(frame), limit=15)
            settled(screen, "exit_declined")
            check(prog.running() and len(boxes) == 1, "File > Exit asks one question; No keeps the program")
            whole_picture_shown(screen, "exit_declined", (10, 20), RED)
            passed("and its unsaved documents")
    asked = []

    def ended():
        more = [w for w in whole_boxes(frame) if w not in boxes]
        if more:
            asked.append(more)
            take(screen, "exit_more")
        return not prog.running()
    wait_for("the program to end", ended, limit=30, step=0.2)
    check(not asked, "Yes ends the program without another question (%s)" % asked)
    check(prog.proc.returncode == 0, "with code 0 (got %s)" % prog.proc.returncode)


def whole_history(path, section):
    text = read_ini(path)
    at = text.find("[" + section + "]\r\n")
    if at < 0:
        return []
    entries = []
    for line in text[at:].split("\r\n")[1:]:
        if line.startswith("["):
            break
        if "=" in line and line.split("=", 1)[1].strip():
            entries.append(line.split("=", 1)[1].strip())
    return entries


def whole_second_start(args, home, screen, ini, picture, animations):
    """The next start on the same home: the first colour is the picked one; the File menu's first
    recent picture and the recent animations of the Voruzeve GIF menu and of the animation window
    open the files of the first session."""
    pictures = whole_history(ini, "File History")
    gifs = whole_history(ini, "File History GIFani")
    check(pictures[:1] == [picture], "the settings file lists the last picture saved first (%s)" % pictures[:3])
    check(len(gifs) >= 2 and set(gifs[:2]) <= set(animations), "and the animations of the session (%s)" % gifs[:3])
    colour = PICKED[0] | PICKED[1] << 8 | PICKED[2] << 16
    settings = read_ini(ini)
    check("\r\nFirstColor=%d\r\n" % colour in settings, "the settings file keeps the picked first colour (%s)" % (
        [l for l in settings.split("\r\n") if l.startswith("FirstColor")],))
    check("[SlideShow]\r\nSlideSize=2\r\nSlideStyle=3\r\n" in settings,
          "and the slide show's size and transition chosen in the browser")
    prog = Program(args.program, None, home, "second.log")
    try:
        frame = prog.main_window()
        check(prog.running(), "the program starts again")
        frame = frame[0]
        area = wait_for("the document area", lambda: document_area(take(screen, "again")), limit=30, step=0.5)
        swatch = (FIRST_SWATCH[0], area[1] + FIRST_SWATCH[1]) + FIRST_SWATCH[2:]
        shows_colour(screen, "again_colour", swatch, PICKED, "the first colour is the one picked in the first session",
                     limit=30)
        # File > 1: the last picture saved opens, its pixels on the screen as ImageMagick reads them.
        pw, ph, rgb = read_image(picture)
        xdo("windowfocus", frame)
        menu_path("alt+f", 0, ["1"])
        box = colour_box(pw, ph, rgb, PICKED)

        def shown():
            s = take(screen, "again_picture")
            b = shot_colour_box(s, (PANEL_W, TOOLBAR_H, SCREEN[0] - PANEL_W, SCREEN[1] - 100), PICKED)
            if not b or (b[2] - b[0], b[3] - b[1]) != (box[2] - box[0], box[3] - box[1]):
                return None
            ox, oy = b[0] - box[0], b[1] - box[1]
            # The resize grips stand on the canvas's edges.
            wrong = sum(1 for y in range(4, ph - 4, 3) for x in range(4, pw - 4, 3)
                        if s.px(ox + x, oy + y) != tuple(rgb[(y * pw + x) * 3:(y * pw + x) * 3 + 3]))
            return wrong == 0
        wait_for("the recent picture on the screen", shown, limit=30, step=0.5)
        passed("File > 1 opens %s, shown as written" % os.path.basename(picture))
        # Voruzeve GIF > 1 opens the last animation in the editor; there its own list's 2 the one before.
        xdo("windowfocus", frame)
        menu_path("alt+v", 0, ["1"])
        win = wait_for("the animation window", lambda: find_windows("^" + ANI_TITLE + "$"), limit=30)[0]
        xdo("windowfocus", win)
        cx, cy = wait_for("the window's client area", lambda: client_origin(take(screen, "again_ani"), win), limit=30,
                          step=0.5)
        for n, gif in ((1, gifs[0]), (2, gifs[1])):
            if n == 2:
                xdo("windowfocus", win)
                menu_path("alt+a", 0, ["2"])
            # Frame 1 and, a click on the next-frame button on, frame 2 as the file holds them.
            for k in (0, 1):
                want = gif_pixel(gif, k, 20, 15)
                if k == 1:
                    click(cx + DISP_LEFT + DISP_SIZE[0] - 11, cy + 38 + 10)
                wait_for("frame %d of the recent animation %d" % (k + 1, n),
                         lambda: preview_colour(screen, cx, cy, "again_ani_%d" % n) == want, limit=20, step=0.3)
            passed("%s > %d opens %s in the editor: its frames as written (frame 2 %s)" % (
                "Voruzeve GIF" if n == 1 else "Anmated GIF", n, os.path.basename(gif), want))
        focus(win)
        key("alt+F4")
        answer_boxes(screen, frame, "again_ani_exit")  # "Exit the Voruzeve GIF Main Screen?"
        wait_for("the editor to close", lambda: not find_windows("^" + ANI_TITLE + "$"), limit=20)
        xdo("windowfocus", frame)
        key("alt+F4")
        wait_for("the program to end", lambda: not prog.running() or whole_boxes(frame), limit=30)
        check(not prog.running() and prog.proc.returncode == 0, "the program ends on Alt+F4 without a question, code 0")
    finally:
        prog.stop()


def journey_whole(args, home, screen):
    """Every subsystem in one session, closed with unsaved work; then a second start."""
    RUNNING_SCREEN[0] = screen
    config = os.path.join(home, "config", "orvikpaint")
    # The camera photos lie beside the picture opened before the photo windows, where their folder
    # lists start.
    camera = os.path.join(home, "camera")
    make_photos(camera)
    pictures, frames = os.path.join(home, "pictures"), os.path.join(home, "frames")
    os.makedirs(pictures)
    os.makedirs(frames)
    for i, (colour, (w, h)) in enumerate(zip(SLIDE_COLOURS, SLIDE_SIZES)):
        write_png(os.path.join(pictures, "slide%d.png" % (i + 1)), w, h, colour)
    ini = os.path.join(config, "OrvikPaint.ini")
    write_ini(ini, ["[Last Folder]", "FileBrowse=" + pictures, "GIFaniBuildLactFolder=" + frames])
    picture = os.path.join(camera, "white.png")
    write_png(picture, PICTURE[0], PICTURE[1], WHITE)
    prog, frame = whole_formats(args, home, screen)
    try:
        whole_browse(screen, frame)
        whole_close_all(screen, frame)
        xdo("windowfocus", frame)
        key("ctrl+o")
        answer_file_dialog("Open", picture)

        def ready():
            t = take(screen, "white")
            a = document_area(t)
            return a and canvas_of_size(t, PICTURE[0], PICTURE[1], a) and (t, a)
        s, area = wait_for("the white picture on the canvas", ready, limit=30, step=0.5)
        x0, y0, w, h = canvas_of_size(s, PICTURE[0], PICTURE[1], area)
        park = (x0 + w // 2, y0 + h + 60)
        pick_chart_colour(screen, area)
        canvas, stroke, text = whole_paint_and_dialogs(screen, frame, area, park)
        whole_saves(home, screen, frame, park, stroke, text)
        whole_photos(home, screen, frame)
        generated = whole_generate(home, screen, frame)
        built = whole_build(home, screen, frame, frames)
        opened, edited = whole_edit_animation(home, screen, frame)
        # The last save of the session, then a stroke left unsaved, and a second unsaved document.
        final = os.path.join(home, "final.png")
        save_as(screen, frame, park, final)
        kept = whole_digest(final)
        x0, y0, w, h = canvas
        click(0 + BRUSH[0], area[1] + BRUSH[1])
        before = take(screen, "unsaved_before")
        drag(x0 + 20, y0 + 20, x0 + w - 20, y0 + 20)
        changed(screen, "unsaved_stroke", before, rect=canvas)
        whole_compare(home, screen, frame)
        whole_exit(screen, prog, frame)
        check(whole_digest(final) == kept, "the picture with the unsaved stroke is not written")
    finally:
        prog.stop()
    whole_second_start(args, home, screen, ini, final, (generated, built, opened, edited))


JOURNEYS["whole"] = journey_whole
DEFAULT_JOURNEYS.append("whole")
