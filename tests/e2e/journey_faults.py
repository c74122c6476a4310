"""The faults journey (read into journeys.py): the program under three faults of its surroundings.
  - the work folder on a full file system (a 2 MB tmpfs, filled; root only): a picture there is
    opened, painted and saved over; the save fails with a message and the file stays as it was;
  - a read-only settings file: an option changed and the program closed; the file stays as it was
    and the next start is clean;
  - the program killed in the middle of saving a large picture over itself: the file is the old one,
    nothing else bears its name, and the next start runs, opens it and leaves no work files behind;
  - its X connection cut (xkill): it ends with code 1, no crash, and leaves nothing behind."""

import hashlib

FAULTS_NOTE_TITLE = BOX_TITLE  # the program's own message boxes


def faults_digest(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def faults_boxes():
    """The message boxes open: windows titled like the frame or the program, smaller than the frame."""
    def small(w):
        geo = xdo("getwindowgeometry", "--shell", w).stdout
        g = dict(line.split("=", 1) for line in geo.split() if "=" in line)
        return "WIDTH" in g and int(g["WIDTH"]) < 900
    return sum(1 for t in (FRAME_TITLE, BOX_TITLE) for w in find_windows("^" + t + "$") if small(w))


def faults_start(args, home, screen, picture, size, label, env=None):
    """The program started on picture (of size w x h, shown whole), its canvas up; (prog, frame, canvas)."""
    prog = Program(args.program, picture, home, env_extra=env)
    frame = prog.main_window()
    check(prog.running(), "the program starts (%s)" % label)

    def ready():
        s = take(screen, label)
        area = document_area(s)
        return area and canvas_of_size(s, size[0], size[1], area)
    canvas = wait_for("the picture on the canvas", ready, limit=60, step=0.5)
    xdo("windowfocus", frame[0])
    return prog, frame[0], canvas


def faults_quit(screen, prog, frame, label):
    """Alt+F4 with nothing unsaved: the program ends by itself, with code 0."""
    xdo("windowfocus", frame)
    key("alt+F4")
    wait_for("the program to end", lambda: not prog.running() or faults_boxes(), limit=30)
    if prog.running():
        take(screen, label + "_question")
    check(not prog.running(), "the program ends on Alt+F4 without a question (%s)" % label)
    check(prog.proc.returncode == 0, "with code 0 (got %s)" % prog.proc.returncode)


def faults_frame():
    """The frame window: of the windows with its title the one that is no message box."""
    def wide(w):
        geo = xdo("getwindowgeometry", "--shell", w).stdout
        g = dict(line.split("=", 1) for line in geo.split() if "=" in line)
        return "WIDTH" in g and int(g["WIDTH"]) >= 900
    return [w for w in find_windows("^" + FRAME_TITLE + "$") if wide(w)]


def faults_work_folders(tmp):
    """The session work folders in the temporary folder."""
    return sorted(n for n in os.listdir(tmp) if n.startswith("orvikpaint-") and os.path.isdir(os.path.join(tmp, n))) \
        if os.path.isdir(tmp) else []


def faults_save_png_over(frame, park, path):
    """File > Save As > PNG onto path, which exists: the Save As dialog answered with it and its
    question whether to replace the file answered Yes."""
    move(*park)
    xdo("windowfocus", frame)
    menu_path("alt+f", 9, ["Right", "n"])
    dlg = wait_for("the Save As dialog", lambda: find_windows("^Save As$"), limit=20)
    focus(dlg[0])
    key("ctrl+a")
    xdo("type", "--delay", "5", path)
    key("Return")
    question = wait_for("the question to replace the file",
                        lambda: [w for w in find_windows("^Save As$") if w != dlg[0]], limit=20)
    focus(question[0])
    key("Return")
    wait_for("the Save As dialog to go", lambda: not find_windows("^Save As$"), limit=20)


def faults_noise(s, rect):
    """How many colours a grid of points inside rect of a screenshot shows: a noise picture shows many."""
    x0, y0, w, h = rect
    return len({s.px(x, y) for y in range(y0, y0 + h, 7) for x in range(x0, x0 + w, 7)})


def faults_temporaries(folder, name):
    """The hidden files a save onto folder/name writes beside it (a writer may write its own beside those)."""
    return sorted(n for n in os.listdir(folder) if n.startswith(".") and ("." + name + ".") in n)


def faults_killed_save(args, home, screen):
    """A 4000 x 3000 noise PNG saved over itself and the program killed (SIGKILL) while it writes;
    the file is the old one, and the next start opens it and leaves no work files."""
    pictures = os.path.join(home, "pictures")
    os.makedirs(pictures)
    big = os.path.join(pictures, "big.png")
    subprocess.run(["convert", "-size", "4000x3000", "xc:gray", "-seed", "3", "+noise", "Random", "PNG24:" + big],
                   check=True, timeout=60)
    before = faults_digest(big)
    tmp = os.path.join(home, "tmp")

    def noise_shown(label):
        s = take(screen, label)
        area = document_area(s)
        return area and faults_noise(s, (area[0] + 20, area[1] + 20, 300, 200)) > 100 and area
    prog = Program(args.program, big, home)
    try:
        frame = prog.main_window()
        check(prog.running(), "the program starts with the large picture")
        area = wait_for("the large picture on the canvas", lambda: noise_shown("kill_start"), limit=60, step=0.5)
        faults_save_png_over(frame[0], (area[0] + 400, area[1] + 300), big)
        wait_for("the save's temporary beside the file", lambda: faults_temporaries(pictures, "big.png"), limit=30,
                 step=0.02)
        time.sleep(0.3)
        check(prog.running() and faults_temporaries(pictures, "big.png"), "the save is under way")
        os.killpg(prog.proc.pid, signal.SIGKILL)
        prog.proc.wait(timeout=10)
    finally:
        prog.stop()
    check(faults_digest(big) == before, "killed in the middle of the save, the file is the old one, whole")
    check(set(os.listdir(pictures)) - set(faults_temporaries(pictures, "big.png")) == {"big.png"},
          "nothing else bears its name (%s)" % os.listdir(pictures))
    left = faults_work_folders(tmp)
    check(len(left) == 1, "the killed session's work folder is left behind (%s)" % left)
    # The next start: the single-copy channel of the killed one does not stop it, and it opens the file.
    prog = Program(args.program, big, home)
    try:
        frame = prog.main_window()
        check(prog.running(), "the next start runs")
        wait_for("the large picture on the canvas", lambda: noise_shown("kill_again"), limit=60, step=0.5)
        check(not faults_temporaries(pictures, "big.png"), "and has removed the killed save's temporary")
        now = faults_work_folders(tmp)
        check(len(now) == 1 and now != left, "and the killed session's work folder (%s)" % now)
        faults_quit(screen, prog, frame[0], "kill_quit")
    finally:
        prog.stop()
    check(faults_work_folders(tmp) == [], "after it, no work folder is left")
    check(faults_work_folders(os.path.join(home, "run")) == [], "and none was made in the runtime folder")
    check(faults_digest(big) == before and os.listdir(pictures) == ["big.png"], "and the picture is as it was")


def faults_full_folder(args, home, screen):
    """The work folder and a picture on a 2 MB tmpfs filled to the last byte: the picture opens, a
    stroke is painted, and saving it over itself fails with a message; the file is as it was and
    nothing is left beside it. With room again the same save goes through."""
    full = os.path.join(home, "full")
    os.makedirs(full)
    mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=2m,mode=0700", "tmpfs", full], capture_output=True,
                             text=True, timeout=20)
    if mounted.returncode != 0:
        raise JourneyFailed("a 2 MB tmpfs could not be mounted: " + (mounted.stderr or mounted.stdout).strip())
    try:
        picture = os.path.join(full, "white.png")
        write_png(picture, PICTURE[0], PICTURE[1], WHITE)
        before = faults_digest(picture)
        filler = os.path.join(full, "filler")
        fd = os.open(filler, os.O_WRONLY | os.O_CREAT, 0o600)
        try:
            for size in (65536, 1):  # then the last partial block
                try:
                    while os.write(fd, b"\0" * size) > 0:
                        pass
                except OSError:
                    pass
        finally:
            os.close(fd)
        check(os.statvfs(full).f_bavail == 0, "the file system of the work folder is full")
        # The work folder is made in TMPDIR; the runtime folder holds the single-copy channel.
        prog = Program(args.program, picture, home, env_extra={"XDG_RUNTIME_DIR": full, "TMPDIR": full})
        try:
            frame = prog.main_window()
            check(prog.running(), "the program starts with its work folder on the full file system")
            take(screen, "full_start")
            # Whatever the program tells meanwhile is answered and kept for a person to look at.
            told = []

            def answer_boxes(label):
                while faults_boxes():
                    told.append(label)
                    take(screen, label)
                    key("Return")
                    time.sleep(0.5)

            def canvas_up():
                answer_boxes("full_start_note")
                s = take(screen, "full_start")
                area = document_area(s)
                return area and canvas_of_size(s, PICTURE[0], PICTURE[1], area) and area
            area = wait_for("the picture on the canvas", canvas_up, limit=60, step=0.5)
            frame = faults_frame()  # the first window of its title was a note
            s = take(screen, "full_canvas")
            canvas = canvas_of_size(s, PICTURE[0], PICTURE[1], area)
            x0, y0, w, h = canvas
            xdo("windowfocus", frame[0])
            click(0 + BRUSH[0], area[1] + BRUSH[1])
            drag(x0 + 20, y0 + h // 2, x0 + w - 20, y0 + h // 2)
            time.sleep(1)
            answer_boxes("full_stroke_note")
            wait_for("the stroke", lambda: count_colour(take(screen, "full_stroke"), canvas, FIRST_COLOUR) > 50, limit=15,
                     step=0.5)
            passed("a stroke is painted (%d notes so far: %s)" % (len(told), told))
            park = (x0 + w // 2, y0 + h + 40)
            take(screen, "full_before_save")
            faults_save_png_over(frame[0], park, picture)
            wait_for("the save's message", lambda: faults_boxes() or not prog.running(), limit=30)
            check(prog.running() and faults_boxes() >= 1, "the save fails with a message")
            take(screen, "full_save_failed")
            answer_boxes("full_save_failed")
            check(faults_digest(picture) == before, "the file is as it was")
            check({n for n in os.listdir(full) if not n.startswith("orvikpaint-")} == {"filler", "white.png"},
                  "and nothing is left beside it (%s)" % sorted(os.listdir(full)))
            # Room again: the same save writes the stroke.
            os.remove(filler)
            faults_save_png_over(frame[0], park, picture)
            wait_for("the offer to load the saved file", lambda: faults_boxes() or not prog.running(), limit=30)
            take(screen, "full_saved")
            key("n")
            wait_for("the question to go", lambda: not faults_boxes(), limit=15)
            got = read_image(picture)
            pw, ph, rgb = got
            mid = ((ph // 2) * pw + pw // 2) * 3
            check(got[:2] == PICTURE and near(rgb[mid:mid + 3], FIRST_COLOUR, 0), "with room again the save writes the stroke")
            faults_quit(screen, prog, frame[0], "full_quit")
        finally:
            prog.stop()
        check(faults_work_folders(full) == [], "no work folder is left on the file system")
    finally:
        subprocess.run(["umount", "-l", full], timeout=20)


def faults_cut_connection(args, home, screen):
    """The program's X connection cut, as xkill or a desktop's force quit does, with a picture open:
    the program ends with Qt's code 1, not a crash, and leaves no work folder or socket behind."""
    picture = os.path.join(home, "cut.png")
    write_png(picture, PICTURE[0], PICTURE[1], WHITE)
    folders = [os.path.join(home, d) for d in ("run", "tmp")]
    before = {d: faults_work_folders(d) for d in folders}
    prog, frame, _ = faults_start(args, home, screen, picture, PICTURE, "cut_start")
    try:
        check(any(faults_work_folders(d) != before[d] for d in folders), "the session has its work folder")
        xdo("windowkill", frame)  # XKillClient on the frame, as xkill
        wait_for("the program to end", lambda: not prog.running(), limit=30)
        check(prog.proc.returncode == 1, "cut from its display, the program ends with code 1 (got %s)" % prog.proc.returncode)
    finally:
        prog.stop()
    check(all(faults_work_folders(d) == before[d] for d in folders), "and leaves no work folder behind")
    run = os.path.join(home, "run")
    check(not [n for n in os.listdir(run) if not os.path.isdir(os.path.join(run, n))],
          "nor the socket of the running copy (%s)" % os.listdir(run))


def journey_faults(args, home, screen):
    """A full work folder (as root), a read-only settings file, a kill in the middle of a save, and
    the display's connection cut."""
    if os.geteuid() == 0:
        faults_full_folder(args, home, screen)
    elif os.environ.get("ORVIK_NO_SKIPS") == "1":
        raise JourneyFailed("the full work folder needs root, to mount a small tmpfs")
    else:
        print("  skip the full work folder: it needs root, to mount a small tmpfs", flush=True)
    faults_killed_save(args, home, screen)
    faults_cut_connection(args, home, screen)
    faults_read_only_settings(args, home, screen)


def faults_read_only_settings(args, home, screen):
    """Settings file 0444: start, tick an option (Options > Add Back EXIF), quit; the file is as it was."""
    ini = os.path.join(home, "config", "orvikpaint", "OrvikPaint.ini")
    write_ini(ini, ["[Options]", "JPGAddBackEXIF=0", "BrushSize=2"])
    os.chmod(ini, 0o444)
    before = faults_digest(ini)
    picture = os.path.join(home, "white.png")
    write_png(picture, PICTURE[0], PICTURE[1], WHITE)
    prog = Program(args.program, picture, home)
    try:
        # The first write (the picture's entry in the recent list) tells that the file stays as it is.
        wait_for("the note on the settings file", lambda: faults_boxes() or not prog.running(), limit=30)
        check(prog.running() and faults_boxes() == 1, "opening a picture tells that the read-only settings file is not written")
        take(screen, "ro_note")
        key("Return")
        frame = wait_for("the main window", faults_frame)[0]
        wait_for("the picture on the canvas", lambda: (lambda s: document_area(s) and canvas_of_size(
            s, PICTURE[0], PICTURE[1], document_area(s)))(take(screen, "ro_start")), limit=60, step=0.5)
        xdo("windowfocus", frame)
        n = len(program_windows())
        key("alt+o")
        wait_windows("the Options menu", lambda k: k > n)
        take(screen, "ro_menu")
        key("a")
        wait_windows("the Options menu to close", lambda k: k == n)
        # Closing writes the settings: refused without another word (told once a session).
        faults_quit(screen, prog, frame, "ro_quit")
    finally:
        prog.stop()
    check(faults_digest(ini) == before and os.stat(ini).st_mode & 0o777 == 0o444,
          "the read-only settings file stays as it was")
    # The next start, without a picture, writes nothing until it closes; then the note comes once.
    prog = Program(args.program, None, home)
    try:
        frame = prog.main_window()
        check(prog.running(), "the next start runs")
        time.sleep(3)  # the splash's time
        check(faults_boxes() == 0, "without a word")
        xdo("windowfocus", frame[0])
        key("alt+F4")
        wait_for("the note on closing", lambda: faults_boxes() or not prog.running(), limit=30)
        check(prog.running() and faults_boxes() == 1, "closing tells that the settings are not kept")
        take(screen, "ro_again_note")
        key("Return")
        wait_for("the program to end", lambda: not prog.running(), limit=30)
        check(prog.proc.returncode == 0, "then the program ends with code 0 (got %s)" % prog.proc.returncode)
    finally:
        prog.stop()
    check(faults_digest(ini) == before, "and still is after a second start")


JOURNEYS["faults"] = journey_faults
DEFAULT_JOURNEYS.append("faults")
