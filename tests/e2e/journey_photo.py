# The journey of the digital-photo window and the batch tools, read into journeys.py at start (it
# uses the helpers there): camera photos made with exiftool in the user's pictures folder, where the
# program's picture lies, so the windows list them first; then stamping, synchronising file times, erasing EXIF data, reading a photo's
# EXIF data and opening it for editing, converting one file and a batch, and resizing a batch. Every
# result is read back from the files written (exiftool, ImageMagick, stat).

PHOTO_TITLE = "^Stamp Photos With EXIF Dates"
SYNC_TITLE = "^Synchronize File Time With EXIF Time"
ERASE_TITLE = "^Bulk Erase EXIF Data$"
EXIF_TITLE = "^EXIF Data$"
CONVERT_TITLE = "^File Format Converter$"
BATCH_PNG_TITLE = "^Batch convert to PNG$"
RESIZE_TITLE = "^Batch Resize \\(Upto 32-BPP\\)$"
FOLDER_TITLE = "Browse for Folder"

# The digital-photo window's design, in its client area (photo/frmOrvikDigiPhoto.cpp).
DIGI_SAVE_TO = (404 + 15, 550 + 14)
DIGI_SAVE_LIST = (474 + 15, 550 + 14)
DIGI_SORT = (8 + 95, 182 + 11)
DIGI_SWITCH = (440 + 15, 550 + 14)
DIGI_PROCEED = (570 + 44, 550 + 14)
DIGI_EXIT = (664 + 44, 550 + 14)
DIGI_EXIF_FILES = (456 + 8 + 40, 258 + 156 + 10)  # the first name of the reading pane's file list
DIGI_LOAD_TO_EDIT = (456 + 254 + 17, 258 + 10 + 15)
# The batch converter's (batch/frmOrvikBatchConvert.cpp).
BATCH_FILES = (8 + 60, 386 + 10)
BATCH_FOLDER = (684 + 14, 60 + 14)
BATCH_ADD = (372 + 40, 510 + 15)
BATCH_PROCEED = (546 + 40, 510 + 15)
BATCH_EXIT = (632 + 40, 510 + 15)
# The batch resizer's (batch/frmOrvikBatchResize.cpp): the size boxes inside their frame.
RESIZE_WIDTH = (316 + 96 + 25, 180 + 22 + 11)
RESIZE_HEIGHT = (316 + 206 + 25, 180 + 22 + 11)
RESIZE_FOLDER = (316 + 286 + 14, 368 + 14)
RESIZE_PROCEED = (426 + 48, 440 + 15)
RESIZE_EXIT = (536 + 48, 440 + 15)

PHOTOS = [("IMG_0001.jpg", 640, 480, "2004:05:01 13:45:30", "red"),
          ("IMG_0002.jpg", 480, 640, "2004:05:02 09:10:11", "blue"),
          ("plain.jpg", 300, 200, None, "green")]


def exif_tag(path, tag):
    r = subprocess.run(["exiftool", "-s3", "-" + tag, path], capture_output=True, text=True, timeout=30)
    return r.stdout.strip()


def make_photos(folder):
    os.makedirs(folder, exist_ok=True)
    for name, w, h, stamp, colour in PHOTOS:
        path = os.path.join(folder, name)
        subprocess.run(["convert", "-size", "%dx%d" % (w, h), "xc:" + colour, "jpg:" + path], check=True, timeout=30)
        if stamp:
            subprocess.run(["exiftool", "-q", "-overwrite_original", "-DateTimeOriginal=" + stamp, "-Make=Orvik",
                            "-ExifImageWidth=%d" % w, "-ExifImageHeight=%d" % h, path], check=True, timeout=30)


def reddish(s, rect):
    """The pixels of a rectangle of the screen that are red (as a JPEG's red decodes)."""
    x0, y0, w, h = rect
    n = 0
    for y in range(y0, y0 + h, 2):
        for x in range(x0, x0 + w, 2):
            r, g, b = s.px(x, y)
            n += r > 200 and g < 60 and b < 60
    return n * 4


def boxes_open():
    return len(find_windows("^" + FRAME_TITLE + "$"))


def answer_box(screen, label, keys=("Return",), limit=60):
    """Waits for a message box of the program (a window with its title besides the frame), keeps a
    screenshot of it, answers it with the keys and waits for that box to go (another may follow)."""
    frame = find_windows("^" + FRAME_TITLE + "$")[:1]
    boxes = wait_for("the box of " + label,
                     lambda: [w for w in find_windows("^" + FRAME_TITLE + "$") if w not in frame], limit=limit, step=0.2)
    take(screen, label)
    focus(boxes[-1])
    key(*keys)
    wait_for("the box of %s to go" % label, lambda: boxes[-1] not in find_windows("^" + FRAME_TITLE + "$"), limit=20,
             step=0.2)


def menu_keys(keys):
    """Presses access keys in the menus in turn: a key ending in ">" opens a submenu, and the next key
    waits for it; "alt+" keys open a menu of the bar. An access key that two items share only moves
    to the next of them: it is pressed again until the submenu opens."""
    for k in keys:
        if k.endswith(">") or k.startswith("alt+"):
            press_opening(k.rstrip(">"), "the menu of %s to open" % k.rstrip(">"))
        else:
            key(k)


def open_window(frame, title, keys, what):
    """Opens a window through the main window's menus by their access keys."""
    focus(frame)
    menu_keys(keys)
    win = wait_for(what, lambda: find_windows(title), limit=30)
    return win[0], window_origin(win[0])


def pick_folder(folder):
    answer_file_dialog(FOLDER_TITLE, folder)


def window_gone(title, what):
    wait_for(what + " to close", lambda: not find_windows(title), limit=20)


def journey_photo(args, home, screen):
    """Stamp the camera photos of the pictures folder with their dates, copy them with their EXIF
    time as file time, erase their EXIF data, read one photo's EXIF data and open it, convert one file
    to TIFF and the folder to PNG, and resize it to 320 x 240."""
    # The program starts with a picture of the pictures folder: the photo windows' folder lists start
    # where a picture was last opened from, and the document's Read EXIF Data opens on its own file's
    # folder.
    pictures = os.path.join(home, "Pictures")
    make_photos(pictures)
    outs = {n: os.path.join(home, n) for n in ("stamped", "synced", "erased", "converted", "resized")}
    for d in outs.values():
        os.makedirs(d, exist_ok=True)
    RUNNING_SCREEN[0] = screen
    prog, picture, frame, s, area = start(args, home, screen, pictures)
    try:
        # ---- Stamping: the photos of the pictures folder are listed and ticked at once ----
        win, (wx, wy) = open_window(frame, PHOTO_TITLE, ("alt+p", "s"), "the stamping window")
        settled(screen, "stamp_window")
        click(wx + DIGI_SAVE_TO[0], wy + DIGI_SAVE_TO[1])
        pick_folder(outs["stamped"])
        click(wx + DIGI_PROCEED[0], wy + DIGI_PROCEED[1])
        answer_box(screen, "stamp_question", ("y",))
        answer_box(screen, "stamp_done")
        take(screen, "stamp_report")
        stamped = os.path.join(outs["stamped"], "IMG_0001_S.jpg")
        check(os.path.exists(stamped) and os.path.exists(os.path.join(outs["stamped"], "IMG_0002_S.jpg")),
              "stamping writes IMG_0001_S.jpg and IMG_0002_S.jpg")
        check(not os.path.exists(os.path.join(outs["stamped"], "plain_S.jpg")), "the photo without EXIF data is not stamped")
        check(exif_tag(stamped, "DateTimeOriginal") == "2004:05:01 13:45:30", "the stamped copy keeps its EXIF date")
        w, h, rgb = read_image(stamped)
        # White text on red: the green channel rises where the date is drawn, and only there.
        greens = [rgb[(y * w + x) * 3 + 1] for y in range(h - 60, h - 20) for x in range(20, 160)]
        check(max(greens) > 150 and rgb[(100 * w + 300) * 3 + 1] < 60,
              "the date is stamped in white into the lower left corner of the red photo")
        # ---- The list by EXIF date, saved to a text file ----
        before = len(program_windows())
        click(wx + DIGI_SORT[0], wy + DIGI_SORT[1])
        wait_windows("the sort order's list", lambda c: c > before)
        key("Down", "Return")
        settled(screen, "sorted")
        listed = os.path.join(home, "photos.txt")
        click(wx + DIGI_SAVE_LIST[0], wy + DIGI_SAVE_LIST[1])
        answer_file_dialog("Save As", listed)
        saved = wait_for("the list saved box", lambda: find_windows("^" + BOX_TITLE + "$"), limit=30)
        take(screen, "list_saved")
        focus(saved[-1])
        key("Return")
        window_gone("^" + BOX_TITLE + "$", "the list saved box")
        with open(listed, "rb") as f:
            lines = f.read().split(b"\r\n")
        check(lines == [b"*-00/00/00\tplain.jpg", b"2004:05:01\tIMG_0001.jpg", b"2004:05:02\tIMG_0002.jpg", b""],
              "the list sorted by EXIF date is saved, the photo without a date first (%r)" % lines)
        # ---- The switch to synchronising ----
        click(wx + DIGI_SWITCH[0], wy + DIGI_SWITCH[1])
        answer_box(screen, "switch_question", ("y",))
        wait_for("the synchronising caption", lambda: find_windows(SYNC_TITLE), limit=20)
        take(screen, "sync_window")
        click(wx + DIGI_SAVE_TO[0], wy + DIGI_SAVE_TO[1])
        pick_folder(outs["synced"])
        click(wx + DIGI_PROCEED[0], wy + DIGI_PROCEED[1])
        answer_box(screen, "sync_question", ("y",))
        answer_box(screen, "sync_done")
        copy = os.path.join(outs["synced"], "IMG_0002.jpg")
        check(os.path.exists(copy), "synchronising copies IMG_0002.jpg under its own name")
        expected = time.mktime((2004, 5, 2, 9, 10, 11, 0, 0, -1))
        check(abs(os.stat(copy).st_mtime - expected) < 1, "its write time is its EXIF time (%s)" % os.stat(copy).st_mtime)
        click(wx + DIGI_EXIT[0], wy + DIGI_EXIT[1])
        window_gone(SYNC_TITLE, "the photo window")
        # ---- Bulk erase ----
        win, (wx, wy) = open_window(frame, ERASE_TITLE, ("alt+p", "k"), "the erasing window")
        settled(screen, "erase_window")
        click(wx + DIGI_SAVE_TO[0], wy + DIGI_SAVE_TO[1])
        pick_folder(outs["erased"])
        click(wx + DIGI_PROCEED[0], wy + DIGI_PROCEED[1])
        answer_box(screen, "erase_question", ("y",))
        answer_box(screen, "erase_done")
        erased = os.path.join(outs["erased"], "IMG_0001_R.jpg")
        check(os.path.exists(erased) and exif_tag(erased, "DateTimeOriginal") == "", "the _R copy has no EXIF data")
        check(exif_tag(os.path.join(pictures, "IMG_0001.jpg"), "DateTimeOriginal") == "2004:05:01 13:45:30",
              "the photo itself keeps its EXIF data")
        click(wx + DIGI_EXIT[0], wy + DIGI_EXIT[1])
        window_gone(ERASE_TITLE, "the erasing window")
        # ---- Reading a photo's EXIF data, and opening it for editing ----
        win, (wx, wy) = open_window(frame, EXIF_TITLE, ("alt+p", "r"), "the EXIF window")
        click(wx + DIGI_EXIF_FILES[0], wy + DIGI_EXIF_FILES[1])
        settled(screen, "exif_listing")
        click(wx + DIGI_LOAD_TO_EDIT[0], wy + DIGI_LOAD_TO_EDIT[1])
        window_gone(EXIF_TITLE, "the EXIF window")
        doc_area = (area[0], area[1], SCREEN[0] - area[0], SCREEN[1] - area[1] - 60)
        # More red than the photo window's thumbnail holds, which may linger on the screen until the
        # frame repaints where that window was.
        wait_for("the photo in a document", lambda: reddish(take(screen, "photo_opened"), doc_area) > 120000, limit=30)
        passed("Load to edit opens the red photo in a document")
        # ---- One file to TIFF ----
        win, (wx, wy) = open_window(frame, CONVERT_TITLE, ("alt+f", "m>", "c"), "the converter")
        focus(win)
        menu_keys(("alt+f", "o"))
        answer_file_dialog("Open", os.path.join(pictures, "IMG_0002.jpg"))
        settled(screen, "converter_loaded")
        tiff = os.path.join(outs["converted"], "one.tiff")
        focus(win)
        menu_keys(("alt+f", "t"))
        answer_file_dialog("Save As", tiff)
        answer_box(screen, "converter_saved")
        got = read_image(tiff)
        check(got is not None and got[:2] == (480, 640), "the converter writes a 480 x 640 TIFF")
        focus(win)
        menu_keys(("alt+f", "x"))
        window_gone(CONVERT_TITLE, "the converter")
        # ---- The folder to PNG ----
        win, (wx, wy) = open_window(frame, BATCH_PNG_TITLE, ("alt+f", "m>", "b>", "p"), "the batch converter")
        click(wx + BATCH_FILES[0], wy + BATCH_FILES[1])
        key("shift+End")
        click(wx + BATCH_ADD[0], wy + BATCH_ADD[1])
        click(wx + BATCH_FOLDER[0], wy + BATCH_FOLDER[1])
        pick_folder(outs["converted"])
        settled(screen, "batch_entries")
        click(wx + BATCH_PROCEED[0], wy + BATCH_PROCEED[1])
        answer_box(screen, "batch_question", ("y",))
        answer_box(screen, "batch_done")
        for i, (name, w, h, _, _) in enumerate(sorted(PHOTOS, key=lambda p: p[0].lower())):
            out = os.path.join(outs["converted"], "%s_jpg_%03d.png" % (name[:-4], i))
            got = read_image(out)
            check(got is not None and got[:2] == (w, h), "%s becomes %s" % (name, os.path.basename(out)))
        click(wx + BATCH_EXIT[0], wy + BATCH_EXIT[1])
        window_gone(BATCH_PNG_TITLE, "the batch converter")
        # ---- The folder resized ----
        win, (wx, wy) = open_window(frame, RESIZE_TITLE, ("alt+z", "u>", "b"), "the batch resizer")
        settled(screen, "resize_window")
        for box, text in ((RESIZE_WIDTH, "320"), (RESIZE_HEIGHT, "240")):
            click(wx + box[0], wy + box[1])
            key("End", "shift+Home")  # the boxes take digits only: no Ctrl+A
            xdo("type", "--delay", "20", text)
        click(wx + RESIZE_FOLDER[0], wy + RESIZE_FOLDER[1])
        pick_folder(outs["resized"])
        click(wx + RESIZE_PROCEED[0], wy + RESIZE_PROCEED[1])
        answer_box(screen, "resize_question", ("y",))
        answer_box(screen, "resize_done")
        for name, w, h, _, _ in PHOTOS:
            out = os.path.join(outs["resized"], name[:-4] + "_320x240.jpg")
            got = read_image(out)
            check(got is not None and got[:2] == (320, 240), "%s is resized to 320 x 240" % name)
        click(wx + RESIZE_EXIT[0], wy + RESIZE_EXIT[1])
        window_gone(RESIZE_TITLE, "the batch resizer")
        check(prog.running(), "the program stays")
    finally:
        prog.stop()


JOURNEYS["photo"] = journey_photo
DEFAULT_JOURNEYS.append("photo")
