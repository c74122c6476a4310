# The automatic animations' journey, read into journeys.py (which gives the helpers).

AUTO_TITLE = "Voruzeve GIF - Auto Generate Frame Series"
PLAYER_TITLE = "Auto Generate Frame Series -- Test animation"
# The window's design in its client area after its first layout: the base area 552 x 303 at
# (226, 42), the load buttons 8 pixels below it, the options panel picMain inside fraOperation.
AUTO_AREA = (226, 42, 552, 303)
AUTO_FILM = (8, 40, 193, 483)
AUTO_LOAD_ONE = (226 + (552 - 100) // 2 + 50, 353 + 11)
AUTO_LOAD_TWO = (226 + 276 + (276 - 100) // 2 + 50, 353 + 11)
AUTO_PANEL = (226 + 2, 380 + 10)
AUTO_EFFECTS = (8 + 149, 8 + 10)
AUTO_HOW_MANY = (150 + 26, 38 + 10)
AUTO_CREATE = (314 + 57, 6 + 13)
AUTO_UNDO = (432 + 57, 6 + 13)
AUTO_TEST = (314 + 57, 38 + 20)
AUTO_SAVE = (432 + 57, 38 + 20)
AUTO_EXIT = (432 + 57, 90 + 13)
AUTO_SWATCH = (170 + 17, 74 + 9)
# The test player: the frame list and the new delay inside fraAdjDelay (254, 30), the adjust
# button, Animate and Exit, the display area.
PLAYER_FRAME_LIST = (254 + 130 + 32, 30 + 10 + 10)
PLAYER_NEW_DELAY = (254 + 282 + 23, 30 + 10 + 10)
PLAYER_ADJUST = (254 + 330 + 11, 30 + 10 + 11)
PLAYER_ANIMATE = (286 + 38, 2 + 13)
PLAYER_EXIT = (364 + 38, 2 + 13)
PLAYER_DISPLAY = (2, 70, 718, 454)
AUTO_FRAMES = 6
AUTO_BASE = (120, 80)
CYAN = (0, 255, 255)


def write_auto_bases(home):
    """Base 1: a red and a blue block on white, the blue one out to the right edge; base 2: yellow
    with a black band along the bottom; both 120 x 80, written by ImageMagick."""
    one, two = os.path.join(home, "base1.gif"), os.path.join(home, "base2.gif")
    subprocess.run(["convert", "-size", "120x80", "xc:white", "-fill", "red", "-draw", "rectangle 10,10 55,69",
                    "-fill", "blue", "-draw", "rectangle 64,10 119,69", one], check=True, timeout=60)
    subprocess.run(["convert", "-size", "120x80", "xc:yellow", "-fill", "black", "-draw", "rectangle 0,60 119,79",
                    two], check=True, timeout=60)
    return one, two


def pick_from_list(at, index):
    """Drops a list down with a click and picks the entry index with the keys."""
    n = len(program_windows())
    click(*at)
    wait_windows("the list to drop down", lambda k: k > n)
    key("Home")
    for _ in range(index):
        key("Down")
    key("Return")
    wait_windows("the list to close", lambda k: k == n)


def answer_question(screen, label, before, limit=20):
    """Waits for a box of the program's title (one window more than before) and presses Return."""
    wait_for("the box of " + label, lambda: titled(ANI_BOX_TITLE) > before, limit=limit, step=0.2)
    take(screen, label)
    key("Return")
    wait_for("the box to go", lambda: titled(ANI_BOX_TITLE) == before, limit=15)


def count_in(s, rect, rgbs):
    x0, y0, w, h = rect
    n = 0
    for y in range(y0, y0 + h, 2):
        for x in range(x0, x0 + w, 2):
            if s.px(x, y) in rgbs:
                n += 1
    return n


def open_auto_window(frame):
    """Voruzeve GIF > Auto-Generate Frame Series: the window's places on the screen, as functions of
    a point of the window and of its panel, and the rectangles of its canvas and film strip."""
    xdo("windowfocus", frame)
    menu_path("alt+v", 0, ["f"])
    win = wait_for("the auto-generate window", lambda: find_windows("^" + AUTO_TITLE + "$"), limit=30)
    ox, oy = window_origin(win[0])
    at = lambda p: (ox + p[0], oy + p[1])
    panel = lambda p: (ox + AUTO_PANEL[0] + p[0], oy + AUTO_PANEL[1] + p[1])
    area = (ox + AUTO_AREA[0], oy + AUTO_AREA[1], AUTO_AREA[2], AUTO_AREA[3])
    film = (ox + AUTO_FILM[0], oy + AUTO_FILM[1], AUTO_FILM[2], AUTO_FILM[3])
    return at, panel, area, film


def journey_auto(args, home, screen):
    """Open the auto-generate window from the Voruzeve GIF menu, load base 1 through the Open dialog,
    generate each of the twelve effects (base 2 loaded for the transitions) and save every series
    through the Save dialog (each file read back by ImageMagick); for the first, tune all delays in
    the test player before saving; then open a saved series in the animation editor."""
    base1, base2 = write_auto_bases(home)
    prog = Program(args.program, None, home)
    try:
        frame = prog.main_window(FRAME_TITLE)
        check(prog.running(), "the program runs and shows its window")
        at, panel, area, film = open_auto_window(frame[0])
        passed("Voruzeve GIF > Auto-Generate Frame Series opens the auto-generate window")
        settled(screen, "opened")

        click(*at(AUTO_LOAD_ONE))
        answer_file_dialog("Open", base1)
        wait_for("base 1 on its canvas", lambda: count_in(take(screen, "base_1"), area, {RED}) > 500 and
                 count_in(take(screen, "base_1"), area, {BLUE}) > 500, limit=20, step=0.3)
        passed("Load Base and the Open dialog put base 1 on the canvas")
        swatch = panel(AUTO_SWATCH)
        check(take(screen, "base_1").px(*swatch) == WHITE, "the transparent colour is base 1's top-left white")
        # A right click on base 1 picks the transparent colour: blue, then the white around it.
        s = take(screen, "base_1")
        blue = next((x, y) for y in range(area[1], area[1] + area[3], 2) for x in range(area[0], area[0] + area[2], 2)
                    if s.px(x, y) == BLUE)
        click(blue[0] + 10, blue[1] + 10, button=3)
        wait_for("the swatch to turn blue", lambda: take(screen, "picked").px(*swatch) == BLUE, limit=15, step=0.3)
        click(blue[0] + 10, blue[1] - 5, button=3)
        wait_for("the swatch to turn white", lambda: take(screen, "picked").px(*swatch) == WHITE, limit=15, step=0.3)
        passed("a right click on base 1 picks the transparent colour")
        pick_from_list(panel(AUTO_HOW_MANY), AUTO_FRAMES - 4)

        results = {}
        frames = AUTO_FRAMES
        for effect in range(12):
            pick_from_list(panel(AUTO_EFFECTS), effect)
            if effect == 8:
                click(*at(AUTO_LOAD_TWO))
                answer_file_dialog("Open", base2)
                wait_for("base 2 on its canvas", lambda: count_in(take(screen, "base_2"), area, {YELLOW}) > 500,
                         limit=20, step=0.3)
                passed("Load Base 2 puts base 2 beside base 1")
            before = take(screen, "before_%d" % effect)
            boxes = titled(ANI_BOX_TITLE)
            click(*panel(AUTO_CREATE))
            if effect == 6:
                # The revolving effect needs a middle frame: 6 becomes 7 (and stays in the list).
                answer_question(screen, "odd_count", boxes)
                frames += 1
            changed(screen, "created_%d" % effect, before, rect=film)
            delay = 15
            if effect == 0:
                delay = 40
                click(*panel(AUTO_TEST))
                player = wait_for("the test player", lambda: find_windows("^" + PLAYER_TITLE + "$"), limit=20)
                px, py = window_origin(player[0])
                display = (px + PLAYER_DISPLAY[0], py + PLAYER_DISPLAY[1], PLAYER_DISPLAY[2], PLAYER_DISPLAY[3])
                # The player plays by itself: the display changes between frames.
                seen = set()
                end = time.monotonic() + 20  # a bound for slow screenshots, not a measure
                while time.monotonic() < end and len(seen) < 3:
                    seen.add(count_in(screen.shot("playing", keep=False), display, {RED, BLUE}))
                    time.sleep(random.uniform(0, 0.2))
                take(screen, "playing")
                check(len(seen) >= 3, "the test player plays the frames (%d different pictures)" % len(seen))
                # "All" stays chosen; a new delay of 40 for every frame.
                n = len(program_windows())
                click(px + PLAYER_NEW_DELAY[0], py + PLAYER_NEW_DELAY[1])
                wait_windows("the delay list to drop down", lambda k: k > n)
                xdo("type", "--delay", "60", "40")
                key("Return")
                wait_windows("the delay list to close", lambda k: k == n)
                click(px + PLAYER_ADJUST[0], py + PLAYER_ADJUST[1])
                settled(screen, "adjusted")
                click(px + PLAYER_EXIT[0], py + PLAYER_EXIT[1])
                wait_for("the player to close", lambda: not find_windows("^" + PLAYER_TITLE + "$"), limit=20)
            target = os.path.join(home, "auto_%d.gif" % effect)
            boxes = titled(ANI_BOX_TITLE)
            click(*panel(AUTO_SAVE))
            answer_file_dialog("Save As", target)
            answer_question(screen, "saved_%d" % effect, boxes)
            delays = gif_frames(target)
            check(delays == [delay] * frames, "effect %d: the saved file holds %d frames of delay %d (%s)" %
                  (effect + 1, frames, delay, delays))
            results[effect] = target
            before = take(screen, "undo_%d" % effect)
            click(*panel(AUTO_UNDO))
            changed(screen, "undone_%d" % effect, before, rect=film)

        # What some series show, read back by ImageMagick.
        check(gif_pixel(results[0], AUTO_FRAMES - 1, 30, 40) == RED and
              gif_pixel(results[0], AUTO_FRAMES - 1, 90, 40) == BLUE, "the magnified series ends on base 1")
        check(gif_pixel(results[3], 0, 15, 40) == RED and gif_pixel(results[3], 1, 30, 40) == RED,
              "the series from the left uncovers base 1 from its left edge")
        last = frames - 1
        check(gif_pixel(results[7], 0, 119, 40) == BLUE, "the unturned frame keeps base 1's last column")
        check(gif_pixel(results[8], 0, 30, 40) == RED and gif_pixel(results[8], last, 60, 30) == YELLOW and
              gif_pixel(results[8], last, 119, 70) == BLACK, "the page transition runs from base 1 to base 2")
        check(gif_pixel(results[10], 0, 60, 30) == YELLOW and gif_pixel(results[10], last, 90, 40) == BLUE,
              "the overlay transition runs from base 2 to base 1")

        click(*panel(AUTO_EXIT))
        wait_for("the auto-generate window to close", lambda: not find_windows("^" + AUTO_TITLE + "$"), limit=20)
        passed("Exit closes the window without a question: every series was saved")
        # The overlay series in the animation editor: its first frame is base 2.
        xdo("windowfocus", frame[0])
        key("ctrl+g")
        answer_file_dialog("Open", results[10])
        ani = wait_for("the animation window", lambda: find_windows("^" + ANI_TITLE + "$"), limit=30)
        xdo("windowfocus", ani[0])
        cx, cy = wait_for("the window's client area", lambda: client_origin(take(screen, "editor"), ani[0]),
                          limit=30, step=0.5)
        wait_for("the first frame in the editor's preview",
                 lambda: preview_colour(screen, cx, cy, "editor") == YELLOW, limit=20, step=0.3)
        passed("the saved series opens in the animation editor, on base 2")
        check(prog.running(), "the program stays")
    finally:
        prog.stop()


JOURNEYS["auto"] = journey_auto
DEFAULT_JOURNEYS.append("auto")
