// The image compare window: its layout and set-up, the shared zoom of its three views, the
// readouts under the pointer, the colour counts of the two pictures, the base choice and the
// crosshair option.
#include "browse/frmOrvikImgDiff.h"

#include <initializer_list>

#include "app/basOrvikMain_state.h"
#include "browse/browse_art.h"
#include "platform/basic/format.h"
#include "platform/basic/image_limits.h"
#include "platform/basic/numeric.h"
#include "platform/basic/titles.h"
#include "platform/forms/formkit.h"
#include "platform/forms/respicture.h"

namespace {

// Lays out the compare window, connects its events to the handlers, and keeps the three views at
// one zoom and the readouts in step with the pointer. The constructor places and connects the
// controls; Form_Load then fills the zoom list and switches on the views' reports. The zoom list
// and the zoom buttons both ask ZoomAllowed before any view changes, and a view counts as filled
// when its DIBhDIB() is not zero. SuppressMagnifyClick is the shared guard: while it is -1,
// changes made to the list by code do not reach the zoom logic.
constexpr uint32_t kWindowGrey = 0xC0C0C0, kBlueText = 0xC00000, kRedText = 0x0000FF;

// Red sits in the low byte, so 0xC00000 reads as RGB(0, 0, 192). The masks drop the fourth byte
// and also make a negative c harmless to the result.
std::string RGBText(int32_t c) {
    return "RGB(" + std::to_string(c & 255) + ", " + std::to_string((c >> 8) & 255) + ", " +
           std::to_string((c >> 16) & 255) + ")";
}

}  // namespace

frmOrvikImgDiff::frmOrvikImgDiff() {
    Name = "frmOrvikImgDiff";
    SetCaption("Find differences between two pictures");
    forms::DialogFrame(*this, 1);
    StartUpPosition = 2;
    BackColor = kWindowGrey;
    SetScaleMode(forms::vbPixels);
    AutoRedraw = true;
    // The positions below are on the same twip scale as this size: the second view ends at 6090 +
    // 5100 = 11190, inside the 11355 given here.
    SetClientSizePixels(forms::TwipsToPixels(11355), forms::TwipsToPixels(8475));
    Cls();

    cmdLoad[0].Move(180, 60, 1425, 375);
    cmdLoad[0].SetCaption("Load Pic 1");
    cmdLoad[1].Move(6090, 60, 1425, 375);
    cmdLoad[1].SetCaption("Load Pic 2");
    lblSizeBPP[0].Move(1860, 180, 3375, 195);
    lblSizeBPP[1].Move(7710, 180, 3375, 195);
    ViewportA0.Move(180, 510, 5100, 3450);
    ViewportA1.Move(6090, 510, 5100, 3450);
    lblXYdisp[0].Move(180, 4020, 3375, 195);
    lblXYdisp[1].Move(6090, 4020, 3375, 195);
    ViewportA2.Move(180, 4440, 5100, 3450);
    lblXYdisp[2].Move(1470, 7980, 6705, 195);
    for (forms::Label* l : {&lblSizeBPP[0], &lblSizeBPP[1], &lblXYdisp[0], &lblXYdisp[1], &lblXYdisp[2]}) {
        l->BackColor = kWindowGrey;
        l->ForeColor = kRedText;
    }
    // These two lines have to follow the loop, which turns all five labels red.
    lblSizeBPP[0].ForeColor = kBlueText;
    lblSizeBPP[1].ForeColor = kBlueText;

    using browse_art::Glyph;
    const struct {
        int top;
        const char* tip;
        Glyph glyph;
    } diffButtons[4] = {{6450, "Count No. of colors on this image showing diff.", Glyph::Count},
                        {6810, "Copy  to clipboard", Glyph::Copy},
                        {7170, "Save to BMP file", Glyph::Save},
                        {7530, "Load image to main screen & exit ", Glyph::LoadToMain}};
    // The place in the table becomes the button's index, and cmdImageDiff_Click switches on that
    // index; reordering the rows means reordering its cases.
    for (int i = 0; i < 4; ++i) {
        cmdImageDiff[i].Move(5400, diffButtons[i].top, 345, 345);
        cmdImageDiff[i].Style = 1;
        cmdImageDiff[i].SetToolTipText(diffButtons[i].tip);
        cmdImageDiff[i].SetPicture(browse_art::Draw(diffButtons[i].glyph, 17, 17, forms::vbButtonFace));
    }
    txbFileName[0].Move(5850, 4440, 5445, 285);
    txbFileName[1].Move(5850, 4800, 5445, 315);
    for (int i = 0; i < 2; ++i) txbFileName[i].Locked = true;
    optPicBase[0].Move(7350, 5400, 1305, 315);
    optPicBase[0].SetCaption("Pic 1 as base");
    optPicBase[1].Move(8910, 5400, 1275, 315);
    optPicBase[1].SetCaption("Pic 2 as base");
    optPicBase.ForEach([](forms::OptionButton& o, int) { o.BackColor = kWindowGrey; });
    // Set while Click is still unconnected, so choosing the default base cannot start a
    // comparison.
    optPicBase[0].SetValue(true);
    // The design's width cuts the caption short in the fonts here.
    ckbXYlines.Move(6690, 6210, 4620, 195);
    ckbXYlines.SetCaption("Turn on XY lines when mouse over the image showing diff");
    ckbXYlines.ForeColor = kRedText;
    ckbXYlines.BackColor = kWindowGrey;

    fraPaintMagnify.Move(7740, 6540, 1995, 525);
    fraPaintMagnify.BackColor = kWindowGrey;
    // From here the positions count from the container, not from the window: picContainer7 at 870
    // with width 1095 ends at 1965, inside the frame's 1995.
    cboMagnify.SetContainer(&fraPaintMagnify);
    cboMagnify.Move(60, 145, 615, 315);
    cboMagnify.Style = 2;
    cboMagnify.BackColor = 0xE0E0E0;
    cboMagnify.SetToolTipText("x 100 percent");
    picContainer7.SetContainer(&fraPaintMagnify);
    picContainer7.Move(870, 120, 1095, 375);
    picContainer7.SetBorderStyle(0);
    picContainer7.BackColor = kWindowGrey;
    picContainer7.Cls();
    const struct {
        int left, width;
        const char* tip;
        const char* picture;
    } zoomButtons[3] = {{0, 345, "Zoom in", "tb_zoom_in"}, {360, 345, "Zoom out", "tb_zoom_out"},
                        {720, 315, "Original", "tb_zoom_original"}};
    // Index 0 is in, 1 is out and 2 is back to factor 1, as cmdZoom_Click tests them.
    for (int i = 0; i < 3; ++i) {
        cmdZoom[i].SetContainer(&picContainer7);
        cmdZoom[i].Move(zoomButtons[i].left, 0, zoomButtons[i].width, 315);
        cmdZoom[i].Style = 1;
        cmdZoom[i].SetToolTipText(zoomButtons[i].tip);
        cmdZoom[i].SetPicture(forms::LoadResPicture(zoomButtons[i].picture));
    }
    for (int i = 0; i < 2; ++i) {
        cmdColorCount[i].Move(6660 + 240 * i, 7440, 225, 435);
        cmdColorCount[i].Style = 1;
        cmdColorCount[i].SetCaption(i == 0 ? "1" : "2");
        cmdColorCount[i].SetToolTipText(i == 0 ? "Color count of Pic 1" : "Color count of Pic 2");
    }
    const char* const diffCaptions[3] = {"Find Diff", "Diff Count", "Exit"};
    // The caption order fixes the meaning of the index in cmdImgDiff_Click: 0 compares, 1 reports
    // the counts, 2 closes.
    for (int i = 0; i < 3; ++i) {
        cmdImgDiff[i].Move(7140 + 1350 * i, 7440, 1335, 435);
        cmdImgDiff[i].SetCaption(diffCaptions[i]);
    }
    for (int i = 0; i < 2; ++i) {
        lblOfPic[i].Move(150 + 600 * i, 7980, 165, 225);
        lblOfPic[i].SetCaption(i == 0 ? "1" : "2");
        lblOfPic[i].BackColor = kWindowGrey;
        picColor[i].Move(360 + 600 * i, 7950, 255, 255);
    }

    // The inner lambda copies i, because the callback's parameter is gone by the time a click
    // arrives.
    cmdLoad.ForEach([this](forms::CommandButton& b, int i) { b.Click.Connect([this, i] { cmdLoad_Click(i); }); });
    cboMagnify.Click.Connect([this] { cboMagnify_Click(); });
    cmdZoom.ForEach([this](forms::CommandButton& b, int i) { b.Click.Connect([this, i] { cmdZoom_Click(i); }); });
    cmdColorCount.ForEach(
        [this](forms::CommandButton& b, int i) { b.Click.Connect([this, i] { cmdColorCount_Click(i); }); });
    optPicBase.ForEach([this](forms::OptionButton& o, int i) { o.Click.Connect([this, i] { optPicBase_Click(i); }); });
    ckbXYlines.Click.Connect([this] { ckbXYlines_Click(); });
    cmdImgDiff.ForEach([this](forms::CommandButton& b, int i) { b.Click.Connect([this, i] { cmdImgDiff_Click(i); }); });
    cmdImageDiff.ForEach(
        [this](forms::CommandButton& b, int i) { b.Click.Connect([this, i] { cmdImageDiff_Click(i); }); });
    // Only the two pictures share this handler, which shows the colour it is given. The difference
    // view has its own, since it must look up the colours of both pictures.
    for (int i = 0; i < 2; ++i)
        View(i).MonitorXYdata.Connect(
            [this, i](int32_t x, int32_t y, int32_t c) { ViewportA_MonitorXYdata(i, x, y, c); });
    ViewportA2.MonitorXYdata.Connect([this](int32_t x, int32_t y, int32_t c) { ViewportA2_MonitorXYdata(x, y, c); });
    for (int i = 0; i < 3; ++i) View(i).NotifyViewportMouseMove.Connect([this] { ClearHoverInfo(); });
    MouseMove.Connect([this](int, int, float, float) { Form_MouseMove(); });
}

// The name is appended directly, so TempFolder has to end with a path separator. It is a fixed
// name, so each hand-over uses the same path.
std::string frmOrvikImgDiff::HandOverPath() { return basOrvikMain::TempFolder + "tmpFromImgDiff.bmp"; }

void frmOrvikImgDiff::Form_Load() {
    // Raised before the list is cleared and refilled, so that a Click coming from those calls
    // returns at once; optPicBase_Click heeds the same guard.
    SuppressMagnifyClick = -1;
    for (int i = 0; i < 2; ++i) {
        txbFileName[i].SetText("");
        lblSizeBPP[i].SetCaption("");
    }
    ClearHoverInfo();
    for (int i = 0; i < 3; ++i) {
        View(i).SetToMonitorXYdata(true);
        View(i).SetToNotifyViewportMouseMove(true);
        View(i).SetToShowXYlines(ckbXYlines.Value() == forms::vbChecked);
    }
    cboMagnify.Clear();
    // Each item's text is its index plus one. Other code relies on this, taking ListIndex() + 1 as
    // the factor and the factor minus 1 as the index, so a list such as 1, 2, 4 would break it.
    for (const char* f : {"1", "2", "3", "4"}) cboMagnify.AddItem(f);
    cboMagnify.SetListIndex(0);
    SuppressMagnifyClick = 0;
}

// The cancel argument is left untouched, so this handler does not hold the window open.
void frmOrvikImgDiff::Form_Unload(int&) {
    workDIB_.ClearUp();
    for (int i = 0; i < 3; ++i) View(i).DIB.ClearUp();
}

// An empty caption also serves as a signal: Form_MouseMove takes it to mean that the view has no
// readout left to clean up.
void frmOrvikImgDiff::ClearHoverInfo() {
    for (int i = 0; i < 2; ++i) {
        picColor[i].SetVisible(false);
        lblOfPic[i].SetVisible(false);
    }
    for (int i = 0; i < 3; ++i) lblXYdisp[i].SetCaption("");
}

bool frmOrvikImgDiff::AnyPicture() const {
    return ViewportA0.DIB.DIBhDIB() || ViewportA1.DIB.DIBhDIB() || ViewportA2.DIB.DIBhDIB();
}

// The guard is set to 0 at the end, not put back to its earlier value, so calling this inside
// another guarded stretch would lift that guard too early.
void frmOrvikImgDiff::SelectMagnifyQuietly(int inIndex) {
    SuppressMagnifyClick = -1;
    cboMagnify.SetListIndex(inIndex);
    SuppressMagnifyClick = 0;
}

// Every view that holds a picture counts: a zoom that one of them cannot take is refused.
frmOrvikImgDiff::ZoomRefusal frmOrvikImgDiff::ZoomAllowed(int f) const {
    ZoomRefusal refusal = ZoomRefusal::None;
    for (const ucViewportA* v : {&ViewportA0, &ViewportA1, &ViewportA2}) {
        if (!v->DIB.DIBhDIB()) continue;
        // Widened before multiplying, so neither the sides nor their product can overflow 32 bits.
        // A 10000 x 3000 picture at factor 2 gives 20000 x 6000: both sides pass, but 120,000,000
        // pixels do not.
        const int64_t w = int64_t(v->DIB.DIBWidth()) * f, h = int64_t(v->DIB.DIBHeight()) * f;
        // A side out of range ends the search at once and so outranks an area refusal noted for an
        // earlier view. Factor 0 makes w = 0 and is refused here too.
        if (w > basic::kMaxImageSide || h > basic::kMaxImageSide || w < 1 || h < 1) return ZoomRefusal::Side;
        if (w * h > basic::kMaxImagePixels) refusal = ZoomRefusal::Area;
    }
    return refusal;
}

void frmOrvikImgDiff::cboMagnify_Click() {
    if (SuppressMagnifyClick == -1 || !AnyPicture()) return;
    // The first view with a picture stands for all of them when the present factor is read.
    const ucViewportA& ref = ViewportA0.DIB.DIBhDIB() ? ViewportA0 : ViewportA1.DIB.DIBhDIB() ? ViewportA1 : ViewportA2;
    const int old = ref.Magnify();
    const int f = int(basic::Val(cboMagnify.Text()));
    const int selected = cboMagnify.ListIndex();
    // The item to return to after a refusal. At factor 2 with "4" refused, old - 1 = 1 is below
    // the selected 3, so "2" is chosen again. When the refused item is not above the old one, the
    // choice is 0, which avoids picking the same refused item again.
    const int back = old - 1 < selected ? old - 1 : 0;
    switch (ZoomAllowed(f)) {
        case ZoomRefusal::Side:
            forms::MsgBox("Will result in W or H exceeding the max " + std::to_string(basic::kMaxImageSide),
                          forms::vbOKOnly, basic::MessageTitle);
            cboMagnify.SetListIndex(back);
            return;
        case ZoomRefusal::Area:
            cboMagnify.SetListIndex(back);
            forms::MsgBox("Will result in W x H exceeding the max set (" +
                              basic::Format(double(basic::kMaxImagePixels), "##,000,000") + " pixels).",
                          forms::vbOKOnly, basic::MessageTitle);
            return;
        case ZoomRefusal::None: break;
    }
    forms::BusyPointer hourglass;
    // Empty views take the factor as well, so that the three stay equal; only those with a picture
    // are laid out anew.
    for (int i = 0; i < 3; ++i) View(i).SetMagnify(f);
    for (int i = 0; i < 3; ++i)
        if (View(i).DIB.DIBhDIB()) View(i).ViewportResize();
}

void frmOrvikImgDiff::cmdZoom_Click(int Index) {
    const int last = cboMagnify.ListCount() - 1, at = cboMagnify.ListIndex();
    // With nothing loaded there is no size to check, so the buttons only move the list selection
    // and stop at its ends.
    if (!AnyPicture()) {
        if (Index == 0 && at < last) SelectMagnifyQuietly(at + 1);
        else if (Index == 1 && at > 0) SelectMagnifyQuietly(at - 1);
        else if (Index == 2) SelectMagnifyQuietly(0);
        return;
    }
    const ucViewportA& ref = ViewportA0.DIB.DIBhDIB() ? ViewportA0 : ViewportA1.DIB.DIBhDIB() ? ViewportA1 : ViewportA2;
    const int z = ref.Magnify();
    // 4 is the last item of the list; a higher factor would have no entry to select.
    if (Index == 0 && z >= 4) return;
    // Zooming out at z = 1 gives n = 0, which ZoomAllowed refuses, so the click ends without a
    // message.
    const int n = Index == 0 ? z + 1 : Index == 1 ? z - 1 : 1;
    if (ZoomAllowed(n) != ZoomRefusal::None) return;
    for (int i = 0; i < 3; ++i) View(i).SetMagnify(n);
    // Done quietly because the views already have the factor; a normal selection would run the
    // whole zoom a second time.
    SelectMagnifyQuietly(ViewportA0.Magnify() - 1);
    for (int i = 0; i < 3; ++i)
        if (View(i).DIB.DIBhDIB()) View(i).ViewportResize();
}

// ---- Readouts ----

void frmOrvikImgDiff::ViewportA_MonitorXYdata(int Index, int32_t inX, int32_t inY, int32_t inColor) {
    lblXYdisp[Index].SetCaption("x = " + std::to_string(inX) + "   y = " + std::to_string(inY) + "   " + RGBText(inColor));
}

// The colour passed in is ignored, since the difference image is white wherever the pictures
// agree. Both pictures are read at the same point instead, which works because a difference is
// only made from pictures of equal size, and loading another picture clears it.
void frmOrvikImgDiff::ViewportA2_MonitorXYdata(int32_t inX, int32_t inY, int32_t) {
    int32_t c1 = 0, c2 = 0;
    forms::Step([&] {
        c1 = ViewportA0.DIB_XY_Color(inX, inY);
        c2 = ViewportA1.DIB_XY_Color(inX, inY);
    });
    forms::Step([&] {
        for (int i = 0; i < 2; ++i) {
            picColor[i].SetVisible(true);
            lblOfPic[i].SetVisible(true);
        }
        // A background colour takes only the three colour bytes, so the fourth is masked off.
        picColor[0].BackColor = uint32_t(c1) & 0xFFFFFF;
        picColor[1].BackColor = uint32_t(c2) & 0xFFFFFF;
        picColor[0].Cls();
        picColor[1].Cls();
    });
    forms::Step([&] {
        const std::string at = "  x = " + std::to_string(inX) + "   y = " + std::to_string(inY);
        if (c1 == c2)
            lblXYdisp[2].SetCaption(at + "     [Same)     " + RGBText(c1));
        else
            lblXYdisp[2].SetCaption(at + "     [Diff)     " + "Pic1  " + RGBText(c1) + "     Pic2  " + RGBText(c2));
    });
}

void frmOrvikImgDiff::Form_MouseMove() {
    // Only a view whose readout still has text is repainted. This must come before ClearHoverInfo,
    // which empties the captions tested here.
    if (ckbXYlines.Value() == forms::vbChecked)
        for (int i = 0; i < 3; ++i)
            if (View(i).DIB.DIBhDIB() && !lblXYdisp[i].Caption().empty()) View(i).ViewportPicPaint();
    ClearHoverInfo();
}

// ---- Colour counts, base and crosshair ----

void frmOrvikImgDiff::cmdColorCount_Click(int Index) {
    ucViewportA& v = View(Index);
    const std::string pic = Index == 0 ? "Pic 1" : "Pic 2";
    if (v.DIB.DIBhDIB()) {
        forms::BusyPointer hourglass;
        const int32_t n = v.DIB.CountColorsDIB(v.DIB);
        // Restored by hand because the object lives to the end of the block, which would keep the
        // busy pointer up behind the message.
        hourglass.Restore();
        forms::MsgBox("Color Count of " + pic + ":    " + std::to_string(n), forms::vbInformation | forms::vbOKOnly,
                      basic::MessageTitle);
    } else {
        forms::MsgBox(pic + " not loaded yet.", forms::vbOKOnly, basic::MessageTitle);
    }
}

// Goes through cmdImgDiff_Click rather than straight to FindDifferences, so the checks on size and
// file apply again. Until a difference is on show, the new base simply waits for the next Find
// Diff.
void frmOrvikImgDiff::optPicBase_Click(int) {
    if (SuppressMagnifyClick) return;
    if (ViewportA0.DIB.DIBhDIB() && ViewportA1.DIB.DIBhDIB() && ViewportA2.DIB.DIBhDIB()) cmdImgDiff_Click(0);
}

void frmOrvikImgDiff::ApplyCrosshairOption(ucViewportA& v) {
    v.SetToShowXYlines(ckbXYlines.Value() == forms::vbChecked);
}

void frmOrvikImgDiff::ckbXYlines_Click() {
    // cmdLoad_Click and cmdImgDiff_Click read the box themselves for the view they fill.
    if (!ViewportA2.DIB.DIBhDIB()) return;
    for (int i = 0; i < 3; ++i) ApplyCrosshairOption(View(i));
}
