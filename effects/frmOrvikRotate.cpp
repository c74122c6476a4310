// The rotate dialog's window: the angle list and its buttons, the arrow, the canvas types, the
// sample and Proceed.
#include "effects/frmOrvikRotate.h"

#include <string>

#include "app/basOrvikMain_windows.h"
#include "effects/geometry_ops.h"
#include "platform/basic/image_limits.h"
#include "platform/basic/numeric.h"
#include "platform/basic/titles.h"
#include "platform/forms/formkit.h"
#include "platform/gdi/gdi.h"

namespace {

using forms::PlacePixels;

constexpr int kRotateClientW = 640, kRotateClientH = 300;
// Side of the square sample box in pixels. Larger canvases and turned samples are scaled down to
// it, smaller ones are centred in it.
constexpr int kRotateBox = 242;
constexpr int kRotateBoxLeft = 388, kRotateBoxTop = 8;

std::string RotateSizeText(int32_t w, int32_t h) { return std::to_string(w) + " x " + std::to_string(h); }

// The angle list runs from -360 to 360, so these three are the only entries that leave the image
// unturned.
bool RotateIsZero(int32_t a) { return a == 0 || a == 360 || a == -360; }

}  // namespace

// Places the controls and connects their handlers at the end, so the check marks set here start no
// preview. Form_Load fills the lists and makes the sample.
frmOrvikRotate::frmOrvikRotate() {
    DesignWindow("frmOrvikRotate", "Rotate At Any Chosen Angle", forms::TitleBar::NoControlBox, kRotateClientW,
                 kRotateClientH);

    PlacePixels(lblAnglePreset, 10, 15, 220, 17);
    lblAnglePreset.SetCaption("At                         degree");
    lblAnglePreset.BackStyle = 0;
    PlacePixels(cboRotateAngle, 27, 12, 66, 21);
    cboRotateAngle.Style = 2;
    const char* presets[] = {"+ 45 \xC2\xB0", "- 45 \xC2\xB0", "0"};
    for (int i = 0; i < 3; ++i) {
        PlacePixels(cmd45[i], 10 + 64 * i, 44, 58, 26);
        cmd45[i].SetCaption(presets[i]);
    }
    PlacePixels(picArrow, 300, 10, 40, 40);
    picArrow.SetScaleMode(forms::vbPixels);
    picArrow.AutoRedraw = true;
    picArrow.BackColor = gdi::colour::kLightGrey;
    PlacePixels(cboCanvasType, 10, 88, 280, 21);
    cboCanvasType.Style = 2;
    PlacePixels(ckbCenterImage, 10, 120, 370, 20);
    ckbCenterImage.SetCaption("Center image on canvas (otherwise pivot at original center point)");
    ckbCenterImage.SetValue(forms::vbChecked);
    PlacePixels(ckbAntialias, 10, 150, 140, 20);
    ckbAntialias.SetCaption("Antialiasing");
    ckbAntialias.SetValue(forms::vbChecked);
    PlacePixels(cmdProceed, 10, 214, 110, 30);
    cmdProceed.SetCaption("Proceed");
    cmdProceed.SetDefault(true);
    PlacePixels(cmdCancel, 132, 214, 110, 30);
    cmdCancel.SetCaption("Cancel");
    for (forms::CommandButton* b : {&cmdProceed, &cmdCancel}) b->FontBold = true;
    DesignSampleBox(picSampleContainer, picSample, kRotateBoxLeft, kRotateBoxTop, kRotateBox, kRotateBox);
    PlacePixels(lblSize, kRotateBoxLeft, kRotateBoxTop + kRotateBox + 4, kRotateBox, 17);
    lblSize.Alignment = 1;
    lblSize.BackStyle = 0;
    PlacePixels(ucProgress1, 0, kRotateClientH - 12, kRotateClientW, 12);
    KeepEnabledDuringPass(ucProgress1);
    ConnectPassProgress(Filtertemp, ucProgress1);

    cboRotateAngle.Click.Connect([this] { RefreshSample(); });
    cmd45.ForEach([this](forms::CommandButton& b, int i) { b.Click.Connect([this, i] { cmd45_Click(i); }); });
    cboCanvasType.Click.Connect([this] { cboCanvasType_Click(); });
    for (forms::CheckBox* c : {&ckbCenterImage, &ckbAntialias}) c->Click.Connect([this] { RefreshSample(); });
    cmdProceed.Click.Connect([this] { cmdProceed_Click(); });
    cmdCancel.Click.Connect([this] { cmdCancel_Click(); });
}

// Read from the text of the chosen entry. The list starts at -360, so an angle's index is the
// angle plus 360.
int32_t frmOrvikRotate::Angle() const { return basic::CLng(basic::Val(cboRotateAngle.Text())); }

void frmOrvikRotate::Form_Load() {
    using namespace basOrvikMain;
    // Busy for the whole set-up: filling the lists and setting the check boxes can raise clicks,
    // and RefreshSample and cboCanvasType_Click return at once while it is set.
    BusyScope busy(*this);
    CentreOnScreen();
    // Without a Request the default values of the structure are used.
    const RotateRequest asked = Request ? *Request : RotateRequest{};
    canvasW_ = asked.width;
    canvasH_ = asked.height;
    // A frame's host alone may give a colour for the corners.
    frameEditor_ = Host && Host->HostsAnimationFrame();
    background_ = 0xFFFFFF;
    // The mask keeps the three colour bytes and clears the top one. Other hosts keep white, even
    // if the request names a colour.
    if (frameEditor_ && asked.uncoveredColour) background_ = *asked.uncoveredColour & 0xFFFFFF;
    SetOuterSizePixels(picSampleContainer, kRotateBox, kRotateBox);
    picSample.SetScaleMode(forms::vbPixels);
    cboRotateAngle.Clear();
    for (int a = -360; a <= 360; ++a) cboRotateAngle.AddItem(std::to_string(a));
    cboRotateAngle.SetListIndex(360);
    // The arrow for no rotation is drawn at 90 degrees; RefreshSample adds the same 90 to the
    // chosen angle.
    DrawAngleArrow(90);
    cboCanvasType.Clear();
    for (const char* t : {"1. Canvas size to remain", "2. Resize canvas to take whole", "3. Resize image to fit in canvas"})
        cboCanvasType.AddItem(t);
    cboCanvasType.SetListIndex(0);
    // The sample picture box gets its size first, because MakeSample is given that box, and
    // ShowInBox then shows the SampleDIB.
    SizeSampleAsAtLoad();
    MakeSample(picSample);
    ShowInBox(SampleDIB, picSample);
    // Done after the canvas type is set to the first entry, so a frame stays at its canvas size.
    // EnableOptions repeats both locks whenever it enables the controls again.
    if (frameEditor_) {
        cboCanvasType.SetEnabled(false);
        ckbAntialias.SetValue(forms::vbUnchecked);
        ckbAntialias.SetEnabled(false);
    }
    lblSize.SetCaption(RotateSizeText(canvasW_, canvasH_));
}

void frmOrvikRotate::UnloadDialog() { ResultDIB.ClearUp(); }

// Gives the sample picture the size and place of the unturned canvas. Besides the set-up it serves
// angle zero and the canvas types that keep the canvas size, so a preview with a widened canvas
// does not leave its size behind.
void frmOrvikRotate::SizeSampleAsAtLoad() {
    using namespace basOrvikMain;
    if (canvasW_ > kRotateBox || canvasH_ > kRotateBox) {
        FitPreviewInContainer(picSampleContainer, picSample, canvasW_, canvasH_, false);
        return;
    }
    // Centred at its own size, halves of a pixel kept in twips.
    picSample.SetPicture(imaging::Picture());
    picSample.Move((kRotateBox - canvasW_) * forms::TwipsPerPixel / 2,
                   (kRotateBox - canvasH_) * forms::TwipsPerPixel / 2, forms::PixelsToTwips(canvasW_),
                   forms::PixelsToTwips(canvasH_));
}

// Draws a filled arrowhead turned about the middle of the box. Callers pass the angle with 90
// already added.
void frmOrvikRotate::DrawAngleArrow(float degrees) {
    using effect_common::PointF;
    const int sw = picArrow.InnerWidthPixels(), sh = picArrow.InnerHeightPixels();
    const int s = int(basic::Int((sh < sw ? sh : sw) / effect_common::kPi15));
    const int b = basic::CLng(s * 95 / 100.0);
    const PointF c{float(basic::CLng(sw / 2.0)), float(basic::CLng(sh / 2.0))};
    // Unturned, the head points right: the tip lies b to the right of the centre, the two barbs b
    // to the left and b above or below. The first point is the centre itself, which forms the
    // notch and does not move when turned. GDI closes the outline from the last point to the
    // first.
    PointF pts[4] = {c, {c.x - b, c.y - b}, {c.x + b, c.y}, {c.x - b, c.y + b}};
    gdi::POINT poly[4];
    for (int i = 0; i < 4; ++i) {
        effect_common::RotatePoint(c, pts[i], degrees, effect_common::kDegreesToRadians);
        poly[i] = {basic::CLng(pts[i].x), basic::CLng(pts[i].y)};
    }
    picArrow.SetPicture(imaging::Picture());
    picArrow.Cls();
    gdi::HDC dc = picArrow.hDC();
    gdi::HBRUSH brush = gdi::CreateSolidBrush(0xFFFFFF);
    gdi::HPEN pen = gdi::CreatePen(gdi::PS_SOLID, 1, 0);
    gdi::HGDIOBJ oldBrush = gdi::SelectObject(dc, brush), oldPen = gdi::SelectObject(dc, pen);
    gdi::Polygon(dc, poly, 4);
    // The old brush and pen go back before the new ones are deleted, as GDI objects must not be
    // deleted while selected into a device context.
    gdi::SelectObject(dc, oldBrush);
    gdi::SelectObject(dc, oldPen);
    gdi::DeleteObject(brush);
    gdi::DeleteObject(pen);
    picArrow.SetPictureFromImage();
    picArrow.Refresh();
}

// Switches the options off before a rotation and on after it. Switching on respects the other
// rules: a frame keeps its canvas type and antialiasing locked, and centring can be chosen only
// with the first canvas type.
void frmOrvikRotate::EnableOptions(bool on) {
    cboRotateAngle.SetEnabled(on);
    cmd45.ForEach([on](forms::CommandButton& b, int) { b.SetEnabled(on); });
    cboCanvasType.SetEnabled(on && !frameEditor_);
    ckbAntialias.SetEnabled(on && !frameEditor_);
    ckbCenterImage.SetEnabled(on && cboCanvasType.ListIndex() == 0);
    cmdProceed.SetEnabled(on);
    cmdCancel.SetEnabled(on);
}

// Shared by the preview and the full-size run, so both use the same settings and differ only in
// the source. The filter gets the angle with its sign reversed: 45 in the list is passed as -45.
void frmOrvikRotate::Rotate(clsDIB& source, clsDIB& result) {
    Filtertemp.RotateDIB24_To_DIB24(source, result, -Angle(), std::max(cboCanvasType.ListIndex(), 0),
                                    ckbAntialias.Value() == forms::vbChecked, background_, false,
                                    ckbCenterImage.Value() == forms::vbChecked);
}

void frmOrvikRotate::cmd45_Click(int Index) {
    if (Busy) return;
    // List indexes for +45, -45 and 0: 45 + 360 = 405, -45 + 360 = 315 and 0 + 360 = 360. They
    // follow the order of the buttons and depend on the list starting at -360.
    static constexpr int kIndexes[3] = {405, 315, 360};
    if (Index < 0 || Index > 2) return;
    // Choosing the entry raises the list's Click, which refreshes the sample; an angle already
    // chosen is not rotated again.
    if (cboRotateAngle.ListIndex() != kIndexes[Index]) cboRotateAngle.SetListIndex(kIndexes[Index]);
    cmdProceed.SetFocus();
}

void frmOrvikRotate::cboCanvasType_Click() {
    if (Busy) return;
    const int type = cboCanvasType.ListIndex();
    // The widened and the fitted canvas imply a centred image, so the box is ticked and then
    // disabled. The busy scope keeps that tick from starting a preview of its own, and it must end
    // before the RefreshSample below, which does nothing while busy.
    if (type == 1 || type == 2) {
        BusyScope busy(*this);
        ckbCenterImage.SetValue(forms::vbChecked);
    }
    ckbCenterImage.SetEnabled(type == 0);
    RefreshSample();
}

// Redraws the arrow and the sample for the current settings. A call during a busy stretch or a
// running pass is dropped, not queued. Angle zero shows the sample directly without using the
// filter.
void frmOrvikRotate::RefreshSample() {
    using namespace basOrvikMain;
    if (Busy || PassRunning()) return;
    EnableOptions(false);
    const int32_t a = Angle();
    DrawAngleArrow(float(a + 90));
    if (RotateIsZero(a)) {
        SizeSampleAsAtLoad();
        ShowInBox(SampleDIB, picSample);
        lblSize.SetCaption(RotateSizeText(canvasW_, canvasH_));
        EnableOptions(true);
        return;
    }
    {
        // The inner block ends the pass and the busy state before the options are enabled again.
        BusyScope busy(*this);
        Pass pass(*this, PassKind::Preview);
        forms::BusyPointer hourglass;
        Rotate(SampleDIB, ResultDIB);
        int32_t w = ResultDIB.DIBWidth(), h = ResultDIB.DIBHeight();
        picSample.SetPicture(imaging::Picture());
        const int type = cboCanvasType.ListIndex();
        // Types 0 and 2 keep the canvas size, so the picture box goes back to its size at load and
        // shows the middle of the result. A result 300 wide in a box of 242 is painted from offset
        // (300 - 242) / 2 = 29.
        if (type != 1) {
            SizeSampleAsAtLoad();
            const int pw = picSample.InnerWidthPixels(), ph = picSample.InnerHeightPixels();
            picSample.Cls();
            if (ResultDIB.DIBhDIB())
                ResultDIB.PaintFromDIBToPic(ResultDIB, picSample, 0, 0, pw, ph, basic::CLng((w - pw) / 2.0),
                                            basic::CLng((h - ph) / 2.0));
            lblSize.SetCaption(RotateSizeText(canvasW_, canvasH_));
        } else {
            const int32_t rw = w, rh = h;
            // A turned sample larger than the box is scaled by its longer side: 400 x 300 becomes
            // 242 wide and 300 * 242 / 400 = 181.5, rounded to 182, high. A smaller one keeps its
            // size and is centred.
            if (w > kRotateBox || h > kRotateBox) {
                if (w > h) {
                    h = basic::CLng(double(h) * kRotateBox / w);
                    w = kRotateBox;
                } else {
                    w = basic::CLng(double(w) * kRotateBox / h);
                    h = kRotateBox;
                }
                FitPreviewInContainer(picSampleContainer, picSample, w, h, false);
            } else {
                picSample.Move(forms::PixelsToTwips(basic::CLng((kRotateBox - w) / 2.0)),
                               forms::PixelsToTwips(basic::CLng((kRotateBox - h) / 2.0)), forms::PixelsToTwips(w),
                               forms::PixelsToTwips(h));
            }
            picSample.Cls();
            if (ResultDIB.DIBhDIB()) ResultDIB.StretchPaintFromDIBToPic(ResultDIB, picSample, true);
            lblSize.SetCaption(RotateSizeText(rw, rh));
        }
        picSample.SetPictureFromImage();
        picSample.Refresh();
        // The turned sample is released once painted; ResultDIB is used again for the full-size
        // rotation.
        ResultDIB.ClearUp();
    }
    EnableOptions(true);
}

// Rotates the host's full image. The size is checked before any work starts, the result is made in
// ResultDIB, and the document changes only through ReplaceImage. Each failure leaves the dialog
// open.
void frmOrvikRotate::cmdProceed_Click() {
    using namespace basOrvikMain;
    if (Busy || PassRunning()) return;
    const int32_t a = Angle();
    if (RotateIsZero(a)) {
        // Yes closes the dialog with Request->applied not set; No returns to it for another angle.
        if (forms::MsgBox("No effective angle rotation selected, abort?", forms::vbYesNo | forms::vbQuestion,
                          basic::MessageTitle) == forms::vbYes) {
            forms::Unload(*this);
        }
        return;
    }
    const int type = std::max(cboCanvasType.ListIndex(), 0);
    const int64_t L = geometry_ops::RotationSquareSide(canvasW_, canvasH_);
    // The widened canvas may be as large as the square. The fitted image is first turned whole,
    // at the size of its turned box; only the kept canvas size needs no larger bitmap.
    int64_t boxW = 0, boxH = 0;
    geometry_ops::TurnedBoxSize(canvasW_, canvasH_, a, boxW, boxH);
    // Type 1 is judged by the square of side L whatever the angle, type 2 by the box of this very
    // angle. Type 0 is not refused here.
    if ((type == 1 && !basic::ImageSizeAllowed(L, L)) || (type == 2 && !basic::ImageSizeAllowed(boxW, boxH))) {
        forms::MsgBox("Full rotation operation will result in max width/height or area in excess of\r\n"
                      "the maximum allowable.  Please select another optione.\r\n",
                      forms::vbOKOnly, basic::MessageTitle);
        return;
    }
    clsDIB& target = DocumentDIB();
    if (!target.DIBhDIB()) return;
    bool done = false;
    {
        BusyScope busy(*this);
        EnableOptions(false);
        Pass pass(*this, PassKind::FullSize);
        Rotate(target, ResultDIB);
        const int32_t w = ResultDIB.DIBWidth(), h = ResultDIB.DIBHeight();
        // The turned canvas is made apart and takes the old one's place only when complete. The
        // result itself goes in when it is the new canvas (type 1, and the others at canvas size).
        if (ResultDIB.DIBhDIB() && basic::ImageSizeAllowed(w, h)) {
            if (type == 1 || (w == canvasW_ && h == canvasH_)) {
                done = geometry_ops::ReplaceImage(target, ResultDIB);
            } else {
                // For a result of another size, a new canvas takes its middle part. A 500 x 500
                // result for a 400 x 300 canvas is copied from (50, 100).
                clsDIB next;
                if (next.CreateBlankDIB(canvasW_, canvasH_, 32, 0xFFFFFF)) {
                    next.PaintFromDIBtoDIB(ResultDIB, next, 0, 0, canvasW_, canvasH_,
                                           basic::CLng((w - canvasW_) / 2.0), basic::CLng((h - canvasH_) / 2.0));
                    done = geometry_ops::ReplaceImage(target, next);
                }
            }
        }
        ResultDIB.ClearUp();
    }
    // Enabled after the block above has ended the pass and the busy state, for success and failure
    // alike, so the dialog can be used again if it stays open.
    EnableOptions(true);
    if (!done) {
        forms::MsgBox("The rotation could not be made; the image is left as it was.", forms::vbOKOnly,
                      basic::MessageTitle);
        return;
    }
    // Set only once the new image is in place; this is how the opener learns that the canvas
    // changed.
    if (Request) Request->applied = true;
    forms::Unload(*this);
}

void frmOrvikRotate::cmdCancel_Click() {
    // A running pass must finish first, because closing would release ResultDIB through
    // UnloadDialog while the filter is writing to it.
    if (PassRunning()) return;
    forms::Unload(*this);
}
