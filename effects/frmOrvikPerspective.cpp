// The perspective dialog's lists and its renderer.
#include "effects/frmOrvikPerspective.h"

#include "effects/perspective_ops.h"
#include "platform/basic/numeric.h"

namespace {

using forms::PlaceIn;

}  // namespace

// Places and styles the controls but leaves the three lists empty; FillOptions supplies their
// items and starting choices.
frmOrvikPerspective::frmOrvikPerspective()
    : PreviewProceedDialog("frmOrvikPerspective", "Render perspective", 1095, 330, "Orig size:   ") {
    PlaceIn(lblRemarks[0], picContainer, 8, 4, 120, 16);
    lblRemarks[0].SetCaption("Direction");
    PlaceIn(cboDirection, picContainer, 8, 22, 120, 24);
    cboDirection.FontSize = 9.75;
    PlaceIn(lblRemarks[1], picContainer, 138, 4, 30, 16);
    lblRemarks[1].SetCaption("Adj");
    PlaceIn(lblRemarks[2], picContainer, 168, 4, 80, 16);
    lblRemarks[2].SetCaption("% of w or h");
    PlaceIn(cboSlopeAdj, picContainer, 138, 22, 60, 24);
    PlaceIn(lblRemarks[3], picContainer, 252, 4, 80, 16);
    lblRemarks[3].SetCaption("Size factor");
    PlaceIn(cboSizeAdj, picContainer, 252, 22, 60, 24);
    cboSizeAdj.BackColor = 0xE0E0E0;
    for (int i : {0, 1, 3}) lblRemarks[i].FontBold = true;
    for (int i = 0; i < 4; ++i) lblRemarks[i].BackStyle = 0;
    for (forms::ComboBox* c : {&cboDirection, &cboSlopeAdj, &cboSizeAdj}) c->Style = 2;
}

// The last argument of FillNumbers is an index, not a value: counting from 5, index 10 selects 15,
// and counting from 0, index 3 selects 3.
void frmOrvikPerspective::FillOptions() {
    cboDirection.Clear();
    // The list index is the direction number given to perspective_ops, so the order 0 right, 1
    // top, 2 left, 3 bottom must stay.
    for (const char* item : {"Right side", "Top side", "Left side", "Bottom side"}) cboDirection.AddItem(item);
    cboDirection.SetListIndex(0);
    FillNumbers(cboSlopeAdj, 5, 35, 1, 10);
    FillNumbers(cboSizeAdj, 0, 10, 1, 3);
}

// Replaces the picture in work with the rendered one and returns false when there is no result to
// show.
bool frmOrvikPerspective::Render(clsDIB& work) {
    const int direction = cboDirection.ListIndex();
    const int32_t percent = basic::CLng(basic::Val(cboSlopeAdj.Text()));
    const int32_t factor = basic::CLng(basic::Val(cboSizeAdj.Text()));
    if (direction < 0) return false;
    bool tooLarge = false;
    if (!perspective_ops::RenderPerspective(work, direction, percent, factor, &tooLarge)) {
        // Worked out again just to name the refused size in the message; other failures return
        // without one.
        const perspective_ops::Size n =
            perspective_ops::PerspectiveSize(direction, work.DIBWidth(), work.DIBHeight(), percent, factor);
        if (tooLarge) Say(perspective_ops::TooLargeText(n.w, n.h));
        return false;
    }
    // Read after rendering, when work already has its new dimensions.
    lblSize[1].SetCaption(perspective_ops::SizeText("New size:   ", work.DIBWidth(), work.DIBHeight()));
    return true;
}
