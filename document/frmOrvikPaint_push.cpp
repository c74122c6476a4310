// The settings push of an activation: options and tool panels into the canvas, and the canvas's
// brush, pattern and stamp built from the main window's boxes.
#include "app/IMainFrame.h"
#include "app/basOrvikMain.h"
#include "codecs/windows/icon_masks.h"
#include "document/frmOrvikPaint.h"
#include "platform/basic/numeric.h"

// Every canvas keeps its own copy of the tool and view settings; an activation brings it in line
// with the program-wide options and the main window's tool panels all at once.

namespace {

// A failure inside the push ends it at that row, as a failing step of the activation does.
struct PushStopped {};

using Opt = IMainFrame::ToolOption;
using Pic = IMainFrame::ToolPicture;

// Reads an option's text as a 16-bit whole number. A value past 32,767, such as "40000", throws
// PushStopped, which PushToolSettingsToCanvas catches, so that row and the ones after it are not
// sent.
int16_t Number16(const IMainFrame& f, Opt o) {
    bool overflow = false;
    const int16_t v = basic::CInt(basic::Val(f.ToolOptionText(o)), &overflow);
    if (overflow) throw PushStopped{};
    return v;
}

// No range check is needed for a single, so a row read this way keeps its fraction and never stops
// the push.
float NumberSingle(const IMainFrame& f, Opt o) { return static_cast<float>(basic::Val(f.ToolOptionText(o))); }

// A negative list index goes through unchanged. Rows that must not pass one on test the index
// themselves before the cast.
int16_t Position(const IMainFrame& f, Opt o) { return static_cast<int16_t>(f.ToolOptionIndex(o)); }

}  // namespace

// ---- The Options menu as the menu bar holds it ----

forms::Menu* frmOrvikPaint::OptionsItem(int Index) {
    // The position is checked against the menu as it is now, so an item that was never made comes
    // back as null and each caller tests for that.
    const auto& items = mnuOptions.Items();
    return Index >= 0 && Index < static_cast<int>(items.size()) ? items[Index] : nullptr;
}

// Goes through OptionsItem for the parent, so a bad Index and a bad SubIndex both end as null.
forms::Menu* frmOrvikPaint::OptionsSubItem(int Index, int SubIndex) {
    forms::Menu* parent = OptionsItem(Index);
    if (!parent) return nullptr;
    const auto& items = parent->Items();
    return SubIndex >= 0 && SubIndex < static_cast<int>(items.size()) ? items[SubIndex] : nullptr;
}

// The mark on the menu wins over the variable whenever the item exists. A variable changed without
// its mark being updated is therefore not seen here until ShowOptionChecks has run.
bool frmOrvikPaint::OptionMark(int Index, int16_t variable) {
    // A menu bar without the item stands for the variable it would have shown.
    if (forms::Menu* m = OptionsItem(Index)) return m->Checked;
    return variable != 0;
}

// The same rule as OptionMark, one level down.
bool frmOrvikPaint::OptionSubMark(int Index, int SubIndex, int16_t variable) {
    if (forms::Menu* m = OptionsSubItem(Index, SubIndex)) return m->Checked;
    return variable != 0;
}

// Copies the option variables into the menu's marks. PushViewOptionsToCanvas reads most of its
// settings back from these marks, so after a variable changes this has to run before the next push
// for the canvas to follow.
void frmOrvikPaint::ShowOptionChecks() {
    using namespace basOrvikMDIPublic;
    // Items missing from the menu are skipped without complaint, so a menu bar that holds only
    // some of them can still be marked.
    auto mark = [this](int i, bool on) {
        if (forms::Menu* m = OptionsItem(i)) m->Checked = on;
    };
    // Treats the sub-items as one exclusive group: the chosen one is checked and the others are
    // cleared. A chosen value outside 0 to count - 1 leaves the whole group unmarked.
    auto choose = [this](int i, int count, int chosen) {
        for (int j = 0; j < count; ++j)
            if (forms::Menu* m = OptionsSubItem(i, j)) m->Checked = j == chosen;
    };
    // The numbers are positions in mnuOptions, so an item inserted or moved shifts the ones after
    // it. PushViewOptionsToCanvas uses the same positions for 8, 12, 14 and 20, and both methods
    // must change together.
    mark(1, SDIOnly != 0);
    choose(3, 5, WatchRAM);
    mark(4, RemindColorSetting != 0);
    choose(6, 3, ThumbnailsInPanel);
    mark(8, FitInEvenIfSmaller != 0);
    mark(10, JPGAddBackEXIF != 0);
    mark(12, ShowPixelRGB != 0);
    choose(14, 3, GripsForResizeByEdgeDragging);
    mark(16, NoMusicDuringSlideShow != 0);
    // Rulers: 0 "Don't Show", 1 the separator, 2 to 4 pixels, inches, centimetres.
    choose(18, 5, !ShowRulers ? 0 : RulerUnit == 0 ? 2 : RulerUnit == 1 ? 3 : 4);
    // The order here is the order of the sub-items under item 20, and the push reads positions 0
    // to 3 back in that same order.
    const int16_t session[4] = {UseAlternativeRegionMarquee, SuspendCanvasResizeByEdgeDragging,
                                SuspendRegionResizeByEdgeDragging, SharpCornersInsideUnfilledRectangle};
    for (int j = 0; j < 4; ++j)
        if (forms::Menu* m = OptionsSubItem(20, j)) m->Checked = session[j] != 0;
}

// Brings the canvas's view settings in line with the options. The main window may be absent: then
// just the Fit In box and the magnifying glass are left out and the rest is still pushed.
void frmOrvikPaint::PushViewOptionsToCanvas() {
    using namespace basOrvikMDIPublic;
    IMainFrame* f = IMainFrame::Current();
    if (basOrvikMain::ViewScreenMode != 0) {
        // The screen mode is set before FitInView is read, so the box shows the canvas's state as
        // it is after the switch.
        Viewport.SetViewportScreenMode(ViewportScreenModeView);
        // Not suppressed: a change of the box runs its relay back to the active document.
        if (f) f->SetFitInChecked(Viewport.FitInView() == 1);
    } else {
        Viewport.SetViewportScreenMode(ViewportScreenModeEdit);
    }
    // From here on the marks on the menu are the source, and the variable is just the fallback for
    // a menu without the item.
    Viewport.SetFitInEvenIfSmaller(OptionMark(8, FitInEvenIfSmaller));
    Viewport.SetToShowPixelRGB(OptionMark(12, ShowPixelRGB));
    // The axis-lines item is marked from the moment the menu is made.
    Viewport.SetTurnOnXYlines(OptionMark(13, -1));
    // The position of the checked sub-item is itself the setting: with sub-item 2 checked the
    // canvas gets 2. If none is checked, the canvas keeps what it has.
    if (OptionsItem(14)) {
        for (int j = 0; j < 3; ++j)
            if (forms::Menu* m = OptionsSubItem(14, j); m && m->Checked) Viewport.SetGripsForViewportResizeByDragging(j);
    } else {
        Viewport.SetGripsForViewportResizeByDragging(GripsForResizeByEdgeDragging);
    }
    Viewport.SetUseAlternativeRegionMarquee(OptionSubMark(20, 0, UseAlternativeRegionMarquee));
    Viewport.SetSuspendCanvasResizeByEdgeDragging(OptionSubMark(20, 1, SuspendCanvasResizeByEdgeDragging));
    Viewport.SetSuspendRegionResizeByEdgeDragging(OptionSubMark(20, 2, SuspendRegionResizeByEdgeDragging));
    Viewport.SetSharpCornersInsideUnfilledRectangle(OptionSubMark(20, 3, SharpCornersInsideUnfilledRectangle));
    // The list counts from 0 and the factor from 2, so index 0 gives 2 and index 3 gives 5.
    if (f) Viewport.SetMagnifyGlassFactor(static_cast<int16_t>(f->GlassIndex() + 2));
    // The rulers come straight from the variables and not from the marks, because one choice under
    // item 18 stands for both the unit and whether they are shown.
    Viewport.SetRulerUnit(RulerUnit);
    Viewport.SetShowRulers(ShowRulers != 0);
}

// Copies the tool panels into the canvas row by row. Nothing is rolled back: if a row throws, the
// rows above it stay set and those below it, PushStamp included, are not reached. The order of the
// rows therefore decides what a bad entry holds back.
void frmOrvikPaint::PushToolSettingsToCanvas() {
    IMainFrame* f = IMainFrame::Current();
    if (!f) return;
    ucViewport& v = Viewport;
    try {
        v.SetColorToUse(f->DrawingColor(0));
        v.SetSecondColor(f->DrawingColor(1));
        const IMainFrame& o = *f;
        // The list starts at size 1, so index 0 is size 1 and index 9 is size 10.
        // Notify_BrushSize_FromMDI adds the same 1.
        v.SetBrushSize(o.ToolOptionIndex(Opt::BrushSize) + 1);
        // The first row whose text can overflow and stop the push. The two colours and the brush
        // size have been sent by then.
        v.SetBrushTranslucencyPercent(Number16(o, Opt::BrushTranslucencyPercent));
        v.SetCustomBrushShape(Position(o, Opt::CustomBrushShape));
        v.SetCustomBrushApplyManner(Position(o, Opt::CustomBrushApplyManner));
        // With no style chosen the index is negative and the canvas keeps its own style.
        if (const int style = o.ToolOptionIndex(Opt::BrushStyle); style >= 0) {
            v.SetBrushStyle(static_cast<int16_t>(style));
            // Style 8 draws with the custom brush bitmap. This must follow SetBrushStyle, because
            // PushCustomBrush may put the style back to 0, and a later set to 8 would undo that.
            if (style == 8) PushCustomBrush();
        }
        v.SetErasePaintColorRef(o.ToolOptionIndex(Opt::ErasePaintColorRef));
        v.SetFilterPixelsType(o.ToolOptionIndex(Opt::FilterPixelsType));
        v.SetFilterPixelsWeight(o.ToolOptionIndex(Opt::FilterPixelsWeight));
        v.SetPolygonOperationType(Position(o, Opt::PolygonOperationType));
        if (const int method = o.ToolOptionIndex(Opt::PolygonDrawMethod); method >= 0)
            v.SetPolygonDrawMethod(static_cast<int16_t>(method));
        v.SetPolygonNumPoints(Number16(o, Opt::PolygonVertices));
        v.SetPolygonRadius(Number16(o, Opt::PolygonRadius));
        // Read as a single because the factor may have a fraction, which Number16 would round
        // away.
        v.SetPolygonConcaveFactor(NumberSingle(o, Opt::PolygonConcave));
        v.SetPolygonAngle(Number16(o, Opt::PolygonAngle));
        if (const int type = o.ToolOptionIndex(Opt::RectangleType); type >= 0)
            v.SetRectangleType(static_cast<int16_t>(type));
        v.SetRectangleRotatedBaseLineLength(Number16(o, Opt::RectangleBaseLineLength));
        if (const int type = o.ToolOptionIndex(Opt::LineType); type >= 0) v.SetLineType(static_cast<int16_t>(type));
        v.SetWavyLineAmplitude(Number16(o, Opt::WavyLineAmplitude));
        v.SetWavyLineNumOfCycle(Number16(o, Opt::WavyLineCycles));
        v.SetArcAntialiasing(o.ToolOptionTicked(Opt::ArcAntialiasing));
        v.SetArcAARoundCap(o.ToolOptionTicked(Opt::ArcRoundCap));
        if (const int pattern = o.ToolOptionIndex(Opt::FillPattern); pattern >= 0) {
            v.SetFillPattern(static_cast<int16_t>(pattern));
            // Pattern 9 is the custom one. As with brush style 8, the fallback to 0 inside the
            // call has to come after the pattern number is set.
            if (pattern == 9) PushCustomPattern();
        }
        if (const int type = o.ToolOptionIndex(Opt::OvalType); type >= 0) v.SetOvalType(static_cast<int16_t>(type));
        v.SetOvalEnhancement(o.ToolOptionTicked(Opt::OvalAntialiasing));
        v.SetOvalRotatedEnhancement(o.ToolOptionTicked(Opt::OvalRotatedAntialiasing));
        v.SetOvalOverEdgeAllowed(o.ToolOptionTicked(Opt::OvalOverEdgeAllowed));
        v.SetOvalRotatedBaseSpan(Number16(o, Opt::OvalRotatedBaseSpan));
        v.SetSprayDensity(Position(o, Opt::SprayDensity));
        v.SetSprayTranslucencyPercent(Number16(o, Opt::SprayTranslucencyPercent));
        // Entry 1 alone means the alternate fill. Entry 0 and an empty choice both give false.
        v.SetLassoIsAlternate(o.ToolOptionIndex(Opt::LassoFillMode) == 1);
        v.SetLassoMarkPen(Position(o, Opt::LassoMarkPen));
        v.SetStampTopleft(o.ToolOptionTicked(Opt::StampTopLeft));
        v.SetStampStyle(Position(o, Opt::StampStyle));
        v.SetStampTextureWeight(NumberSingle(o, Opt::StampTextureWeight));
        // Runs whatever the stamp style is, unlike the brush and the pattern, which are looked at
        // only when their custom entry is chosen.
        PushStamp();
    } catch (const PushStopped&) {
        // A value out of its range ends the push at that row; the canvas keeps its own for the rest.
    } catch (...) {
        // The settings passed on so far stay; the canvas keeps its own for the rest.
    }
}

// Makes sure brush style 8 has a bitmap behind it. It needs a picture, a mask, and a shape of at
// least 2 by 2 pixels in the mask; otherwise both the panel and the canvas go back to style 0.
void frmOrvikPaint::PushCustomBrush() {
    IMainFrame* frame = IMainFrame::Current();
    if (!frame) return;
    IMainFrame& f = *frame;
    if (f.ToolPictureBox(Pic::CustomBrush).HasPicture() && f.ToolPictureBox(Pic::CustomBrushMask).HasPicture()) {
        int16_t left, top, width, height;
        // The shape's bounds come from the mask. BuildMaskedBitmap then cuts the same rectangle
        // out of both boxes, so picture and mask must be aligned with each other.
        ContentBox(f.ToolPictureBox(Pic::CustomBrushMask), left, top, width, height);
        if (width >= 2 && height >= 2) {
            // A brush the canvas already has is kept, so an activation does not rebuild it. A
            // newly chosen one comes in through Do_cmdCustomBrushClick or
            // Notify_BrushStyle_FromMDI, which build without this test.
            if (!Viewport.CustomBrushPresent()) BuildCustomBrush(left, top, width, height);
            return;
        }
    }
    // Suppressed so that changing the list does not run the brush style relay. The canvas is set
    // directly afterwards instead.
    basOrvikMain::SuppressControlEvents = -1;
    f.SetToolOptionIndex(IMainFrame::ToolOption::BrushStyle, 0);
    basOrvikMain::SuppressControlEvents = 0;
    Viewport.SetBrushStyle(0);
}

// The counterpart of PushCustomBrush for fill pattern 9. A pattern has no mask and no smallest
// size, so a picture in the box is enough to keep the choice.
void frmOrvikPaint::PushCustomPattern() {
    IMainFrame* frame = IMainFrame::Current();
    if (!frame) return;
    IMainFrame& f = *frame;
    if (f.ToolPictureBox(Pic::CustomPattern).HasPicture()) {
        int16_t left, top, width, height;
        ContentBox(f.ToolPictureBox(Pic::CustomPattern), left, top, width, height);
        if (!Viewport.CustomPatternPresent()) BuildCustomPattern(left, top, width, height);
        return;
    }
    basOrvikMain::SuppressControlEvents = -1;
    f.SetToolOptionIndex(IMainFrame::ToolOption::FillPattern, 0);
    basOrvikMain::SuppressControlEvents = 0;
    Viewport.SetFillPattern(0);
}

// Uses the same test as PushCustomBrush, a picture, a mask and at least 2 by 2 pixels of shape,
// and likewise builds only when the canvas has no stamp yet.
void frmOrvikPaint::PushStamp() {
    IMainFrame* frame = IMainFrame::Current();
    if (!frame) return;
    IMainFrame& f = *frame;
    if (f.ToolPictureBox(Pic::Stamp).HasPicture() && f.ToolPictureBox(Pic::StampMask).HasPicture()) {
        int16_t left, top, width, height;
        ContentBox(f.ToolPictureBox(Pic::StampMask), left, top, width, height);
        if (width >= 2 && height >= 2) {
            if (!Viewport.StampPresent()) BuildStamp(left, top, width, height);
            return;
        }
    }
    basOrvikMain::SuppressControlEvents = -1;
    f.SetToolOptionIndex(IMainFrame::ToolOption::StampStyle, 0);
    basOrvikMain::SuppressControlEvents = 0;
}

// ---- Building the canvas's brush, pattern and stamp ----

void frmOrvikPaint::BuildMaskedBitmap(forms::PictureBox& image, forms::PictureBox& mask, clsDIB& toImage,
                                      clsDIB& toMask, int16_t left, int16_t top, int16_t width, int16_t height) {
    // An empty box returns before anything is touched, so the target bitmaps keep their earlier
    // contents.
    if (width <= 0 || height <= 0) return;
    // picTemp and picTempMask are scratch boxes shared with the text stamp. Whatever they held is
    // lost here, so a caller must have copied out anything it still needs, as MakeTextStamp does.
    MakePicSize(picTempMask, width, height);
    // Moves the shape's rectangle to the origin. With left 10, top 5 and a size of 20 by 12, pixel
    // (10,5) lands on (0,0) and (29,16) on (19,11).
    gdi::BitBlt(picTempMask.hDC(), 0, 0, width, height, mask.hDC(), left, top, gdi::SRCCOPY);
    // CreateDIBFromPic below reads the box's Picture and not its drawing surface, so the copied
    // pixels have to be turned into a picture first.
    picTempMask.SetPictureFromImage();
    MakePicSize(picTemp, width, height);
    gdi::BitBlt(picTemp.hDC(), 0, 0, width, height, image.hDC(), left, top, gdi::SRCCOPY);
    picTemp.SetPictureFromImage();

    // Black outside the shape in the image; the mask stays white there.
    icon_masks::FillSeeThrough(picTemp, picTempMask, width, height, 0);
    forms::DoEvents();
    // Taken a second time because the filling changed the image after the first picture was made.
    // Without this the bitmap would lack the black surround.
    picTemp.SetPictureFromImage();

    toImage.CreateBlankDIB(width, height, 32, 0xFFFFFF);
    toImage.CreateDIBFromPic(picTemp.Picture(), true);
    toMask.CreateBlankDIB(width, height, 32, 0xFFFFFF);
    toMask.CreateDIBFromPic(picTempMask.Picture(), true);
    // Emptied so that no leftover picture stays in the scratch boxes, where MakeTextStamp later
    // checks for the text dialog's result.
    picTemp.SetPicture({});
    picTempMask.SetPicture({});
}

// Writes straight into the canvas's brush bitmaps, replacing any brush there. The callers have
// already checked the 2 by 2 minimum.
void frmOrvikPaint::BuildCustomBrush(int16_t left, int16_t top, int16_t width, int16_t height) {
    IMainFrame* f = IMainFrame::Current();
    if (!f) return;
    BuildMaskedBitmap(f->ToolPictureBox(Pic::CustomBrush), f->ToolPictureBox(Pic::CustomBrushMask),
                      Viewport.DIBCustomBrush, Viewport.DIBCustomBrushMask, left, top, width, height);
}

// As BuildCustomBrush, with the stamp's boxes and the canvas's stamp bitmaps.
void frmOrvikPaint::BuildStamp(int16_t left, int16_t top, int16_t width, int16_t height) {
    IMainFrame* f = IMainFrame::Current();
    if (!f) return;
    BuildMaskedBitmap(f->ToolPictureBox(Pic::Stamp), f->ToolPictureBox(Pic::StampMask), Viewport.DIBStamp,
                      Viewport.DIBStampMask, left, top, width, height);
}

void frmOrvikPaint::BuildCustomPattern(int16_t left, int16_t top, int16_t width, int16_t height) {
    IMainFrame* f = IMainFrame::Current();
    if (!f) return;
    // A box of no size yields no pattern bitmap.
    if (!Viewport.DIBCustomPattern.CreateBlankDIB(width, height, 32, 0xFFFFFF)) return;
    // Copied directly, without the scratch boxes: a pattern has no see-through part, so there is
    // nothing to blacken.
    gdi::BitBlt(Viewport.DIBCustomPattern.DIBhDC(), 0, 0, width, height, f->ToolPictureBox(Pic::CustomPattern).hDC(),
                left, top, gdi::SRCCOPY);
}
