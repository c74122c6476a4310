#!/usr/bin/env python3
"""Writes small seed files for every fuzz target into fuzz/corpus/<target>/ (or the folder given):
image files from ImageMagick (convert) and exiftool, the icon, cursor, animated-cursor, metafile
and settings seeds built here byte by byte. Nothing here is committed; run it before fuzzing.

usage: make_corpus.py [OUT]
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "corpus")
WORK = tempfile.mkdtemp(prefix="orvik-seeds-")


def folder(target):
    d = os.path.join(OUT, target)
    os.makedirs(d, exist_ok=True)
    return d


def magick(target, name, *args):
    """convert ARGS... FORMAT:corpus/target/name (the last argument is the format prefix); a
    format ImageMagick cannot write is left out."""
    path = os.path.join(folder(target), name)
    r = subprocess.run(["convert", *args[:-1], args[-1] + path], capture_output=True)
    if r.returncode != 0 or not os.path.exists(path):
        print("skipped", target, name, r.stderr.decode(errors="replace").strip()[:100], file=sys.stderr)
        return None
    return path


def put(target, name, data):
    with open(os.path.join(folder(target), name), "wb") as f:
        f.write(data)


def copy(src, target, name=None):
    if src:
        shutil.copy(src, os.path.join(folder(target), name or os.path.basename(src)))


PIC = ["-size", "13x7", "plasma:fractal", "-seed", "3"]
PICA = PIC + ["(", "-size", "13x7", "gradient:", ")", "-alpha", "off", "-compose", "copy_opacity", "-composite"]
GRAY = ["-size", "11x5", "gradient:"]

# ---- PNG (both PNG readers) ----
for t in ("png_codec", "imaging_png"):
    magick(t, "rgb8.png", *PIC, "PNG24:")
    magick(t, "rgba8.png", *PICA, "PNG32:")
    magick(t, "rgba16.png", *PICA, "-depth", "16", "PNG64:")
    magick(t, "pal.png", *PIC, "-colors", "12", "PNG8:")
    magick(t, "pal_trns.png", *PICA, "-colors", "6", "PNG8:")
    magick(t, "gray2.png", *GRAY, "-depth", "2", "-define", "png:bit-depth=2", "-define", "png:color-type=0", "PNG:")
    magick(t, "mono.png", *GRAY, "-monochrome", "PNG:")
    magick(t, "gray16a.png", *GRAY, "-alpha", "set", "-depth", "16", "-define", "png:color-type=4", "PNG:")
    magick(t, "adam7.png", *PICA, "-interlace", "PNG", "-set", "comment", "seed text", "PNG32:")
    magick(t, "bkgd.png", *PIC, "-background", "#102030", "-define", "png:include-chunk=bKGD,tEXt,gAMA", "PNG24:")

# ---- GIF (clsGIF and the imaging GIF path) ----
for t in ("gif", "imaging_gif"):
    magick(t, "one.gif", *PIC, "-colors", "16", "GIF:")
    magick(t, "anim.gif", "-delay", "5", "-dispose", "previous", "-size", "9x6", "xc:red",
           "(", "-size", "5x3", "xc:blue", "-repage", "+2+1", ")", "(", "-size", "4x4", "xc:none", "-repage", "+4+2", ")",
           "-loop", "0", "GIF:")
    magick(t, "interlaced.gif", *PICA, "-colors", "30", "-interlace", "GIF", "GIF87:")
    magick(t, "local.gif", "-size", "6x4", "xc:green", "-size", "6x4", "gradient:yellow-navy", "+map", "GIF:")

# ---- JPEG and EXIF ----
for t in ("imaging_jpeg",):
    magick(t, "base.jpg", *PIC, "-quality", "60", "JPEG:")
    magick(t, "prog.jpg", *PIC, "-interlace", "JPEG", "-sampling-factor", "2x2", "JPEG:")
    magick(t, "gray.jpg", *GRAY, "-colorspace", "gray", "JPEG:")
    magick(t, "cmyk.jpg", *PIC, "-colorspace", "cmyk", "JPEG:")
    magick(t, "restart.jpg", *PIC, "-define", "jpeg:restart-interval=1", "-sampling-factor", "2x1", "JPEG:")
exif = magick("exif", "plain.jpg", *PIC, "JPEG:")
if exif and shutil.which("exiftool"):
    for name, tags in (("camera.jpg", ["-Make=Seed", "-Model=One", "-ExifByteOrder=Little-endian", "-DateTimeOriginal=2001:02:03 04:05:06",
                                       "-ExifImageWidth=13", "-ExifImageHeight=7", "-Orientation#=6", "-Flash#=1",
                                       "-ExposureTime=1/60", "-FNumber=2.8", "-ISO=100"]),
                       ("motorola.jpg", ["-Make=Seed", "-ExifByteOrder=Big-endian", "-DateTimeOriginal=2001:02:03 04:05:06",
                                         "-ExifImageWidth=13", "-ExifImageHeight=7", "-UserComment=seed"])):
        p = os.path.join(folder("exif"), name)
        shutil.copy(exif, p)
        subprocess.run(["exiftool", "-q", "-overwrite_original", *tags, p], capture_output=True)

# ---- TIFF (imaging decoder and the probe) ----
for t in ("imaging_tiff", "tiff_probe"):
    magick(t, "lzw.tif", *PIC, "-depth", "8", "-compress", "lzw", "TIFF:")
    magick(t, "lzw16.tif", *PIC, "-compress", "lzw", "-define", "tiff:predictor=2", "TIFF:")
    magick(t, "packbits_msb.tif", *PIC, "-compress", "rle", "-endian", "MSB", "TIFF:")
    magick(t, "zip_alpha.tif", *PICA, "-compress", "zip", "TIFF:")
    magick(t, "gray4.tif", *GRAY, "-depth", "4", "-colorspace", "gray", "TIFF:")
    magick(t, "pal.tif", *PIC, "-depth", "8", "-colors", "8", "-type", "palette", "TIFF:")
    magick(t, "cmyk.tif", *PIC, "-depth", "8", "-colorspace", "cmyk", "TIFF:")
    magick(t, "mono_g4.tif", *GRAY, "-monochrome", "-compress", "group4", "TIFF:")
    magick(t, "tiled.tif", *PIC, "-define", "tiff:tile-geometry=16x16", "TIFF:")
    magick(t, "pages.tif", *GRAY, *PIC, "-compress", "none", "TIFF:")
    magick(t, "jpeg.tif", *PIC, "-compress", "jpeg", "TIFF:")

# ---- BMP (gdi loader and imaging decoder) ----
for t in ("bmp_gdi", "imaging_bmp"):
    magick(t, "rgb24.bmp", *PIC, "BMP3:")
    magick(t, "pal8.bmp", *PIC, "-colors", "20", "-type", "palette", "BMP3:")
    magick(t, "pal4_rle.bmp", *PIC, "-colors", "12", "-type", "palette", "-compress", "rle", "BMP3:")
    magick(t, "pal8_rle.bmp", *PIC, "-colors", "40", "-type", "palette", "-compress", "rle", "BMP3:")
    magick(t, "mono.bmp", *GRAY, "-monochrome", "BMP3:")
    magick(t, "argb.bmp", *PICA, "BMP:")
    magick(t, "rgb565.bmp", *PIC, "-define", "bmp:subtype=RGB565", "BMP:")
    magick(t, "topdown.bmp", *PIC, "-flip", "-define", "bmp:format=bmp3", "BMP3:")

# ---- TGA and PCX ----
magick("tga", "rgb.tga", *PIC, "TGA:")
magick("tga", "rgba_rle.tga", *PICA, "-compress", "rle", "TGA:")
magick("tga", "pal.tga", *PIC, "-colors", "10", "-type", "palette", "TGA:")
magick("tga", "gray.tga", *GRAY, "-colorspace", "gray", "-type", "grayscale", "TGA:")
magick("tga", "pal_rle.tga", *PIC, "-colors", "5", "-type", "palette", "-compress", "rle", "TGA:")
magick("pcx", "rgb.pcx", *PIC, "PCX:")
magick("pcx", "pal.pcx", *PIC, "-colors", "30", "-type", "palette", "PCX:")
magick("pcx", "mono.pcx", *GRAY, "-monochrome", "PCX:")
magick("pcx", "pal16.pcx", *PIC, "-colors", "16", "-type", "palette", "-depth", "4", "PCX:")


# ---- icons, cursors, animated cursors ----
def dib_entry(w, h, bits, pixels_fn):
    """A bitmap icon entry: header (height doubled), colour table, XOR rows, AND rows."""
    colours = 1 << bits if bits <= 8 else 0
    hdr = struct.pack("<IiiHHIIiiII", 40, w, h * 2, 1, bits, 0, 0, 0, 0, 0, 0)
    table = b"".join(struct.pack("<BBBB", (i * 37) & 255, (i * 91) & 255, (i * 53) & 255, 0) for i in range(colours))
    stride = ((w * bits + 31) // 32) * 4
    xor = bytearray()
    for y in range(h):
        row = bytearray(stride)
        for x in range(w):
            v = pixels_fn(x, y)
            if bits == 32:
                row[x * 4:x * 4 + 4] = struct.pack("<I", v)
            elif bits == 24:
                row[x * 3:x * 3 + 3] = struct.pack("<I", v)[:3]
            elif bits == 8:
                row[x] = v & 255
            elif bits == 4:
                row[x // 2] |= (v & 15) << (4 * (1 - x % 2))
            elif bits == 1:
                row[x // 8] |= (v & 1) << (7 - x % 8)
        xor += row
    mstride = ((w + 31) // 32) * 4
    mask = bytearray()
    for y in range(h):
        row = bytearray(mstride)
        for x in range(w):
            if (x + y) % 5 == 0:
                row[x // 8] |= 1 << (7 - x % 8)
        mask += row
    return hdr + table + bytes(xor) + bytes(mask)


def icon_file(kind, entries):
    """entries: (w, h, bits, data, hotx, hoty); kind 1 icon, 2 cursor."""
    out = struct.pack("<HHH", 0, kind, len(entries))
    off = 6 + 16 * len(entries)
    body = b""
    for w, h, bits, data, hx, hy in entries:
        planes, bc = (1, bits) if kind == 1 else (hx, hy)
        out += struct.pack("<BBBBHHII", w & 255, h & 255, (1 << bits) & 255 if bits <= 8 else 0, 0, planes, bc,
                           len(data), off + len(body))
        body += data
    return out + body


pix = lambda x, y: (x * 16 + y * 3) | 0x80000000 if (x + y) % 3 else (x * y)
small_png = open(magick("ico", "tmp.png", *PICA, "-resize", "16x16!", "PNG32:"), "rb").read()
os.remove(os.path.join(folder("ico"), "tmp.png"))
ico_multi = icon_file(1, [(16, 16, 32, dib_entry(16, 16, 32, pix), 0, 0), (8, 8, 4, dib_entry(8, 8, 4, pix), 0, 0),
                          (16, 16, 32, small_png, 0, 0)])
ico_mono = icon_file(1, [(9, 5, 1, dib_entry(9, 5, 1, pix), 0, 0), (6, 6, 8, dib_entry(6, 6, 8, pix), 0, 0)])
cur_24 = icon_file(2, [(12, 10, 24, dib_entry(12, 10, 24, pix), 3, 4)])
cur_png = icon_file(2, [(16, 16, 32, small_png, 7, 8)])
magick_ico = magick("ico", "magick.ico", *PICA, "-define", "icon:auto-resize=32,16", "ICO:")


def riff_chunk(cid, data):
    pad = b"\0" if len(data) % 2 else b""
    return cid + struct.pack("<I", len(data)) + data + pad


def ani_file(frames, seq=None, rates=None, flags=3):
    steps = len(seq) if seq else len(frames)
    anih = struct.pack("<9I", 36, len(frames), steps, 0, 0, 0, 0, 10, flags)
    body = b"ACON" + riff_chunk(b"anih", anih)
    if rates:
        body += riff_chunk(b"rate", b"".join(struct.pack("<I", r) for r in rates))
    if seq:
        body += riff_chunk(b"seq ", b"".join(struct.pack("<I", s) for s in seq))
    fram = b"fram" + b"".join(riff_chunk(b"icon", f) for f in frames)
    body += b"LIST" + struct.pack("<I", len(fram)) + fram
    return b"RIFF" + struct.pack("<I", len(body)) + body


cur_odd = icon_file(2, [(5, 3, 8, dib_entry(5, 3, 8, pix), 1, 1)])
ani_two = ani_file([cur_24, cur_png])
ani_seq = ani_file([cur_24, cur_odd], seq=[0, 1, 1, 0], rates=[5, 10, 15, 20])
for t, files in (("ico", {"multi.ico": ico_multi, "mono.ico": ico_mono, "cur24.cur": cur_24, "curpng.cur": cur_png}),
                 ("cursor", {"multi.ico": ico_multi, "cur24.cur": cur_24, "curpng.cur": cur_png,
                             "two.ani": ani_two, "seq.ani": ani_seq}),
                 ("ani", {"two.ani": ani_two, "seq.ani": ani_seq,
                          "list_info.ani": ani_file([cur_odd], flags=1)})):
    for n, d in files.items():
        put(t, n, d)
copy(magick_ico, "cursor")


# ---- metafiles ----
def emf(records, w=40, h=30):
    body = b"".join(struct.pack("<II", t, 8 + 4 * len(f)) + struct.pack("<%di" % len(f), *f) for t, f in records)
    body += b"".join(struct.pack("<II", t, 8 + len(raw)) + raw for t, raw in [])
    hdr = struct.pack("<II4i4iIIIIHHIII4i", 1, 88, 0, 0, w - 1, h - 1, 0, 0, w * 2540 // 96, h * 2540 // 96,
                      0x464D4520, 0x10000, 88 + len(body) + 20, len(records) + 2, 8, 0, 0, 0, 0, 960, 960, 254, 254)
    return hdr + body + struct.pack("<5I", 14, 20, 0, 16, 20)


def emf_raw(rec_bytes, w=40, h=30):
    body = b"".join(rec_bytes)
    hdr = struct.pack("<II4i4iIIIIHHIII4i", 1, 88, 0, 0, w - 1, h - 1, 0, 0, w * 2540 // 96, h * 2540 // 96,
                      0x464D4520, 0x10000, 88 + len(body) + 20, len(rec_bytes) + 2, 8, 0, 0, 0, 0, 960, 960, 254, 254)
    return hdr + body + struct.pack("<5I", 14, 20, 0, 16, 20)


def emr(t, payload):
    payload += b"\0" * (-len(payload) % 4)
    return struct.pack("<II", t, 8 + len(payload)) + payload


shapes = emf([(38, [0, 0xFF0000, 0]), (37, [0]), (39, [1, 0, 0x00FF00, 0]), (37, [1]),  # pen 1, brush 2 into slots
              (43, [2, 2, 30, 20]), (42, [5, 5, 35, 25]), (44, [1, 1, 20, 20, 4, 4]),
              (54, [0, 0]), (54, [39, 29]), (27, [3, 3]),
              (9, [200, 150]), (10, [0, 0]), (17, [1]), (18, [2]), (22, [2]), (33, []), (34, [-1])])
poly = emf_raw([emr(87, struct.pack("<4iI", 0, 0, 40, 30, 4) + struct.pack("<8h", 1, 1, 30, 2, 20, 25, 2, 20)),  # polygon16
                emr(59, b""), emr(27, struct.pack("<2i", 3, 3)), emr(54, struct.pack("<2i", 30, 20)), emr(60, b""),
                emr(64, struct.pack("<4i", 0, 0, 40, 30)),  # strokeandfill path
                emr(88, struct.pack("<4iI", 0, 0, 40, 30, 3) + struct.pack("<6h", 0, 0, 10, 10, 20, 0))])  # polyline16 ... bezier
dib = struct.pack("<IiiHHIIiiII", 40, 2, 2, 1, 24, 0, 0, 0, 0, 0, 0) + bytes([0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 0])
stretch = emf_raw([emr(81, struct.pack("<4i4i4i4I2i", 0, 0, 40, 30, 1, 1, 0, 0, 2, 2, 80, 40, 80 + 40, 16, 0,
                                       0x00CC0020, 38, 28) + dib)])
put("metafile", "shapes.emf", shapes)
put("metafile", "poly.emf", poly)
put("metafile", "stretch.emf", stretch)


def wmf(records, placeable=True, box=(0, 0, 400, 300), inch=1440):
    body = b""
    maxrec = 3
    for fn, words in records:
        body += struct.pack("<IH", 3 + len(words), fn) + b"".join(struct.pack("<h", w) for w in words)
        maxrec = max(maxrec, 3 + len(words))
    out = b""
    if placeable:
        head = struct.pack("<IH4hHI", 0x9AC6CDD7, 0, *box, inch, 0)
        s = 0
        for i in range(0, 20, 2):
            s ^= struct.unpack_from("<H", head, i)[0]
        out = head + struct.pack("<H", s)
    words = 9 + len(body) // 2 + 3
    out += struct.pack("<HHHIHIH", 1, 9, 0x300, words, 8, maxrec, 0) + body + struct.pack("<IH", 3, 0)
    return out


put("metafile", "shapes.wmf", wmf([(0x020B, [0, 0]), (0x020C, [300, 400]), (0x02FA, [0, 2, 0, 0xFF, 0]),
                                   (0x012D, [0]), (0x02FC, [0, 0x00FF, 0x00, 0]), (0x012D, [1]),
                                   (0x041B, [250, 350, 20, 10]), (0x0418, [200, 300, 50, 40]),
                                   (0x0324, [3, 10, 10, 300, 20, 150, 250]), (0x0214, [0, 0]), (0x0213, [299, 399])]))
put("metafile", "plain.wmf", wmf([(0x020C, [30, 40]), (0x041B, [25, 35, 2, 1]), (0x0538, [2, 3, 3, 0, 0, 30, 0, 15, 25, 5, 5, 35, 5, 20, 28])],
                                 placeable=False))

# ---- settings files ----
put("profile", "plain.ini", b"[Settings]\r\nLast=C:\\x.gif\r\nZoom = 100 \r\n; comment\r\n[Recent]\r\nFile1=\"a b\"\r\nn=-12abc\r\n")
put("profile", "odd.ini", b"junk line\n[ spaced ]\nk='v'\n[Settings]\n=novalue\nkey\n[Settings]\nLast=second\n[")
put("profile", "lf_bom.ini", b"\xef\xbb\xbf[A]\nx=1\n[b]\ny=2\r\n\r\n[c]\r")

shutil.rmtree(WORK, ignore_errors=True)
for t in sorted(os.listdir(OUT)):
    n = len(os.listdir(os.path.join(OUT, t)))
    print(f"{t}: {n} seeds")
