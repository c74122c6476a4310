// The panel's own icon reader: one image of an .ICO file composed for the thumbnail.
#include <algorithm>
#include <cstring>
#include <sstream>

#include "app/preview/frmOrvikDialogEx.h"
#include "app/basOrvikMain.h"
#include "platform/basic/files.h"
#include "platform/basic/bytes.h"

namespace {

constexpr const char* kNoImage = "0/0/0/0/0/0/0/0/0";
using namespace gdi::colour;

// Reads at offsets of a file that may be short or hostile: every read past the end fails. The
// file is taken whole (icons are small), without blocking on a pipe that only looks like one.
class IconFile {
public:
    explicit IconFile(const std::string& path) { basic::ReadRegularFile(path, bytes_, kMaxIconFile); }
    bool Ok() const { return !bytes_.empty(); }
    bool Read(int64_t offset, void* out, size_t n) const {
        if (offset < 0 || offset + int64_t(n) > int64_t(bytes_.size())) return false;
        if (n) std::memcpy(out, bytes_.data() + offset, n);
        return true;
    }
    bool ReadBytes(int64_t offset, std::vector<uint8_t>& out, size_t n) const {
        if (offset < 0 || offset + int64_t(n) > int64_t(bytes_.size())) return false;
        out.assign(bytes_.begin() + offset, bytes_.begin() + offset + int64_t(n));
        return true;
    }

private:
    static constexpr int64_t kMaxIconFile = 64 << 20;
    std::vector<uint8_t> bytes_;
};

struct Directory {
    uint16_t reserved = 0, type = 0, count = 0;
    struct Entry { uint8_t w, h, colors, res; uint16_t planes, bits; uint32_t bytes, offset; };
    std::vector<Entry> entries;
};

bool ReadDirectory(IconFile& f, Directory& d) {
    uint8_t h[6];
    if (!f.Read(0, h, 6)) return false;
    d.reserved = basic::LeU16(h);
    d.type = basic::LeU16(h + 2);
    d.count = basic::LeU16(h + 4);
    if (d.count < 1 || (d.type != 1 && d.type != 2)) return false;
    std::vector<uint8_t> raw;
    if (!f.ReadBytes(6, raw, size_t(d.count) * 16)) return false;
    d.entries.resize(d.count);
    for (int i = 0; i < d.count; ++i) {
        const uint8_t* e = raw.data() + i * 16;
        d.entries[i] = {e[0], e[1], e[2], e[3], basic::LeU16(e + 4), basic::LeU16(e + 6),
                        basic::LeU32(e + 8), basic::LeU32(e + 12)};
    }
    return true;
}

struct BitmapHeader { int32_t width = 0, height = 0; uint16_t bitCount = 0; };

bool ReadBitmapHeader(IconFile& f, uint32_t offset, BitmapHeader& h) {
    uint8_t b[40];
    if (!f.Read(offset, b, 40)) return false;
    h.width = int32_t(basic::LeU32(b + 4));
    h.height = int32_t(basic::LeU32(b + 8));
    h.bitCount = basic::LeU16(b + 14);
    return true;
}

std::vector<std::string> Split(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::string cur;
    std::istringstream in(s);
    while (std::getline(in, cur, sep)) out.push_back(cur);
    return out;
}

}  // namespace

uint8_t frmOrvikDialogEx::IsBitSet(uint8_t b, int n) { return (b >> (7 - n)) & 1; }

void frmOrvikDialogEx::ColorCountOfBPP(int bpp, int& count) {
    switch (bpp) {
        case 1: count = 2; break;
        case 4: count = 16; break;
        case 8: count = 256; break;
        default: count = -1; break;
    }
}

std::string frmOrvikDialogEx::ChooseIconEntry(const std::string& path, bool stopFlag) {
    try {
        IconFile f(path);
        if (!f.Ok()) return kNoImage;
        Directory d;
        if (!ReadDirectory(f, d)) return kNoImage;
        IconDir = {d.reserved, d.type, d.count};
        IconEntries.clear();
        for (auto& e : d.entries)
            IconEntries.push_back({e.w, e.h, e.colors, e.res, e.planes, e.bits, e.bytes, e.offset});

        auto text = [](const char* kind, int index, int w, int h, int bpp) {
            int colours = 0;
            ColorCountOfBPP(bpp, colours);
            std::string c = std::to_string(colours), b = std::to_string(bpp);
            return std::string(kind) + "/" + std::to_string(index) + "/" + std::to_string(w) + "/" +
                   std::to_string(h) + "/" + c + "/" + b + "/" + c + "/" + b;
        };
        auto inRange = [](int v) { return v >= 8 && v <= 256; };

        if (d.count == 1) {
            auto& e = d.entries[0];
            if (e.bytes < 1 || e.offset < 1) return kNoImage;
            BitmapHeader h;
            if (!ReadBitmapHeader(f, e.offset, h)) return kNoImage;
            int w = h.width, hh = h.height / 2;
            if (!inRange(w) || !inRange(hh)) return kNoImage;
            return text("1/1", 0, w, hh, h.bitCount);
        }

        int cls = 0, chosen = -1, chosenW = 0, chosenH = 0;
        for (int i = 0; i < d.count; ++i) {
            auto& e = d.entries[i];
            if (e.bytes < 1 || e.offset < 1) return kNoImage;
            uint8_t first[4];
            if (!f.Read(e.offset, first, 4)) return kNoImage;
            uint32_t v = basic::LeU32(first);
            if (v > 100) {
                if (v == 0x474E5089u) continue;
                return kNoImage;
            }
            BitmapHeader h;
            if (!ReadBitmapHeader(f, e.offset, h)) return kNoImage;
            int w = h.width, hh = h.height / 2, bpp = h.bitCount;
            auto choose = [&](int cw, int ch) { chosen = i; chosenW = cw; chosenH = ch; };
            bool stop = false;
            if (w == 32 && hh == 32) {
                if (cls != 32) {
                    cls = 32;
                    choose(32, 32);
                } else if (bpp >= 8) {
                    choose(32, 32);
                    if (stopFlag) stop = true;
                }
            } else if (w == 48 && hh == 48) {
                if (cls == 32) {
                } else if (cls == 48 && bpp >= 8) {
                    choose(48, 48);
                } else if (cls != 48) {
                    cls = 48;
                    choose(48, 48);
                }
            } else if (w == 24 && hh == 24) {
                if (cls == 32 || cls == 48) {
                } else if (cls == 24 && bpp >= 8) {
                    choose(24, 24);
                } else if (cls != 24) {
                    cls = 24;
                    choose(24, 24);
                }
            } else if (w == 16 && hh == 16) {
                if (cls == 24 || cls == 32 || cls == 48) {
                } else if (cls == 16 && bpp >= 8) {
                    choose(16, 16);
                } else if (cls != 16) {
                    cls = 16;
                    choose(16, 16);
                }
            } else if (cls == 0 && inRange(w) && inRange(hh)) {
                choose(w, hh);
            }
            if (stop) break;
        }
        if (chosen < 0) return kNoImage;
        BitmapHeader h;
        if (!ReadBitmapHeader(f, d.entries[chosen].offset, h)) return kNoImage;
        return text("2/1", chosen, chosenW, chosenH, h.bitCount);
    } catch (...) {
        return kNoImage;
    }
}

void frmOrvikDialogEx::ResetIconPictures(forms::PictureBox& imageBox, forms::PictureBox& maskBox, int width,
                                         int height) {
    basOrvikMain::ClearPicBoxAndSize(imageBox, width, height);
    basOrvikMain::ClearPicBoxAndSize(maskBox, width, height);
}

bool frmOrvikDialogEx::DecodeIconEntry(const std::string& path, int index, forms::PictureBox& imageBox,
                                       forms::PictureBox& maskBox) {
    try {
        IconFile f(path);
        if (!f.Ok()) return false;
        Directory d;
        if (!ReadDirectory(f, d) || index < 0 || index > d.count - 1) return false;
        int W = imageBox.InnerWidthPixels(), H = imageBox.InnerHeightPixels();
        if (W < 1 || H < 1 || W > 256 || H > 256) return false;
        const auto& e = d.entries[index];
        BitmapHeader bh;
        if (!ReadBitmapHeader(f, e.offset, bh)) return false;
        IconHeader = {bh.width, bh.height, bh.bitCount};
        int bpp = bh.bitCount;
        // Depths other than these cannot be shown; reading them would only fail later.
        if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) return false;
        int colours = 0;
        ColorCountOfBPP(bpp, colours);
        int64_t pos = int64_t(e.offset) + 40;
        std::vector<uint8_t> buf;

        if (colours > 0) {
            if (!f.ReadBytes(pos, buf, size_t(colours) * 4)) return false;
            pos += int64_t(colours) * 4;
            IconPalette.assign(colours, 0);
            for (int i = 0; i < colours; ++i)
                IconPalette[i] = int32_t(buf[i * 4 + 2]) | (int32_t(buf[i * 4 + 1]) << 8) | (int32_t(buf[i * 4]) << 16);
            IconIndices.Resize(W, H);
        } else {
            IconColors.assign(size_t(W) * H, 0);
            IconColorsWidth = W;
            AlphaBytes.Resize(W, H);
        }
        IconAndMask.Resize(W, H);

        auto padded = [](int64_t bytes) { return (bytes + 3) / 4 * 4; };
        int64_t rowBytes = bpp == 1 ? padded((W + 7) / 8)
                         : bpp == 4 ? padded((W + 1) / 2)
                         : bpp == 8 ? padded(W)
                         : bpp == 24 ? padded(int64_t(W) * 3)
                                     : int64_t(W) * 4;
        for (int y = H - 1; y >= 0; --y, pos += rowBytes) {
            if (!f.ReadBytes(pos, buf, size_t(rowBytes))) return false;
            const uint8_t* r = buf.data();
            for (int x = 0; x < W; ++x) {
                switch (bpp) {
                    case 1: IconIndices(x, y) = IsBitSet(r[x / 8], x % 8); break;
                    case 4: IconIndices(x, y) = (x % 2 == 0) ? (r[x / 2] >> 4) : (r[x / 2] & 15); break;
                    case 8: IconIndices(x, y) = r[x]; break;
                    default: {
                        int step = bpp == 24 ? 3 : 4;
                        const uint8_t* p = r + x * step;
                        IconColors[size_t(y) * W + x] = uint32_t(p[2]) | (uint32_t(p[1]) << 8) | (uint32_t(p[0]) << 16);
                        if (step == 4 && p[3] != 0) AlphaBytes(x, y) = p[3];
                    }
                }
            }
        }
        int64_t maskRow = padded((W + 7) / 8);
        for (int y = H - 1; y >= 0; --y, pos += maskRow) {
            if (!f.ReadBytes(pos, buf, size_t(maskRow))) return false;
            for (int x = 0; x < W; ++x) IconAndMask(x, y) = IsBitSet(buf[x / 8], x % 8);
        }

        if (colours > 0) DrawIndexedIcon(W, H, imageBox);
        else DrawTrueColorIcon(W, H, imageBox);
        DrawIconMask(W, H, maskBox);

        if (colours < 0) {
            BlackenTransparentPixels(imageBox, maskBox);
            // Alpha 0 means transparent only where the entry has an alpha channel at all.
            if (bpp == 32) {
                for (int y = 0; y < H; ++y)
                    for (int x = 0; x < W; ++x)
                        if (AlphaBytes(x, y) == 0 && gdi::GetPixel(maskBox.hDC(), x, y) == 0 &&
                            gdi::GetPixel(imageBox.hDC(), x, y) == 0)
                            gdi::SetPixelV(maskBox.hDC(), x, y, kWhite);
                maskBox.SetPicture(maskBox.Image());
                for (int y = 0; y < H; ++y)
                    for (int x = 0; x < W; ++x)
                        if (AlphaBytes(x, y) == 0 && gdi::GetPixel(maskBox.hDC(), x, y) == kWhite) AlphaBytes(x, y) = 255;
                maskBox.SetPicture(maskBox.Image());
            }
        }
        return true;
    } catch (...) {
        return false;
    }
}

void frmOrvikDialogEx::DrawIndexedIcon(int width, int height, forms::PictureBox& imageBox) {
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t i = IconIndices(x, y);
            int32_t c = i < IconPalette.size() ? IconPalette[i] : 0;
            gdi::SetPixelV(imageBox.hDC(), x, y, uint32_t(c));
        }
    imageBox.Refresh();
}

void frmOrvikDialogEx::DrawTrueColorIcon(int width, int height, forms::PictureBox& imageBox) {
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) gdi::SetPixelV(imageBox.hDC(), x, y, IconColors[size_t(y) * IconColorsWidth + x]);
    imageBox.Refresh();
}

void frmOrvikDialogEx::DrawIconMask(int width, int height, forms::PictureBox& maskBox) {
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) gdi::SetPixelV(maskBox.hDC(), x, y, IconAndMask(x, y) ? kWhite : 0);
    maskBox.Refresh();
}

void frmOrvikDialogEx::BlackenTransparentPixels(forms::PictureBox& imageBox, forms::PictureBox& maskBox) {
    int w = std::min(imageBox.InnerWidthPixels(), maskBox.InnerWidthPixels());
    int h = std::min(imageBox.InnerHeightPixels(), maskBox.InnerHeightPixels());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (gdi::GetPixel(maskBox.hDC(), x, y) == kWhite) gdi::SetPixelV(imageBox.hDC(), x, y, 0);
    imageBox.SetPicture(imageBox.Image());
}

bool frmOrvikDialogEx::LoadIconPreview(const std::string& path) {
    try {
        std::vector<std::string> f = Split(ChooseIconEntry(path, true), '/');
        if (f.size() != 9 || f[0] == "0" || f[1] == "0") return false;
        bool several = f[0] == "2";
        int index = std::stoi(f[2]), width = std::stoi(f[3]), height = std::stoi(f[4]);
        int colours = std::stoi(f[7]);
        ColorDepth = std::stoi(f[8]);
        ResetIconPictures(picImage, picMask, width, height);
        if (!DecodeIconEntry(path, index, picImage, picMask)) {
            RemovePicture(picImage);
            RemovePicture(picMask);
            return false;
        }
        if (colours == -1 && ColorDepth != 24 && ColorDepth != 32) return false;
        IsMultiIcon = several ? -1 : 0;
        ComposeIconPreview();
        return WorkDIB.DIBhDIB() != nullptr;
    } catch (...) {
        return false;
    }
}

// A cursor file: its first image over white, as the icon class would draw it.
void frmOrvikDialogEx::ComposeIconPreview() {
    int W = picImage.InnerWidthPixels(), H = picImage.InnerHeightPixels();
    bool showAlpha = ckbShowTransparency.Value() == forms::vbChecked;
    int32_t square = std::max(5, std::min(W, H) / 7);
    picMask.SetPicture(picMask.Image());
    picImage.SetPicture(picImage.Image());
    picIcon.BackColor = kWhite;
    basOrvikMain::ClearPicBoxAndSize(picIcon, W, H);
    if (showAlpha && ColorDepth < 32) basOrvikMain::DrawChessboard(picIcon, 5, uint32_t(ChessboardColor), kWhite);
    gdi::BitBlt(picIcon.hDC(), 0, 0, W, H, picMask.hDC(), 0, 0, gdi::SRCAND);
    gdi::BitBlt(picIcon.hDC(), 0, 0, W, H, picImage.hDC(), 0, 0, gdi::SRCINVERT);
    if (ColorDepth >= 32) {
        if (showAlpha && AlphaBytes.Allocated() && AlphaBytes.width == W && AlphaBytes.height == H) {
            ByteArray2D plane;
            plane.Resize(W, H);
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x)
                    plane(x, H - 1 - y) = gdi::GetPixel(picMask.hDC(), x, y) == kWhite ? 0 : AlphaBytes(x, y);
            if (!WorkDIB.CreateBlankDIB(W, H, 32, kWhite, false, true)) return;
            picIcon.SetPicture(picIcon.Image());  // the copy reads a box that has a picture
            WorkDIB.PaintFromPicToDIB(picIcon, WorkDIB);
            WorkDIB.DIBhasAlpha(true);
            WorkDIB.Display_DIB_With_Alpha_2(WorkDIB, WorkDIB.DIBhDC(), plane, kWhite, false, true, square,
                                             uint32_t(ChessboardColor), kWhite, 25);
            WorkDIB.DIBhasAlpha(false);
            RemovePicture(picIcon);
            WorkDIB.PaintFromDIBToPic(WorkDIB, picIcon);
        } else {
            BlendIconOverBackColor(picMask, picImage, picIcon, picPreview.BackColor);
            WorkDIB.CreateDIBFromPic(picIcon.Picture(), true);
            return;
        }
    }
    picIcon.SetPicture(picIcon.Image());
    WorkDIB.CreateDIBFromPic(picIcon.Picture(), true);
}

void frmOrvikDialogEx::BlendIconOverBackColor(forms::PictureBox& maskBox, forms::PictureBox& imageBox,
                                              forms::PictureBox& target, uint32_t backColor) {
    int br = backColor & 0xFF, bg = (backColor >> 8) & 0xFF, bb = (backColor >> 16) & 0xFF;
    for (int y = 0; y < AlphaBytes.height; ++y)
        for (int x = 0; x < AlphaBytes.width; ++x) {
            gdi::COLORREF m = gdi::GetPixel(maskBox.hDC(), x, y);
            if (m != 0) continue;
            gdi::COLORREF c = gdi::GetPixel(imageBox.hDC(), x, y);
            if (c == gdi::CLR_INVALID) continue;
            int p = AlphaBytes(x, y) * 100 / 255;
            int r = ((100 - p) * br + p * int(c & 0xFF)) / 100;
            int g = ((100 - p) * bg + p * int((c >> 8) & 0xFF)) / 100;
            int b = ((100 - p) * bb + p * int((c >> 16) & 0xFF)) / 100;
            gdi::SetPixelV(target.hDC(), x, y, uint32_t(r) | (uint32_t(g) << 8) | (uint32_t(b) << 16));
        }
    target.SetPicture(target.Image());
}
