// Cutting fully transparent margins off frames, so that each image holds only the rectangle
// around its visible pixels; the visible pixels keep their places on the screen.
#include "codecs/clsGIF.h"

#include "core/ArrayView2D.h"

#include <algorithm>
#include <cstring>

namespace {

// Right and bottom exclusive.
struct Box {
    int32_t l = 0, t = 0, r = 0, b = 0;
    bool Empty() const { return r <= l || b <= t; }
    bool operator==(const Box&) const = default;
};

Box Intersect(const Box& a, const Box& b) {
    Box c{std::max(a.l, b.l), std::max(a.t, b.t), std::min(a.r, b.r), std::min(a.b, b.b)};
    return c.Empty() ? Box{} : c;
}
Box Union(const Box& a, const Box& b) {
    if (a.Empty()) return b;
    if (b.Empty()) return a;
    return {std::min(a.l, b.l), std::min(a.t, b.t), std::max(a.r, b.r), std::max(a.b, b.b)};
}
Box Offset(const Box& a, int32_t dx, int32_t dy) { return {a.l + dx, a.t + dy, a.r + dx, a.b + dy}; }

// The smallest rectangle holding every pixel that is not t; empty when there is none. Each scan
// stops at the first pixel that is not t, so only the margins are read.
Box OpaqueBox(clsDIB& img, uint8_t t) {
    const int32_t w = img.DIBWidth(), h = img.DIBHeight();
    ByteView v;
    MapDIBBytes(v, img);
    auto rowHasOpaque = [&](int32_t y) {
        const uint8_t* p = v.Row(y);
        for (int32_t x = 0; x < w; ++x)
            if (p[x] != t) return true;
        return false;
    };
    int32_t top = 0;
    while (top < h && !rowHasOpaque(top)) ++top;
    if (top == h) return Box{};
    int32_t bottom = h;
    while (!rowHasOpaque(bottom - 1)) --bottom;
    int32_t left = w, right = 0;
    for (int32_t y = top; y < bottom; ++y) {
        const uint8_t* p = v.Row(y);
        for (int32_t x = 0; x < left; ++x)
            if (p[x] != t) {
                left = x;
                break;
            }
        for (int32_t x = w - 1; x >= right; --x)
            if (p[x] != t) {
                right = x + 1;
                break;
            }
    }
    v.Detach();
    return {left, top, right, bottom};
}

// The cropped image and its blank (opaque) mask, made before anything is changed.
struct Cropped {
    std::shared_ptr<clsDIB> Image, Mask;
};
bool MakeCropped(clsDIB& src, const Box& bx, const GIFPaletteSlot& table, Cropped& out) {
    const int32_t nw = bx.r - bx.l, nh = bx.b - bx.t;
    out.Image = std::make_shared<clsDIB>();
    out.Mask = std::make_shared<clsDIB>();
    if (!out.Image->CreateBlankDIB(nw, nh, 8, 0xFFFFFF, true) || !out.Mask->CreateBlankDIB(nw, nh, 1, 0xFFFFFF, true))
        return false;
    out.Image->SetPaletteToDIB8BPP(std::vector<uint8_t>(table.begin(), table.end()));
    out.Mask->SetPaletteToDIB8BPP(std::vector<uint8_t>{0, 0, 0, 0, 255, 255, 255, 0});
    std::memset(out.Mask->DIBBitsPtr(), 0, size_t(out.Mask->DIBSize()));
    ByteView s, d;
    MapDIBBytes(s, src);
    MapDIBBytes(d, *out.Image);
    for (int32_t y = bx.t; y < bx.b; ++y) std::memcpy(d.Row(y - bx.t), s.Row(y) + bx.l, size_t(nw));
    return true;
}

int16_t ClampPosition(int32_t v) { return int16_t(v <= 0 ? 0 : std::min<int32_t>(v, 32767)); }

}  // namespace

bool clsGIF::RemoveSlackTransparentAreas() {
    try {
        const int count = std::min<int>(FramesCount_, int(FrameListSize()));
        bool anyTransparent = false;
        for (int n = 1; n <= count; ++n) anyTransparent = anyTransparent || Controls_[size_t(n)].UseTransparentColor;
        if (!anyTransparent) return false;

        const int32_t sw = BgdWidth(), sh = BgdHeight();
        const GIFFrameRecord& first = Frames_[1];
        const bool firstCovers = FrameHasPixels(first) && first.Image->DIBWidth() >= sw && first.Image->DIBHeight() >= sh;

        std::vector<Box> full(size_t(count) + 1), box(size_t(count) + 1);
        std::vector<char> flagged(size_t(count) + 1, 0), croppable(size_t(count) + 1, 0);
        bool laterNegative = false;
        for (int n = 1; n <= count; ++n) {
            GIFFrameRecord& fr = Frames_[size_t(n)];
            const GIFControlRecord& gc = Controls_[size_t(n)];
            if (!FrameHasPixels(fr)) continue;
            full[size_t(n)] = box[size_t(n)] = Box{0, 0, fr.Image->DIBWidth(), fr.Image->DIBHeight()};
            if (n > 1 && (fr.Left < 0 || fr.Top < 0)) laterNegative = true;
            if (!gc.UseTransparentColor) continue;
            box[size_t(n)] = OpaqueBox(*fr.Image, uint8_t(gc.TransparentIndex));
            flagged[size_t(n)] = box[size_t(n)] == full[size_t(n)] ? 0 : 1;
            // Restoring to background clears the frame's whole rectangle, margins included, so
            // such a frame keeps its size; so do frames with undefined disposal codes.
            const bool disposalKeepsPixels = gc.Disposal <= 1 || gc.Disposal == 3;
            croppable[size_t(n)] = flagged[size_t(n)] && !box[size_t(n)].Empty() && disposalKeepsPixels &&
                                   fr.Left >= 0 && fr.Top >= 0 && int32_t(fr.Left) + box[size_t(n)].l <= 32767 &&
                                   int32_t(fr.Top) + box[size_t(n)].t <= 32767;
        }

        // A first frame with a transparent margin is cut to the box around everything any frame
        // can show on the screen, and every frame moves with it.
        bool common = false;
        Box c;
        if (count >= 1 && flagged[1] && firstCovers && first.Left == 0 && first.Top == 0 && !laterNegative) {
            const Box screen{0, 0, sw, sh};
            c = Intersect(box[1], screen);
            for (int n = 2; n <= count; ++n) {
                const GIFFrameRecord& fr = Frames_[size_t(n)];
                const GIFControlRecord& gc = Controls_[size_t(n)];
                if (!FrameHasPixels(fr)) continue;
                Box reach;
                if (croppable[size_t(n)]) {
                    reach = box[size_t(n)];
                } else if (flagged[size_t(n)] && box[size_t(n)].Empty() && (gc.Disposal <= 1 || gc.Disposal == 3)) {
                    continue;  // draws nothing and clears nothing
                } else {
                    reach = full[size_t(n)];
                }
                c = Union(c, Intersect(Offset(reach, fr.Left, fr.Top), screen));
            }
            common = !c.Empty() && !(c == full[1]);
        }

        std::vector<Cropped> made(size_t(count) + 1);
        auto tableOf = [&](int n) -> const GIFPaletteSlot& {
            return Frames_[size_t(n)].LocalPaletteUsed ? Frames_[size_t(n)].Palette : GlobalPalette_;
        };
        if (common && !MakeCropped(*first.Image, c, tableOf(1), made[1])) common = false;
        for (int n = 2; n <= count; ++n)
            if (croppable[size_t(n)] &&
                !MakeCropped(*Frames_[size_t(n)].Image, box[size_t(n)], tableOf(n), made[size_t(n)]))
                return false;  // out of memory: nothing has been changed

        const int32_t dx = common ? c.l : 0, dy = common ? c.t : 0;
        for (int n = 1; n <= count; ++n) {
            GIFFrameRecord& fr = Frames_[size_t(n)];
            if (made[size_t(n)].Image) {
                fr.Image = made[size_t(n)].Image;
                fr.Mask = made[size_t(n)].Mask;
            }
            if (n == 1) continue;  // the first frame keeps its position
            if (croppable[size_t(n)])
                fr.Left = ClampPosition(int32_t(fr.Left) + box[size_t(n)].l - dx),
                fr.Top = ClampPosition(int32_t(fr.Top) + box[size_t(n)].t - dy);
            else if (common)
                fr.Left = ClampPosition(int32_t(fr.Left) - dx), fr.Top = ClampPosition(int32_t(fr.Top) - dy);
        }
        if (common)
            BgdChangeSize(int16_t(c.r - c.l), int16_t(c.b - c.t));
        else if (firstCovers)
            BgdChangeSize(int16_t(first.Image->DIBWidth()), int16_t(first.Image->DIBHeight()));
        return true;
    } catch (...) {
        return false;
    }
}
