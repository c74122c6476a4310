// The brush, pattern and stamp dialog: browsing, loading a BMP, the masks, the transparent
// colour, Proceed and Abort, and the remembered folders.
#include "document/frmOrvikStampOrBrush.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "app/IMainFrame.h"
#include "app/basOrvikMain.h"
#include "document/stamp_masks.h"
#include "platform/basic/image_limits.h"
#include "platform/basic/text.h"
#include "platform/basic/titles.h"
#include "platform/forms/formkit.h"
#include "platform/gdi/gdi.h"
#include "platform/forms/dialogs.h"

namespace {

using gdi::colour::kWhite;
constexpr uint32_t kGrey = gdi::colour::kLightGrey;
const std::string kCrLf(basic::vbCrLf);

using forms::PlaceIn;
using forms::PlacePixels;

// BackColor is set to the panels' grey as well as BackStyle to 0, so a label blends with its panel
// whichever of the two gets painted.
void SetLabel(forms::Label& l, const std::string& text) {
    l.SetCaption(text);
    l.BackStyle = 0;
    l.BackColor = kGrey;
}

// The bounding box of the pixels that are not white; an empty box (right < left) when the
// picture is all white or there is none.
void NonWhiteBounds(forms::PictureBox& box, int16_t& l, int16_t& t, int16_t& r, int16_t& b) {
    // Start from an empty box, so that r - l + 1 and b - t + 1 both give 0 (0 - 1 + 1) and the
    // size checks in the Apply methods reject a picture without content. The edges are inclusive:
    // l = r = 10 is one column wide.
    l = 1;
    t = 1;
    r = 0;
    b = 0;
    basOrvikMain::GetContentBounds(box, l, t, r, b, kWhite);
}

// The old picture has to go first, because a box that kept it would still show it over the fresh
// white background. TestCustomPattern relies on this white as the surface its flood fill spreads
// through.
void ClearWhite(forms::PictureBox& box) {
    box.SetPicture({});
    box.BackColor = kWhite;
    box.Cls();
}

// Copies the top-left part both boxes have into the main window's box; the rest of that box
// turns white, so nothing of an earlier resource is left to paint.
void CopyToFrameBox(forms::PictureBox& from, forms::PictureBox& to, bool allBlack = false) {
    // The two boxes may differ in size, so only the common part is copied. With a 32 x 32 source
    // and a 36 x 36 target, 32 x 32 pixels arrive and a strip of 4 pixels at the right and bottom
    // stays white.
    const int w = std::min(from.InnerWidthPixels(), to.InnerWidthPixels());
    const int h = std::min(from.InnerHeightPixels(), to.InnerHeightPixels());
    to.SetPicture({});
    gdi::PatBlt(to.hDC(), 0, 0, to.InnerWidthPixels(), to.InnerHeightPixels(), gdi::WHITENESS);
    // With allBlack the source supplies nothing but its size. In a mask, solid black means that
    // the whole square belongs to the stamp.
    if (allBlack)
        gdi::PatBlt(to.hDC(), 0, 0, w, h, gdi::BLACKNESS);
    else
        gdi::BitBlt(to.hDC(), 0, 0, w, h, from.hDC(), 0, 0, gdi::SRCCOPY);
    // Turns what was just drawn into the box's picture. It has to follow the drawing, since
    // SetPicture({}) above left the box without one.
    to.SetPictureFromImage();
}

// The argument is the name of the resource as it reads in the sentence, such as "stamp" or "custom
// brush"; the word "size" is added here.
std::string TooSmallText(const char* what) {
    return std::string("Current image would result in a ") + what + " size which is" + kCrLf +
           "small than the minimum size of " + "2" + " x " + "2" + " pixels";
}

}  // namespace

// Builds the controls of all three modes once; Form_Load later picks the panel to show. The sizes
// given here to the image boxes (36 or 100 pixels) are provisional, because LayOutMode resizes the
// boxes of the chosen mode to boxSize_.
frmOrvikStampOrBrush::frmOrvikStampOrBrush() {
    Name = "frmOrvikStampOrBrush";
    forms::DialogFrame(*this, 3, forms::TitleBar::NoControlBox);
    StartUpPosition = 1;
    BackColor = kGrey;
    SetClientSizePixels(600, 390);
    Cls();

    PlacePixels(DrvList, 8, 8, 210, 22);
    PlacePixels(FolList, 8, 36, 210, 150);
    PlacePixels(FilList, 8, 192, 210, 150);
    PlacePixels(cboPattern, 8, 350, 210, 22);
    cboPattern.Style = 2;
    // A hidden holder for the loaded file at its full size. It needs AutoSize and no border,
    // because LoadImageFile compares its inner size with the picture's and TestCustomPattern takes
    // its inner width as the length of a pixel row.
    picAuto.SetVisible(false);
    picAuto.SetBorderStyle(0);
    picAuto.AutoSize = true;
    PlacePixels(cmdProceed, 386, 348, 100, 32);
    cmdProceed.SetCaption("Proceed");
    PlacePixels(cmdAbort, 492, 348, 100, 32);
    cmdAbort.SetCaption("Abort");

    // The three panels share one rectangle, so no more than one may be visible at a time. All
    // start hidden until the mode is known.
    for (int i = 0; i < 3; ++i) {
        PlacePixels(picContainer[i], 228, 8, 364, 332);
        picContainer[i].BackColor = kGrey;
        picContainer[i].Cls();
        picContainer[i].SetVisible(false);
    }
    auto frameBox = [](forms::PictureBox& box, forms::PictureBox& panel, int x, int y, int size) {
        PlaceIn(box, panel, x, y, size, size);
        box.BackColor = kGrey;
        box.Cls();
    };

    // Brush panel.
    forms::PictureBox& brush = picContainer[0];
    PlaceIn(lblBrush[0], brush, 8, 8, 344, 17);
    SetLabel(lblBrush[0], "Current selected brush image");
    PlaceIn(lblBrush[1], brush, 8, 28, 344, 17);
    SetLabel(lblBrush[1], "");
    frameBox(picBrushContainer[0], brush, 8, 56, 72);
    frameBox(picBrushContainer[1], brush, 180, 56, 72);
    PlaceIn(lblBrush[2], brush, 8, 134, 168, 17);
    SetLabel(lblBrush[2], "Bitmap");
    PlaceIn(lblBrush[5], brush, 180, 134, 160, 17);
    SetLabel(lblBrush[5], "Brush");
    PlaceIn(lblBrush[3], brush, 8, 164, 344, 17);
    SetLabel(lblBrush[3], "(Right-click on image to change transparent color)");
    PlaceIn(lblBrush[4], brush, 8, 194, 108, 17);
    SetLabel(lblBrush[4], "Transparent color");
    PlaceIn(picBrushTransparentColor, brush, 120, 190, 40, 22);
    picBrushTransparentColor.SetToolTipText("Transparent color of custom brush");
    PlaceIn(picBrush, picBrushContainer[0], 0, 0, 36, 36);
    picBrush.SetToolTipText("Brush image");
    PlaceIn(picBrushToUse, picBrushContainer[1], 0, 0, 36, 36);
    picBrushToUse.SetToolTipText("Brush to use");
    PlaceIn(picBrushMask, brush, 300, 56, 36, 36);
    picBrushMask.SetToolTipText("Brush image");
    // The mask box is never shown. It serves as a pixel store that BuildBrushMask fills and
    // ApplyCustomBrush measures and copies.
    picBrushMask.SetVisible(false);

    // Pattern panel.
    forms::PictureBox& pattern = picContainer[1];
    PlaceIn(lblPattern[0], pattern, 8, 8, 344, 17);
    SetLabel(lblPattern[0], "Current selected pattern image");
    PlaceIn(lblPattern[1], pattern, 8, 28, 344, 17);
    SetLabel(lblPattern[1], "");
    frameBox(picPatternContainer[0], pattern, 8, 76, 72);
    PlaceIn(lblPattern[2], pattern, 8, 154, 168, 17);
    SetLabel(lblPattern[2], "Bitmap");
    PlaceIn(lblPattern[3], pattern, 180, 56, 176, 17);
    SetLabel(lblPattern[3], "Test resultant custom  pattern");
    frameBox(picPatternContainer[1], pattern, 180, 76, 168);
    PlaceIn(lblPattern[4], pattern, 180, 250, 176, 17);
    SetLabel(lblPattern[4], "(Blank if load/test fails)");
    PlaceIn(picPattern, picPatternContainer[0], 0, 0, 36, 36);
    picPattern.SetToolTipText("Brush image");
    PlaceIn(picPatternTest, picPatternContainer[1], 0, 0, 36, 36);
    picPatternTest.SetBorderStyle(0);

    // Stamp panel.
    forms::PictureBox& stamp = picContainer[2];
    PlaceIn(lblStamp[0], stamp, 8, 8, 344, 17);
    SetLabel(lblStamp[0], "Current selected stamp image");
    PlaceIn(lblStamp[1], stamp, 8, 28, 344, 17);
    SetLabel(lblStamp[1], "");
    frameBox(picStampContainer[0], stamp, 8, 52, 112);
    frameBox(picStampContainer[1], stamp, 180, 52, 112);
    PlaceIn(lblStamp[2], stamp, 8, 170, 168, 17);
    SetLabel(lblStamp[2], "Bitmap size");
    PlaceIn(lblStamp[5], stamp, 180, 170, 160, 17);
    SetLabel(lblStamp[5], "Stamp");
    PlaceIn(lblStamp[3], stamp, 8, 198, 344, 17);
    SetLabel(lblStamp[3], "(Right-click on image to change transparent color)");
    PlaceIn(lblStamp[4], stamp, 8, 228, 108, 17);
    SetLabel(lblStamp[4], "Transparent color");
    PlaceIn(picStampTransparentColor, stamp, 120, 224, 40, 22);
    picStampTransparentColor.SetToolTipText("Transparent color of stamp");
    PlaceIn(ckbUseTranspColor, stamp, 8, 258, 200, 20);
    ckbUseTranspColor.SetCaption("Use transparent color");
    ckbUseTranspColor.SetValue(forms::vbChecked);  // before its Click is wired
    ckbUseTranspColor.BackColor = kGrey;
    PlaceIn(picStamp, picStampContainer[0], 0, 0, 100, 100);
    picStamp.SetToolTipText("Stamp image");
    PlaceIn(picStampToUse, picStampContainer[1], 0, 0, 100, 100);
    picStampToUse.SetToolTipText("Stamp to use");
    PlaceIn(picStampMask, stamp, 300, 52, 100, 100);
    picStampMask.SetToolTipText("Stamp image");
    picStampMask.SetVisible(false);

    // The handlers are connected last, so that placing and filling the controls above cannot run
    // them while mode_ and the folders are not yet set for a request.
    DrvList.Change.Connect([this] { DrvList_Change(); });
    FolList.Change.Connect([this] { FolList_Change(); });
    cboPattern.Click.Connect([this] { cboPattern_Click(); });
    FilList.Click.Connect([this] { FilList_Click(); });
    picBrush.MouseUp.Connect([this](int b, int s, float x, float y) { picBrush_MouseUp(b, s, x, y); });
    picStamp.MouseUp.Connect([this](int b, int s, float x, float y) { picStamp_MouseUp(b, s, x, y); });
    ckbUseTranspColor.Click.Connect([this] { ckbUseTranspColor_Click(); });
    cmdProceed.Click.Connect([this] { cmdProceed_Click(); });
    cmdAbort.Click.Connect([this] { cmdAbort_Click(); });
}

frmOrvikStampOrBrush::~frmOrvikStampOrBrush() = default;

// ---- Opening ----

void frmOrvikStampOrBrush::Form_Load() {
    // Without a request the dialog opens as a stamp dialog, and its answer goes nowhere.
    const StampOrBrushMode asked = Request ? Request->mode : StampOrBrushMode::Stamp;
    // The answer starts as "not applied", so closing the window in some way other than a completed
    // Proceed leaves it at false.
    if (Request) Request->applied = false;
    // mode_ runs from 1 to 3 while the panels are indexed from 0, hence mode_ - 1 below. mode_ and
    // boxSize_ must both be set before LayOutMode, which reads them.
    mode_ = asked == StampOrBrushMode::Brush ? 1 : asked == StampOrBrushMode::Pattern ? 2 : 3;
    boxSize_ = mode_ == 3 ? 96 : 32;
    for (int i = 0; i < 3; ++i) picContainer[i].SetVisible(i == mode_ - 1);
    ImageValid = false;
    EventsSuspended = false;
    TranspColor = kWhite;
    picBrushToUse.BackColor = kWhite;
    picStampToUse.BackColor = kWhite;
    SetCaption(mode_ == 1 ? "Load custom brush" : mode_ == 2 ? "Load custom pattern" : "Load stamp");
    LayOutMode();
    const std::string n = std::to_string(boxSize_);
    const std::string limits = "(Max image size " + n + " x " + n + "." + "   Min non-transparent part " + "2" +
                               " x " + "2" + ")";
    forms::ControlArray<forms::Label>& labels = mode_ == 1 ? lblBrush : mode_ == 2 ? lblPattern : lblStamp;
    labels[1].SetCaption(limits);
    SetTopMost(true);
    // Filling the file lists is left to the first Form_Activate; this flag makes that happen once
    // per load.
    FirstActivation = true;
}

void frmOrvikStampOrBrush::LayOutMode() {
    const int n = boxSize_;
    // Centred in its frame, drawing area n x n, white.
    auto centre = [n](forms::PictureBox& box, forms::PictureBox* frame) {
        basOrvikMain::ClearPicBoxAndSize(box, n, n);
        box.BackColor = kWhite;
        box.Cls();
        if (!frame) return;
        // The outer size, border included, is what has to be centred in the frame's inner area. An
        // outer side of 36 in an inner side of 72 gives an offset of (72 - 36) / 2 = 18 pixels,
        // converted back to twips for Move.
        const int ow = forms::TwipsToPixels(box.Width()), oh = forms::TwipsToPixels(box.Height());
        box.Move(forms::PixelsToTwips((frame->InnerWidthPixels() - ow) / 2),
                 forms::PixelsToTwips((frame->InnerHeightPixels() - oh) / 2));
    };
    if (mode_ == 1) {
        centre(picBrush, &picBrushContainer[0]);
        centre(picBrushToUse, &picBrushContainer[1]);
        // No frame is passed for a mask: it is sized and whitened like the others but stays where
        // the constructor put it.
        centre(picBrushMask, nullptr);
        picBrushTransparentColor.BackColor = kWhite;
        picBrushTransparentColor.Cls();
    } else if (mode_ == 2) {
        centre(picPattern, &picPatternContainer[0]);
        forms::PictureBox& test = picPatternContainer[1];
        // Unlike the n x n boxes, the test area fills its whole frame, so that the pattern can be
        // seen repeating beside and below itself.
        picPatternTest.Move(0, 0, forms::PixelsToTwips(test.InnerWidthPixels()),
                            forms::PixelsToTwips(test.InnerHeightPixels()));
        ClearWhite(picPatternTest);
    } else {
        centre(picStamp, &picStampContainer[0]);
        centre(picStampToUse, &picStampContainer[1]);
        centre(picStampMask, nullptr);
        picStampTransparentColor.BackColor = kWhite;
        picStampTransparentColor.Cls();
    }
}

void frmOrvikStampOrBrush::Form_Activate() {
    // Activation can happen again whenever the window regains the focus. Without this check the
    // user's folder and file selection would be reset each time.
    if (!FirstActivation) return;
    FirstActivation = false;
    // Filling the combo box may raise its Click. While events are suspended, cboPattern_Click
    // returns at once, and the pattern is handed to the file list directly below.
    EventsSuspended = true;
    cboPattern.Clear();
    cboPattern.AddItem("*.bmp");
    cboPattern.SetListIndex(0);
    FilList.SetPattern(cboPattern.Text());
    EventsSuspended = false;

    // The remembered folder is read into the string that ModeFolderRef returns, so the checks
    // below correct that same string in place.
    ReadLastFolder();
    std::string& folder = ModeFolderRef();
    // Floppy drives of old settings files, relative or vanished folders: where pickers start.
    const bool floppy = !folder.empty() && (folder[0] == 'A' || folder[0] == 'a' || folder[0] == 'B' || folder[0] == 'b');
    if (folder.empty() || floppy || folder[0] != '/' || !basOrvikMain::DirExists(folder))
        folder = forms::StartFolder();
    // The folder may exist and still be refused by the list, for instance when it cannot be read,
    // so the start folder is the second attempt.
    if (!FolList.SetPath(folder)) FolList.SetPath(forms::StartFolder());
    // Called directly, so that the file list, the drive box and the remembered folder follow the
    // folder list whether or not SetPath raised its Change event.
    FolList_Change();
}

// ---- Browsing ----

void frmOrvikStampOrBrush::DrvList_Change() {
    if (FolList.SetPath(DrvList.Drive())) return;
    // The folder list did not move, so the drive box is put back to the drive of the folder still
    // shown; otherwise the two would disagree.
    DrvList.ShowDriveOf(FolList.Path());
    forms::MsgBox("Failed to change.", forms::vbCritical, "Error");
}

void frmOrvikStampOrBrush::FolList_Change() {
    // Wherever the folder list has gone, the drive box names its drive (browsing nothing).
    DrvList.ShowDriveOf(FolList.Path());
    if (EventsSuspended) return;
    FilList.SetPath(FolList.Path());
    // This is the value WriteLastFolder saves when the window closes, so the last folder browsed
    // is remembered even if no image is applied from it.
    ModeFolderRef() = FolList.Path();
    FilList.Refresh();
}

void frmOrvikStampOrBrush::cboPattern_Click() {
    if (EventsSuspended) return;
    FilList.SetPattern(cboPattern.Text());
    FilList.SetPath(FolList.Path());
}

void frmOrvikStampOrBrush::FilList_Click() {
    if (EventsSuspended) return;
    if (FilList.ListCount() == 0 || FilList.ListIndex() < 0) return;
    std::string folder = FilList.Path();
    // The root folder already ends in a slash: "/" stays "/", while "/home/pics" becomes
    // "/home/pics/" before the file name is added.
    if (folder.empty() || folder.back() != '/') folder += '/';
    const std::string path = folder + FilList.FileName();
    // The list is a snapshot; a file may have been deleted or renamed since it was filled.
    if (!basOrvikMain::FileExists(path)) {
        forms::MsgBox(path + kCrLf + "File missing.");
        return;
    }
    LoadImageFile(path);
}

// ---- Loading a file ----

void frmOrvikStampOrBrush::PlaceImage(forms::PictureBox& box, int x, int y, int w, int h) {
    // White around the image matters: a picture smaller than the box leaves a margin, and
    // NonWhiteBounds must not count that margin as content.
    ClearWhite(box);
    gdi::BitBlt(box.hDC(), x, y, w, h, picAuto.hDC(), 0, 0, gdi::SRCCOPY);
    box.SetPictureFromImage();
}

// Checks the file first and changes the visible boxes afterwards. A refusal at one of the early
// returns, or a No to the size question, leaves the previous image, its transparent colour and
// ImageValid as they were, so Proceed still applies that image.
void frmOrvikStampOrBrush::LoadImageFile(const std::string& path) {
    const int n = boxSize_;
    try {
        const imaging::Picture pic = imaging::LoadPictureFile(path);
        const int w = pic.Width(), h = pic.Height();
        if (pic.IsEmpty() || w <= 0 || h <= 0 || !basic::ImageSizeAllowed(w, h)) {
            forms::MsgBox("Failed to load this custom image.", forms::vbOKOnly, basic::MessageTitle);
            return;
        }
        // An oversized image is cropped to its top-left n x n pixels, not scaled, so the user is
        // asked first.
        if (w > n || h > n) {
            const std::string q = "Width and/or height of Incoming image larger than " + std::to_string(n) +
                                  " pixels," + kCrLf + "will limit to max.   Proceed still?";
            if (forms::MsgBox(q, forms::vbYesNo | forms::vbQuestion, basic::MessageTitle) != forms::vbYes) return;
        }
        picAuto.SetPicture(pic);
        // The box must have taken exactly the picture's size, because the code below addresses its
        // pixels by that width and height.
        if (picAuto.InnerWidthPixels() != w || picAuto.InnerHeightPixels() != h) {
            picAuto.SetPicture({});
            forms::MsgBox("Failed to load this custom image.", forms::vbOKOnly, basic::MessageTitle);
            return;
        }
        // A side of n or more: its first n pixels from the edge; a shorter one centred.
        usedW_ = std::min(w, n);
        usedH_ = std::min(h, n);
        // Example with n = 32 and an image of 20 x 40: usedW_ = 20 and x = (32 - 20) / 2 = 6,
        // usedH_ = 32 and y = 0. The image is thus centred across and cut off after 32 rows.
        const int x = w >= n ? 0 : (n - w) / 2;
        const int y = h >= n ? 0 : (n - h) / 2;
        const std::string size = "w=" + std::to_string(usedW_) + "  h=" + std::to_string(usedH_);

        if (mode_ == 1) {
            lblBrush[2].SetCaption("Bitmap");
            PlaceImage(picBrush, x, y, usedW_, usedH_);
            PlaceImage(picBrushToUse, x, y, usedW_, usedH_);
            // A colour picked for the previous image must not carry over. It is reset before the
            // mask is built, because BuildMaskFrom reads TranspColor.
            TranspColor = kWhite;
            BuildBrushMask();
            picBrushTransparentColor.BackColor = kWhite;
            picBrushTransparentColor.Cls();
            ImageValid = picBrush.HasPicture() && picBrushToUse.HasPicture();
            if (ImageValid) lblBrush[2].SetCaption("Bitmap   " + size);
        } else if (mode_ == 2) {
            lblPattern[2].SetCaption("Bitmap");
            ClearWhite(picPattern);
            ClearWhite(picPatternTest);
            PlaceImage(picPattern, x, y, usedW_, usedH_);
            ImageValid = picPattern.HasPicture();
            if (ImageValid) {
                // The test painting decides whether the pattern is usable. If TestCustomPattern
                // gives up early, the test box is still white, the bounds stay empty and
                // ImageValid becomes false.
                TestCustomPattern();
                int16_t l, t, r, b;
                NonWhiteBounds(picPatternTest, l, t, r, b);
                // The edges are inclusive, so r - l > 0 asks for at least two columns, and
                // likewise two rows. A single coloured column with l = r = 5 gives 0 and is
                // refused, as is an entirely white pattern.
                if (r - l > 0 && b - t > 0)
                    lblPattern[2].SetCaption("Bitmap   " + size);
                else
                    ImageValid = false;
            }
        } else {
            lblStamp[2].SetCaption("Bitmap size");
            PlaceImage(picStamp, x, y, usedW_, usedH_);
            PlaceImage(picStampToUse, x, y, usedW_, usedH_);
            TranspColor = kWhite;
            BuildStampMask();
            picStampTransparentColor.BackColor = kWhite;
            picStampTransparentColor.Cls();
            ImageValid = picStamp.HasPicture() && picStampToUse.HasPicture();
            if (ImageValid) {
                lblStamp[2].SetCaption("Bitmap size   " + size);
                BuildStampToUse();
                BuildStampMask();
            }
        }
    } catch (...) {
        forms::MsgBox("Failed to load this custom image.", forms::vbOKOnly, basic::MessageTitle);
    }
}

// ---- Masks and the resources as they will paint ----

void frmOrvikStampOrBrush::BuildMaskFrom(forms::PictureBox& image, forms::PictureBox& mask) {
    // Lets pending events run before the mask is rebuilt, so that waiting repaints are not held up
    // by the pixel work.
    forms::DoEvents();
    const int n = boxSize_;
    int16_t l, t, r, b;
    // The bounds are taken from the image, not the mask, and passed on to MarkShape together with
    // the transparent colour.
    NonWhiteBounds(image, l, t, r, b);
    mask.SetPicture({});
    gdi::HDC dc = mask.hDC();
    // The mask starts out white, meaning "not part of the shape". The size checks before applying
    // measure its non-white pixels.
    gdi::PatBlt(dc, 0, 0, n, n, gdi::WHITENESS);
    const int w = std::min(n, image.InnerWidthPixels()), h = std::min(n, image.InnerHeightPixels());
    stamp_masks::MarkShape(image, mask, w, h, l, t, r, b, TranspColor);
    mask.SetPictureFromImage();
}

void frmOrvikStampOrBrush::BuildToUseFrom(forms::PictureBox& image, forms::PictureBox& toUse,
                                          bool paintTransparent) {
    const int n = boxSize_;
    // The result is rebuilt from the untouched image each time. Picking one transparent colour
    // after another therefore replaces the earlier choice instead of adding to it.
    toUse.SetPicture({});
    toUse.Cls();
    gdi::BitBlt(toUse.hDC(), 0, 0, n, n, image.hDC(), 0, 0, gdi::SRCCOPY);
    if (paintTransparent) {
        const int w = std::min(n, image.InnerWidthPixels()), h = std::min(n, image.InnerHeightPixels());
        // The fill colour is the image box's own background, reduced to its 24 colour bits;
        // LayOutMode and ClearWhite set that background to white.
        stamp_masks::PaintSeeThrough(image, toUse, w, h, TranspColor, image.BackColor & 0xFFFFFF);
    }
    toUse.SetPictureFromImage();
}

void frmOrvikStampOrBrush::BuildBrushMask() { BuildMaskFrom(picBrush, picBrushMask); }

void frmOrvikStampOrBrush::BuildStampMask() {
    if (ckbUseTranspColor.Value() == forms::vbChecked) {
        BuildMaskFrom(picStamp, picStampMask);
        return;
    }
    forms::DoEvents();
    picStampMask.SetPicture({});
    // With the option off nothing is see-through, so the mask is black over the whole boxSize_
    // square, white margins of the image included.
    gdi::PatBlt(picStampMask.hDC(), 0, 0, boxSize_, boxSize_, gdi::BLACKNESS);
    picStampMask.SetPictureFromImage();
}

void frmOrvikStampOrBrush::BuildBrushToUse() { BuildToUseFrom(picBrush, picBrushToUse, true); }

// Must read the check box in the same way as BuildStampMask; otherwise the image and its mask
// would disagree about which pixels are see-through.
void frmOrvikStampOrBrush::BuildStampToUse() {
    BuildToUseFrom(picStamp, picStampToUse, ckbUseTranspColor.Value() == forms::vbChecked);
}

void frmOrvikStampOrBrush::TestCustomPattern() {
    if (!picPattern.HasPicture() || picPattern.PictureKind() != imaging::Picture::Kind::Bitmap) return;
    // The tile is the part of the image that is handed over, whole: the canvas fills with all
    // of it, not with its first 8 x 8 pixels.
    const int w = usedW_, h = usedH_;
    // The pixels are read straight from memory below, so the used size must lie within picAuto;
    // anything larger would read past its rows.
    if (w <= 0 || h <= 0 || w > picAuto.InnerWidthPixels() || h > picAuto.InnerHeightPixels()) return;
    const uint32_t* src = picAuto.Bits();
    // Rows are stepped by the full width of the loaded image, not by the used width. For an image
    // 40 pixels wide cropped to w = 32, each row still starts 40 pixels after the one before.
    const size_t stride = size_t(picAuto.InnerWidthPixels());
    // The rows are handed over in reverse order: for h = 32, row 0 of the brush asks for source
    // row 31 and row 31 for source row 0.
    gdi::HBRUSH brush =
        gdi::CreatePatternBrush32(w, h, [&](int32_t y) { return src + size_t(h - 1 - y) * stride; });
    if (brush) {
        gdi::HDC dc = picPatternTest.hDC();
        gdi::POINT oldOrg{};
        // Anchors the tile at the top-left corner of the test box. The previous origin is kept in
        // oldOrg and put back after the fill.
        gdi::SetBrushOrgEx(dc, 0, 0, &oldOrg);
        gdi::HGDIOBJ old = gdi::SelectObject(dc, brush);
        // Fills the connected white surface around (1, 1) with the pattern. This reaches the whole
        // box because LoadImageFile cleared it to white just before.
        gdi::ExtFloodFill(dc, 1, 1, kWhite, gdi::FLOODFILLSURFACE);
        // The brush has to be deselected before DeleteObject, since GDI does not allow an object
        // to be deleted while it is selected into a device context.
        gdi::SelectObject(dc, old);
        gdi::SetBrushOrgEx(dc, oldOrg.x, oldOrg.y, nullptr);
        gdi::DeleteObject(brush);
        picPatternTest.SetPictureFromImage();
    }
    // The full-size copy is released only after the brush is gone, as src points into its pixels.
    // The next load fills picAuto again.
    picAuto.SetPicture({});
}

// ---- Picking the transparent colour ----

bool frmOrvikStampOrBrush::PickTransparentColor(forms::PictureBox& image, forms::PictureBox& swatch, int Button,
                                                float X, float Y) {
    // Returns false when nothing was picked, and the MouseUp handlers then skip the rebuild. A
    // pick needs the right button, a valid image and no applying in progress.
    if (EventsSuspended || !ImageValid || Button != forms::vbRightButton) return false;
    const int64_t c = image.Point(X, Y);
    if (c < 0) return false;  // released outside the image
    // Point gives a negative number for "no colour", which is why it is held in a signed 64-bit
    // value and narrowed to 24 colour bits only after that test.
    TranspColor = static_cast<uint32_t>(c) & 0xFFFFFF;
    swatch.BackColor = TranspColor;
    swatch.Cls();
    return true;
}

void frmOrvikStampOrBrush::picBrush_MouseUp(int Button, int, float X, float Y) {
    if (!PickTransparentColor(picBrush, picBrushTransparentColor, Button, X, Y)) return;
    // Both steps work from picBrush and the new TranspColor, so the preview and the mask describe
    // the same shape.
    BuildBrushToUse();
    BuildBrushMask();
}

void frmOrvikStampOrBrush::picStamp_MouseUp(int Button, int, float X, float Y) {
    if (!PickTransparentColor(picStamp, picStampTransparentColor, Button, X, Y)) return;
    BuildStampToUse();
    BuildStampMask();
}

// TranspColor is left alone here, so ticking the box again brings back the colour picked before.
// Before the first load this merely works on the blank white stamp box; ImageValid still holds
// back Proceed.
void frmOrvikStampOrBrush::ckbUseTranspColor_Click() {
    BuildStampToUse();
    BuildStampMask();
}

// ---- Proceed and Abort ----

void frmOrvikStampOrBrush::BeginApplying() {
    EventsSuspended = true;
    cmdProceed.SetEnabled(false);
    cmdAbort.SetEnabled(false);
}

// Needed where the dialog stays open after a refused size. After a successful copy the window
// unloads instead, and Form_Load resets EventsSuspended.
void frmOrvikStampOrBrush::EndApplying() {
    EventsSuspended = false;
    cmdProceed.SetEnabled(true);
    cmdAbort.SetEnabled(true);
}

void frmOrvikStampOrBrush::cmdProceed_Click() {
    if (mode_ == 1)
        ApplyCustomBrush();
    else if (mode_ == 2)
        ApplyCustomPattern();
    else
        ApplyStamp();
}

void frmOrvikStampOrBrush::ApplyCustomBrush() {
    if (!ImageValid) {
        forms::MsgBox("No custom brush image loaded yet.", forms::vbOKOnly, basic::MessageTitle);
        return;
    }
    forms::BusyPointer busy;
    BeginApplying();
    int16_t l, t, r, b;
    // The mask is measured rather than the image, so pixels made transparent do not count towards
    // the minimum size.
    NonWhiteBounds(picBrushMask, l, t, r, b);
    if (r - l + 1 < MinPartSize || b - t + 1 < MinPartSize) {
        // The normal pointer and the buttons come back before the message, since the dialog
        // remains in use afterwards.
        busy.Restore();
        EndApplying();
        forms::MsgBox(TooSmallText("custom brush"), forms::vbOKOnly, basic::MessageTitle);
        return;
    }
    if (IMainFrame* f = IMainFrame::Current()) {
        CopyToFrameBox(picBrushToUse, f->ToolPictureBox(IMainFrame::ToolPicture::CustomBrush));
        CopyToFrameBox(picBrushMask, f->ToolPictureBox(IMainFrame::ToolPicture::CustomBrushMask));
        forms::DoEvents();
        // Set after both boxes have been copied, so that applied = true tells the caller that the
        // image and its mask are in place. Without a main window the dialog closes with the answer
        // still false.
        AnswerApplied();
    }
    busy.Restore();
    Unload();
}

// No size check is needed here: LoadImageFile leaves ImageValid true for a pattern only if its
// test painting was at least two pixels each way.
void frmOrvikStampOrBrush::ApplyCustomPattern() {
    if (!ImageValid) {
        forms::MsgBox("No valid custom pattern image loaded yet.", forms::vbOKOnly, basic::MessageTitle);
        return;
    }
    forms::BusyPointer busy;
    BeginApplying();
    if (IMainFrame* f = IMainFrame::Current()) {
        CopyToFrameBox(picPattern, f->ToolPictureBox(IMainFrame::ToolPicture::CustomPattern));
        forms::DoEvents();
        AnswerApplied();
    }
    busy.Restore();
    Unload();
}

void frmOrvikStampOrBrush::ApplyStamp() {
    if (!ImageValid) {
        forms::MsgBox("No stamp image loaded yet.", forms::vbOKOnly, basic::MessageTitle);
        return;
    }
    forms::BusyPointer busy;
    BeginApplying();
    const bool useTransparent = ckbUseTranspColor.Value() == forms::vbChecked;
    // The minimum size is checked only with transparency in use. Otherwise the mask covers the
    // full square, and its size does not depend on the image.
    if (useTransparent) {
        int16_t l, t, r, b;
        NonWhiteBounds(picStampMask, l, t, r, b);
        if (r - l + 1 < MinPartSize || b - t + 1 < MinPartSize) {
            busy.Restore();
            EndApplying();
            forms::MsgBox(TooSmallText("stamp"), forms::vbOKOnly, basic::MessageTitle);
            return;
        }
    }
    if (IMainFrame* f = IMainFrame::Current()) {
        CopyToFrameBox(picStampToUse, f->ToolPictureBox(IMainFrame::ToolPicture::Stamp));
        // Without transparency the last argument is true, and the main window's mask is blacked
        // out over the common area instead of being copied.
        CopyToFrameBox(picStampMask, f->ToolPictureBox(IMainFrame::ToolPicture::StampMask), !useTransparent);
        forms::DoEvents();
        AnswerApplied();
    }
    busy.Restore();
    Unload();
}

void frmOrvikStampOrBrush::AnswerApplied() {
    if (Request) Request->applied = true;
}

void frmOrvikStampOrBrush::cmdAbort_Click() {
    if (Request) Request->applied = false;
    // Unloading runs Form_Unload, so the folder browsed to is remembered after Abort too.
    Unload();
}

// ---- Closing and the remembered folders ----

void frmOrvikStampOrBrush::Form_Unload(int& /*Cancel*/) { WriteLastFolder(); }

// The mapping from mode_ to settings key must match the one in ModeFolderRef and ModeFolder, or
// one mode's folder would be saved under another's key.
const char* frmOrvikStampOrBrush::FolderKey() const {
    return mode_ == 1 ? basINI::KeyLastFolderCustomBrush
                      : mode_ == 2 ? basINI::KeyLastFolderCustomPattern : basINI::KeyLastFolderStamp;
}

// Returns a reference because callers assign through it; each mode keeps a folder of its own.
std::string& frmOrvikStampOrBrush::ModeFolderRef() {
    return mode_ == 1 ? BrushFolder : mode_ == 2 ? PatternFolder : StampFolder;
}

const std::string& frmOrvikStampOrBrush::ModeFolder() const {
    return mode_ == 1 ? BrushFolder : mode_ == 2 ? PatternFolder : StampFolder;
}

void frmOrvikStampOrBrush::ReadLastFolder() {
    try {
        ModeFolderRef() = basINI::ReadLastFolder(FolderKey(), basINI::SettingsFileSpec());
    } catch (...) {
        // An empty folder is the signal for Form_Activate to begin at the start folder, so
        // unreadable settings do not stop the dialog from opening.
        ModeFolderRef().clear();
    }
}

// Runs while the window is closing, so a failure to write is swallowed here and does not interrupt
// the unload.
void frmOrvikStampOrBrush::WriteLastFolder() {
    // A dialog closed before it showed a folder keeps the one remembered.
    const std::string& folder = ModeFolder();
    if (folder.empty()) return;
    try {
        basINI::WriteLastFolder(FolderKey(), folder, basINI::SettingsFileSpec());
    } catch (...) {
        // A folder that cannot be written keeps the one remembered before.
    }
}
