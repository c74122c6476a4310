// The relays: each change of a main-window tool control copied into this document's canvas.
#include <algorithm>

#include "app/IMainFrame.h"
#include "app/basOrvikMain.h"
#include "document/frmOrvikPaint.h"
#include "document/frmOrvikStampOrBrush.h"
#include "text/text_request.h"
#include "platform/basic/numeric.h"

// The main window calls these on its active document whenever one of its tool controls changes;
// each copies one setting into this document's canvas. The image-only ones are dropped while the
// canvas is empty: the next activation's push brings the setting over.

namespace {

// Also the upper bound for a click in the tool box. Indexes 0 to 18 are tools that can be chosen;
// 19 clears the choice.
constexpr int16_t kLastToolImage = 19;  // the clear-tool command

using Opt = IMainFrame::ToolOption;
using Pic = IMainFrame::ToolPicture;

// Yes/no values arrive as 16-bit numbers in which -1 as well as 1 means yes, so the test is for
// non-zero and not for 1.
bool Truth(int16_t v) { return v != 0; }

// Keeps a list's number in the 16-bit property when it fits; an overflowing text leaves the
// property as it was.
bool WholeNumber(const std::string& text, int16_t& out) {
    // "12" stores 12 and returns true; "40000" does not fit, returns false and leaves out
    // untouched. The push's Number16 throws in the same case, while a relay just drops its one
    // setting.
    bool overflow = false;
    const int16_t v = basic::CInt(basic::Val(text), &overflow);
    if (overflow) return false;
    out = v;
    return true;
}

}  // namespace

// Tells by the bitmap handle whether the canvas holds an image. The image-only relays and the tool
// box use it as their gate.
bool frmOrvikPaint::CanvasHasImage() const { return Viewport.DIB.DIBhDIB() != nullptr; }

// Fills the caller's request through a modal dialog. If StampOrBrushDialog is set it is called in
// place of the form. Either way the caller learns the outcome from request.applied.
void frmOrvikPaint::ShowStampOrBrushDialog(StampOrBrushRequest& request) {
    if (StampOrBrushDialog) {
        StampOrBrushDialog(*this, request);
        return;
    }
    frmOrvikStampOrBrush& dlg = forms::Default<frmOrvikStampOrBrush>();
    // The form works on the caller's own request through this pointer. Show is modal, so the
    // request is still alive for as long as the form is up.
    dlg.Request = &request;
    dlg.Show(forms::Modal);
    // Left without Proceed or Abort: nothing was handed over.
    if (dlg.Loaded()) dlg.Unload();
    // The request is a local of the caller, while the default form instance can outlive this call,
    // so the pointer must not stay behind.
    dlg.Request = nullptr;
}

bool frmOrvikPaint::ShowTextStampDialog() {
    // A stamp is opaque: no opacity to choose.
    TextRequest request;
    // The dialog is given the size of the image on the canvas, though the text goes into a stamp
    // and not onto the image.
    request.width = Viewport.DIB.DIBWidth();
    request.height = Viewport.DIB.DIBHeight();
    request.onImage = false;
    // True only if the dialog was shown and its result applied. The && also makes sure that
    // applied is read after the dialog has closed.
    return basOrvikMain::ShowNamedDialog<ICanvasHost>("frmOrvikText", *this, request) && request.applied;
}

bool frmOrvikPaint::ContentBox(forms::PictureBox& box, int16_t& left, int16_t& top, int16_t& width,
                               int16_t& height) {
    // Without a picture the helper leaves these alone: an empty box.
    int16_t right = -1, bottom = -1;
    // Together with right and bottom at -1, these starting values give 0 by 0 when no bounds are
    // found, which fails the callers' 2 by 2 test.
    left = 0;
    top = 0;
    basOrvikMain::GetContentBounds(box, left, top, right, bottom, 0xFFFFFF);
    // The bounds include their last pixel, hence the 1: left 4 and right 9 make a width of 6.
    width = static_cast<int16_t>(right - left + 1);
    height = static_cast<int16_t>(bottom - top + 1);
    return box.HasPicture();
}

// ---- The relays ----

void frmOrvikPaint::Notify_SetScrollOp_FromMDI() { Viewport.SetCanvasOp(CanvasOpHandScroll); }

void frmOrvikPaint::Notify_BrushSize_FromMDI() {
    // Also applied to an empty canvas, with the same step from index to size as in the push.
    if (IMainFrame* f = IMainFrame::Current()) Viewport.SetBrushSize(f->ToolOptionIndex(Opt::BrushSize) + 1);
}

void frmOrvikPaint::Notify_CustomBrushShape_FromMDI() {
    if (IMainFrame* f = IMainFrame::Current())
        Viewport.SetCustomBrushShape(static_cast<int16_t>(f->ToolOptionIndex(Opt::CustomBrushShape)));
}

void frmOrvikPaint::Notify_CustomBrushApplyManner_FromMDI() {
    if (IMainFrame* f = IMainFrame::Current())
        Viewport.SetCustomBrushApplyManner(static_cast<int16_t>(f->ToolOptionIndex(Opt::CustomBrushApplyManner)));
}

// Index 0 picks erasing and any other value picks filtering. This changes the canvas's current
// operation and not just a setting.
void frmOrvikPaint::Notify_EraseOrFilterPixels_FromMDI(int16_t inIndex) {
    Viewport.SetCanvasOp(inIndex == 0 ? CanvasOpErase : CanvasOpFilterPixels);
}

// This relay and the two after it do not look for an image, so the setting is stored even on an
// empty canvas.
void frmOrvikPaint::Notify_ErasePaintColorRef_FromMDI(int16_t inIndex) { Viewport.SetErasePaintColorRef(inIndex); }
void frmOrvikPaint::Notify_FilterPixelsType_FromMDI(int16_t inIndex) { Viewport.SetFilterPixelsType(inIndex); }
void frmOrvikPaint::Notify_FilterPixelsWeight_FromMDI(int16_t inIndex) { Viewport.SetFilterPixelsWeight(inIndex); }

void frmOrvikPaint::Notify_PolygonOperationType_FromMDI() {
    IMainFrame* f = IMainFrame::Current();
    if (!f || !CanvasHasImage()) return;
    Viewport.SetPolygonOperationType(static_cast<int16_t>(f->ToolOptionIndex(Opt::PolygonOperationType)));
}

void frmOrvikPaint::Notify_PolygonDrawMethod_FromMDI(int16_t Index) {
    if (CanvasHasImage()) Viewport.SetPolygonDrawMethod(Index);
}

// One relay serves four boxes, and Index tells which of them changed: 0 vertices, 1 radius, 2
// concave factor, 3 angle.
void frmOrvikPaint::Notify_PolygonSetting_FromMDI(int16_t Index) {
    IMainFrame* f = IMainFrame::Current();
    // The range test has to come before the array is read.
    if (!f || !CanvasHasImage() || Index < 0 || Index > 3) return;
    constexpr Opt kSettings[4] = {Opt::PolygonVertices, Opt::PolygonRadius, Opt::PolygonConcave, Opt::PolygonAngle};
    const std::string text = f->ToolOptionText(kSettings[Index]);
    // The concave factor leaves early because it may be a fraction: 0.4 sent through WholeNumber
    // would become 0.
    if (Index == 2) {
        Viewport.SetPolygonConcaveFactor(static_cast<float>(basic::Val(text)));
        return;
    }
    int16_t v = 0;
    // A number too large for 16 bits leaves the canvas's present value in place.
    if (!WholeNumber(text, v)) return;
    if (Index == 0)
        Viewport.SetPolygonNumPoints(v);
    else if (Index == 1)
        Viewport.SetPolygonRadius(v);
    else
        Viewport.SetPolygonAngle(v);
}

void frmOrvikPaint::Notify_ColorToUse_FromMDI() {
    // The first colour reaches an empty canvas too; the second, below, waits for an image.
    if (IMainFrame* f = IMainFrame::Current()) Viewport.SetColorToUse(f->DrawingColor(0));
}

void frmOrvikPaint::Notify_SecondColor_FromMDI() {
    IMainFrame* f = IMainFrame::Current();
    if (f && CanvasHasImage()) Viewport.SetSecondColor(f->DrawingColor(1));
}

// Takes the canvas out of the Bezier operation and does nothing in any other one. Tools 6 and 7
// are the two looked at, and the one that is chosen is released so that the tool box agrees with
// the canvas, which goes back to hand scrolling.
void frmOrvikPaint::Notify_No_BezierOp_FromMDI() {
    IMainFrame* f = IMainFrame::Current();
    if (!f || Viewport.CanvasOp() != CanvasOpBezier) return;
    if (f->ToolChosen(6))
        f->SetToolChosen(6, false);
    else if (f->ToolChosen(7))
        f->SetToolChosen(7, false);
    f->HideToolFrame();
    Viewport.SetCanvasOp(CanvasOpHandScroll);
}

void frmOrvikPaint::Notify_FillPattern_FromMDI(int16_t inIndex) {
    // Passes on just the number. The bitmap for pattern 9 is built by PushCustomPattern or
    // Do_cmdCustomPatternClick.
    if (CanvasHasImage()) Viewport.SetFillPattern(inIndex);
}

// Copies the style and adjusts what depends on it: the translucency list is enabled or disabled,
// and style 8 gets its bitmap built. Style 8 without a usable mask falls back to style 0.
void frmOrvikPaint::Notify_BrushStyle_FromMDI(int16_t inIndex) {
    IMainFrame* f = IMainFrame::Current();
    if (!f || !CanvasHasImage()) return;
    Viewport.SetBrushStyle(inIndex);
    // Styles 0 and 1 are always opaque.
    const bool translucent = inIndex > 1;
    f->SetBrushTranslucencyEnabled(translucent);
    if (!translucent) {
        // The list is reset with events off, so the translucency relay does not run and the canvas
        // has to be given its 100 directly.
        basOrvikMain::SuppressControlEvents = -1;
        f->SetToolOptionIndex(Opt::BrushTranslucencyPercent, 0);
        Viewport.SetBrushTranslucencyPercent(100);
        basOrvikMain::SuppressControlEvents = 0;
    }
    // Any other style is finished here; the rest concerns the custom brush.
    if (inIndex != 8) return;
    int16_t left, top, width, height;
    // There is no separate test for a picture: an empty mask box comes back as 0 by 0 and takes
    // the fallback below.
    ContentBox(f->ToolPictureBox(Pic::CustomBrushMask), left, top, width, height);
    if (width >= 2 && height >= 2) {
        // Built even if the canvas already has a brush, unlike in PushCustomBrush, so choosing the
        // style again picks up the boxes' present contents.
        BuildCustomBrush(left, top, width, height);
        return;
    }
    // Events are off so that setting the list to 0 does not call this same relay again from within
    // itself.
    basOrvikMain::SuppressControlEvents = -1;
    f->SetToolOptionIndex(Opt::BrushStyle, 0);
    basOrvikMain::SuppressControlEvents = 0;
    Viewport.SetBrushStyle(0);
}

void frmOrvikPaint::Notify_BrushTranslucencyPercent_FromMDI() {
    IMainFrame* f = IMainFrame::Current();
    int16_t v = 0;
    // The order of the tests matters: the frame is checked before its text is read, and v is used
    // only after WholeNumber has stored a value.
    if (f && CanvasHasImage() && WholeNumber(f->ToolOptionText(Opt::BrushTranslucencyPercent), v))
        Viewport.SetBrushTranslucencyPercent(v);
}

void frmOrvikPaint::Notify_SprayDensity_FromMDI() {
    IMainFrame* f = IMainFrame::Current();
    if (f && CanvasHasImage()) Viewport.SetSprayDensity(static_cast<int16_t>(f->ToolOptionIndex(Opt::SprayDensity)));
}

void frmOrvikPaint::Notify_SprayTranslucencyPercent_FromMDI() {
    IMainFrame* f = IMainFrame::Current();
    int16_t v = 0;
    if (f && CanvasHasImage() && WholeNumber(f->ToolOptionText(Opt::SprayTranslucencyPercent), v))
        Viewport.SetSprayTranslucencyPercent(v);
}

void frmOrvikPaint::Notify_LineType_FromMDI(int inIndex) {
    if (CanvasHasImage()) Viewport.SetLineType(static_cast<int16_t>(inIndex));
}

// The value arrives as a number and not as text, so it is rounded to 16 bits here: 12.4 gives 12,
// while 40000 overflows and is dropped.
void frmOrvikPaint::Notify_WavyLineAmptitude_FromMDI(double inVal) {
    bool overflow = false;
    const int16_t v = basic::CInt(inVal, &overflow);
    if (CanvasHasImage() && !overflow) Viewport.SetWavyLineAmplitude(v);
}

void frmOrvikPaint::Notify_WavyLineNumOfCycle_FromMDI(double inVal) {
    bool overflow = false;
    const int16_t v = basic::CInt(inVal, &overflow);
    if (CanvasHasImage() && !overflow) Viewport.SetWavyLineNumOfCycle(v);
}

void frmOrvikPaint::Notify_RectangleType_FromMDI(int16_t inIndex) {
    if (CanvasHasImage()) Viewport.SetRectangleType(inIndex);
}

void frmOrvikPaint::Notify_RectangleRotatedBaseLineLength_FromMDI(int16_t inVal) {
    if (CanvasHasImage()) Viewport.SetRectangleRotatedBaseLineLength(inVal);
}

void frmOrvikPaint::Notify_ArcAntialiasing_FromMDI(int16_t inYesNo) {
    if (CanvasHasImage()) Viewport.SetArcAntialiasing(Truth(inYesNo));
}

void frmOrvikPaint::Notify_ArcAARoundCap_FromMDI(int16_t inYesNo) {
    if (CanvasHasImage()) Viewport.SetArcAARoundCap(Truth(inYesNo));
}

void frmOrvikPaint::Notify_OvalType_FromMDI(int16_t inIndex) {
    if (CanvasHasImage()) Viewport.SetOvalType(inIndex);
}

void frmOrvikPaint::Notify_OvalOverEdgeAllowed_FromMDI(int16_t inAllow) {
    if (CanvasHasImage()) Viewport.SetOvalOverEdgeAllowed(Truth(inAllow));
}

void frmOrvikPaint::Notify_OvalEnhancement_FromMDI(int16_t inYesNo) {
    if (CanvasHasImage()) Viewport.SetOvalEnhancement(Truth(inYesNo));
}

void frmOrvikPaint::Notify_OvalRotatedEnhancement_FromMDI(int16_t inYesNo) {
    if (CanvasHasImage()) Viewport.SetOvalRotatedEnhancement(Truth(inYesNo));
}

void frmOrvikPaint::Notify_OvalRotatedBaseSpan_FromMDI(int16_t inVal) {
    if (CanvasHasImage()) Viewport.SetOvalRotatedBaseSpan(inVal);
}

void frmOrvikPaint::Notify_LassoIsAlternate_FromMDI(int16_t inYesNo) {
    if (CanvasHasImage()) Viewport.SetLassoIsAlternate(Truth(inYesNo));
}

void frmOrvikPaint::Notify_LassoMarkPen_FromMDI(int16_t inIndex) {
    if (CanvasHasImage()) Viewport.SetLassoMarkPen(inIndex);
}

void frmOrvikPaint::Notify_StampTopLeft_FromMDI(int16_t inYesNo) {
    if (CanvasHasImage()) Viewport.SetStampTopleft(Truth(inYesNo));
}

void frmOrvikPaint::Notify_StampStyle_FromMDI(int16_t Index) {
    if (CanvasHasImage()) Viewport.SetStampStyle(Index);
}

// Narrowed to a single, as the push does, so the weight keeps its fraction.
void frmOrvikPaint::Notify_StampTextureWeight_FromMDI(double inWeight) {
    if (CanvasHasImage()) Viewport.SetStampTextureWeight(static_cast<float>(inWeight));
}

// ---- Custom brush, pattern and stamp ----

void frmOrvikPaint::Do_cmdCustomBrushClick() {
    // Lets the user choose a new brush and makes it current. The dialog's result is looked for in
    // the main window's brush and mask boxes, from which the canvas's bitmaps are then built.
    IMainFrame* f = IMainFrame::Current();
    if (!f) return;
    basOrvikMain::CloseFloatingForms();
    StampOrBrushRequest request;
    request.mode = StampOrBrushMode::Brush;
    ShowStampOrBrushDialog(request);
    forms::DoEvents();
    if (!request.applied || !f->ToolPictureBox(Pic::CustomBrush).HasPicture() ||
        !f->ToolPictureBox(Pic::CustomBrushMask).HasPicture())
        return;
    int16_t left, top, width, height;
    ContentBox(f->ToolPictureBox(Pic::CustomBrushMask), left, top, width, height);
    // With a shape this small the panel and the canvas both keep their present style.
    if (width < 2 || height < 2) return;
    // With events on, choosing entry 8 would run Notify_BrushStyle_FromMDI, which would build the
    // brush a first time before the build below.
    basOrvikMain::SuppressControlEvents = -1;
    f->SetToolOptionIndex(Opt::BrushStyle, 8);
    f->SetBrushTranslucencyEnabled(true);
    basOrvikMain::SuppressControlEvents = 0;
    // The bitmaps are built before the style is set, so the canvas already has the new brush when
    // it switches to style 8.
    BuildCustomBrush(left, top, width, height);
    Viewport.SetBrushStyle(8);
}

// The same course as Do_cmdCustomBrushClick, for fill pattern 9. With no mask involved, the bounds
// are taken from the pattern picture itself.
void frmOrvikPaint::Do_cmdCustomPatternClick() {
    IMainFrame* f = IMainFrame::Current();
    if (!f) return;
    basOrvikMain::CloseFloatingForms();
    StampOrBrushRequest request;
    request.mode = StampOrBrushMode::Pattern;
    ShowStampOrBrushDialog(request);
    forms::DoEvents();
    if (!request.applied || !f->ToolPictureBox(Pic::CustomPattern).HasPicture()) return;
    basOrvikMain::SuppressControlEvents = -1;
    f->SetToolOptionIndex(Opt::FillPattern, 9);
    basOrvikMain::SuppressControlEvents = 0;
    int16_t left, top, width, height;
    ContentBox(f->ToolPictureBox(Pic::CustomPattern), left, top, width, height);
    // No smallest size is asked for here; BuildCustomPattern returns by itself when the bitmap
    // cannot be made.
    BuildCustomPattern(left, top, width, height);
    Viewport.SetFillPattern(9);
}

// Index 0 makes a stamp from text and any other index opens the stamp dialog. Both ways end with
// picture and mask in the main window's boxes, so the building at the end is shared.
void frmOrvikPaint::Do_cmdStampLoadClick(int16_t inIndex) {
    IMainFrame* f = IMainFrame::Current();
    if (!f) return;
    if (inIndex != 0) {
        StampOrBrushRequest request;
        request.mode = StampOrBrushMode::Stamp;
        basOrvikMain::CloseFloatingForms();
        ShowStampOrBrushDialog(request);
        forms::DoEvents();
        // A dialog left without applying does not return here: the canvas's stamp is then rebuilt
        // from what the boxes hold, and an empty mask box builds nothing.
        if (request.applied &&
            (!f->ToolPictureBox(Pic::Stamp).HasPicture() || !f->ToolPictureBox(Pic::StampMask).HasPicture()))
            return;
    } else if (!MakeTextStamp()) {
        return;
    }
    int16_t left, top, width, height;
    ContentBox(f->ToolPictureBox(Pic::StampMask), left, top, width, height);
    if (width >= 2 && height >= 2) BuildStamp(left, top, width, height);
}

// Turns text from the dialog into a stamp. The text is expected in picTemp and its mask in
// picTempMask; both are laid, centred, into the main window's stamp boxes. False means the caller
// builds nothing.
bool frmOrvikPaint::MakeTextStamp() {
    using namespace basOrvikMain;
    IMainFrame* frame = IMainFrame::Current();
    if (!frame) return false;
    IMainFrame& f = *frame;
    TextWriteStyle = 0;
    CloseFloatingForms();
    if (!ShowTextStampDialog()) return false;
    if (!picTemp.HasPicture() || !picTempMask.HasPicture()) return false;

    forms::PictureBox& stamp = f.ToolPictureBox(Pic::Stamp);
    forms::PictureBox& stampMask = f.ToolPictureBox(Pic::StampMask);
    const int cw = stamp.InnerWidthPixels(), ch = stamp.InnerHeightPixels();
    const int tw = picTemp.InnerWidthPixels(), th = picTemp.InnerHeightPixels();
    // Refused before the old stamp is cleared, so a box without any area costs the user nothing.
    if (cw <= 0 || ch <= 0 || tw <= 0 || th <= 0) return false;
    // Centres a text smaller than the box. With a box 64 wide, a text of 40 gets x = 12 and keeps
    // w = 40; a text of 80 starts at 0 and is cut to w = 64.
    const int x = tw < cw ? basic::CInt((cw - tw) / 2.0) : 0;
    const int y = th < ch ? basic::CInt((ch - th) / 2.0) : 0;
    // Only the text's own pixels are copied: a text smaller than the box leaves the rest of the
    // box alone, a larger one is cut at the box's right and bottom edges.
    const int w = std::min(tw, cw - x), h = std::min(th, ch - y);

    // The box starts clean, so that nothing of an earlier stamp joins the text.
    stamp.SetPicture({});
    // White is the ground the next two copies rely on: SRCAND keeps the mask's value on it, and it
    // stays white outside the text.
    gdi::PatBlt(stamp.hDC(), 0, 0, cw, ch, gdi::WHITENESS);
    // Where the mask is black this punches a black hole in the shape of the text; where it is
    // white the ground is unchanged.
    gdi::BitBlt(stamp.hDC(), x, y, w, h, picTempMask.hDC(), 0, 0, gdi::SRCAND);
    // OR-ing fills the black hole with the text's colours and leaves the white around it white. It
    // must follow the AND, since on plain white it would show nothing.
    gdi::BitBlt(stamp.hDC(), x, y, w, h, picTemp.hDC(), 0, 0, gdi::SRCPAINT);
    stamp.SetPictureFromImage();

    stampMask.SetPicture({});
    // The mask box gets the stamp box's inner size, and the mask is laid at the same x and y, so
    // one rectangle from ContentBox fits both boxes.
    MakePicSize(stampMask, cw, ch);
    gdi::PatBlt(stampMask.hDC(), 0, 0, cw, ch, gdi::WHITENESS);
    gdi::BitBlt(stampMask.hDC(), x, y, w, h, picTempMask.hDC(), 0, 0, gdi::SRCAND);
    stampMask.SetPictureFromImage();
    return true;
}

// ---- The tool box ----

void frmOrvikPaint::Do_imgToolsClick(int16_t Index) {
    // Handles a click in the tool box: work left by the earlier tool is settled first, then the
    // tool is switched or cleared, and the status text and buttons are refreshed in either case.
    IMainFrame* f = IMainFrame::Current();
    if (!f || !basOrvikMDIPublic::AnyDocumentOpen()) return;
    if (Index < 0 || Index > kLastToolImage) return;
    // A region left by the last tool is committed before the next tool: its step, no command.
    TakeMovedRegionStep();
    Viewport.ViewportPicPaint();
    // The grid belongs to the view before the switch, so it is cleared before the tool changes.
    if (f->PixelGridShown()) f->ClearPixelGrid();
    if (Index == kLastToolImage) {
        f->FlatAllToolsImages();
        RepaintCanvas();
    } else {
        ToggleToolboxTool(Index);
    }
    f->SetStatusText(2, "");
    testSetZoomButtons();
    SetGlassButtonEnabled();
}

// A click on the chosen tool releases it and a click on another one switches to it. The panel and
// the canvas are brought in line afterwards.
void frmOrvikPaint::ToggleToolboxTool(int16_t Index) {
    IMainFrame* f = IMainFrame::Current();
    if (!f) return;
    if (!CanvasHasImage()) {
        // Without an image no tool stays chosen.
        f->FlatAllToolsImages();
        return;
    }
    if (f->ToolChosen(Index)) {
        f->SetToolChosen(Index, false);
    } else {
        // All tools are released first, so that the new one is the only one chosen.
        f->FlatAllToolsImages();
        f->SetToolChosen(Index, true);
    }
    // Both calls come after the choice has changed, so what they read of the chosen tool is the
    // new state.
    updateEditButtons();
    ApplySelectedToolToCanvas();
    // Asked again and not remembered from above, so the option frame follows the tool's state as
    // it is after the calls in between.
    if (f->ToolChosen(Index)) {
        HighlightToolboxTool(Index);
        ShowToolOptionFrame(Index);
    } else {
        f->HideToolFrame();
        f->SetOptionFrame(-1);
    }
}

void frmOrvikPaint::HighlightToolboxTool(int16_t Index) {
    IMainFrame* f = IMainFrame::Current();
    // The bound is 18 here, one less than for a click, because entry 19 is a command and has no
    // highlighted state.
    if (!f || Index < 0 || Index > kLastToolImage - 1) return;
    f->FrameTool(Index);
}
