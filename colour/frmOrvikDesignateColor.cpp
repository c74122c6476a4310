// The designate-colour dialog's window, its right click and its preview.
#include "colour/frmOrvikDesignateColor.h"

#include "colour/designate_preview.h"
#include "core/clsDIB.h"
#include "platform/forms/formkit.h"
#include "platform/gdi/gdi.h"

#include <string>

namespace {

using forms::PlaceIn;
using forms::PlacePixels;
using gdi::colour::kLightGrey;
using gdi::colour::kWhite;

// The window caption and lblRemarks[0] show one of these two texts. The constructor puts in the
// first, and Form_Activate settles the choice once it can look at Request.
constexpr const char* kTransparent = "Designate color transparent";
constexpr const char* kExclude = "Designate color exclude";

// The colour is 0x00BBGGRR, so red is the lowest byte: 0x0080FF with ", " gives "RGB(255, 128,
// 0)".
std::string ColourHint(uint32_t c, const char* separator) {
    return "RGB(" + std::to_string(c & 255) + separator + std::to_string((c >> 8) & 255) + separator +
           std::to_string((c >> 16) & 255) + ")";
}

}  // namespace

frmOrvikDesignateColor::frmOrvikDesignateColor() {
    Name = "frmOrvikDesignateColor";
    SetCaption(kTransparent);
    forms::DialogFrame(*this, 1);
    StartUpPosition = 2;
    BackColor = kLightGrey;
    SetScaleMode(forms::vbPixels);
    AutoRedraw = true;
    SetWidth(10230);
    SetHeight(8625);

    // The image across the top, the preview and the colour below it.
    ucViewport1.Move(60, 60, 10065, 5385);
    PlacePixels(picPreviewContainer, 8, 370, 157, 157);
    picPreviewContainer.BackColor = kLightGrey;
    picPreviewContainer.SetScaleMode(forms::vbPixels);
    picPreviewContainer.SetBorderStyle(0);
    picPreviewContainer.Cls();
    // The preview fills its container only to begin with; UpdatePreview moves and sizes it to the
    // fitted image.
    PlaceIn(picPreview, picPreviewContainer, 0, 0, 157, 157);
    picPreview.BackColor = kWhite;
    picPreview.SetScaleMode(forms::vbPixels);
    picPreview.AutoRedraw = true;
    picPreview.SetBorderStyle(0);

    PlacePixels(fraContainer, 176, 366, 330, 164);
    fraContainer.ForeColor = 0x800000u;
    fraContainer.FontBold = true;
    fraContainer.BackColor = kLightGrey;
    // The array is declared with element 0 alone, so element 3 has to be loaded before it is
    // placed. Elements 1 and 2 do not exist, hence the loop over {0, 3} below.
    lblRemarks.Load(3);
    PlaceIn(lblRemarks[0], fraContainer, 12, 22, 306, 18);
    lblRemarks[0].SetCaption(kTransparent);
    // The purpose heads the frame in the frame's own navy bold.
    lblRemarks[0].ForeColor = uint32_t(fraContainer.ForeColor);
    lblRemarks[0].FontBold = bool(fraContainer.FontBold);
    PlaceIn(picTranspColor, fraContainer, 12, 50, 48, 26);
    picTranspColor.SetBorderStyle(1);
    PlaceIn(lblRemarks[3], fraContainer, 68, 55, 256, 18);
    lblRemarks[3].SetCaption("(Right click on above image to  change)");
    for (int i : {0, 3}) lblRemarks[i].BackStyle = 0;
    PlaceIn(ckbShowTransp, fraContainer, 12, 96, 240, 22);
    ckbShowTransp.SetCaption("Show transparency");
    ckbShowTransp.BackColor = kLightGrey;
    // The tick is set before Click is connected further down, so it cannot start a preview while
    // the dialog is still being built.
    ckbShowTransp.SetValue(forms::vbChecked);

    PlacePixels(cmdSelect[0], 520, 480, 72, 30);
    cmdSelect[0].SetCaption("OK");
    PlacePixels(cmdSelect[1], 600, 480, 72, 30);
    cmdSelect[1].SetCaption("Abort");
    CancelButton = &cmdSelect[1];  // Escape
    cmdSelect.ForEach([this](forms::CommandButton& b, int i) {
        b.FontBold = true;
        b.Click.Connect([this, i] { cmdSelect_Click(i); });
    });

    ucViewport1.NotifyClickData.Connect(
        [this](int32_t b, int32_t x, int32_t y, int32_t c) { ucViewport1_NotifyClickData(b, x, y, c); });
    ckbShowTransp.Click.Connect([this] { UpdatePreview(); });
}

// Busy is held while the tick is changed, so a Click raised by it returns at the top of
// UpdatePreview. The first preview is left to Form_Activate.
void frmOrvikDesignateColor::Form_Load() {
    FirstActivation = true;
    Busy = true;
    if (ForMask()) {
        // A mask has no see-through colour to show.
        ckbShowTransp.SetValue(forms::vbUnchecked);
        ckbShowTransp.SetEnabled(false);
    }
    Busy = false;
}

// The set-up runs on the first activation after a load. Repeating it on a later one would put the
// top-left pixel back in place of the colour the user picked.
void frmOrvikDesignateColor::Form_Activate() {
    if (!FirstActivation) return;
    FirstActivation = false;
    const char* purpose = !Request || Request->transparent ? kTransparent : kExclude;
    SetCaption(purpose);
    lblRemarks[0].SetCaption(purpose);

    // Full size, no resize grips, no drag scrolling; a right click reports its colour.
    ucViewport1.SetUpForColourPick();
    ucViewport1.ViewportResize();

    // White stays the designated colour when the viewport holds no bitmap.
    uint32_t first = kWhite;
    if (ucViewport1.DIB.DIBhDIB()) first = uint32_t(gdi::GetPixel(ucViewport1.DIB.DIBhDC(), 0, 0)) & 0xFFFFFF;
    SetDesignated(first, " ,");
    UpdatePreview();
}

// Button 2 is the right button. Clicks are dropped while a preview is being made, and the colour
// is stored before the preview because UpdatePreview reads it back through DesignatedColor.
void frmOrvikDesignateColor::ucViewport1_NotifyClickData(int32_t inButton, int32_t, int32_t, int32_t inColor) {
    if (Busy || inButton != 2) return;
    forms::Step([&] { SetDesignated(uint32_t(inColor) & 0xFFFFFF, ", "); });
    forms::Step([&] { UpdatePreview(); });
}

// The back colour set here is the dialog's one store of the choice; the tooltip only spells it
// out.
void frmOrvikDesignateColor::SetDesignated(uint32_t colour, const char* separator) {
    picTranspColor.BackColor = colour;
    picTranspColor.Cls();
    picTranspColor.SetToolTipText(ColourHint(colour, separator));
}

// The answer is written before the unload, while picTranspColor still holds the colour. Abort
// passes its colour too, so the opener has to test chosen and not the colour.
void frmOrvikDesignateColor::cmdSelect_Click(int Index) {
    if (Request) {
        Request->chosen = Index == 0;
        Request->colour = DesignatedColor();
    }
    forms::Unload(*this);
}

// Busy keeps a click or a change of the tick from starting a second preview inside this one, and
// has to be cleared on the way out or no later preview would run.
void frmOrvikDesignateColor::UpdatePreview() {
    clsDIB& image = ucViewport1.DIB;
    if (!image.DIBhDIB() || Busy) return;
    Busy = true;
    forms::BusyPointer hourglass;
    using designate_preview::Kind;
    // Mask mode goes first, so the tick has no say there.
    const Kind kind = ForMask()                                   ? Kind::Mask
                      : ckbShowTransp.Value() == forms::vbChecked ? Kind::SeeThrough
                                                                  : Kind::Plain;
    int32_t x = 0, y = 0, w = 0, h = 0;
    clsDIB work;
    // Fit gives the place and size inside the container that Render then works to. If either
    // fails, the preview on show is left as it is.
    if (designate_preview::Fit(image, picPreviewContainer.InnerWidthPixels(), picPreviewContainer.InnerHeightPixels(),
                               x, y, w, h) &&
        designate_preview::Render(image, DesignatedColor(), kind, w, h, work)) {
        picPreview.SetPicture(imaging::Picture());
        picPreview.BackColor = kWhite;
        PlaceIn(picPreview, picPreviewContainer, x, y, w, h);
        picPreview.ResizeInnerPixels(w, h);
        picPreview.Cls();
        work.PaintFromDIBToPic(work, picPreview);
        // What was painted becomes the box's picture, in place of the empty one set above.
        picPreview.SetPictureFromImage();
        picPreview.Refresh();
    }
    work.ClearUp();
    Busy = false;
}

void frmOrvikDesignateColor::Form_Unload(int&) {
    ucViewport1.ViewportCleanse();
    ucViewport1.DIB.ClearUp();
}
