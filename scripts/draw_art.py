#!/usr/bin/python3
"""Draws the program's artwork (tool box, tool bar, option panels, About box and splash) as PNG files
into resources/. Everything is drawn here from lines, polygons and ovals; the only outside input is
the DejaVu Sans font for the few words in the About pictures.

usage: scripts/draw_art.py [OUTDIR]      (default: resources/ beside this script's folder)
       scripts/draw_art.py --sheet FILE    a contact sheet of the pictures in resources/, three
                                           times their size and at their size, on the button face
needs: python3-pil (Debian), fonts-dejavu-core
"""
import math
import os
import sys

from PIL import Image, ImageDraw, ImageFont

SS = 8  # drawn at 8 times the size, then averaged down: smooth edges without blur on the grid
FONT_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"

INK = "#1e1e28"        # outlines
PAINT = "#2f6fdf"      # the blue of shapes and strokes
FILLC = "#f0b030"      # the fill of filled shapes
RED = "#d83a2a"
GREEN = "#2e9e3e"
WOOD = "#b7793a"
STEEL = "#a8b0b8"
PAPER = "#ffffff"
FOLDER = "#f2c14e"
FOLDER_DARK = "#b8862a"


class Art:
    """A picture drawn in pixel units (pixel (i, j) covers [i, i+1] x [j, j+1])."""

    def __init__(self, w, h, ss=SS):
        self.w, self.h, self.s = w, h, ss
        self.im = Image.new("RGBA", (w * ss, h * ss), (0, 0, 0, 0))
        self.d = ImageDraw.Draw(self.im)

    def P(self, pts):
        return [(x * self.s, y * self.s) for x, y in pts]

    def poly(self, pts, fill=None, line=None, width=1.0):
        if fill:
            self.d.polygon(self.P(pts), fill=fill)
        if line:
            self.stroke(list(pts) + [pts[0], pts[1]], line, width)

    def stroke(self, pts, colour, width=1.0, round_caps=False):
        sp = self.P(pts)
        w = max(1, round(width * self.s))
        self.d.line(sp, fill=colour, width=w, joint="curve")
        if round_caps:
            r = w / 2
            for x, y in (sp[0], sp[-1]):
                self.d.ellipse((x - r, y - r, x + r, y + r), fill=colour)

    def rect(self, x0, y0, x1, y1, fill=None, line=None, width=1.0):
        """The box from (x0, y0) to (x1, y1) in pixel edges; the outline lies inside it."""
        s = self.s
        if fill:
            self.d.rectangle((x0 * s, y0 * s, x1 * s - 1, y1 * s - 1), fill=fill)
        if line:
            w = width
            for a in ((x0, y0, x1, y0 + w), (x0, y1 - w, x1, y1), (x0, y0, x0 + w, y1), (x1 - w, y0, x1, y1)):
                self.d.rectangle((a[0] * s, a[1] * s, a[2] * s - 1, a[3] * s - 1), fill=line)

    def rrect(self, x0, y0, x1, y1, r, fill=None, line=None, width=1.0):
        s = self.s
        self.d.rounded_rectangle((x0 * s, y0 * s, x1 * s - 1, y1 * s - 1), radius=r * s, fill=fill,
                                 outline=line, width=max(1, round(width * s)) if line else 0)

    def oval(self, x0, y0, x1, y1, fill=None, line=None, width=1.0):
        s = self.s
        self.d.ellipse((x0 * s, y0 * s, x1 * s - 1, y1 * s - 1), fill=fill, outline=line,
                       width=max(1, round(width * s)) if line else 0)

    def dot(self, x, y, r, colour):
        self.oval(x - r, y - r, x + r, y + r, fill=colour)

    def arc(self, cx, cy, rx, ry, a0, a1, colour, width=1.0, steps=48):
        """Angles in degrees, counter-clockwise from east as on paper (y grows downwards here)."""
        pts = []
        for i in range(steps + 1):
            a = math.radians(a0 + (a1 - a0) * i / steps)
            pts.append((cx + rx * math.cos(a), cy - ry * math.sin(a)))
        self.stroke(pts, colour, width)
        return pts

    def text(self, x, y, s, size, colour, bold=True, anchor="la"):
        font = ImageFont.truetype(FONT_BOLD if bold else FONT, round(size * self.s))
        self.d.text((x * self.s, y * self.s), s, font=font, fill=colour, anchor=anchor)

    def text_width(self, s, size, bold=True):
        font = ImageFont.truetype(FONT_BOLD if bold else FONT, round(size * self.s))
        return font.getlength(s) / self.s

    def over(self, other):
        """Lays another drawing of the same size over this one."""
        self.im = Image.alpha_composite(self.im, other.im)
        self.d = ImageDraw.Draw(self.im)

    def layer(self):
        return Art(self.w, self.h, self.s)

    @staticmethod
    def from_image(img):
        """A drawing at pixel size holding a finished picture, to lay over another of that size."""
        a = Art(img.width, img.height, ss=1)
        a.im = img.copy()
        a.d = ImageDraw.Draw(a.im)
        return a

    def result(self):
        small = self.im.convert("RGBa").resize((self.w, self.h), Image.BOX)
        return small.convert("RGBA")


def bezier(p0, p1, p2, p3, n=40):
    pts = []
    for i in range(n + 1):
        t = i / n
        u = 1 - t
        pts.append((u * u * u * p0[0] + 3 * u * u * t * p1[0] + 3 * u * t * t * p2[0] + t * t * t * p3[0],
                    u * u * u * p0[1] + 3 * u * u * t * p1[1] + 3 * u * t * t * p2[1] + t * t * t * p3[1]))
    return pts


def rotate(pts, cx, cy, deg):
    a = math.radians(deg)
    c, s = math.cos(a), math.sin(a)
    return [(cx + (x - cx) * c - (y - cy) * s, cy + (x - cx) * s + (y - cy) * c) for x, y in pts]


def arrow_head(a, tip, direction_deg, size, colour):
    d = math.radians(direction_deg)
    bx, by = tip[0] - size * math.cos(d), tip[1] - size * math.sin(d)
    nx, ny = -math.sin(d) * size * 0.6, math.cos(d) * size * 0.6
    a.poly([tip, (bx + nx, by + ny), (bx - nx, by - ny)], fill=colour)


# ---------------------------------------------------------------- variants of tool-bar pictures

def greyed(img):
    """The disabled look: the shape in grey with a white relief one pixel down and right."""
    w, h = img.size
    px = img.load()
    out = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    relief = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    rp, op = relief.load(), out.load()
    for y in range(h):
        for x in range(w):
            r, g, b, a = px[x, y]
            if a == 0:
                continue
            lum = 0.3 * r + 0.59 * g + 0.11 * b
            v = int(118 + lum * 0.42)
            op[x, y] = (v, v, v, a)
            if x + 1 < w and y + 1 < h:
                rp[x + 1, y + 1] = (255, 255, 255, int(a * 0.9))
    return Image.alpha_composite(relief, out)


def lit(img):
    """The highlighted look while the pointer is over a button: a pale tile with a blue edge."""
    w, h = img.size
    a = Art(w, h)
    a.rrect(0, 0, w, h, 2.5, fill="#e3edfc", line="#4f7fcf", width=1)
    tile = a.result()
    return Image.alpha_composite(tile, img)


# ---------------------------------------------------------------- tool box, 24 x 24

def tool_paint():
    a = Art(24, 24)
    # a stroke of paint the brush has laid
    a.stroke(bezier((2, 21), (6, 16), (9, 23), (13, 19)), PAINT, 2.2, round_caps=True)
    # handle, ferrule and bristles along one diagonal
    a.poly([(21.5, 1), (23, 2.5), (14.5, 11.5), (12.5, 9.5)], fill=WOOD, line=INK, width=0.8)
    a.poly([(12.5, 9.5), (14.5, 11.5), (12, 14), (10, 12)], fill=STEEL, line=INK, width=0.8)
    a.poly([(10, 12), (12, 14), (9, 17.5), (6, 18.5), (6.5, 15.5)], fill=PAINT, line=INK, width=0.8)
    return a.result()


def tool_erase():
    a = Art(24, 24)
    body = [(3, 15), (12, 6), (21, 13), (12, 22)]
    a.poly(body, fill="#f48fb1", line=INK, width=1)
    a.poly([(3, 15), (7.5, 10.5), (16.5, 17.5), (12, 22)], fill="#eef2ff", line=INK, width=1)
    a.stroke([(13, 22.5), (22, 22.5)], "#8a8a9a", 1)
    return a.result()


def tool_fill():
    a = Art(24, 24)
    bucket = rotate([(4, 8), (15, 8), (14, 20), (5, 20)], 9.5, 14, -30)
    a.poly(bucket, fill="#c9d3dd", line=INK, width=1)
    rim = rotate([(4, 8), (15, 8)], 9.5, 14, -30)
    a.stroke(rim, INK, 1.6)
    # the handle over the top
    a.arc(9.2, 9.2, 5.5, 5.5, 20, 160, INK, 1)
    # paint flowing from the rim and a drop below it
    a.poly([(rim[1][0] - 0.5, rim[1][1] + 0.5), (rim[1][0] + 3.5, rim[1][1] + 2), (21, 17), (19.5, 18),
            (rim[1][0] + 1.5, rim[1][1] + 4)], fill=PAINT)
    a.oval(18.2, 17, 22.2, 22, fill=PAINT)
    return a.result()


def tool_polygon():
    a = Art(24, 24)
    pts = [(4, 9), (11, 3), (20, 7), (19, 17), (9, 21), (3, 16)]
    a.poly(pts, line=PAINT, width=1.6)
    for p in pts:
        a.rect(p[0] - 1.5, p[1] - 1.5, p[0] + 1.5, p[1] + 1.5, fill=PAPER, line=INK, width=0.8)
    return a.result()


def tool_line():
    a = Art(24, 24)
    a.stroke([(4.5, 19.5), (19.5, 4.5)], PAINT, 2.2)
    for p in ((4.5, 19.5), (19.5, 4.5)):
        a.rect(p[0] - 2, p[1] - 2, p[0] + 2, p[1] + 2, fill=PAPER, line=INK, width=0.8)
    return a.result()


def tool_arc():
    a = Art(24, 24)
    pts = a.arc(12, 17, 9, 10, 180, 0, PAINT, 1.8)
    for p in (pts[0], pts[len(pts) // 2], pts[-1]):
        a.rect(p[0] - 1.6, p[1] - 1.6, p[0] + 1.6, p[1] + 1.6, fill=PAPER, line=INK, width=0.8)
    return a.result()


def tool_bezier(filled):
    a = Art(24, 24)
    if filled:
        top = bezier((3, 17), (4, 2), (14, 6), (21, 4))
        bottom = bezier((21, 4), (23, 14), (12, 24), (3, 17))
        a.poly(top + bottom[1:], fill=FILLC, line=PAINT, width=1.4)
        for p, q in (((3, 17), (4, 5)), ((21, 4), (22.5, 15))):
            a.stroke([p, q], "#707070", 0.7)
            a.rect(q[0] - 1.4, q[1] - 1.4, q[0] + 1.4, q[1] + 1.4, fill=INK)
    else:
        pts = bezier((3, 19), (6, 1), (17, 24), (21, 5))
        for p, q in (((3, 19), (6, 4)), ((21, 5), (17, 20))):
            a.stroke([p, q], "#707070", 0.7)
            a.rect(q[0] - 1.4, q[1] - 1.4, q[0] + 1.4, q[1] + 1.4, fill=INK)
        a.stroke(pts, PAINT, 1.8)
        for p in ((3, 19), (21, 5)):
            a.rect(p[0] - 1.6, p[1] - 1.6, p[0] + 1.6, p[1] + 1.6, fill=PAPER, line=INK, width=0.8)
    return a.result()


def tool_rectangle(filled):
    a = Art(24, 24)
    a.rect(3, 5, 21, 19, fill=FILLC if filled else None, line=PAINT if not filled else INK,
           width=2 if not filled else 1)
    return a.result()


def tool_oval(filled):
    a = Art(24, 24)
    if filled:
        a.oval(2, 5, 22, 19, fill=FILLC, line=INK, width=1)
    else:
        a.oval(2, 5, 22, 19, line=PAINT, width=2)
    return a.result()


def tool_stamp():
    a = Art(24, 24)
    a.rect(3, 19, 21, 22, fill="#f2b2b2")          # the print the stamp leaves
    a.rect(5, 20, 19, 21, fill=RED)
    a.oval(8.5, 1, 15.5, 7, fill=RED, line=INK, width=0.9)   # knob
    a.rect(10.5, 6, 13.5, 12, fill=WOOD, line=INK, width=0.9)  # neck
    a.rrect(4, 11.5, 20, 15.5, 1, fill="#7a4a22", line=INK, width=0.9)  # block
    a.rect(5, 15.5, 19, 17.5, fill="#333333")      # rubber
    return a.result()


def tool_spray():
    a = Art(24, 24)
    a.rrect(11, 8, 19, 23, 1.5, fill="#d0d6de", line=INK, width=1)
    a.rect(11.5, 13, 18.5, 17, fill=RED)
    a.rect(13, 5, 17, 8, fill=STEEL, line=INK, width=0.8)
    a.rect(12.5, 2.5, 17.5, 5, fill=INK)
    # the spray of paint from the nozzle
    for x, y, r in ((9, 3.5, 0.9), (6.5, 2, 0.8), (7, 5.5, 0.9), (4, 4, 0.8), (4.5, 7.5, 0.8), (2, 2, 0.7),
                    (2.2, 6, 0.7), (8.5, 8, 0.7), (5.5, 9.5, 0.6), (1.5, 9, 0.6)):
        a.dot(x, y, r, PAINT)
    return a.result()


def dashed_closed(a, pts, on=2.0, colours=("#000000", "#ffffff"), width=1.0):
    """Marching-ants outline along a closed point list, dashes of `on` pixels in two colours."""
    pts = list(pts) + [pts[0]]
    dist, phase = 0.0, 0
    for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
        seg = math.hypot(x1 - x0, y1 - y0)
        t = 0.0
        while t < seg - 1e-9:
            left = on - dist
            step = min(left, seg - t)
            p = (x0 + (x1 - x0) * t / seg, y0 + (y1 - y0) * t / seg)
            q = (x0 + (x1 - x0) * (t + step) / seg, y0 + (y1 - y0) * (t + step) / seg)
            a.stroke([p, q], colours[phase], width)
            t += step
            dist += step
            if dist >= on - 1e-9:
                dist, phase = 0.0, 1 - phase


def ellipse_pts(cx, cy, rx, ry, n=64):
    return [(cx + rx * math.cos(2 * math.pi * i / n), cy + ry * math.sin(2 * math.pi * i / n)) for i in range(n)]


def tool_select_rect():
    a = Art(24, 24)
    dashed_closed(a, [(3.5, 5.5), (20.5, 5.5), (20.5, 18.5), (3.5, 18.5)])
    return a.result()


def tool_select_oval():
    a = Art(24, 24)
    dashed_closed(a, ellipse_pts(12, 12, 9.5, 7), on=2.2)
    return a.result()


def tool_lasso():
    a = Art(24, 24)
    loop = ellipse_pts(13, 8.5, 8.5, 5.5, 48)
    dashed_closed(a, loop, on=2.2)
    # the rope's tail and its knot
    a.stroke(bezier((8, 13), (5, 16), (9, 19), (5, 22.5)), "#8b5a2b", 1.5, round_caps=True)
    a.dot(8, 13, 1.4, "#8b5a2b")
    return a.result()


def tool_replace_colour():
    a = Art(24, 24)
    a.rect(2, 3, 10, 11, fill=RED, line=INK, width=1)
    a.rect(14, 13, 22, 21, fill=PAINT, line=INK, width=1)
    pts = a.arc(14, 10, 7.5, 6.5, 150, 20, INK, 1.4) if False else None
    pts = bezier((7, 13.5), (7, 18), (9, 17.5), (12, 17.5))
    a.stroke(pts, INK, 1.4)
    arrow_head(a, (13.6, 17.5), 0, 3.6, INK)
    pts = bezier((17, 10.5), (17, 6), (15, 6.5), (12, 6.5))
    a.stroke(pts, "#808080", 1.2)
    arrow_head(a, (10.6, 6.5), 180, 3.2, "#808080")
    return a.result()


def tool_picker():
    a = Art(24, 24)
    # bulb, collar and glass tube of an eye dropper, with a drop at its tip
    a.poly(rotate([(10.5, 1), (13.5, 1), (13.5, 7), (10.5, 7)], 12, 12, 45), fill=INK)
    a.poly(rotate([(9, 7), (15, 7), (15, 9), (9, 9)], 12, 12, 45), fill=STEEL, line=INK, width=0.8)
    a.poly(rotate([(10.5, 9), (13.5, 9), (13.5, 19), (12, 21.5), (10.5, 19)], 12, 12, 45), fill="#e8f4ff",
           line=INK, width=0.8)
    a.poly(rotate([(10.7, 14), (13.3, 14), (13.3, 19), (12, 21.2), (10.7, 19)], 12, 12, 45), fill=PAINT)
    a.dot(3.5, 20.5, 1.8, PAINT)
    return a.result()


def pointer(a, x, y, scale=1.0):
    pts = [(0, 0), (0, 13), (3, 10), (5.5, 15), (7.5, 14), (5, 9.5), (9, 9.5)]
    a.poly([(x + px * scale, y + py * scale) for px, py in pts], fill=PAPER, line=INK, width=0.9)


def tool_clear():
    a = Art(24, 24)
    pointer(a, 4, 2.5)
    a.dot(17, 17, 5, RED)
    a.stroke([(14.6, 14.6), (19.4, 19.4)], PAPER, 1.5)
    a.stroke([(19.4, 14.6), (14.6, 19.4)], PAPER, 1.5)
    return a.result()


TOOLS = [
    ("paint", tool_paint), ("erase", tool_erase), ("fill", tool_fill), ("polygon", tool_polygon),
    ("line", tool_line), ("arc", tool_arc), ("bezier", lambda: tool_bezier(False)),
    ("bezier_filled", lambda: tool_bezier(True)), ("rectangle", lambda: tool_rectangle(False)),
    ("rectangle_filled", lambda: tool_rectangle(True)), ("oval", lambda: tool_oval(False)),
    ("oval_filled", lambda: tool_oval(True)), ("stamp", tool_stamp), ("spray", tool_spray),
    ("select_rectangle", tool_select_rect), ("select_oval", tool_select_oval), ("lasso", tool_lasso),
    ("replace_color", tool_replace_colour), ("color_picker", tool_picker), ("clear", tool_clear),
]


# ---------------------------------------------------------------- tool bar

def page(a, x0, y0, x1, y1, fold=4):
    a.poly([(x0, y0), (x1 - fold, y0), (x1, y0 + fold), (x1, y1), (x0, y1)], fill=PAPER, line=INK, width=1)
    a.poly([(x1 - fold, y0), (x1 - fold, y0 + fold), (x1, y0 + fold)], fill="#d8dde6", line=INK, width=0.8)


def folder(a, x0, y0, x1, y1, open_=False):
    a.poly([(x0, y0 + 2), (x0 + 5, y0 + 2), (x0 + 6.5, y0), (x0 + 11, y0), (x0 + 11, y0 + 2), (x1, y0 + 2),
            (x1, y1), (x0, y1)], fill=FOLDER_DARK, line=INK, width=1)
    if open_:
        a.poly([(x0 + 3, y0 + 6), (x1 + 2, y0 + 6), (x1 - 1, y1), (x0, y1)], fill=FOLDER, line=INK, width=1)
    else:
        a.rect(x0, y0 + 4, x1, y1, fill=FOLDER, line=INK, width=1)


def landscape(a, x0, y0, x1, y1):
    a.rect(x0, y0, x1, y1, fill="#8fd0ff")
    w, h = x1 - x0, y1 - y0
    a.poly([(x0, y1), (x0 + w * 0.35, y0 + h * 0.35), (x0 + w * 0.6, y0 + h * 0.7), (x0 + w * 0.75, y0 + h * 0.5),
            (x1, y1)], fill=GREEN)
    a.dot(x0 + w * 0.78, y0 + h * 0.28, min(w, h) * 0.14, "#ffd23a")


def film(a, x0, y0, x1, y1, holes=4):
    a.rect(x0, y0, x1, y1, fill="#303030")
    n = holes
    step = (x1 - x0) / n
    for i in range(n):
        hx = x0 + step * i + step / 2
        a.rect(hx - 0.8, y0 + 0.6, hx + 0.8, y0 + 2, fill="#e0e0e0")
        a.rect(hx - 0.8, y1 - 2, hx + 0.8, y1 - 0.6, fill="#e0e0e0")


def tb_mode_view():
    a = Art(24, 24)
    a.rect(2, 4, 22, 20, fill="#6b4a2a")
    a.rect(3.5, 5.5, 20.5, 18.5, fill=PAPER)
    landscape(a, 4.5, 6.5, 19.5, 17.5)
    return a.result()


def tb_mode_paint():
    a = Art(24, 24)
    pal = ellipse_pts(11, 13, 10, 8, 64)
    a.poly(pal, fill="#e7c89a", line=INK, width=1)
    a.oval(13.5, 15.5, 17.5, 19.5, fill="#00000000", line=INK, width=0.8)
    for x, y, c in ((5.5, 11, RED), (8.5, 7.5, "#ffd23a"), (13, 7, GREEN), (17, 9.5, PAINT), (6, 16, "#9b3fcf")):
        a.dot(x, y, 1.9, c)
    a.stroke([(23, 1), (15, 12)], WOOD, 1.8)
    a.stroke([(15.6, 11.2), (13.5, 14)], INK, 2.2)
    return a.result()


def tb_file_browse():
    a = Art(24, 24)
    folder(a, 1, 3, 23, 21)
    for i, c in enumerate(("#8fd0ff", "#ffb0a0", "#b0e0a0", "#ffe080")):
        x, y = 4 + (i % 2) * 9, 9 + (i // 2) * 6
        a.rect(x, y, x + 7, y + 5, fill=PAPER, line=INK, width=0.8)
        a.rect(x + 1, y + 1, x + 6, y + 4, fill=c)
    return a.result()


def tb_file_browse2():
    a = Art(10, 24)
    for i, c in enumerate(("#8fd0ff", "#ffb0a0", "#b0e0a0")):
        y = 3 + i * 6.5
        a.rect(1, y, 9, y + 5.5, fill=PAPER, line=INK, width=0.8)
        a.rect(2, y + 1, 8, y + 4.5, fill=c)
    a.stroke([(2, 22.5), (8, 22.5)], PAINT, 1.6)
    return a.result()


def tb_new():
    a = Art(24, 24)
    page(a, 4, 2, 19, 22, 5)
    # a spark: a fresh picture
    for ang in range(0, 180, 45):
        dx, dy = 3.6 * math.cos(math.radians(ang)), 3.6 * math.sin(math.radians(ang))
        a.stroke([(17.5 - dx, 17.5 - dy), (17.5 + dx, 17.5 + dy)], "#e0a000", 1.2)
    a.dot(17.5, 17.5, 1.6, "#ffd23a")
    return a.result()


def tb_open():
    a = Art(24, 24)
    folder(a, 1, 6, 20, 21, open_=True)
    a.stroke(bezier((12, 6), (13, 1.5), (18, 1), (20.5, 3.5)), GREEN, 1.6)
    arrow_head(a, (22.5, 6), 55, 4, GREEN)
    return a.result()


def tb_gifani_new():
    a = Art(24, 24)
    film(a, 1, 6, 23, 18, 5)
    for i in range(3):
        x = 2.5 + i * 7
        a.rect(x, 8.5, x + 5.5, 15.5, fill=["#8fd0ff", "#b0e0a0", "#ffb0a0"][i])
        a.dot(x + 1.5 + i * 1.2, 12, 1.3, RED)
    a.dot(19, 19, 4.3, GREEN)
    a.stroke([(16.5, 19), (21.5, 19)], PAPER, 1.6)
    a.stroke([(19, 16.5), (19, 21.5)], PAPER, 1.6)
    return a.result()


def tb_gifani_open():
    a = Art(24, 24)
    folder(a, 1, 9, 19, 23, open_=True)
    film(a, 6, 1, 23, 11, 4)
    for i in range(3):
        x = 7.2 + i * 5.4
        a.rect(x, 3.3, x + 4.2, 8.7, fill=["#8fd0ff", "#b0e0a0", "#ffb0a0"][i])
    return a.result()


def magnifier(a, cx, cy, r, handle=True):
    if handle:
        d = r * 0.72
        a.stroke([(cx + d, cy + d), (cx + d + r * 0.95, cy + d + r * 0.95)], "#5a3a1a", r * 0.55, round_caps=True)
    a.oval(cx - r, cy - r, cx + r, cy + r, fill="#dff0ff", line=INK, width=1.2)


def tb_zoom(kind):
    a = Art(20, 20)
    magnifier(a, 8, 8, 6.5)
    if kind == "in":
        a.stroke([(5, 8), (11, 8)], INK, 1.6)
        a.stroke([(8, 5), (8, 11)], INK, 1.6)
    elif kind == "out":
        a.stroke([(5, 8), (11, 8)], INK, 1.6)
    else:
        a.stroke([(6.5, 6.3), (8.4, 4.8), (8.4, 11.3)], INK, 1.4)
    return a.result()


def tb_glass():
    a = Art(20, 20)
    magnifier(a, 8, 8, 6.8)
    for i in range(3):
        for j in range(3):
            if (i + j) % 2 == 0:
                a.rect(4.5 + i * 2.4, 4.5 + j * 2.4, 4.5 + (i + 1) * 2.4, 4.5 + (j + 1) * 2.4, fill=PAINT)
    a.oval(1.2, 1.2, 14.8, 14.8, line=INK, width=1.2)
    return a.result()


def curved_arrow(a, left, y, colour, double=False):
    """Undo (left) and redo arrows: a hook that turns back."""
    if left:
        pts = bezier((18.5, 17), (20, 9), (13, 5.5), (6, 7.5))
        a.stroke(pts, colour, 2.2)
        arrow_head(a, (2.5, 8.5), 165, 5.5, colour)
        if double:
            pts = bezier((13.5, 19.5), (14.5, 15), (11, 12.5), (7, 13.5))
            a.stroke(pts, colour, 1.6)
            arrow_head(a, (4, 14.5), 165, 4.2, colour)
    else:
        pts = bezier((3.5, 17), (2, 9), (9, 5.5), (16, 7.5))
        a.stroke(pts, colour, 2.2)
        arrow_head(a, (19.5, 8.5), 15, 5.5, colour)


def tb_undo_all():
    a = Art(22, 22)
    curved_arrow(a, True, 0, "#2a56b8", double=True)
    return a.result()


def tb_undo():
    a = Art(22, 22)
    curved_arrow(a, True, 0, "#2a56b8")
    return a.result()


def tb_redo():
    a = Art(22, 22)
    curved_arrow(a, False, 0, "#2a56b8")
    return a.result()


def tb_cut():
    a = Art(22, 22)
    a.stroke([(7, 2), (13.5, 14)], STEEL, 1.8)
    a.stroke([(15, 2), (8.5, 14)], "#8890a0", 1.8)
    a.dot(11, 9.2, 0.9, INK)
    for cx in (6.5, 15.5):
        a.oval(cx - 3.3, 13.5, cx + 3.3, 20.5, line=RED, width=1.6)
    return a.result()


def tb_copy():
    a = Art(22, 22)
    page(a, 2, 2, 13, 16, 3.5)
    page(a, 8, 6, 20, 21, 3.5)
    for y in (11, 14, 17):
        a.stroke([(10, y + 0.5), (17.5, y + 0.5)], "#7a8aa8", 1)
    return a.result()


def clipboard(a):
    a.rrect(2, 3, 17, 21, 1.5, fill="#b7793a", line=INK, width=1)
    a.rect(6, 1.5, 13, 5, fill=STEEL, line=INK, width=0.8)


def tb_paste():
    a = Art(22, 22)
    clipboard(a)
    page(a, 8, 8, 20, 21, 3)
    landscape(a, 9.5, 12, 18.5, 19.5)
    return a.result()


def tb_paste_transparent():
    a = Art(22, 22)
    clipboard(a)
    # a checker stands for see-through pixels, with a shape pasted on it
    a.rect(8, 8, 20, 21, fill=PAPER, line=INK, width=1)
    for i in range(4):
        for j in range(4):
            if (i + j) % 2:
                a.rect(9 + i * 2.5, 9 + j * 2.9, 9 + (i + 1) * 2.5, 9 + (j + 1) * 2.9, fill="#c8c8c8")
    a.oval(10.5, 11, 17.5, 18, fill=RED)
    return a.result()


def sun(a, cx, cy, r, rays, ray_len, colour, core):
    for i in range(rays):
        ang = 2 * math.pi * i / rays
        a.stroke([(cx + (r + 1) * math.cos(ang), cy + (r + 1) * math.sin(ang)),
                  (cx + (r + 1 + ray_len) * math.cos(ang), cy + (r + 1 + ray_len) * math.sin(ang))], colour, 1.2)
    a.dot(cx, cy, r, core)


def tb_brighten():
    a = Art(22, 22)
    sun(a, 11, 11, 4.5, 8, 3.5, "#e09000", "#ffd23a")
    a.oval(6.5, 6.5, 15.5, 15.5, line="#c07000", width=0.8)
    return a.result()


def tb_darken():
    a = Art(22, 22)
    a.dot(11, 11, 8, "#2a3560")
    a.dot(14.5, 8, 7, "#00000000")
    b = Art(22, 22)
    b.dot(11, 11, 8, "#2a3560")
    b.d.ellipse(((14.5 - 6.8) * SS, (8 - 6.8) * SS, (14.5 + 6.8) * SS, (8 + 6.8) * SS), fill=(0, 0, 0, 0))
    b.dot(15, 15, 0.8, "#ffe080")
    b.dot(17.5, 11, 0.6, "#ffe080")
    return b.result()


def narrow_exclude(bright):
    """The narrow companion buttons: the same change, except the colour of the top pixel."""
    a = Art(9, 22)
    if bright:
        sun(a, 4.5, 5, 2, 8, 1.5, "#e09000", "#ffd23a")
    else:
        a.dot(4.5, 5, 3.6, "#2a3560")
        a.d.ellipse(((6.2 - 3.1) * SS, (3.6 - 3.1) * SS, (6.2 + 3.1) * SS, (3.6 + 3.1) * SS), fill=(0, 0, 0, 0))
    a.rect(1, 12, 8, 20, fill=PAPER, line=INK, width=0.8)
    a.rect(2, 13, 4, 15, fill=RED)
    a.stroke([(1, 20.5), (8.5, 11)], RED, 1.1)
    return a.result()


def flip(horizontal):
    a = Art(22, 22)
    if horizontal:
        a.poly([(9.5, 4), (9.5, 18), (2, 18)], fill=PAINT, line=INK, width=0.8)
        a.poly([(12.5, 4), (12.5, 18), (20, 18)], fill=PAPER, line=INK, width=0.8)
        for y in range(2, 21, 3):
            a.stroke([(11, y), (11, y + 1.6)], RED, 1)
    else:
        a.poly([(4, 9.5), (18, 9.5), (18, 2)], fill=PAINT, line=INK, width=0.8)
        a.poly([(4, 12.5), (18, 12.5), (18, 20)], fill=PAPER, line=INK, width=0.8)
        for x in range(2, 21, 3):
            a.stroke([(x, 11), (x + 1.6, 11)], RED, 1)
    return a.result()


def turn(left):
    a = Art(22, 22)
    # a picture turned a quarter: a page with its top edge marked, and the turning arrow round it
    a.rect(7.5, 7.5, 14.5, 14.5, fill="#c8dcff", line=INK, width=1)
    a.rect(7.5, 7.5, 14.5, 9.5, fill=PAINT)
    span = (-60, 200) if left else (240, -20)
    pts = a.arc(11, 11, 8.5, 8.5, span[0], span[1], GREEN, 1.8)
    e = math.radians(span[1])
    direction = math.degrees(math.atan2(math.cos(e), -math.sin(e))) if left else \
        math.degrees(math.atan2(math.cos(e), math.sin(e)))
    d = math.radians(direction)
    tip = (pts[-1][0] + 2.6 * math.cos(d), pts[-1][1] + 2.6 * math.sin(d))
    arrow_head(a, tip, direction, 5, GREEN)
    return a.result()


def corner_arrow(upper_left):
    a = Art(14, 14)
    if upper_left:
        a.stroke([(1.5, 8), (1.5, 1.5), (8, 1.5)], INK, 1.6)
        a.stroke([(4, 4), (12, 12)], PAINT, 1.8)
        arrow_head(a, (3, 3), 225, 5, PAINT)
    else:
        a.stroke([(12.5, 6), (12.5, 12.5), (6, 12.5)], INK, 1.6)
        a.stroke([(2, 2), (10, 10)], PAINT, 1.8)
        arrow_head(a, (11, 11), 45, 5, PAINT)
    return a.result()


def tb_panoramic():
    a = Art(20, 20)
    a.rect(1, 3, 19, 17, fill="#505860")
    landscape(a, 2, 4, 18, 16)
    a.rect(4, 6, 11.5, 12, line=RED, width=1.3)
    return a.result()


def tb_full_screen():
    a = Art(22, 22)
    a.rect(1, 2, 21, 16, fill="#404650", line=INK, width=1)
    landscape(a, 2.5, 3.5, 19.5, 14.5)
    a.rect(8, 16, 14, 18.5, fill="#606670")
    a.rect(5, 18.5, 17, 20.5, fill="#606670", line=INK, width=0.6)
    for (x, y, ang) in ((3.5, 5.5, 225), (18.5, 5.5, 315), (3.5, 12.5, 135), (18.5, 12.5, 45)):
        arrow_head(a, (x, y), ang, 3.4, PAPER)
    return a.result()


TOOLBAR = [
    ("mode_view", tb_mode_view), ("mode_paint", tb_mode_paint), ("file_browse", tb_file_browse),
    ("file_browse_paint", tb_file_browse2), ("new", tb_new), ("open", tb_open), ("gifani_new", tb_gifani_new),
    ("gifani_open", tb_gifani_open), ("zoom_in", lambda: tb_zoom("in")), ("zoom_out", lambda: tb_zoom("out")),
    ("zoom_original", lambda: tb_zoom("one")), ("glass", tb_glass), ("undo_all", tb_undo_all), ("undo", tb_undo),
    ("redo", tb_redo), ("cut", tb_cut), ("copy", tb_copy), ("paste", tb_paste),
    ("paste_transparent", tb_paste_transparent), ("brighten", tb_brighten),
    ("brighten_exclude", lambda: narrow_exclude(True)), ("darken", tb_darken),
    ("darken_exclude", lambda: narrow_exclude(False)), ("flip_horizontal", lambda: flip(True)),
    ("flip_vertical", lambda: flip(False)), ("turn_left", lambda: turn(True)), ("turn_right", lambda: turn(False)),
    ("upper_left", lambda: corner_arrow(True)), ("lower_right", lambda: corner_arrow(False)),
    ("panoramic", tb_panoramic), ("full_screen", tb_full_screen),
]


# ---------------------------------------------------------------- option panels, 16 x 16 and wider

def brush_style(i):
    a = Art(16, 16)
    if i == 0:
        a.dot(8, 8, 5.5, INK)
    elif i == 1:
        a.rect(3, 3, 13, 13, fill=INK)
    elif i == 2:
        a.dot(8, 8, 6, "#1e1e2880")
        a.dot(8, 8, 3, INK)
    elif i == 3:
        for x, y in ((8, 8), (5, 5), (11, 5), (4, 10), (12, 11), (8, 3), (8, 13), (2.5, 7.5), (13.5, 7.5),
                     (6, 12), (10.5, 8.5)):
            a.dot(x, y, 0.9, INK)
    elif i == 4:
        a.rect(2, 6.5, 14, 9.5, fill=INK)
    elif i == 5:
        a.rect(6.5, 2, 9.5, 14, fill=INK)
    elif i == 6:
        a.stroke([(3, 13), (13, 3)], INK, 2.6)
    else:
        a.stroke([(3, 3), (13, 13)], INK, 2.6)
    return a.result()


def fill_pattern(i):
    a = Art(16, 16, ss=1)
    a.rect(0, 0, 16, 16, fill=PAPER)
    px = a.im.load()
    ink = (30, 30, 40, 255)
    for y in range(1, 15):
        for x in range(1, 15):
            on = {
                0: True,
                1: x % 2 == 0 and y % 2 == 0,
                2: (x + y) % 2 == 0,
                3: y % 3 == 1,
                4: x % 3 == 1,
                5: (x + y) % 4 == 0,
                6: (x - y) % 4 == 0,
                7: x % 3 == 1 or y % 3 == 1,
                8: (x + y) % 4 == 0 or (x - y) % 4 == 0,
            }[i]
            if on:
                px[x, y] = ink
    a.rect(0, 0, 16, 16, line="#808080", width=1)
    return a.im.copy()


def line_type(i):
    a = Art(40, 14)
    y = 7
    if i == 0:
        a.stroke([(4, y), (36, y)], INK, 3, round_caps=True)
    elif i == 1:
        a.stroke([(2.5, y), (37.5, y)], INK, 3)
    elif i in (2, 3, 4, 5):
        pattern = {2: [7, 3], 3: [2, 2], 4: [7, 3, 2, 3], 5: [7, 2, 2, 2, 2, 2]}[i]
        x, k = 2.0, 0
        while x < 38:
            ln = pattern[k % len(pattern)]
            if k % 2 == 0:
                a.stroke([(x, y), (min(38, x + ln), y)], INK, 2)
            x += ln
            k += 1
    elif i in (6, 7):
        a.stroke([(3 if i == 6 else 8, y), (32, y)], INK, 2)
        arrow_head(a, (38, y), 0, 7, INK)
        if i == 7:
            arrow_head(a, (2, y), 180, 7, INK)
    elif i == 8:
        b = Art(40, 14, ss=16)
        b.stroke([(5, 10), (35, 4)], INK, 3, round_caps=True)
        return b.result()
    elif i == 9:
        b = Art(40, 14, ss=16)
        b.stroke([(4, 10), (36, 4)], INK, 3)
        return b.result()
    else:
        pts = [(3 + t * 0.5, y + 4 * math.sin(t * 0.5 / 34 * 2 * math.pi * 2.5)) for t in range(0, 69)]
        a.stroke(pts, INK, 1.6)
    return a.result()


def rectangle_option(i):
    a = Art(20, 16)
    kind, filled = i % 5, i >= 5
    fill = FILLC if filled else None
    line = INK if filled else PAINT
    if kind == 4:
        pts = rotate([(3, 5), (17, 5), (17, 11), (3, 11)], 10, 8, -20)
        a.poly(pts, fill=fill, line=line, width=1.2 if not filled else 0.8)
    else:
        r = [0, 2, 3.5, 5.5][kind]
        if r == 0:
            a.rect(2, 3, 18, 13, fill=fill, line=line, width=1.5 if not filled else 1)
        else:
            a.rrect(2, 3, 18, 13, r, fill=fill, line=line, width=1.5 if not filled else 1)
    return a.result()


def oval_option(i):
    a = Art(20, 16)
    filled = i >= 2
    rotated = i % 2 == 1
    pts = ellipse_pts(10, 8, 8.5, 5, 64)
    if rotated:
        pts = rotate(pts, 10, 8, -30)
    a.poly(pts, fill=FILLC if filled else None, line=INK if filled else PAINT, width=1.5 if not filled else 0.9)
    return a.result()


def erase_white():
    a = Art(16, 16)
    page(a, 3, 1, 13, 15, 3)
    return a.result()


def help_region():
    a = Art(16, 16)
    a.dot(8, 8, 7, "#2a63c8")
    a.text(8, 8.6, "?", 11, PAPER, anchor="mm")
    return a.result()


def mini_stamp(a, x0, y0):
    """A rubber stamp 10 x 14 pixels from (x0, y0): knob, neck, block, rubber and its print."""
    a.oval(x0 + 2.5, y0, x0 + 7.5, y0 + 4, fill=RED, line=INK, width=0.7)
    a.rect(x0 + 4, y0 + 3.5, x0 + 6, y0 + 7, fill=WOOD, line=INK, width=0.7)
    a.rrect(x0, y0 + 7, x0 + 10, y0 + 10, 0.8, fill="#7a4a22", line=INK, width=0.7)
    a.rect(x0 + 1, y0 + 10, x0 + 9, y0 + 11.5, fill="#333333")
    a.rect(x0 + 0.5, y0 + 12.5, x0 + 9.5, y0 + 14, fill="#f2b2b2")


def stamp_load(source):
    """A stamp made from text or from a picture: the source, an arrow, the stamp (40 x 16)."""
    a = Art(40, 16)
    if source == "text":
        a.text(10, 8.5, "Ab", 11, PAINT, anchor="mm")
    else:
        a.rect(1, 2, 20, 14, fill="#404850", line=INK, width=1)
        landscape(a, 2, 3, 19, 13)
    a.stroke([(22, 8), (26, 8)], GREEN, 1.6)
    arrow_head(a, (29, 8), 0, 3.4, GREEN)
    mini_stamp(a, 29.5, 1)
    return a.result()


def region_mark(a, scene, corners):
    """Lays a smooth scene (drawn by scene(art)) and a dashed outline through corners over a."""
    big = Art(32, 22)
    scene(big)
    a.over(Art.from_image(big.result()))
    marks = Art(32, 22)
    dashed_closed(marks, corners)
    a.over(Art.from_image(marks.result()))
    return a.im.copy()


def region_border():
    """A region given a border: a picture ringed by dark, pale and dark lines inside its dashed outline (32 x 22)."""
    a = Art(32, 22, ss=1)
    a.rect(4, 3, 28, 19, fill="#1e1e28")
    a.rect(5, 4, 27, 18, fill="#e0e0e0")
    a.rect(6, 5, 26, 17, fill="#1e1e28")
    return region_mark(a, lambda big: landscape(big, 7, 6, 25, 16),
                       [(2.5, 1.5), (29.5, 1.5), (29.5, 20.5), (2.5, 20.5)])


def region_shadow():
    """A region with a drop shadow: a picture in its dashed outline, a soft grey shadow below and to the right (32 x 22)."""
    a = Art(32, 22, ss=1)
    # the shadow, lighter at its edge
    a.rect(8, 6, 30, 21, fill="#a8a8a8")
    a.rect(9, 7, 29, 20, fill="#808080")
    a.rect(10, 8, 28, 19, fill="#606060")

    def scene(big):
        big.rect(3, 2, 25, 17, fill=PAPER)
        landscape(big, 4, 3, 24, 16)

    return region_mark(a, scene, [(2.5, 1.5), (25.5, 1.5), (25.5, 17.5), (2.5, 17.5)])


def pencil():
    a = Art(16, 16)
    body = rotate([(6.5, 0), (9.5, 0), (9.5, 10), (8, 14), (6.5, 10)], 8, 8, 45)
    a.poly(body, fill="#f2c14e", line=INK, width=0.8)
    tip = rotate([(6.8, 10), (9.2, 10), (8, 13.6)], 8, 8, 45)
    a.poly(tip, fill="#e8c8a0")
    lead = rotate([(7.6, 12.4), (8.4, 12.4), (8, 13.6)], 8, 8, 45)
    a.poly(lead, fill=INK)
    a.poly(rotate([(6.5, 0), (9.5, 0), (9.5, 2), (6.5, 2)], 8, 8, 45), fill="#f48fb1")
    return a.result()


def size_step(up):
    a = Art(12, 12)
    if up:
        a.poly([(6, 2), (11, 9), (1, 9)], fill=INK)
    else:
        a.poly([(1, 3), (11, 3), (6, 10)], fill=INK)
    return a.result()


def color_chart():
    a = Art(16, 16, ss=1)
    px = a.im.load()
    import colorsys
    for y in range(1, 15):
        for x in range(1, 15):
            r, g, b = colorsys.hls_to_rgb((x - 1) / 14, 0.25 + 0.55 * (y - 1) / 13, 1.0)
            px[x, y] = (int(r * 255), int(g * 255), int(b * 255), 255)
    a.rect(0, 0, 16, 16, line="#404040", width=1)
    return a.im.copy()


def palette256():
    a = Art(16, 16, ss=1)
    px = a.im.load()
    import colorsys
    for cy in range(7):
        for cx in range(7):
            r, g, b = colorsys.hsv_to_rgb(((cx * 7 + cy) * 0.137) % 1, 0.5 + 0.5 * ((cx + cy) % 2), 0.6 + 0.06 * cy)
            for y in range(2):
                for x in range(2):
                    px[1 + cx * 2 + x, 1 + cy * 2 + y] = (int(r * 255), int(g * 255), int(b * 255), 255)
    a.rect(0, 0, 16, 16, line="#404040", width=1)
    a.rect(15, 0, 16, 16, fill="#404040")
    a.rect(0, 15, 16, 16, fill="#404040")
    return a.im.copy()


def palette_web_safe():
    a = Art(16, 16, ss=1)
    px = a.im.load()
    levels = [0, 51, 102, 153, 204, 255]
    for y in range(1, 15):
        for x in range(1, 15):
            r = levels[(x - 1) * 6 // 14]
            g = levels[(y - 1) * 6 // 14]
            b = levels[5 - ((x - 1 + y - 1) // 5) % 6]
            px[x, y] = (r, g, b, 255)
    a.rect(0, 0, 16, 16, line="#404040", width=1)
    return a.im.copy()


def black_and_white():
    a = Art(16, 16)
    a.rect(1, 1, 10, 10, fill="#000000", line="#606060", width=1)
    a.rect(6, 6, 15, 15, fill="#ffffff", line="#606060", width=1)
    return a.result()


def swap_colors():
    a = Art(16, 16)
    a.rect(1, 1, 8, 8, fill=RED, line=INK, width=1)
    a.rect(8, 8, 15, 15, fill=PAINT, line=INK, width=1)
    a.stroke(bezier((10, 2.5), (13.5, 2.5), (13.5, 4), (13.5, 5.5)), INK, 1.1)
    arrow_head(a, (13.5, 7), 90, 2.6, INK)
    a.stroke(bezier((6, 13.5), (2.5, 13.5), (2.5, 12), (2.5, 10.5)), INK, 1.1)
    arrow_head(a, (2.5, 9), 270, 2.6, INK)
    return a.result()


def copy_color_values():
    a = Art(16, 16)
    a.rrect(1, 2, 12, 15, 1, fill="#b7793a", line=INK, width=0.8)
    a.rect(4, 1, 9, 3.5, fill=STEEL, line=INK, width=0.6)
    a.rect(5, 5, 15, 15, fill=PAPER, line=INK, width=0.8)
    a.rect(6.5, 6.5, 13.5, 9.5, fill=RED)
    for y in (11, 13):
        a.stroke([(6.5, y + 0.5), (13.5, y + 0.5)], "#7a8aa8", 1)
    return a.result()


def status_grip():
    """The corner picture of the status bar: diagonal white and dark grey stripes on grey."""
    img = Image.new("RGBA", (14, 14), (0xC0, 0xC0, 0xC0, 255))
    px = img.load()
    for y in range(14):
        for x in range(14):
            k = x + y
            if k >= 13 and k % 4 == 1:
                px[x, y] = (255, 255, 255, 255)
            elif k >= 13 and k % 4 in (2, 3):
                px[x, y] = (0x80, 0x80, 0x80, 255)
    return img


OPTIONS = (
    [("brush_style_%d" % i, (lambda i=i: brush_style(i))) for i in range(8)]
    + [("pattern_%d" % i, (lambda i=i: fill_pattern(i))) for i in range(9)]
    + [("line_type_%d" % i, (lambda i=i: line_type(i))) for i in range(11)]
    + [("rectangle_type_%d" % i, (lambda i=i: rectangle_option(i))) for i in range(10)]
    + [("oval_type_%d" % i, (lambda i=i: oval_option(i))) for i in range(4)]
    + [("erase_to_white", erase_white), ("help_region", help_region), ("pencil", pencil),
       ("brush_size_up", lambda: size_step(True)), ("brush_size_down", lambda: size_step(False)),
       ("color_chart", color_chart), ("palette_256", palette256), ("palette_web_safe", palette_web_safe),
       ("black_and_white", black_and_white), ("swap_colors", swap_colors),
       ("copy_color_values", copy_color_values), ("status_grip", status_grip),
       ("region_border", region_border), ("region_shadow", region_shadow),
       ("stamp_load_text", lambda: stamp_load("text")), ("stamp_load_image", lambda: stamp_load("image"))]
)


# ---------------------------------------------------------------- desktop capture tool bar

def screen(a, x0, y0, x1, y1):
    """A monitor with a landscape on it."""
    a.rect(x0, y0, x1, y1, fill="#404850", line=INK, width=1)
    landscape(a, x0 + 1.5, y0 + 1.5, x1 - 1.5, y1 - 1.5)


def desk_shift(down):
    a = Art(24, 24)
    screen(a, 2, 3, 22, 17)
    if down:
        a.poly([(8, 16), (16, 16), (16, 18), (19, 18), (12, 23), (5, 18), (8, 18)], fill=PAINT, line=INK, width=0.8)
    else:
        a.poly([(12, 13), (19, 18), (16, 18), (16, 23), (8, 23), (8, 18), (5, 18)], fill=PAINT, line=INK, width=0.8)
    return a.result()


def desk_save():
    a = Art(24, 24)
    a.poly([(3, 3), (19, 3), (21, 5), (21, 21), (3, 21)], fill="#34495e", line=INK, width=1)
    a.rect(7, 3, 17, 9, fill="#d8dde6", line=INK, width=0.8)
    a.rect(14, 4, 16, 8, fill="#34495e")
    a.rect(6, 13, 18, 21, fill=PAPER, line=INK, width=0.8)
    for y in (15.5, 17.5):
        a.stroke([(8, y), (16, y)], "#7a8aa8", 0.8)
    return a.result()


def desk_clipboard():
    a = Art(24, 24)
    clipboard(a)
    a.rect(5, 7, 14, 18, fill=PAPER, line=INK, width=0.6)
    landscape(a, 6, 8, 13, 13)
    a.poly([(14, 14), (19, 14), (19, 11.5), (23, 16), (19, 20.5), (19, 18), (14, 18)], fill=GREEN, line=INK, width=0.7)
    return a.result()


def desk_load():
    a = Art(24, 24)
    a.rect(7, 5, 22, 21, fill=PAPER, line=INK, width=1)
    landscape(a, 8.5, 6.5, 20.5, 19.5)
    a.poly([(1, 10), (7, 10), (7, 7), (12, 12.5), (7, 18), (7, 15), (1, 15)], fill=RED, line=INK, width=0.7)
    return a.result()


def desk_help():
    a = Art(24, 24)
    a.dot(12, 12, 10, "#2a63c8")
    a.text(12, 12.8, "?", 16, PAPER, anchor="mm")
    return a.result()


def desk_caption():
    """300 x 33: the window's name in purple serif italics with a light shadow, on the bar's grey."""
    w, h = 300, 33
    a = Art(w, h, 4)
    font = ImageFont.truetype("/usr/share/fonts/truetype/dejavu/DejaVuSerif-BoldItalic.ttf", 17 * a.s)
    text = "Capture Region From Desktop"
    a.d.text((3 * a.s, h / 2 * a.s + a.s), text, font=font, fill="#e8d8f0", anchor="lm")
    a.d.text((2 * a.s, h / 2 * a.s), text, font=font, fill="#6a1b9a", anchor="lm")
    return a.result()


DESKTOP = [
    ("desk_shift_down", lambda: desk_shift(True)), ("desk_shift_up", lambda: desk_shift(False)),
    ("desk_save", desk_save), ("desk_clipboard", desk_clipboard), ("desk_load", desk_load),
    ("desk_help", desk_help), ("desk_caption", desk_caption),
]


# ---- Colour chart window (drawn for its grey &HC0C0C0) ----

def chart_grey():
    """Eight grey bars, white to black, in a frame."""
    a = Art(16, 16, ss=1)
    px = a.im.load()
    for y in range(1, 15):
        for x in range(1, 15):
            v = 255 - (x - 1) * 255 // 13
            px[x, y] = (v, v, v, 255)
    a.rect(0, 0, 16, 16, line="#404040", width=1)
    return a.im.copy()


def chart_16():
    """The 16 standard colours, four by four."""
    colours = ["#ffffff", "#808080", "#ff00ff", "#ff0000", "#ffff00", "#00ff00", "#00ffff", "#0000ff",
               "#c0c0c0", "#000000", "#800080", "#800000", "#808000", "#008000", "#008080", "#000080"]
    a = Art(16, 16, ss=1)
    for i, c in enumerate(colours):
        x, y = 1 + (i % 4) * 3.5, 1 + (i // 4) * 3.5
        a.rect(x, y, x + 3.5, y + 3.5, fill=c)
    a.rect(0, 0, 16, 16, line="#404040", width=1)
    return a.result()


def chart_direct_entry():
    """A text box with a hexadecimal value in it and the caret."""
    a = Art(16, 16)
    a.rect(0.5, 4, 15.5, 12, fill=PAPER, line=INK, width=1)
    a.text(2, 8.3, "FF", 6.5, PAINT, anchor="lm")
    a.stroke([(12, 5.5), (12, 10.5)], INK, 0.9)
    return a.result()


def chart_back():
    """A blue arrow to the left over a small chart."""
    a = Art(16, 16)
    for i, c in enumerate(["#ff0000", "#00c000", "#0000ff", "#ffff00"]):
        a.rect(8 + (i % 2) * 3.5, 8 + (i // 2) * 3.5, 11.5 + (i % 2) * 3.5, 11.5 + (i // 2) * 3.5, fill=c)
    a.rect(8, 8, 15, 15, line=INK, width=0.7)
    a.poly([(1, 6), (6, 1.5), (6, 4), (12, 4), (12, 8), (6, 8), (6, 10.5)], fill=PAINT, line=INK, width=0.7)
    return a.result()


def chart_new():
    a = Art(16, 16)
    page(a, 3, 1, 13, 15, 3)
    return a.result()


def chart_sort():
    """Bars from long to short with an arrow down beside them."""
    a = Art(16, 16)
    for i, c in enumerate(["#ffffff", "#c0c0c0", "#808080", "#404040"]):
        a.rect(1, 1.5 + i * 3.5, 10 - i * 2, 4.5 + i * 3.5, fill=c, line=INK, width=0.6)
    a.stroke([(13, 1.5), (13, 11)], INK, 1.2)
    arrow_head(a, (13, 14.5), 90, 3, INK)
    return a.result()


def chart_load():
    a = Art(16, 16)
    folder(a, 1, 3, 14, 14, open_=True)
    return a.result()


def chart_save():
    """A diskette."""
    a = Art(16, 16)
    a.poly([(1.5, 1.5), (12.5, 1.5), (14.5, 3.5), (14.5, 14.5), (1.5, 14.5)], fill="#34495e", line=INK, width=0.8)
    a.rect(4, 1.5, 11, 5.5, fill="#d8dde6", line=INK, width=0.6)
    a.rect(9, 2.2, 10.3, 4.8, fill="#34495e")
    a.rect(3.5, 8.5, 12.5, 14.5, fill=PAPER, line=INK, width=0.6)
    return a.result()


CHART = [
    ("chart_grey", chart_grey), ("chart_16", chart_16), ("chart_direct_entry", chart_direct_entry),
    ("chart_back", chart_back), ("chart_new", chart_new), ("chart_sort", chart_sort), ("chart_load", chart_load),
    ("chart_save", chart_save),
]


# ---------------------------------------------------------------- About box and splash

def logo(size=32):
    """Our mark: a round palette with five paints and a brush across it."""
    a = Art(size, size)
    k = size / 32
    pal = ellipse_pts(15 * k, 17 * k, 14 * k, 12 * k, 96)
    a.poly(pal, fill="#e9c48f", line="#5a3a1a", width=1.2 * k)
    for (x, y), c in zip(((6.5, 15), (10, 9.5), (16.5, 8), (23, 10.5), (7.5, 22)),
                         (RED, "#ffc928", GREEN, PAINT, "#9b3fcf")):
        a.dot(x * k, y * k, 2.6 * k, c)
    # the thumb hole, punched through
    a.oval(17 * k, 21 * k, 23 * k, 27 * k, line="#5a3a1a", width=1 * k)
    a.d.ellipse((18 * k * SS, 22 * k * SS, 22 * k * SS, 26 * k * SS), fill=(0, 0, 0, 0))
    # the brush, drawn upright and laid across the palette
    def part(pts, fill):
        pts = rotate([(x * k, y * k) for x, y in pts], 16 * k, 16 * k, 40)
        a.poly([(x + 7 * k, y - 6 * k) for x, y in pts], fill=fill, line="#3a2410", width=0.7 * k)
    part([(15, -4), (17, -4), (17.4, 12), (14.6, 12)], "#7a4a22")
    part([(14.4, 12), (17.6, 12), (17.6, 16), (14.4, 16)], STEEL)
    part([(14.4, 16), (17.6, 16), (18, 19), (16, 24), (14, 19)], RED)
    return a.result()


def about_banner():
    """350 x 77: the program's name on a light ground; the version is printed at (182, 54) at run time."""
    w, h = 350, 77
    a = Art(w, h, ss=4)
    for y in range(h):
        t = y / (h - 1)
        c = (int(250 - 18 * t), int(252 - 12 * t), 255)
        a.rect(0, y, w, y + 1, fill=c)
    # a brush stroke in the colours of the spectrum beneath the name
    import colorsys
    n = 120
    for i in range(n):
        t = i / (n - 1)
        x = 84 + t * 256
        y = 71 - 3.5 * math.sin(t * math.pi * 1.3)
        r, g, b = colorsys.hsv_to_rgb(0.0 + 0.78 * t, 0.75, 0.95)
        rad = 2.6 + 1.2 * math.sin(t * math.pi)
        a.dot(x, y, rad, (int(r * 255), int(g * 255), int(b * 255)))
    a.text(86.5, 4.5, "Orvik Paint", 40, "#9fb4dc")
    a.text(85, 3, "Orvik Paint", 40, "#1c3f8f")
    a.text(86, 54, "image & GIF editor", 9, "#50607e", bold=False)
    img = a.result()
    mark = logo(64)
    img.alpha_composite(mark, (10, 6))
    return img


BAND_TOP, BAND = 136, (36, 42, 70)


def about_lower():
    """354 x 188, the splash's lower panel: white notices are printed at (48, 146) and (48, 160),
    the logo stands at (8, 144)."""
    w, h = 354, 188
    a = Art(w, h, ss=2)
    for y in range(BAND_TOP):
        t = y / (BAND_TOP - 1)
        a.rect(0, y, w, y + 1, fill=(int(28 + 8 * t), int(38 + 4 * t), int(92 - 22 * t)))
    # one flat colour under the logo and the notices, so that the logo can be laid over it
    a.rect(0, BAND_TOP, w, h, fill=BAND)
    # a canvas on which a few strokes have been painted
    a.rect(24, 14, 214, 128, fill="#f8f6f0", line="#101830", width=2)
    a.rect(20, 10, 218, 132, line="#8a6a3a", width=4)
    a.stroke(bezier((40, 100), (70, 30), (110, 120), (150, 40)), PAINT, 7, round_caps=True)
    a.stroke(bezier((50, 40), (90, 60), (140, 20), (200, 60)), RED, 5, round_caps=True)
    a.oval(140, 70, 196, 116, fill="#ffc928", line="#c08a00", width=2)
    glaze = a.layer()
    glaze.rect(40, 84, 86, 118, fill="#2e9e3e80")  # a translucent green laid over the strokes
    a.over(glaze)
    dashed_closed(a, [(120.5, 22.5), (202.5, 22.5), (202.5, 84.5), (120.5, 84.5)], on=4, width=1)
    # a film strip of frames that grow: the animation side
    for i in range(4):
        x0, y0 = 236 + (i % 2) * 52, 14 + (i // 2) * 58
        film(a, x0, y0, x0 + 48, y0 + 50, 6)
        a.rect(x0 + 4, y0 + 6, x0 + 44, y0 + 44, fill="#bfe4ff")
        r = 5 + 4 * i
        a.dot(x0 + 24, y0 + 25, r, ["#ffc928", "#ff9e28", RED, "#9b3fcf"][i])
    # swatches along the bottom right
    for i, c in enumerate((RED, "#ff9e28", "#ffc928", GREEN, PAINT, "#9b3fcf", PAPER, "#000000")):
        a.rect(236 + i * 13, 140, 247 + i * 13, 151, fill=c, line="#c0c8e0", width=1)
    return a.result()


def about_button(w, h, caption, icon):
    a = Art(w, h, ss=4)
    a.rrect(0, 0, w, h, 4, fill="#e8ecf4", line="#5a6a8a", width=1)
    a.rrect(1, 1, w - 1, h / 2, 3, fill="#f8faff")
    if icon == "ok":
        a.stroke([(10, 15.5), (14, 20), (22, 10)], GREEN, 3, round_caps=True)
    else:
        a.rect(5, 8, 20, 19, fill="#404650", line=INK, width=1)
        a.rect(6.5, 9.5, 18.5, 17.5, fill="#8fd0ff")
        a.rect(10.5, 19, 14.5, 21, fill="#606670")
        a.rect(8, 21, 17, 22.5, fill="#606670")
    x = 24
    lines = caption.split("\n")
    for i, line in enumerate(lines):
        y = h / 2 + 0.5 + (i - (len(lines) - 1) / 2) * 10.5
        a.text(x + (w - x - 4) / 2, y, line, 10 if len(lines) == 1 else 9, "#1c2a4a", anchor="mm")
    return a.result()


ABOUT = [
    ("about_banner", about_banner), ("about_lower", about_lower), ("about_logo", lambda: logo(32)), ("app_icon", lambda: logo(16)),
    ("about_system_info", lambda: about_button(78, 31, "System\nInfo", "computer")),
    ("about_ok", lambda: about_button(79, 31, "OK", "ok")),
]


def save(img, path):
    # No time stamps or other chunks that change between runs: the same drawing gives the same file.
    img.save(path, "PNG", optimize=True)


def contact_sheet(folder, path):
    face = (0xD4, 0xD0, 0xC8, 255)
    names = sorted(f for f in os.listdir(folder) if f.endswith(".png"))
    font = ImageFont.truetype(FONT, 10)
    cols, cw, ch, z = 8, 190, 0, 3
    pics = [Image.open(os.path.join(folder, n)).convert("RGBA") for n in names]
    small = [(n, p) for n, p in zip(names, pics) if p.width <= 48]
    large = [(n, p) for n, p in zip(names, pics) if p.width > 48]
    ch = 48 * z // 2 + 30
    rows = (len(small) + cols - 1) // cols
    height = rows * ch + sum(p.height + 20 for _, p in large) + 10
    sheet = Image.new("RGBA", (cols * cw, height), face)
    draw = ImageDraw.Draw(sheet)
    for i, (n, p) in enumerate(small):
        x, y = (i % cols) * cw + 4, (i // cols) * ch + 4
        draw.text((x, y), n[:-4], fill=(0, 0, 0), font=font)
        sheet.alpha_composite(p.resize((p.width * z, p.height * z), Image.NEAREST), (x, y + 14))
        sheet.alpha_composite(p, (x + p.width * z + 8, y + 14))
    y = rows * ch + 4
    for n, p in large:
        sheet.alpha_composite(p, (4, y))
        draw.text((p.width + 12, y), n[:-4], fill=(0, 0, 0), font=font)
        y += p.height + 20
    sheet.convert("RGB").save(path)
    print("%d pictures on %s" % (len(names), path))


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--sheet":
        here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources")
        contact_sheet(here, sys.argv[2])
        return
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..",
                                                              "resources")
    os.makedirs(out, exist_ok=True)
    written = []
    for name, fn in TOOLS:
        written.append(("tool_" + name, fn()))
    for name, fn in TOOLBAR:
        img = fn()
        written += [("tb_" + name, img), ("tb_" + name + "_lit", lit(img)), ("tb_" + name + "_grey", greyed(img))]
    for name, fn in OPTIONS:
        written.append((name, fn()))
    for name, fn in ABOUT:
        written.append((name, fn()))
    for name, fn in DESKTOP:
        written.append((name, fn()))
    for name, fn in CHART:
        written.append((name, fn()))
    for name, img in written:
        save(img, os.path.join(out, name + ".png"))
    print("%d pictures in %s" % (len(written), os.path.normpath(out)))


if __name__ == "__main__":
    main()
