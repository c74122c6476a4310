// The adjust-edges dialog's window: the two lists, remembered while the program runs, and the
// size checks of OK.
#include "effects/frmOrvikAdjustEdge.h"

#include <string>

#include "effects/geometry_ops.h"
#include "platform/basic/format.h"
#include "platform/basic/image_limits.h"
#include "platform/basic/numeric.h"
#include "platform/basic/titles.h"
#include "platform/forms/formkit.h"

namespace {

using forms::PlaceIn;
using forms::PlacePixels;

constexpr int kEdgeClientW = 298, kEdgeClientH = 276;

void EdgeSay(const std::string& text) { forms::MsgBox(text, forms::vbOKOnly, basic::MessageTitle); }

}  // namespace

const char* const frmOrvikAdjustEdge::kDirectionTexts[9] = {
    "Left", "Right", "Top", "Bottom", "Top And Left", "Bottom And Right", "Top And Bottom", "Left And Right", "All Sides",
};

frmOrvikAdjustEdge::frmOrvikAdjustEdge() {
    DesignWindow("frmOrvikAdjustEdge", "Adjust Edge", forms::TitleBar::NoControlBox, kEdgeClientW, kEdgeClientH);
    StartUpPosition = 1;

    forms::Frame& fra = fraResize[0];
    PlacePixels(fra, 8, 6, 282, 108);
    // Colours are 0x00BBGGRR, so this is a dark blue.
    fra.ForeColor = 0x800000;
    PlaceIn(lblAt, fra, 14, 30, 70, 17);
    lblAt.SetCaption("At:");
    PlaceIn(cboEdgeDirection, fra, 92, 27, 176, 21);
    cboEdgeDirection.FontBold = true;
    PlaceIn(lblAdjustBy, fra, 14, 68, 70, 17);
    lblAdjustBy.SetCaption("Adjust by");
    PlaceIn(cboEdgeAdjustment, fra, 92, 65, 90, 21);
    for (forms::ComboBox* c : {&cboEdgeDirection, &cboEdgeAdjustment}) c->Style = 2;
    PlacePixels(lblRemarks, 10, 124, 278, 90);
    lblRemarks.WordWrap = true;
    lblRemarks.SetCaption(
        "Remarks:   Alternatively you may run \"Resize\" and choose to adjust edges from dropdown options there, if "
        "you are to adjust for a great number of pixels.");
    PlacePixels(cmdCancel, 60, 232, 80, 28);
    cmdCancel.SetCaption("Cancel");
    PlacePixels(cmdOK, 158, 232, 80, 28);
    cmdOK.SetCaption("OK");
    // Escape presses OK; Enter presses nothing.
    cmdOK.SetCancel(true);

    forms::SetFaces(*this, "Tahoma", {&cmdCancel, &cmdOK}, "Arial");

    // The index is stored at the pick and not at OK, so a choice is remembered even when the
    // dialog is then cancelled.
    cboEdgeDirection.Click.Connect(
        [this] { basOrvikMain::AdjustEdgeLastDirection = int16_t(cboEdgeDirection.ListIndex()); });
    cboEdgeAdjustment.Click.Connect(
        [this] { basOrvikMain::AdjustEdgeLastAdjustment = int16_t(cboEdgeAdjustment.ListIndex()); });
    cmdOK.Click.Connect([this] { cmdOK_Click(); });
    cmdCancel.Click.Connect([this] { cmdCancel_Click(); });
}

void frmOrvikAdjustEdge::Form_Load() {
    using namespace basOrvikMain;
    // The answer starts as true; cmdCancel_Click turns it to false before unloading.
    Answer(true);
    fraResize[0].SetCaption("(Memo:  Maximum of W * H = " + basic::Format(basic::kMaxImagePixels, "##,000,000") +
                            " pixels)");
    cboEdgeDirection.Clear();
    for (const char* t : kDirectionTexts) cboEdgeDirection.AddItem(t);
    // Both indexes are copied before a selection is set, because the Click handlers of the lists
    // write to these same variables.
    const int16_t dir = AdjustEdgeLastDirection, adj = AdjustEdgeLastAdjustment;
    cboEdgeDirection.SetListIndex(dir >= 0 && dir <= 8 ? dir : 0);
    // The list index is the value plus 100: index 0 is -100, index 125 is 25. A remembered -1, or
    // an index outside 0 to 200, falls back to index 100, the value 0, which OK refuses.
    FillNumbers(cboEdgeAdjustment, -100, 100, 1, adj >= 0 && adj <= 200 ? adj : 100);
}

// Each refusal returns with the dialog still open and Request untouched, so the user can pick
// again. Request is written only after every check has passed.
void frmOrvikAdjustEdge::cmdOK_Click() {
    const int32_t n = basic::CLng(basic::Val(cboEdgeAdjustment.Text()));
    if (n == 0) {
        EdgeSay("No adjustment value selected yet");
        return;
    }
    // With nothing selected the list index is -1, which is raised to 0, "Left", to keep the table
    // lookup in range.
    const int dir = std::max(cboEdgeDirection.ListIndex(), 0);
    const geometry_ops::EdgeChange& e = geometry_ops::kEdgeChanges[dir];
    const int32_t W = Request ? Request->width : 0, H = Request ? Request->height : 0;
    // The table gives the number of times n is added to each side. With dw 2, a width of 100 and n
    // of -50, the new width is 100 - 100 = 0, which is refused. The 64-bit type matters because
    // the product is tested before the limit on a single side.
    const int64_t w = int64_t(W) + int64_t(e.dw) * n, h = int64_t(H) + int64_t(e.dh) * n;
    // Only a side that this direction changes is judged, here and in the maximum check below, so
    // the size of the other side cannot block the choice.
    if ((e.widthChanges() && w < 1) || (e.heightChanges() && h < 1)) {
        EdgeSay("Cannot adjust width or height to below minimum set (min 1)");
        return;
    }
    if (w * h > basic::kMaxImagePixels) {
        EdgeSay("This will result width x height exceeding the threshhold set (" +
                basic::Format(basic::kMaxImagePixels, "##,000,000"));
        return;
    }
    // Nor may a side pass the largest the program makes.
    if ((e.widthChanges() && w > basic::kMaxImageSide) || (e.heightChanges() && h > basic::kMaxImageSide)) {
        EdgeSay("Width or height over the maximum set (32760 pixels)");
        return;
    }
    if (Request) {
        // The cast holds only while the list items, kEdgeChanges and EdgeDirection share one
        // order.
        Request->direction = EdgeDirection(dir);
        Request->pixels = n;
    }
    Answer(true);
    forms::Unload(*this);
}

void frmOrvikAdjustEdge::cmdCancel_Click() {
    if (Request) Request->pixels = 0;
    Answer(false);
    forms::Unload(*this);
}
