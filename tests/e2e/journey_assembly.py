# The assembly and import journey (read into journeys.py, whose helpers it uses): a user builds an
# animation from three image files in the assembly window, imports an animated cursor and saves it
# as a GIF, imports an AVI video, saves it and hands one of its frames to a paint document. Each
# file written is read back by ImageMagick; the assembled frames are compared with their files.

BUILD_TITLE = "Assemble Frames From Files Into Voruzeve GIF File"
IMPORT_ANI_TITLE = "Import animated cursor (ANI)"
IMPORT_AVI_TITLE = "Import Windows AVI"
# The assembly window's design, in its client area (animation/build/frmOrvikGIFaniBuild*.cpp).
BUILD_FILES = (8, 266)             # lisFiles
BUILD_ADD = (262 + 4 + 36, 6 + 4 + 16)
BUILD_CREATE = (262 + 256 + 18, 6 + 4 + 16)
BUILD_DELAY = (262 + 100 + 35, 364 + 20 + 11)
BUILD_SET = (262 + 340 + 50, 364 + 170 + 15)
BUILD_PREVIEW = (634, 52, 262, 244)
# The import window's design.
IMPORT_BUTTON = lambda i: (16 + i * 138 + 64, 448 + 15)
IMPORT_VIEW = (10 + 2, 44 + 10 + 2, 312, 296)  # picAVIDisp in the video panel
IMPORT_NEXT_AVI = (142 + 11, 44 + 338 + 11)


def title_pattern(name):
    """The search pattern of a window title (xdotool takes regular expressions)."""
    return "^" + "".join("\\" + c if c in "()[].*+?|^$" else c for c in name) + "$"


def window_at(name, limit=30):
    win = wait_for("the window " + name, lambda: find_windows(title_pattern(name)), limit=limit)
    geo = xdo("getwindowgeometry", "--shell", win[0]).stdout
    g = dict(line.split("=", 1) for line in geo.split() if "=" in line)
    return win[0], int(g["X"]), int(g["Y"])


def voruzeve_menu(frame, submenu, item):
    """Voruzeve GIF, one of its submenus by its access key, then an item of it by its own."""
    xdo("windowfocus", frame)
    menu_path("alt+v", 0, [])
    n = len(program_windows())
    key(submenu)
    wait_windows("the submenu to open", lambda k: k > n)
    key(item)


def write_cursor_file(path, colours, rates):
    """An animated cursor: one 32 x 32 24-bit cursor a step in the given colours (column 0 shows the
    screen through its mask), the steps' display times in a rate chunk (jiffies)."""
    def cur(rgb):
        w = h = 32
        header = struct.pack("<IiiHHIIiiII", 40, w, h * 2, 1, 24, 0, 0, 0, 0, 0, 0)
        row = b"".join(bytes([0, 0, 0]) if x == 0 else bytes([rgb[2], rgb[1], rgb[0]]) for x in range(w))
        xor = row * h
        mask_row = bytes([0x80, 0, 0, 0])  # the AND bit of column 0 keeps the screen
        image = header + xor + mask_row * h
        directory = struct.pack("<HHH", 0, 2, 1) + struct.pack("<BBBBHHII", w, h, 0, 0, 0, 0, len(image), 22)
        return directory + image

    def chunk(cid, data):
        return cid + struct.pack("<I", len(data)) + data + (b"\0" if len(data) % 2 else b"")
    n = len(colours)
    anih = struct.pack("<9I", 36, n, n, 0, 0, 0, 1, 10, 1)
    rate = b"".join(struct.pack("<I", r) for r in rates)
    frames = b"fram" + b"".join(chunk(b"icon", cur(c)) for c in colours)
    body = b"ACON" + chunk(b"anih", anih) + chunk(b"rate", rate) + chunk(b"LIST", frames)
    with open(path, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", len(body)) + body)


def write_video(path, w, h, colours, rate):
    """An AVI made by ffmpeg from frames of the given colours (MPEG-4 part 2)."""
    raw = path + ".rgb"
    with open(raw, "wb") as f:
        for c in colours:
            f.write(bytes(c) * (w * h))
    subprocess.run(["ffmpeg", "-hide_banner", "-loglevel", "error", "-y", "-f", "rawvideo", "-pix_fmt", "rgb24",
                    "-s", "%dx%d" % (w, h), "-r", str(rate), "-i", raw, "-c:v", "mpeg4", "-q:v", "1", path],
                   check=True, timeout=60)
    os.remove(raw)


def text_lines(s, rect):
    """The number of bands of rows in rect that hold dark (text) pixels."""
    x0, y0, w, h = rect
    bands, inside = 0, False
    for y in range(y0, y0 + h):
        dark = any(sum(s.px(x, y)) < 200 for x in range(x0, x0 + w))
        if dark and not inside:
            bands += 1
        inside = dark
    return bands


def image_rgb(spec):
    """The pixels of an image (a file, or "file[k]" for a frame of a GIF) as ImageMagick reads them:
    width, height and the RGB bytes from the top row down."""
    r = subprocess.run(["identify", "-format", "%w %h", spec], capture_output=True, text=True, timeout=30)
    if r.returncode != 0:
        return None
    w, h = (int(v) for v in r.stdout.split())
    r = subprocess.run(["convert", spec, "-depth", "8", "rgb:-"], capture_output=True, timeout=30)
    return (w, h, r.stdout) if r.returncode == 0 and len(r.stdout) == w * h * 3 else None


def mean_error(a, b, flipped=False):
    """The mean difference of two images of one size, channel by channel; flipped compares a with b
    upside down."""
    w, h, pa = a
    pb = b[2]
    row = w * 3
    if flipped:
        pb = b"".join(pb[y * row:(y + 1) * row] for y in reversed(range(h)))
    return sum(abs(x - y) for x, y in zip(pa, pb)) / len(pa)


def gif_colours(path, x, y):
    frames = gif_frames(path) or []
    return [gif_pixel(path, k, x, y) for k in range(len(frames))]


def message_boxes(frame):
    """The program's message boxes now: its windows titled with the product's name (as the main window
    is) or the program's, the main window left out."""
    return [w for w in find_windows("^" + ANI_BOX_TITLE + "$") + find_windows("^" + BOX_TITLE + "$") if w != frame]


def answer_boxes(screen, frame, label, count=1, limit=20):
    """Presses Return (the default button: Yes or OK) on the next count message boxes as each comes."""
    for i in range(count):
        boxes = wait_for("a message box (%s)" % label, lambda: message_boxes(frame), limit=limit)
        take(screen, "%s_%d" % (label, i + 1))
        focus(boxes[0])
        key("Return")
        wait_for("the box to go", lambda: boxes[0] not in message_boxes(frame), limit=15)


def open_import(screen, frame, menu_item, title, path, label):
    """The import window through the Voruzeve GIF menu, its Open button, the file and the question
    answered; the window's client origin."""
    voruzeve_menu(frame, "i", menu_item)
    _, ix, iy = window_at(title)
    click(ix + IMPORT_BUTTON(0)[0], iy + IMPORT_BUTTON(0)[1])
    answer_file_dialog("Open", path)
    answer_boxes(screen, frame, label + "_question")
    return ix, iy


def save_import(screen, frame, ix, iy, path, label, want_delays, want_colours, x, y, slack):
    """Save Voruzeve GIF to path, the file read back by ImageMagick: its delays and frame colours."""
    click(ix + IMPORT_BUTTON(2)[0], iy + IMPORT_BUTTON(2)[1])
    answer_file_dialog("Save As", path)
    answer_boxes(screen, frame, label + "_saved")
    file_settled(path)
    delays = gif_frames(path)
    check(delays == want_delays, "the saved %s has the delays %s (%s)" % (label, want_delays, delays))
    colours = gif_colours(path, x, y)
    check(len(colours) == len(want_colours) and all(c is not None and near(c, m, slack)
                                                    for c, m in zip(colours, want_colours)),
          "the saved %s's frame colours (%s)" % (label, colours))



def write_build_sources(folder, made):
    """The files build_from_files assembles: 60 x 40 in their colours, with a black corner at the top
    left that tells up from down."""
    for name, colour, _ in made:
        subprocess.run(["convert", "-size", "60x40", "xc:" + colour, "-fill", "black", "-draw", "rectangle 0,0 23,11",
                        os.path.join(folder, name)], check=True, timeout=30)


def build_from_files(screen, frame, home, made, label):
    """The assembly window on its remembered folder home/frames of the three files made there by
    write_build_sources: all highlighted, added, delay 25 set for every frame, created as built.gif
    through the question and the Save As dialog; the file read back, each frame compared with its
    file. Shots are named with label in front."""
    voruzeve_menu(frame, "v", "a")
    win, bx, by = window_at(BUILD_TITLE)
    at = lambda p: (bx + p[0], by + p[1])
    settled(screen, label + "build_opened")
    # The file type list: "(All supported formats)", one down from "*.gif".
    n = len(program_windows())
    click(bx + 8 + 120, by + 240 + 11)
    wait_windows("the type list to drop down", lambda k: k > n)
    key("Down")
    key("Return")
    wait_windows("the type list to close", lambda k: k == n)
    listed = (bx + BUILD_FILES[0] + 2, by + BUILD_FILES[1] + 2, 200, 120)
    wait_for("the three files in the source list", lambda: text_lines(take(screen, label + "sources"), listed) == 3,
             limit=15)
    # The first file (its thumbnail), then Shift+End: all three highlighted.
    click(bx + BUILD_FILES[0] + 30, by + BUILD_FILES[1] + 2 + 6)
    key("shift+End")
    before = take(screen, label + "highlighted")
    click(*at(BUILD_ADD))
    preview = (bx + BUILD_PREVIEW[0], by + BUILD_PREVIEW[1], BUILD_PREVIEW[2], BUILD_PREVIEW[3])
    changed(screen, label + "added", before, rect=preview)
    # Delay 25 for every frame: the delay list, then Set.
    n = len(program_windows())
    click(*at(BUILD_DELAY))
    wait_windows("the delay list to drop down", lambda k: k > n)
    xdo("type", "--delay", "60", "25")
    key("Return")
    wait_windows("the delay list to close", lambda k: k == n)
    click(*at(BUILD_SET))
    settled(screen, label + "delay_set")
    built = os.path.join(home, "built.gif")
    click(*at(BUILD_CREATE))
    answer_boxes(screen, frame, label + "create_question")
    answer_file_dialog("Save As", built)
    answer_boxes(screen, frame, label + "file_created")
    file_settled(built)
    delays = gif_frames(built)
    check(delays == [25, 25, 25], "the built file holds three frames of delay 25 (%s)" % delays)
    colours = gif_colours(built, 30, 20)
    check([c is not None and near(c, m[2], 12) for c, m in zip(colours, made)] == [True] * 3,
          "the frames show the files in their order: red, green, blue (%s)" % colours)
    # Each frame is its file as ImageMagick reads both, the black corner at the top left: not upside
    # down (the JPEG's edges differ by a little).
    for k, (name, _, _) in enumerate(made):
        source, got = image_rgb(os.path.join(home, "frames", name)), image_rgb("%s[%d]" % (built, k))
        same = got is not None and source is not None and got[:2] == source[:2]
        errors = (mean_error(got, source), mean_error(got, source, flipped=True)) if same else None
        check(same and errors[0] < 4 and errors[0] < errors[1],
              "frame %d shows %s the right way up (mean error %s, upside down %s)"
              % (k + 1, name, *(("%.1f" % e for e in errors) if errors else ("-", "-"))))
    return built


def journey_assembly(args, home, screen):
    """Assemble three files into an animated GIF (each frame compared with its file), import an
    animated cursor and a video, save each as a GIF and send a video frame to a paint document."""
    frames = os.path.join(home, "frames")
    os.makedirs(frames)
    made = [("1_red.png", "red", (255, 0, 0)), ("2_green.jpg", "lime", (0, 255, 0)), ("3_blue.bmp", "blue", (0, 0, 255))]
    write_build_sources(frames, made)
    cursor = os.path.join(home, "spin.ani")
    write_cursor_file(cursor, [(200, 0, 0), (0, 200, 0), (0, 0, 200)], [6, 12, 30])
    video = os.path.join(home, "clip.avi")
    video_colours = [(255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 0)]
    write_video(video, 64, 48, video_colours, 2)
    # The assembly window opens in the folder it was last used in.
    config = os.path.join(home, "config", "orvikpaint")
    os.makedirs(config, exist_ok=True)
    with open(os.path.join(config, "OrvikPaint.ini"), "w") as f:
        f.write("[Last Folder]\r\nGIFaniBuildLactFolder=%s\r\n" % frames)

    prog, picture, frame, s, area = start(args, home, screen)
    try:
        # ---- Build from files ----
        build_from_files(screen, frame, home, made, "")
        # The main window opens the new file in the animation editor.
        ani = window_at(ANI_TITLE)[0]
        cx, cy = wait_for("the editor's client area", lambda: client_origin(take(screen, "editor"), ani), limit=30,
                          step=0.5)
        check(preview_colour(screen, cx, cy, "editor") == (255, 0, 0), "the animation editor shows the new file's frame 1")
        # Its Exit button (cmdGIFaniMain(19) in the main panel).
        click(cx + DISP_LEFT + PANEL_PIC[0] + 442 + 44, cy + PANEL_TOP + PANEL_PIC[1] + 2 + 10)
        answer_boxes(screen, frame, "exit_editor")  # "Exit the Voruzeve GIF Main Screen?"
        wait_for("the editor to close", lambda: not find_windows("^" + ANI_TITLE + "$"), limit=20)

        # ---- An animated cursor: 6, 12 and 30 jiffies are 10, 20 and 50 hundredths ----
        steps = [(200, 0, 0), (0, 200, 0), (0, 0, 200)]
        ix, iy = open_import(screen, frame, "c", IMPORT_ANI_TITLE, cursor, "cursor")
        wait_for("the cursor's first step in the film",
                 lambda: take(screen, "cursor_imported").px(ix + 10 + 13 + 16, iy + 44 + 10 + 8 + 16) == steps[0],
                 limit=20)
        save_import(screen, frame, ix, iy, os.path.join(home, "spin_saved.gif"), "cursor", [10, 20, 50], steps, 16, 16, 4)
        click(ix + IMPORT_BUTTON(4)[0], iy + IMPORT_BUTTON(4)[1])
        wait_for("the import window to close", lambda: not find_windows(title_pattern(IMPORT_ANI_TITLE)), limit=20)

        # ---- A video of two frames a second: delay 50 ----
        ix, iy = open_import(screen, frame, "w", IMPORT_AVI_TITLE, video, "video")
        vx, vy, vw, vh = IMPORT_VIEW
        middle = (ix + vx + vw // 2, iy + vy + vh // 2)
        wait_for("the video's first frame", lambda: near(take(screen, "video_imported").px(*middle), (255, 0, 0), 12),
                 limit=30)
        click(ix + IMPORT_NEXT_AVI[0], iy + IMPORT_NEXT_AVI[1])
        wait_for("the video's second frame", lambda: near(take(screen, "video_frame_2").px(*middle), (0, 255, 0), 12),
                 limit=15)
        save_import(screen, frame, ix, iy, os.path.join(home, "clip_saved.gif"), "video", [50] * 4, video_colours, 32,
                    24, 12)
        # Frame 2 to a paint document.
        click(ix + IMPORT_BUTTON(3)[0], iy + IMPORT_BUTTON(3)[1])
        answer_boxes(screen, frame, "select_question")
        wait_for("the import window to close", lambda: not find_windows(title_pattern(IMPORT_AVI_TITLE)), limit=20)

        def green_document():
            s = take(screen, "frame_document")
            a = document_area(s)
            if not a:
                return False
            greens = sum(1 for y in range(a[1], min(s.h, a[1] + 300), 2) for x in range(a[0], min(s.w, a[0] + 400), 2)
                         if near(s.px(x, y), (0, 255, 0), 12))
            return greens >= 32 * 24 * 0.8
        wait_for("the video frame in a paint document", green_document, limit=30)
        passed("the second video frame opens in a paint document")
        check(prog.running(), "the program stays")
    finally:
        prog.stop()


JOURNEYS["assembly"] = journey_assembly
DEFAULT_JOURNEYS.append("assembly")
