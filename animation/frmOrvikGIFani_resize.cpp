// The Resize panel: the logical screen changes size, and unless the screen alone is asked for,
// every frame is rescaled with it.
#include <cmath>
#include <cstring>
#include <vector>

#include "animation/frmOrvikGIFani.h"
#include "animation/gif_frame_pixels.h"
#include "app/basOrvikMain.h"
#include "codecs/clsGIF.h"
#include "core/clsDIB.h"
#include "platform/basic/format.h"
#include "platform/basic/numeric.h"
#include "platform/basic/text.h"
#include "platform/forms/formkit.h"

namespace {

using gif_frame_pixels::Resample;
using gif_frame_pixels::Row;

// Changes the size of the animation's logical screen and, unless only the screen is wanted, scales
// the frames with it. The panel's choices are gathered into one input record, from which the new
// screen and each frame's geometry are computed; the preview list and the real resize share these
// calculations, so the list shows what Proceed will do. The resize changes the shared clsGIF
// object, then saves it to a work file and reads it back. A failure there returns to the backup
// written when the panel was opened. WindowBusy is held while the code itself changes the lists.
constexpr int kHundredItem = 90;  // "100" in cboResizePercent(0)
// Both limits are needed: 2000 x 2000 respects the side limit but makes 4,000,000 pixels, while
// 2000 x 1500 just passes both.
constexpr int64_t kMaxScreenPixels = 3000000;
constexpr int kMaxResizeSide = 2000;

// The inputs of one resize as the panel shows them.
struct ResizeInput {
    float p = 1.0f;      // percentage / 100
    bool area = false;   // p scales the area
    bool bgdOnly = false;
    int32_t o = 0, t = 0;  // offsets
    // In the checks of ResizeAnimation, 1 or 3 stands for an unchanged width and 2 or 3 for an
    // unchanged height; 0 preserves neither.
    int keep = 0;          // cboRightBottom
};

struct ScreenSize {
    // Stays 0 when the percentage applies to the sides, so it may be read only when area is set.
    int32_t A = 0;  // requested area in Area mode
    float f = 1.0f;
    int32_t newW = 0, newH = 0;
};

// Turns the percentage into one factor for both sides. For a 200 x 100 screen, 50% of the sides
// gives 100 x 50. As an area, 50% asks for 10000 pixels, the factor is the square root of 10000 /
// 20000, about 0.707, and the screen becomes 141 x 70.
ScreenSize NewScreen(const ResizeInput& in, int32_t W, int32_t H) {
    ScreenSize s;
    if (in.area) {
        s.A = basic::CLng(double(in.p * float(W) * float(H)));
        s.f = float(std::sqrt(double(s.A) / (double(W) * double(H))));
    } else {
        s.f = in.p;
    }
    // Fractions are cut, not rounded: 75% of 101 is 75.75 and becomes 75. A tiny screen can come
    // out as 0, which the frame geometry and the resize raise to 1.
    s.newW = int32_t(basic::Fix(double(s.f * float(W))));
    s.newH = int32_t(basic::Fix(double(s.f * float(H))));
    return s;
}

// Where a frame goes and how big it becomes. sw, sh: the size its pixels are scaled to before
// clipping (the frame keeps its proportions; clipping cuts its right and bottom part).
struct FrameGeometry {
    int32_t w = 0, h = 0, L = 0, T = 0;
    int32_t sw = 0, sh = 0;
};

// Scales the frame's size and position, adds the offset and clips the result to the new screen.
// With 200 x 100 halved to 100 x 50, a frame of 80 x 40 at [150, 80] becomes 40 x 20 at [75, 40]
// and is then clipped to 25 x 10, while sw and sh stay 40 x 20. It reads the frame as it is now,
// so it must be called before that frame is changed.
FrameGeometry FrameAfterResize(clsGIF& gif, int i, const ResizeInput& in, const ScreenSize& s) {
    FrameGeometry g;
    const int32_t w = gif.FrameWidth(i), h = gif.FrameHeight(i), l = gif.FrameLeft(i), t0 = gif.FrameTop(i);
    int32_t l1 = l, t1 = t0;
    // When only the screen grows, the frame keeps its size and moves by the offset alone.
    if (in.bgdOnly && in.p > 1.0f) {
        g.w = w;
        g.h = h;
    } else {
        g.w = int32_t(basic::Fix(double(s.f * float(w))));
        g.h = int32_t(basic::Fix(double(s.f * float(h))));
        l1 = int32_t(basic::Fix(double(s.f * float(l))));
        t1 = int32_t(basic::Fix(double(s.f * float(t0))));
    }
    // Taken before the clipping below, so that the pixels are scaled by the same factor in both
    // directions and then cut, not squeezed into the clipped size.
    g.sw = std::max<int32_t>(g.w, 1);
    g.sh = std::max<int32_t>(g.h, 1);
    g.L = in.o + l1;
    g.T = in.t + t1;
    const int32_t newW = std::max<int32_t>(s.newW, 1), newH = std::max<int32_t>(s.newH, 1);
    // The frame ends on the screen's last column and row, not one past them.
    if (g.L + g.w > newW) g.w = newW - g.L;
    if (g.T + g.h > newH) g.h = newH - g.T;
    // A frame that begins at or past the right edge has no width left; at column 120 of a 100 wide
    // screen, w would be -20 or less. It becomes one pixel wide at column 0, so that a valid frame
    // remains. The height is treated alike below.
    if (g.w < 1) {
        g.w = 1;
        g.L = 0;
    }
    if (g.h < 1) {
        g.h = 1;
        g.T = 0;
    }
    return g;
}

// The frame's palette indices, row by row from the top.
std::vector<uint8_t> FrameIndices(clsGIF& gif, int i) {
    std::vector<uint8_t> out;
    clsDIB* img = gif.FrameDIBXOR(i);
    // An empty result stands for a missing image or one that is not 8 bits per pixel, and makes
    // ResizeAnimation pass over the frame.
    if (!img || !img->DIBBitsPtr() || img->DIBbpp() != 8) return out;
    const int32_t w = img->DIBWidth(), h = img->DIBHeight();
    out.resize(size_t(w) * size_t(h));
    // Copied row by row because bitmap rows are padded to a multiple of 4 bytes, while the result
    // is packed: a row of 5 pixels takes 8 bytes in the image and 5 here.
    for (int32_t y = 0; y < h; ++y) std::memcpy(&out[size_t(y) * size_t(w)], Row(*img, y), size_t(w));
    return out;
}

// Frame 3 of 40 x 20 at [75, 40] reads "3     40 x 20    [75, 40]".
std::string FrameLine(int n, int32_t w, int32_t h, int32_t l, int32_t t) {
    return std::to_string(n) + "     " + std::to_string(w) + " x " + std::to_string(h) + "    [" +
           std::to_string(l) + ", " + std::to_string(t) + "]";
}

}  // namespace

void frmOrvikGIFani::DesignResizePanel() {
    auto in = [&](forms::Control& c, int x, int y, int w, int h) { forms::PlaceIn(c, picResize, x, y, w, h); };
    lblResize[0].SetCaption("Select resize %:");
    in(lblResize[0], 6, 8, 84, 16);
    in(cboResizePercent[0], 92, 4, 60, 21);
    cboResizePercent[0].Style = 2;
    lblResize[1].SetCaption("in terms of");
    in(lblResize[1], 158, 8, 56, 16);
    in(cboResizePercent[1], 216, 4, 96, 21);
    cboResizePercent[1].Style = 2;
    ckbResizeBgdOnly.SetCaption("Change background/screen size only");
    in(ckbResizeBgdOnly, 6, 32, 220, 18);
    lblResize[2].SetCaption("[Left, top] starts from offset");
    in(lblResize[2], 6, 58, 150, 16);
    in(cboResizeOffset[0], 158, 54, 56, 21);
    in(cboResizeOffset[1], 218, 54, 56, 21);
    cboResizeOffset[0].Style = 2;
    cboResizeOffset[1].Style = 2;
    in(cboRightBottom, 6, 82, 268, 21);
    cboRightBottom.Style = 2;
    in(cboResizeData, 320, 4, 234, 21);
    cboResizeData.Style = 2;
    lblNewSize.SetCaption("i.e. ?");
    in(lblNewSize, 320, 32, 234, 16);
    const char* captions[] = {"Proceed", "Animate", "Stop", "Undo", "Close"};
    // Animate and Stop share one place.
    const int lefts[] = {6, 96, 96, 186, 276};
    for (int i = 0; i < 5; ++i) {
        cmdResize[i].SetCaption(captions[i]);
        in(cmdResize[i], lefts[i], 116, 84, 26);
        cmdResize[i].Click.Connect([this, i] { cmdResize_Click(i); });
    }
    // Stop stays hidden until playback starts; cmdResize_Click reads its visibility as the sign
    // that playback is running.
    cmdResize[2].SetVisible(false);
    ckbResizeBgdOnly.Click.Connect([this] { ckbResizeBgdOnly_Click(); });
    for (int i = 0; i < 2; ++i) {
        cboResizePercent[i].Click.Connect([this, i] { cboResizePercent_Click(i); });
        cboResizeOffset[i].Click.Connect([this, i] { cboResizeOffset_Click(i); });
    }
    cboRightBottom.Click.Connect([this] { cboRightBottom_Click(); });
    cboResizeData.Click.Connect([this] { cboResizeData_Click(); });
}

// The backup must be written before the controls are made ready, since both Undo and a failed
// resize return to it.
void frmOrvikGIFani::OpenResizePanel() {
    Preview.StopPlayback();
    if (!cGIF || cGIF->FramesCount() < 1) return;
    ShowOperationPanel(GIFaniPanelResize);
    cmdResize[1].SetVisible(true);
    cmdResize[2].SetVisible(false);
    LetEventsRun();
    forms::BusyPointer busy;
    if (WriteRestoreBackup()) {
        WindowBusy = -1;
        // The order counts. The reset selects 100%, which sends PreviewResize to the branch that
        // lists the present frames and fills the offset lists; only then can the offsets be set to
        // their first item and disabled.
        ResetResizeControls(true);
        PreviewResize();
        EnableResizeOffsets();
        WindowBusy = 0;
    } else {
        busy.Restore();
        forms::MsgBox("Failed to save backup for undo; operation cancelled.", forms::vbOKOnly, BoxTitle);
    }
}

// Handles the five buttons: 0 Proceed, 1 Animate, 2 Stop, 3 Undo, 4 Close. Unlike the Minimise
// panel, it lets no button through while commands are held, Stop included.
void frmOrvikGIFani::cmdResize_Click(int Index) {
    if (CommandsHeld()) return;
    auto showBgdInfo = [this] {
        lblBgdInfo.SetCaption("(Current Bgd: " + std::to_string(cGIF->BgdWidth()) + " x " +
                              std::to_string(cGIF->BgdHeight()) + "   " + GlobalExistsText + ")");
    };
    switch (Index) {
    case 0:
        if (cmdResize[2].Visible()) Preview.StopPlayback();
        if (cboResizePercent[0].ListIndex() == kHundredItem) {
            forms::MsgBox("Please select a size other than 100%", forms::vbOKOnly, BoxTitle);
            return;
        }
        if (ResizeAnimation()) {
            Preview.MakeBackgrounds();
            // Returns to 100%, locks the inputs and enables Undo, so a second resize has to wait
            // for an undo. It comes before the preview, which at 100% lists the frames at their
            // new sizes.
            ResetResizeControls(false);
            WindowBusy = -1;
            PreviewResize();
            WindowBusy = 0;
            showBgdInfo();
            PanelChangesPending = -1;
        }
        break;
    case 1:
        Preview.StartPlayback(cmdResize[1], cmdResize[2]);
        break;
    case 2:
        Preview.StopPlayback();
        break;
    case 3: {
        Preview.StopPlayback();
        SaveFramePosition();
        // The file is looked for before the question is asked, so the user is not offered a
        // restore that cannot be made.
        if (!basOrvikMain::FileExists(RestoreFilePath)) {
            forms::MsgBox("Temporary file for restore missing.", forms::vbExclamation, BoxTitle);
            return;
        }
        if (forms::MsgBox("Restore to original size?", forms::vbYesNo | forms::vbQuestion, BoxTitle) != forms::vbYes)
            return;
        ReloadAnimation(RestoreFilePath, true);
        RestoreFramePosition();
        Preview.MakeBackgrounds();
        showBgdInfo();
        // Unlocks the inputs and disables Undo, so that closing the panel afterwards commits
        // nothing.
        ResetResizeControls(true);
        WindowBusy = -1;
        PreviewResize();
        WindowBusy = 0;
        ShowCurrentInfo();
        PanelChangesPending = 0;
        cmdPaletteBrightenDarken[2].SetEnabled(false);
        break;
    }
    case 4:
        Preview.StopPlayback();
        // An enabled Undo button means that a resize is in place, and that is what gets committed.
        if (cmdResize[3].Enabled()) {
            CommitAnimationChange();
        }
        ShowOperationPanel(GIFaniPanelMain);
        break;
    default:
        break;
    }
}

// With true the panel is ready for a resize and Undo is off; with false a resize has been made and
// Undo is the way on. The percentage goes to 100 in both cases, which also turns Proceed off.
void frmOrvikGIFani::ResetResizeControls(bool inEnabled) {
    // The former value is put back at the end, because some callers have already raised WindowBusy
    // and others have not.
    const int16_t was = WindowBusy;
    WindowBusy = -1;
    cboResizePercent[0].SetListIndex(kHundredItem);
    for (int i = 0; i < 2; ++i) {
        cboResizePercent[i].SetEnabled(inEnabled);
        cboResizeOffset[i].SetEnabled(inEnabled);
    }
    ckbResizeBgdOnly.SetEnabled(inEnabled);
    cboRightBottom.SetEnabled(inEnabled);
    ckbResizeBgdOnly.SetValue(forms::vbUnchecked);
    cmdResize[0].SetEnabled(cboResizePercent[0].ListIndex() != kHundredItem);
    cmdResize[3].SetEnabled(!inEnabled);
    WindowBusy = was;
}

void frmOrvikGIFani::EnableResizeOffsets() {
    const bool on = ckbResizeBgdOnly.Value() == forms::vbChecked;
    for (int i = 0; i < 2; ++i) {
        cboResizeOffset[i].SetEnabled(on);
        // The first item is offset 0, so disabled lists cannot leave an old offset behind for
        // PanelInput to read. The count is tested because the lists may not have been filled yet.
        if (!on && cboResizeOffset[i].ListCount() > 0) cboResizeOffset[i].SetListIndex(0);
    }
    cboRightBottom.SetEnabled(on);
    if (!on && cboRightBottom.ListCount() > 0) cboRightBottom.SetListIndex(0);
}

namespace {
// Reads the controls in one place for both the preview and the resize. A percentage text of 50
// becomes 0.5, and the second item of the other list selects area mode.
ResizeInput PanelInput(frmOrvikGIFani& w) {
    ResizeInput in;
    in.p = float(basic::Val(w.cboResizePercent[0].Text())) / 100.0f;
    in.area = w.cboResizePercent[1].ListIndex() == 1;
    in.bgdOnly = w.ckbResizeBgdOnly.Value() == forms::vbChecked;
    in.o = basic::CLng(basic::Val(w.cboResizeOffset[0].Text()));
    in.t = basic::CLng(basic::Val(w.cboResizeOffset[1].Text()));
    // A list without a selection gives -1, which counts as 0, nothing preserved.
    in.keep = std::max(0, w.cboRightBottom.ListIndex());
    return in;
}
}  // namespace

// Fills the list with the frames as the chosen settings would make them, without changing the
// animation. At 100% there is nothing to compute, so it lists the frames as they are and rebuilds
// the offset choices.
void frmOrvikGIFani::PreviewResize() {
    cboResizeData.Clear();
    lblNewSize.SetCaption("");
    if (!cGIF || cGIF->FramesCount() < 1 || cboFrame.ListCount() < 1) return;
    if (cboResizePercent[0].ListIndex() != kHundredItem) {
        const ResizeInput in = PanelInput(*this);
        const ScreenSize s = NewScreen(in, cGIF->BgdWidth(), cGIF->BgdHeight());
        for (int i = 1; i <= cGIF->FramesCount(); ++i) {
            const FrameGeometry g = FrameAfterResize(*cGIF, i, in, s);
            cboResizeData.AddItem(FrameLine(i, g.w, g.h, g.L, g.T));
        }
        lblNewSize.SetCaption("Bgd size  " + std::to_string(s.newW) + " x " + std::to_string(s.newH));
        // Rows and frames match one to one only when the counts agree; otherwise the frame's index
        // could select the wrong row. WindowBusy is raised so that this selection does not pass
        // for the user's own.
        if (cboResizeData.ListCount() == cboFrame.ListCount()) {
            const int16_t was = WindowBusy;
            WindowBusy = -1;
            cboResizeData.SetListIndex(cboFrame.ListIndex());
            WindowBusy = was;
        }
    } else {
        const int16_t was = WindowBusy;
        WindowBusy = -1;
        ListFramesForResize();
        WindowBusy = was;
        lblNewSize.SetCaption("Bgd size  " + std::to_string(cGIF->BgdWidth()) + " x " +
                              std::to_string(cGIF->BgdHeight()));
    }
}

void frmOrvikGIFani::ListFramesForResize() {
    cboResizeData.Clear();
    if (!cGIF) return;
    const int n = cGIF->FramesCount();
    for (int i = 1; i <= n; ++i)
        cboResizeData.AddItem(FrameLine(i, cGIF->FrameWidth(i), cGIF->FrameHeight(i), cGIF->FrameLeft(i), cGIF->FrameTop(i)));
    if (cboResizeData.ListCount() == cboFrame.ListCount() && cboFrame.ListIndex() >= 0)
        cboResizeData.SetListIndex(cboFrame.ListIndex());
    // Offers offsets from 0 up to half the side, or up to the smallest frame position that is not
    // 0. With a side of 100 and frames at 0, 30 and 12, the limit goes from 50 to 30 to 12.
    // Positions of 0 are passed over, as a single full-size frame would otherwise leave no choice
    // but 0.
    auto fill = [&](forms::ComboBox& list, int32_t side, bool left) {
        int32_t bound = 0;
        if (side > 7) {
            bound = side / 2;
            for (int i = 1; i <= n; ++i) {
                const int32_t pos = left ? cGIF->FrameLeft(i) : cGIF->FrameTop(i);
                if (pos != 0 && pos < bound) bound = pos;
            }
            // A negative frame position would make the limit negative; raised to 0, it still
            // leaves the list the one item selected below.
            bound = std::max<int32_t>(bound, 0);
        }
        list.Clear();
        for (int32_t v = 0; v <= bound; ++v) list.AddItem(std::to_string(v));
        list.SetListIndex(0);
    };
    fill(cboResizeOffset[0], cGIF->BgdWidth(), true);
    fill(cboResizeOffset[1], cGIF->BgdHeight(), false);
    if (cboRightBottom.ListCount() > 0) cboRightBottom.SetListIndex(0);
}

// Works in three stages. The checks and questions come first and leave the animation untouched if
// they end the method. Then the screen and the frames are changed in memory, and finally the
// result goes through a work file. True is returned only after that file has been read back.
bool frmOrvikGIFani::ResizeAnimation() {
    if (!cGIF || cGIF->FramesCount() < 1) return false;
    const ResizeInput in = PanelInput(*this);
    const int32_t W = cGIF->BgdWidth(), H = cGIF->BgdHeight();
    const ScreenSize s = NewScreen(in, W, H);
    const int n = cGIF->FramesCount();
    const std::string crlf = "\r\n";

    if (in.bgdOnly) {
        const int32_t cw = (in.keep == 1 || in.keep == 3) ? W : s.newW;
        const int32_t ch = (in.keep == 2 || in.keep == 3) ? H : s.newH;
        // The offsets are taken off before comparing. With both sides preserved and no offsets,
        // this test holds for whatever percentage was chosen.
        if (cw - in.o == W && ch - in.t == H) {
            forms::MsgBox("New setting does not result in any change in screen width and height." + crlf +
                              "(Please change resize value, offset value and/or Preserve selection)",
                          forms::vbOKOnly, BoxTitle);
            return false;
        }
        if (in.p < 1.0f) {
            for (int i = 1; i <= n; ++i) {
                // Only a smaller screen can leave a frame starting outside it, so the test is
                // limited to percentages below 100. The message names the first such frame.
                if (cGIF->FrameLeft(i) > cw || cGIF->FrameTop(i) > ch) {
                    forms::MsgBox("Cannot reduce screen size beyond [left, top] position of smaller frames," + crlf +
                                      "e.g. Frame " + std::to_string(i) + " starts at [" +
                                      std::to_string(cGIF->FrameLeft(i)) + ", " + std::to_string(cGIF->FrameTop(i)) +
                                      "]" + crlf,
                                  forms::vbOKOnly, BoxTitle);
                    return false;
                }
            }
        }
    }
    // Area mode tests the area asked for, not the product of the cut sides; in the 200 x 100
    // example these are 10000 and 141 x 70 = 9870.
    const int64_t pixels = in.area ? int64_t(s.A) : int64_t(s.newW) * int64_t(s.newH);
    if (pixels > kMaxScreenPixels) {
        forms::MsgBox("Background/screen size limited to max of " + basic::Format(kMaxScreenPixels, "##,000,000") +
                          " pixels only",
                      forms::vbOKOnly);
        return false;
    }
    if (s.newW > kMaxResizeSide || s.newH > kMaxResizeSide) {
        forms::MsgBox("New width or height cannot exceed " + basic::Format(kMaxResizeSide, "##,000") + " pixels.",
                      forms::vbOKOnly, BoxTitle);
        return false;
    }
    const std::string size = std::to_string(s.newW) + " x " + std::to_string(s.newH);
    // One large side is enough for the first warning, but the second needs both sides below 8: a
    // screen of 6 x 200 passes without a question.
    if (s.newW > 640 || s.newH > 480) {
        if (forms::MsgBox("Background/screen at " + size + crlf + "appears to be too large.  Proceed still?" + crlf,
                          forms::vbYesNo | forms::vbQuestion, BoxTitle) != forms::vbYes)
            return false;
    } else if (s.newW < 8 && s.newH < 8) {
        if (forms::MsgBox("Both background width and height less then 8 (at " + size + ")" + crlf +
                              "appears to be too small.  Proceed still?" + crlf,
                          forms::vbYesNo | forms::vbQuestion, BoxTitle) != forms::vbYes)
            return false;
    }
    if (forms::MsgBox(in.bgdOnly ? "Resize background/screen only?" : "Proceed to resize frame series?",
                      forms::vbYesNo | forms::vbQuestion, BoxTitle) != forms::vbYes)
        return false;

    // ---- the resize itself ----
    {
        forms::BusyPointer busy;
        WindowBusy = -1;
        ShowStatusProgress(true);
        // The same lower limit of 1 as in FrameAfterResize, so that screen and frames agree. The
        // casts to 16 bits lose nothing, as sides above 2000 were turned away earlier.
        const int32_t newW = std::max<int32_t>(s.newW, 1), newH = std::max<int32_t>(s.newH, 1);
        cGIF->BgdChangeSize(int16_t(newW), int16_t(newH));
        for (int i = 1; i <= n; ++i) {
            const FrameGeometry g = FrameAfterResize(*cGIF, i, in, s);
            const int32_t w = cGIF->FrameWidth(i), h = cGIF->FrameHeight(i);
            // Geometry, size and pixels are all taken before the frame changes, because
            // RequantizeIntoPalette replaces the image they come from.
            const std::vector<uint8_t> old = FrameIndices(*cGIF, i);
            if (old.empty() || w < 1 || h < 1) continue;
            const bool enlargeScreenOnly = in.bgdOnly && in.p > 1.0f;
            const bool offsets = in.o != 0 || in.t != 0;
            int32_t dw = g.w, dh = g.h, dl = g.L, dt = g.T;
            // Screen alone and larger: frame 1 spans the new screen with its old image at the offset.
            const bool rebuildFirst = enlargeScreenOnly && offsets && i == 1;
            if (rebuildFirst) {
                dw = newW;
                dh = newH;
                dl = 0;
                dt = 0;
            }
            // A frame that clipping has made smaller fails this test and is redrawn at its reduced
            // size instead.
            if (enlargeScreenOnly && !rebuildFirst && dw == w && dh == h) {
                // Same pixels: only the place changes.
                cGIF->FrameLeft(i, int16_t(dl));
                cGIF->FrameTop(i, int16_t(dt));
            } else {
                ScratchDIB->ClearUp();
                if (!ScratchDIB->CreateBlankDIB(dw, dh, 8, 0xFFFFFF, true)) continue;
                // This index covers the parts of the new image that the old one does not reach:
                // transparent where the frame has such a colour, otherwise the background colour.
                const uint8_t fill = cGIF->FrameUseTransparentColor(i) ? cGIF->FrameTransparentColorIndex(i)
                                                                        : cGIF->BgdColorIndex();
                // Cut, not rescaled, when only the screen changes or the size stays.
                Resample how;
                if (rebuildFirst) {
                    how = {Resample::Shifted, g.L, g.T};
                } else if (!in.bgdOnly && !(dw == w && dh == h && g.sw == w && g.sh == h)) {
                    // Stretches to the unclipped size, and the smaller scratch image keeps the top
                    // left part: 80 x 40 is scaled to 40 x 20, of which 25 x 10 remains in the
                    // example at FrameAfterResize.
                    how = {Resample::Stretched, 0, 0, g.sw, g.sh};
                }
                gif_frame_pixels::ResampleIndices(old, w, h, *ScratchDIB, how, fill);
                RequantizeIntoPalette(i);
                cGIF->FrameLeft(i, int16_t(dl));
                cGIF->FrameTop(i, int16_t(dt));
            }
            // Shows the share of frames done, so frame 3 of 4 gives 75; frames passed over above
            // do not move the bar.
            ShowProgressPercent(basic::CLng(double(i) * 100.0 / double(n)), false);
        }
        ScratchDIB->ClearUp();
        picTemp.Cls();
        picTemp2.Cls();
        ShowStatusProgress(false);
        WindowBusy = 0;
    }

    // The round trip through a work file rebuilds every frame as a reader sees it. The work file
    // is read into a second object first: a failed read must neither empty cGIF nor fall back to
    // the file on disk, and the work file stays out of the title and the recent lists.
    const std::string work = basOrvikMain::TempFolder + "tmpResizedIntermediary.tmp";
    // The comment is handed to Save along with the frames so that it is still there after the
    // reading back.
    bool ok = cGIF->Save(work, 0, cGIF->hasComment() ? cGIF->CommentText() : std::string());
    std::string failure = ok ? "" : "Failed to write the resized animation to temp file.";
    LetEventsRun();
    // An optional callback, run between the writing and the reading, while the work file still
    // exists.
    if (ok && ResizeWorkFileWritten) ResizeWorkFileWritten(work);
    if (ok) {
        clsGIF check;
        // Reading without error is not enough: the number of frames and the screen size must match
        // too before cGIF itself is loaded again.
        ok = check.LoadFromGIFFile(work) == 0 && check.FramesCount() == n && check.BgdWidth() == cGIF->BgdWidth() &&
             check.BgdHeight() == cGIF->BgdHeight();
        if (ok) ok = cGIF->LoadFromGIFFile(work) == 0 && cGIF->FramesCount() == n;
        if (!ok) failure = "Failed to read back the resized animation from temp file.";
    }
    basOrvikMain::DeleteWorkFile(work);
    if (!ok) {
        // Back to the animation as the panel found it; without its backup, the resized frames stay
        // in memory with their masks rebuilt.
        const bool restored = basOrvikMain::FileExists(RestoreFilePath) && ReloadAnimation(RestoreFilePath, true);
        if (!restored) {
            // The animation did change: count it, and allow no second resize on top of it.
            if (cGIF->FramesCount() > 0) cGIF->Remask_All_Frames();
            PanelChangesPending = -1;
            ResetResizeControls(false);
        }
        forms::MsgBox(failure + crlf + (restored ? "The animation is back at its size before." : "The resized animation is kept in memory."),
                      forms::vbExclamation, BoxTitle);
        return false;
    }
    // The frame count is renewed first, as loops elsewhere in the window run up to it. The palette
    // snapshot is then taken afresh, so that restoring colours later refers to the resized
    // animation.
    FrameCountCache = cGIF->FramesCount();
    SnapshotPalettes();
    Preview.FillFrameList();
    Preview.MakeBackgrounds();
    Preview.DrawFilmThumbnails(1);
    cboFrame_Click();
    forms::MsgBox("Resize operation completed.", forms::vbOKOnly, BoxTitle);
    return true;
}

// ScratchDIB holds the frame's new palette indices (resampled as indices, so that colours that
// repeat in the palette and the transparent index keep their entries); they become its image.
bool frmOrvikGIFani::RequantizeIntoPalette(int inFrame) {
    const int32_t w = ScratchDIB->DIBWidth(), h = ScratchDIB->DIBHeight();
    if (w < 1 || h < 1 || !ScratchDIB->DIBBitsPtr()) return true;
    // The frame is resized before its image is fetched, so that the pointer belongs to the image
    // of the new size.
    cGIF->FrameChangeSize(inFrame, w, h);
    clsDIB* img = cGIF->FrameDIBXOR(inFrame);
    // The copy below relies on equal dimensions; an image of another size could be written past
    // its end.
    if (!img || img->DIBWidth() != w || img->DIBHeight() != h || !img->DIBBitsPtr()) return true;
    for (int32_t y = 0; y < h; ++y) std::memcpy(Row(*img, y), Row(*ScratchDIB, y), size_t(w));
    // Comes after the copy, so that what it derives for the frame is based on the new indices.
    cGIF->UpdateLocalPalettePerLocal(inFrame);
    return true;
}

void frmOrvikGIFani::cboResizePercent_Click(int Index) {
    if (CommandsHeld() || FrameCountCache == 0 || cboFrame.ListCount() < 1) return;
    WindowBusy = -1;
    if (Index == 0) {
        // Proceed is available only away from 100%. Going back to 100% also returns the offsets
        // and the preserve choice to their first items, so that none of them lingers unseen.
        cmdResize[0].SetEnabled(cboResizePercent[0].ListIndex() != kHundredItem);
        if (cboResizePercent[0].ListIndex() == kHundredItem) {
            for (int i = 0; i < 2; ++i)
                if (cboResizeOffset[i].ListCount() > 0) cboResizeOffset[i].SetListIndex(0);
            if (cboRightBottom.ListCount() > 0) cboRightBottom.SetListIndex(0);
        }
    }
    PreviewResize();
    WindowBusy = 0;
}

void frmOrvikGIFani::ckbResizeBgdOnly_Click() {
    if (CommandsHeld() || FrameCountCache == 0 || cboFrame.ListCount() < 1) return;
    WindowBusy = -1;
    PreviewResize();
    EnableResizeOffsets();
    WindowBusy = 0;
}

// Offsets have a visible effect only when the screen alone changes and the size is not 100%. The
// index is unused because the preview reads both lists again.
void frmOrvikGIFani::cboResizeOffset_Click(int) {
    if (CommandsHeld() || FrameCountCache == 0 || cboFrame.ListCount() < 1) return;
    if (ckbResizeBgdOnly.Value() != forms::vbChecked || cboResizePercent[0].ListIndex() == kHundredItem) return;
    WindowBusy = -1;
    PreviewResize();
    WindowBusy = 0;
}

// The preserve choice follows the same conditions as the offsets; the 0 passed here is ignored.
void frmOrvikGIFani::cboRightBottom_Click() { cboResizeOffset_Click(0); }

// Picking a row moves the window's frame list to the same frame, as long as both lists have the
// same length. Selections made by the preview itself are kept out by the test for held commands.
void frmOrvikGIFani::cboResizeData_Click() {
    if (CommandsHeld()) return;
    if (cboResizeData.ListCount() == cboFrame.ListCount()) cboFrame.SetListIndex(cboResizeData.ListIndex());
}
