// The window and picture-box helpers: finding and closing windows, chessboards, picture copies,
// content bounds, progress bars, fitted sizes, key filters and colour texts.
#include "app/basOrvikMain_windows.h"

#include <algorithm>
#include <cstdlib>

#include "platform/basic/numeric.h"
#include "platform/basic/text.h"
#include "platform/imaging/clipboard.h"

namespace basOrvikMain {

namespace {

bool SameName(const std::string& a, const std::string& b) {
    return basic::StrComp(a, b, basic::vbTextCompare) == 0;
}

// The most recently loaded window of that name, or nullptr.
forms::Form* FindLoaded(const std::string& name) {
    // The list is walked from its end, so when several windows share the name the last one listed
    // wins. Null entries and forms that no longer report themselves loaded are passed over.
    std::vector<forms::Form*> loaded = forms::LoadedForms();
    for (auto it = loaded.rbegin(); it != loaded.rend(); ++it)
        if (*it && (*it)->Loaded() && SameName((*it)->Name, name)) return *it;
    return nullptr;
}

// At most one window goes per call: with two loaded under the name, the earlier one stays. A name
// that is not loaded does nothing.
void UnloadByName(const std::string& name) {
    if (forms::Form* f = FindLoaded(name)) forms::Unload(*f);
}

// Removing the picture also clears what was drawn over it; the drawing position stays.
void RemovePicture(forms::PictureBox& box) {
    // The position is read before the picture and drawing are cleared and written back last,
    // because clearing may move it.
    double cx = box.CurrentX, cy = box.CurrentY;
    box.SetPicture(imaging::Picture());
    box.Cls();
    box.CurrentX = cx;
    box.CurrentY = cy;
}

// Takes fractions so that a half pixel from centring is rounded once, in twips: at 15 twips a
// pixel, 2.5 pixels are 37.5 twips and become 38.
int PixelsToTwipsD(double px) { return basic::CLng(px * forms::TwipsPerPixel); }

}  // namespace

bool IsFormLoaded(const std::string& name) { return FindLoaded(name) != nullptr; }

// A window that is not loaded is not created here; the caller gets false and decides.
bool FocusFormByName(const std::string& name) {
    forms::Form* f = FindLoaded(name);
    if (!f) return false;
    f->Activate();
    return true;
}

void CloseFloatingForms() {
    UnloadByName("frmOrvikPanoramic");
    UnloadByName("frmOrvikColorChart");
    UnloadByName("frmOrvikFileBrowser");
}

void CloseFloatingFormsKeepBrowser() {
    UnloadByName("frmOrvikPanoramic");
    UnloadByName("frmOrvikColorChart");
}

void ClearPicBoxAndSize(forms::PictureBox& box, int32_t width, int32_t height) {
    RemovePicture(box);
    box.ResizeInnerPixels(width, height);
}

void DrawChessboard(forms::PictureBox& box, int32_t cellSize, uint32_t cellColor, uint32_t backColor) {
    // The picture goes and the background colour is set before Cls, which then wipes the surface
    // in the new colour.
    box.SetPicture(imaging::Picture());
    box.BackColor = backColor;
    box.Cls();
    const int w = box.InnerWidthPixels(), h = box.InnerHeightPixels();
    gdi::HDC dc = box.hDC();
    // A cell size below 1 would never step on.
    if (dc && cellSize >= 1) {
        // Only the low 24 bits count, so cellColor has to be a plain RGB value; backColor goes to
        // the box as given.
        const gdi::COLORREF c = cellColor & 0xFFFFFF;
        bool rowFlag = true;
        for (int y = 0; y <= h - 1; y += cellSize) {
            // Each row starts again at true while rowFlag alternates, which shifts the pattern by
            // one cell. With cellSize 8 and a width of 20, the first row paints x 0..7 and 16..19,
            // the second 8..15; cells at the right and bottom edges are cut short.
            bool cellFlag = true;
            for (int x = 0; x <= w - 1; x += cellSize) {
                if (cellFlag == rowFlag) {
                    for (int j = 0; j < cellSize && y + j < h; ++j)
                        for (int i = 0; i < cellSize && x + i < w; ++i) gdi::SetPixelV(dc, x + i, y + j, c);
                }
                cellFlag = !cellFlag;
            }
            rowFlag = !rowFlag;
        }
    }
    // Makes the drawing the box's picture. This also runs when no cells were drawn, leaving the
    // plain background.
    box.SetPicture(box.Image());
}

// The target is emptied before the copy, so it must be a different box from the source. It stays
// empty when either surface is missing.
bool CopyPictureByBitBlt(forms::PictureBox& source, forms::PictureBox& target) {
    RemovePicture(target);
    if (!source.hDC() || !target.hDC()) return false;
    // The extent is the source's outer size, border and all; the copy is clipped to both surfaces.
    int w = forms::TwipsToPixels(source.Width()), h = forms::TwipsToPixels(source.Height());
    bool ok = gdi::BitBlt(target.hDC(), 0, 0, w, h, source.hDC(), 0, 0, gdi::SRCCOPY) != 0;
    target.SetPicture(target.Image());
    return ok;
}

void FitPreviewInContainer(forms::PictureBox& container, forms::PictureBox& preview, int32_t imageWidth,
                           int32_t imageHeight, bool force) {
    const int cw = container.InnerWidthPixels(), ch = container.InnerHeightPixels();
    // Leaves 8 pixels in all, 4 on each side once centred, unless the container is under 16
    // pixels: 200 gives 192.
    const int availW = cw >= 16 ? cw - 8 : cw;
    const int availH = ch >= 16 ? ch - 8 : ch;
    int32_t pw, ph;
    // The image keeps its own size only when it is strictly smaller both ways; an equal side
    // already goes to the fitting branch.
    if (!force && cw > imageWidth && ch > imageHeight) {
        pw = imageWidth;
        ph = imageHeight;
    } else {
        // Starts from the whole available area, then shortens the side on which the image is
        // smaller. With 192 available both ways, a 400 x 200 image gives 192 x 96. Sides that
        // differ by at most one pixel count as square and keep the full area.
        pw = availW;
        ph = availH;
        // An empty image has no aspect to keep.
        if (imageWidth > 0 && imageHeight > 0 && std::abs(int64_t(imageWidth) - imageHeight) > 1) {
            if (imageHeight < imageWidth) ph = basic::CLng(double(availH) * imageHeight / imageWidth);
            else pw = basic::CLng(double(availW) * imageWidth / imageHeight);
        }
    }
    // Sizing comes before moving, because the centring reads the preview's resulting inner size.
    ClearPicBoxAndSize(preview, pw, ph);
    preview.Move(PixelsToTwipsD((cw - preview.InnerWidthPixels()) / 2.0),
                 PixelsToTwipsD((ch - preview.InnerHeightPixels()) / 2.0));
}

void GetContentBounds(forms::PictureBox& box, int16_t& left, int16_t& top, int16_t& right, int16_t& bottom,
                      uint32_t backColor) {
    if (box.Picture().IsEmpty() || !box.hDC()) return;
    const int w = box.InnerWidthPixels(), h = box.InnerHeightPixels();
    // Starts inverted so that the first differing pixel sets all four. The bounds are inclusive: a
    // single such pixel at (3, 5) gives left and right 3, top and bottom 5.
    int l = w - 1, t = h - 1, r = 0, b = 0;
    const uint32_t back = backColor & 0xFFFFFF;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if ((gdi::GetPixel(box.hDC(), x, y) & 0xFFFFFF) == back) continue;
            l = std::min(l, x);
            r = std::max(r, x);
            t = std::min(t, y);
            b = std::max(b, y);
        }
    }
    left = static_cast<int16_t>(l);
    top = static_cast<int16_t>(t);
    right = static_cast<int16_t>(r);
    bottom = static_cast<int16_t>(b);
}

// The box is touched only once an image has been fetched, so a missing clipboard service, no image
// or a failed read leaves it as it was.
bool PasteClipboardToPicture(forms::PictureBox& box) {
    imaging::ClipboardService* cb = imaging::Clipboard();
    if (!cb || !cb->HasImage()) return false;
    imaging::Picture pic;
    if (!cb->GetImage(pic)) return false;
    box.SetPicture(pic);
    // A box that sizes itself to its picture but cannot take this one (a side above 32,760)
    // keeps the picture itself: its drawn image would be a cut-off piece of it at the old size,
    // and callers read the picture's size to refuse what is too large.
    if (!box.AutoSize || (box.InnerWidthPixels() == pic.Width() && box.InnerHeightPixels() == pic.Height()))
        box.SetPicture(box.Image());
    return !box.Picture().IsEmpty();
}

void FillRectOleColor(gdi::HDC hdc, uint32_t color, int32_t x, int32_t y, int32_t width, int32_t height) {
    gdi::COLORREF c = 0;
    // A value that is neither a colour nor a system colour draws nothing.
    if (!hdc || !gdi::OleTranslateColor(color, &c)) return;
    gdi::HBRUSH br = gdi::CreateSolidBrush(c);
    if (!br) return;
    gdi::SetBrushOrgEx(hdc, x, y, nullptr);
    gdi::RECT rc{x, y, x + width, y + height};
    gdi::FillRect(hdc, &rc, br);
    // The brush belongs to this function and must be released after the fill.
    gdi::DeleteObject(br);
}

void FillRectRGB(gdi::HDC hdc, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t color) {
    // Unlike FillRectOleColor, this takes plain RGB only: a system colour has its high bit set,
    // arrives negative and draws nothing.
    if (!hdc || color < 0 || color > 0xFFFFFF) return;
    gdi::HBRUSH br = gdi::CreateSolidBrush(static_cast<gdi::COLORREF>(color));
    if (!br) return;
    gdi::RECT rc{left, top, right, bottom};
    gdi::FillRect(hdc, &rc, br);
    gdi::DeleteObject(br);
}

void ResetProgressBar(forms::PictureBox& container, forms::PictureBox& bar, bool barVisible, bool containerVisible) {
    bar.SetWidth(forms::PixelsToTwips(5));
    RemovePicture(container);
    container.SetVisible(containerVisible);
    bar.SetVisible(barVisible);
    // Lets the change appear at once, but other pending events run here too, before the caller
    // continues.
    forms::DoEvents();
}

void SetProgressPercent(forms::PictureBox& container, forms::PictureBox& bar, int32_t percent, bool showText) {
    // The display stays within 1..99, so 0 shows as 1% and 100 as 99%.
    if (percent <= 0) percent = 1;
    if (percent >= 100) percent = 99;
    RemovePicture(container);
    RemovePicture(bar);
    const double barWidth = container.InnerWidthPixels() * double(percent) / 100.0;
    bar.SetWidth(PixelsToTwipsD(barWidth));
    if (showText) {
        // The text starts at the container's middle, on whichever box is under that point.
        const double middle = container.InnerWidthPixels() / 2.0;
        container.CurrentX = middle;
        container.CurrentY = 1;
        bar.CurrentX = middle;
        bar.CurrentY = 1;
        const std::string text = std::to_string(percent) + "%";
        // In a 200-pixel container the middle is 100: at 50% the bar is 100 wide and carries the
        // text, at 49% it is 98 and the container does.
        if (barWidth >= container.CurrentX) bar.Print(text);
        else container.Print(text);
    }
    forms::DoEvents();
}

void FitSizeInBox(int32_t width, int32_t height, int32_t boxWidth, int32_t boxHeight, int32_t& outWidth,
                  int32_t& outHeight, bool force) {
    // The outputs are not written for an empty size, so callers need to set them beforehand.
    if (width <= 0 || height <= 0) return;
    if (boxWidth < width || boxHeight < height || force) {
        const float rx = static_cast<float>(boxWidth) / static_cast<float>(width);
        const float ry = static_cast<float>(boxHeight) / static_cast<float>(height);
        // The smaller ratio decides, so neither side exceeds the box: 400 x 200 into 100 x 100 has
        // ratios 0.25 and 0.5 and gives 100 x 50. With force, a smaller size is enlarged the same
        // way.
        if (rx >= ry) {
            outHeight = boxHeight;
            outWidth = basic::CLng(double(width) * double(ry));
        } else {
            outWidth = boxWidth;
            outHeight = basic::CLng(double(rx) * double(height));
        }
    } else {
        outWidth = width;
        outHeight = height;
    }
}

int FilterDigitKey(int& key) {
    // 8 is Backspace, kept so that typed digits can still be deleted.
    if (!((key >= '0' && key <= '9') || key == 8)) key = 0;
    return key;
}

int FilterHexKey(int& key) {
    // Lower-case digits are turned into capitals instead of being refused: 'c' becomes 'C'.
    if (key >= 'a' && key <= 'f') key = key - 'a' + 'A';
    else if (!((key >= '0' && key <= '9') || (key >= 'A' && key <= 'F') || key == 8)) key = 0;
    return key;
}

void ClampRGB(int16_t& red, int16_t& green, int16_t& blue) {
    auto clamp = [](int16_t& v) { v = static_cast<int16_t>(std::clamp<int>(v, 0, 255)); };
    clamp(red);
    clamp(green);
    clamp(blue);
}

void ClampRGB(int& red, int& green, int& blue) {
    red = std::clamp(red, 0, 255);
    green = std::clamp(green, 0, 255);
    blue = std::clamp(blue, 0, 255);
}

std::string RGBToHex(int32_t red, int32_t green, int32_t blue) {
    // Pads a single digit, so 10 gives "0A". Values must lie in 0..255, as ClampRGB leaves them;
    // 256 would give three digits.
    auto two = [](int32_t v) {
        std::string h = basic::Hex(v);
        return h.size() == 1 ? "0" + h : h;
    };
    return two(red) + two(green) + two(blue);
}

}  // namespace basOrvikMain
