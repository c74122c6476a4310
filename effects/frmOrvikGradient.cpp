// The gradient dialog's window: the type frame with its samples, colours and angles, the scope,
// the preview and its merge by scope, the background pick, the spherical centre and Proceed.
#include "effects/frmOrvikGradient.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "app/basOrvikMain_windows.h"
#include "app/clsOrvikDialog.h"
#include "core/ArrayView2D.h"
#include "effects/gradient_draw.h"
#include "platform/basic/numeric.h"
#include "platform/forms/formkit.h"

namespace {

using forms::PlaceIn;
using forms::PlacePixels;

// Sizes in pixels of the window's inside. The two columns are 242 wide and start at 248 and 500,
// so they end at 490 and 742, leaving a 10 pixel gap between them and 10 at the right edge. A
// change to one of these numbers has to be balanced in the others.
constexpr int kGradientClientW = 752, kGradientClientH = 378;
constexpr int kGradientBoxW = 242, kGradientBoxH = 238, kGradientBoxTop = 40;
constexpr int kGradientPreviewLeft = 248, kGradientSourceLeft = 500;
constexpr uint32_t kGradientFace = gdi::colour::kLightGrey;

// One scope's wording: the entry in the scope list and the shorter title the type frame takes on
// when it is chosen.
struct ScopeText {
    const char* list;
    const char* frame;
};
// The position in this table is the scope's number: Form_Load fills the list in this order, and
// cboGradient_Click casts the list index to GradientScope. Reordering the rows would change what
// each entry does.
constexpr ScopeText kGradientScopes[] = {{"Gradient Whole", "Gradient Whole"},
                                 {"Gradient Image Only", "Gradient Image Only"},
                                 {"Gradient Background / Selected Color Only", "Gradient Background Only"}};

// Red is the lowest byte and blue the third, so 0x800000 reads "RGB(0, 0, 128)".
std::string RGBTip(uint32_t c) {
    return "RGB(" + std::to_string(c & 0xFF) + ", " + std::to_string((c >> 8) & 0xFF) + ", " + std::to_string((c >> 16) & 0xFF) +
           ")";
}

}  // namespace

frmOrvikGradient::frmOrvikGradient() {
    DesignWindow("frmOrvikGradient", "Gradient", forms::TitleBar::NoControlBox, kGradientClientW, kGradientClientH);

    PlacePixels(fraGradient, 8, 4, 232, 346);
    fraGradient.FontBold = true;
    const char* types[] = {"Linear", "Symmetric", "Spherical"};
    // The rows are 90 pixels apart, with tops at 26, 116 and 206; the angle lists and the
    // spherical hint below are placed by the same step, so they must move together.
    for (int i = 0; i < 3; ++i) {
        const int y = 26 + 90 * i;
        PlaceIn(OptGradType[i], fraGradient, 10, y + 14, 88, 20);
        OptGradType[i].SetCaption(types[i]);
        OptGradType[i].FontBold = false;
        PlaceIn(lblGradientContainer[i], fraGradient, 100, y, 56, 56);
        lblGradientContainer[i].SetCaption("");
        lblGradientContainer[i].BackColor = gdi::colour::kGrey;
        PlaceIn(PicGradient[i], fraGradient, 104, y + 4, 48, 48);
        PicGradient[i].SetBorderStyle(0);
        PicGradient[i].SetScaleMode(forms::vbPixels);
        PicGradient[i].AutoRedraw = true;
    }
    for (int i = 0; i < 2; ++i) {
        const int y = 26 + 90 * i;
        // "At", the list over the spaces, then the degree sign.
        PlaceIn(lblGradient[1 + i], fraGradient, 160, y + 18, 70, 17);
        lblGradient[1 + i].SetCaption("At                  \xC2\xB0");
        lblGradient[1 + i].BackStyle = 0;
        lblGradient[1 + i].FontBold = false;
        PlaceIn(cboGradientAngle[i], fraGradient, 174, y + 16, 44, 21);
        cboGradientAngle[i].Style = 2;
    }
    PlaceIn(lblGradient[3], fraGradient, 160, 26 + 180 + 8, 68, 42);
    lblGradient[3].SetCaption("( -------> Click to change center point)");
    lblGradient[3].WordWrap = true;
    lblGradient[3].FontSize = 6.75;
    lblGradient[3].FontBold = false;
    lblGradient[3].BackStyle = 0;
    PlaceIn(lblGradient[0], fraGradient, 10, 306, 50, 17);
    lblGradient[0].SetCaption("Colors:");
    lblGradient[0].FontBold = false;
    lblGradient[0].BackStyle = 0;
    const char* tips[] = {"Click for first color", "Click for second color", "Swap 1st & 2nd colors"};
    for (int i = 0; i < 3; ++i) {
        PlaceIn(cmdGradientColor[i], fraGradient, 64 + 48 * i, 300, i < 2 ? 42 : 34, 28);
        cmdGradientColor[i].SetToolTipText(tips[i]);
        cmdGradientColor[i].FontBold = false;
        // Only the two colour buttons get this style, since their BackColor shows the chosen
        // colour; the swap button has a caption instead.
        if (i < 2) cmdGradientColor[i].Style = 1;
    }
    cmdGradientColor[2].SetCaption("<>");

    PlacePixels(cboGradient, kGradientPreviewLeft, 10, kGradientBoxW, 21);
    cboGradient.Style = 2;
    PlacePixels(lblTranspColor[0], kGradientSourceLeft, 13, 70, 17);
    lblTranspColor[0].SetCaption("Background");
    PlacePixels(picTranspColor, kGradientSourceLeft + 72, 8, 30, 26);
    PlacePixels(lblTranspColor[1], kGradientSourceLeft + 108, 6, kGradientBoxW - 108, 32);
    lblTranspColor[1].SetCaption("(To change, tick Show Original Canvas and right click on source image)");
    lblTranspColor[1].WordWrap = true;
    lblTranspColor[1].FontSize = 6.75;
    for (int i : {0, 1}) lblTranspColor[i].BackStyle = 0;

    // Boxes 1 and 2 share one place. The tick box shows one and hides the other, so they must stay
    // the same size.
    const int lefts[] = {kGradientPreviewLeft, kGradientSourceLeft, kGradientSourceLeft};
    for (int i = 0; i < 3; ++i) {
        PlacePixels(picSampleContainer[i], lefts[i], kGradientBoxTop, kGradientBoxW, kGradientBoxH);
        picSampleContainer[i].SetScaleMode(forms::vbPixels);
        picSampleContainer[i].BackColor = kGradientFace;
        picSampleContainer[i].Cls();
    }
    for (int i = 0; i < 2; ++i) {
        DesignSampleBox(picSampleContainer[i], picSample[i], lefts[i], kGradientBoxTop, kGradientBoxW, kGradientBoxH);
        PlacePixels(lblRemarks[i], lefts[i], kGradientBoxTop + kGradientBoxH + 2, kGradientBoxW, 17);
        lblRemarks[i].SetCaption(i == 0 ? "(Gradient)" : "(Original)");
        lblRemarks[i].Alignment = 2;
        lblRemarks[i].BackStyle = 0;
    }
    picSampleContainer[2].SetBorderStyle(0);
    PlaceIn(ucViewportA1, picSampleContainer[2], 0, 0, kGradientBoxW, kGradientBoxH);
    // The array is declared empty and only element 1 is created here; there is no element 0 to
    // use.
    lblChangeCenterPoint.Load(1);
    PlacePixels(lblChangeCenterPoint[1], kGradientPreviewLeft, kGradientBoxTop + kGradientBoxH + 20, kGradientBoxW, 17);
    lblChangeCenterPoint[1].SetCaption("(Click  to change center point)");
    lblChangeCenterPoint[1].Alignment = 2;
    lblChangeCenterPoint[1].BackStyle = 0;
    lblChangeCenterPoint[1].ForeColor = 0x800000;

    PlacePixels(ckbShowFullSize, kGradientSourceLeft, kGradientBoxTop + kGradientBoxH + 22, 170, 20);
    ckbShowFullSize.SetCaption("Show original canvas");
    // Ticked before the Click handler is connected below, so the boxes are not switched here;
    // Form_Load applies the tick at its end.
    ckbShowFullSize.SetValue(forms::vbChecked);
    PlacePixels(cmdCancel, kGradientSourceLeft + 58, 322, 88, 28);
    cmdCancel.SetCaption("Cancel");
    PlacePixels(cmdProceed, kGradientSourceLeft + 154, 322, 88, 28);
    cmdProceed.SetCaption("Proceed");
    PlacePixels(ucProgress1, 0, kGradientClientH - 12, kGradientClientW, 12);
    KeepEnabledDuringPass(ucProgress1);
    picCopy.SetScaleMode(forms::vbPixels);

    // The Busy test stands here and not in the handler, so that it holds back clicks raised by
    // filling the list but not the direct call from ActivateOnce.
    cboGradient.Click.Connect([this] {
        if (!Busy) cboGradient_Click();
    });
    // Each handler captures its index by value, because the loop's own index is gone by the time a
    // click arrives.
    OptGradType.ForEach([this](forms::OptionButton& o, int i) { o.Click.Connect([this, i] { OptGradType_Click(i); }); });
    cboGradientAngle.ForEach(
        [this](forms::ComboBox& c, int i) { c.Click.Connect([this, i] { cboGradientAngle_Click(i); }); });
    cmdGradientColor.ForEach(
        [this](forms::CommandButton& b, int i) { b.Click.Connect([this, i] { cmdGradientColor_Click(i); }); });
    ckbShowFullSize.Click.Connect([this] {
        const bool full = ckbShowFullSize.Value() == forms::vbChecked;
        picSampleContainer[2].SetVisible(full);
        picSampleContainer[1].SetVisible(!full);
    });
    picSample.ForEach([this](forms::PictureBox& p, int i) {
        p.MouseUp.Connect([this, i](int b, int, float x, float y) { picSample_MouseUp(i, b, x, y); });
        p.MouseMove.Connect([this, i](int, int, float x, float y) { picSample_MouseMove(i, x, y); });
    });
    // Button 2 is the right button. The full-size view reports the colour with the click, so this
    // ends in the same TakeBackground as a right click on the scaled source.
    ucViewportA1.NotifyClickData.Connect([this](int32_t b, int32_t, int32_t, int32_t c) {
        if (b == 2) forms::Step([&] { TakeBackground(c); });
    });
    // The tip is rebuilt on every move and so follows the current background. White gives
    // "16777215 / hFFFFFF   RGB(255, 255, 255)".
    picTranspColor.MouseMove.Connect([this](int, int, float, float) {
        const uint32_t c = BackgroundColour();
        char hex[16];
        std::snprintf(hex, sizeof hex, "%X", c);
        picTranspColor.SetToolTipText(std::to_string(c) + " / h" + hex + "   " + RGBTip(c));
    });
    cmdCancel.Click.Connect([this] { CancelDialog(); });
    cmdProceed.Click.Connect([this] { cmdProceed_Click(); });
}

// ---- Loading and activation ----

void frmOrvikGradient::Form_Load() {
    // Keeps the click handlers from reacting while the lists and options are set below. Otherwise
    // they would draw the preview before the sample, colours and centre exist.
    BusyScope busy(*this);
    Answer(true);
    CentreOnScreen();
    picTranspColor.BackColor = 0xFFFFFF;
    picTranspColor.Cls();
    cboGradient.Clear();
    for (const ScopeText& s : kGradientScopes) cboGradient.AddItem(s.list);
    const int scope = Request ? Request->scope : GradientScopeWhole;
    // A scope outside 0 to 2 falls back to the first entry, the whole canvas.
    cboGradient.SetListIndex(scope >= 0 && scope <= 2 ? scope : 0);
    lblChangeCenterPoint[1].SetVisible(false);
    for (int i = 0; i < 2; ++i) {
        cboGradientAngle[i].Clear();
        // The entries run from 0 to 360, so an entry's index equals its angle and index 90 below
        // selects 90 degrees.
        for (int a = 0; a <= 360; ++a) cboGradientAngle[i].AddItem(std::to_string(a));
        cboGradientAngle[i].SetListIndex(90);
    }
    for (int i = 0; i < 3; ++i) PicGradient[i].ResizeInnerPixels(48, 48);
    // Both samples are fitted for the same canvas size, so the preview and the source show the
    // picture at the same scale.
    for (int i = 0; i < 2; ++i)
        basOrvikMain::FitPreviewInContainer(picSampleContainer[i], picSample[i], CanvasWidth(),
                                            CanvasHeight(), false);
    // Copied after the fitting above, so the full-size view takes whatever place and size the
    // source box has by then.
    picSampleContainer[2].Move(picSampleContainer[1].Left(), picSampleContainer[1].Top(), picSampleContainer[1].Width(),
                               picSampleContainer[1].Height());
    ucViewportA1.Move(0, 0, picSampleContainer[2].Width(), picSampleContainer[2].Height());
    FillFullSizeView(ucViewportA1);
    ucViewportA1.SetToShowPixelRGB(true);
    picSampleContainer[2].SetVisible(false);
    picSampleContainer[1].SetVisible(true);
    // Whole pixels, no blending: every sample pixel is one of the image's.
    MakeSample(picSample[0], false);
    // Both boxes start with the unchanged sample; UpdateSample later replaces the picture in box 0
    // only.
    ShowInBox(SampleDIB, picSample[0]);
    ShowInBox(SampleDIB, picSample[1]);
    // The gradient is drawn here before merging, so it needs the preview's inner size; the merge
    // pairs the two pixel by pixel.
    picCopy.SetInnerSize(picSample[0].InnerWidthPixels(), picSample[0].InnerHeightPixels());

    const int type = basOrvikMain::GradientLastType;
    OptGradType[type >= 0 && type <= 2 ? type : 0].SetValue(true);
    // A negative kept colour means none has been chosen yet. The defaults are dark blue and white,
    // the same as the members' initial values.
    if (basOrvikMain::GradientLastColor1 >= 0) cmdGradientColor[0].BackColor = uint32_t(basOrvikMain::GradientLastColor1);
    else cmdGradientColor[0].BackColor = 0x800000;
    if (basOrvikMain::GradientLastColor2 >= 0) cmdGradientColor[1].BackColor = uint32_t(basOrvikMain::GradientLastColor2);
    else cmdGradientColor[1].BackColor = 0xFFFFFF;
    // Drawing reads these two members, not the buttons, so they must be copied again whenever a
    // button's colour changes.
    colour1_ = cmdGradientColor[0].BackColor;
    colour2_ = cmdGradientColor[1].BackColor;
    const bool full = ckbShowFullSize.Value() == forms::vbChecked;
    picSampleContainer[2].SetVisible(full);
    picSampleContainer[1].SetVisible(!full);
}

// Puts the spherical centre in the middle of the preview and works out the ring count from it,
// then runs the scope handler, which draws the type samples and the first preview. The centre and
// the count must be set before that call, since UpdateSample passes both on.
void frmOrvikGradient::ActivateOnce() {
    forms::DoEvents();
    lblChangeCenterPoint[1].SetVisible(GradientType() == 2);
    const int w = picSample[0].InnerWidthPixels(), h = picSample[0].InnerHeightPixels();
    centreX_ = float(w / 2.0);
    centreY_ = float(h / 2.0);
    rings_ = basic::CLng(gradient_draw::FarthestCornerDistance(w, h, centreX_, centreY_));
    cboGradient_Click();
    ucViewportA1.ViewportResize();
}

// ---- The settings ----

int frmOrvikGradient::GradientType() const {
    for (int i = 0; i < 3; ++i)
        if (OptGradType[i].Value()) return i;
    // With no option set the type counts as linear.
    return 0;
}

// For the spherical type this would read list 1, but the callers ask for an angle only when
// drawing a linear or symmetric gradient.
int32_t frmOrvikGradient::ChosenAngle() const {
    const int list = GradientType() == 0 ? 0 : 1;
    return basic::CLng(basic::Val(cboGradientAngle[list].Text()));
}

void frmOrvikGradient::cboGradient_Click() {
    picSample[0].SetFocus();
    const int scope = Scope();
    // Stored at once and not at Proceed, so the choice outlives a Cancel. An index of -1, nothing
    // selected, leaves the stored scope alone.
    if (Request && scope >= 0 && scope <= 2) Request->scope = GradientScope(scope);
    fraGradient.SetCaption(kGradientScopes[scope >= 0 && scope <= 2 ? scope : 0].frame);
    // The background swatch and its labels matter only when pixels are told apart by colour, so
    // they are hidden for the whole canvas.
    for (forms::Control* c : {static_cast<forms::Control*>(&lblTranspColor[0]),
                              static_cast<forms::Control*>(&lblTranspColor[1]), static_cast<forms::Control*>(&picTranspColor)})
        c->SetVisible(scope != 0);
    PaintTypeSamples();
    UpdateSample();
}

// The type is remembered for the next showing as soon as it is picked, even if the dialog is then
// cancelled.
void frmOrvikGradient::OptGradType_Click(int Index) {
    if (Busy) return;
    lblChangeCenterPoint[1].SetVisible(Index == 2);
    UpdateSample();
    basOrvikMain::GradientLastType = int16_t(Index);
}

// Index is both the list and the type sample it belongs to, so only that sample is repainted. If
// the other type is chosen, the preview is redrawn with the same result.
void frmOrvikGradient::cboGradientAngle_Click(int Index) {
    if (Busy) return;
    PaintTypeSample(Index);
    UpdateSample();
}

void frmOrvikGradient::cmdGradientColor_Click(int Index) {
    if (Busy) return;
    if (Index == 2) {
        // The first colour is saved before it is overwritten; without that both buttons would end
        // up with the second colour.
        const uint32_t first = cmdGradientColor[0].BackColor;
        cmdGradientColor[0].BackColor = cmdGradientColor[1].BackColor.Get();
        cmdGradientColor[1].BackColor = first;
        forms::DoEvents();
    } else {
        int32_t colour = 0;
        int32_t chosen = -1;
        forms::Step([&] { chosen = basOrvikMain::CommonDialog.ShowColor(this, colour, -1, 0); });
        // A negative answer means no colour was chosen; leaving here keeps the buttons, the
        // remembered colours and the preview as they were.
        if (chosen < 0) return;
        // Keeping the low 24 bits also keeps the remembered value from being negative, which
        // Form_Load would take for no colour.
        cmdGradientColor[Index].BackColor = uint32_t(chosen) & 0xFFFFFF;
    }
    colour1_ = cmdGradientColor[0].BackColor;
    colour2_ = cmdGradientColor[1].BackColor;
    basOrvikMain::GradientLastColor1 = int32_t(colour1_);
    basOrvikMain::GradientLastColor2 = int32_t(colour2_);
    PaintTypeSamples();
    UpdateSample();
}

// ---- Drawing ----

void frmOrvikGradient::PaintTypeSample(int Index) {
    forms::PictureBox& box = PicGradient[Index];
    // The old picture is dropped first, and the finished drawing is made the box's picture below.
    box.SetPicture(imaging::Picture());
    if (Index < 2) {
        const int32_t angle = basic::CLng(basic::Val(cboGradientAngle[Index].Text()));
        gradient_draw::DrawGradient(Index == 1, box.hDC(), 48, 48, angle, colour1_, colour2_);
    } else {
        // The sample is drawn without the dialog's centre and ring count, so a centre picked in
        // the preview does not show in it.
        gradient_draw::DrawSphericalGradient(box, colour1_, colour2_, -1, -1, 0);
    }
    box.SetPictureFromImage();
    box.Refresh();
}

void frmOrvikGradient::PaintTypeSamples() {
    for (int i = 0; i < 3; ++i) PaintTypeSample(i);
    forms::DoEvents();
}

// Draws the gradient alone into picCopy, merges it into a fresh copy of the sample by scope and
// background colour, and shows the result in box 0. Each handler that changes a setting ends up
// here. Without a sample bitmap it does nothing.
void frmOrvikGradient::UpdateSample() {
    if (!SampleDIB.DIBhDIB()) return;
    forms::BusyPointer hourglass;
    const int w = SampleDIB.DIBWidth(), h = SampleDIB.DIBHeight();
    picCopy.SetPicture(imaging::Picture());
    picCopy.Cls();
    if (GradientType() == 2) {
        // The centre is held as the mouse gave it and made whole only here.
        gradient_draw::DrawSphericalGradient(picCopy, colour1_, colour2_, float(basic::CLng(centreX_)),
                                             float(basic::CLng(centreY_)), rings_);
    } else {
        gradient_draw::DrawGradient(GradientType() == 1, picCopy.hDC(), w, h, ChosenAngle(), colour1_, colour2_);
    }
    // The preview: the sample with the gradient merged in by the scope.
    clsDIB merged;
    // If the bitmap cannot be made, the previous preview stays on show.
    if (!merged.CreateBlankDIB(w, h, 32, 0xFFFFFF, true)) return;
    // Starting from the untouched sample each time keeps earlier gradients from piling up in the
    // preview.
    merged.PaintFromDIBtoDIB(SampleDIB, merged);
    // picCopy's memory only read: the merge writes merged alone.
    PixelView gradient(const_cast<uint32_t*>(picCopy.Bits()), picCopy.InnerWidthPixels(), picCopy.InnerHeightPixels(),
                       nullptr);
    PixelView view;
    MapDIBPixels(view, merged);
    // The false says that both pixel blocks have their rows in the same order; Proceed has to work
    // this out for its own bitmaps.
    gradient_draw::MergeByScope(view, gradient, false, Scope(), BackgroundColour());
    // The view looks straight into merged's pixels, so it is released before merged is shown and
    // destroyed.
    view.Detach();
    ShowInBox(merged, picSample[0]);
}

// ---- The mouse on the samples ----

void frmOrvikGradient::TakeBackground(int32_t colour) {
    // A negative value is no colour, and the background stays as it was.
    if (colour < 0) return;
    picTranspColor.BackColor = uint32_t(colour) & 0xFFFFFF;
    picTranspColor.Cls();
    UpdateSample();
}

// A right click on the source picks the background colour; a left click on the preview moves the
// centre, but only for the spherical type. Other combinations are ignored.
void frmOrvikGradient::picSample_MouseUp(int Index, int Button, float X, float Y) {
    if (Busy) return;
    if (Index == 1 && Button == forms::vbRightButton) {
        forms::Step([&] { TakeBackground(ColourAt(picSample[1], X, Y)); });
    } else if (Index == 0 && Button == forms::vbLeftButton && GradientType() == 2) {
        centreX_ = X;
        centreY_ = Y;
        // The count depends on the centre and must be renewed with it. In a 200 by 100 preview the
        // farthest corner is about 112 pixels from the middle but about 224 from a corner.
        rings_ = basic::CLng(gradient_draw::FarthestCornerDistance(picSample[0].InnerWidthPixels(),
                                                                   picSample[0].InnerHeightPixels(), X, Y));
        UpdateSample();
    }
}

void frmOrvikGradient::picSample_MouseMove(int Index, float X, float Y) {
    if (Index != 1) return;
    const int32_t c = ColourAt(picSample[1], X, Y);
    // Where no colour is found, the last tip is left standing.
    if (c >= 0) picSample[1].SetToolTipText(RGBTip(uint32_t(c)));
}

// ---- Proceed ----

bool frmOrvikGradient::Proceed() {
    // Changes the host's image and returns true, or returns false if there is no image, no working
    // bitmap or no gradient. The linear and symmetric types over the whole canvas are drawn
    // directly; the rest goes through a separate bitmap of canvas size.
    clsDIB& doc = DocumentDIB();
    if (!doc.DIBhDIB()) return false;
    const int32_t w = CanvasWidth(), h = CanvasHeight();
    const int scope = Scope();
    const bool spherical = GradientType() == 2;
    if (!spherical && scope == 0) {
        // Straight onto the image; the sweep is made whole before a line is drawn, so a
        // gradient that cannot be drawn leaves the image as it was.
        return gradient_draw::DrawGradient(GradientType() == 1, doc.DIBhDC(), doc.DIBWidth(), doc.DIBHeight(),
                                           ChosenAngle(), colour1_, colour2_);
    }
    clsDIB drawn;
    if (!drawn.CreateBlankDIB(w, h, 32, 0xFFFFFF)) return false;
    if (spherical) {
        // The full-size spherical gradient is the preview enlarged.
        drawn.StretchPaintFromPicToDIB(picSample[0], drawn, true);
    } else if (!gradient_draw::DrawGradient(GradientType() == 1, drawn.DIBhDC(), w, h, ChosenAngle(), colour1_,
                                            colour2_)) {
        return false;
    }
    // Only the spherical type gets here with scope 0, as the others have returned above. It
    // replaces the image outright, with no merge.
    if (scope == 0) {
        drawn.PaintFromDIBtoDIB(drawn, doc);
        return true;
    }
    PixelView target, source;
    MapDIBPixels(target, doc);
    MapDIBPixels(source, drawn);
    // A negative biHeight marks a bitmap stored from the top row down, a positive one from the
    // bottom up. With heights of 600 and -600 the orders differ, and the merge is told to match
    // the rows the other way round.
    const bool sameOrder = (doc.DIBHeader().biHeight < 0) == (drawn.DIBHeader().biHeight < 0);
    gradient_draw::MergeByScope(target, source, !sameOrder, scope, BackgroundColour());
    // Both views are released before returning, as drawn and its pixels end with this function.
    target.Detach();
    source.Detach();
    return true;
}

void frmOrvikGradient::cmdProceed_Click() {
    // Ignores a further press while a pass is still running, so the gradient is not applied twice.
    if (PassRunning()) return;
    bool applied = false;
    {
        // The inner block ends the busy state and the pass before the dialog is closed below.
        BusyScope busy(*this);
        Pass pass(*this, PassKind::FullSize);
        applied = Proceed();
        // The host's view is repainted only when its image has changed.
        if (applied && Host) Host->Viewport.ViewportPicPaint();
    }
    // A gradient that could not be applied closes the dialog the same way as Cancel, so the opener
    // does not see it as applied.
    if (applied) CloseApplied();
    else CancelDialog();
}
