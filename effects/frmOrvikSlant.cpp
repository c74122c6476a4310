// The slant dialog's lists and its renderer.
#include "effects/frmOrvikSlant.h"

#include "effects/perspective_ops.h"
#include "platform/basic/numeric.h"

namespace {

using forms::PlaceIn;

}  // namespace

// The base class gets the window's name, title, sizes and the prefix of the size text. This class
// adds its two lists and supplies FillOptions and Render.
frmOrvikSlant::frmOrvikSlant() : PreviewProceedDialog("frmOrvikSlant", "Slant Image", 1095, 330, "Orig size:   ") {
    PlaceIn(lblRemarks[0], picContainer, 8, 4, 170, 16);
    lblRemarks[0].SetCaption("Direction");
    PlaceIn(cboDirection, picContainer, 8, 22, 170, 24);
    PlaceIn(lblRemarks[1], picContainer, 188, 4, 30, 16);
    lblRemarks[1].SetCaption("Adj");
    PlaceIn(lblRemarks[2], picContainer, 218, 4, 80, 16);
    lblRemarks[2].SetCaption("% of w or h");
    PlaceIn(cboSlopeAdj, picContainer, 188, 22, 60, 24);
    lblRemarks[3].SetVisible(false);
    for (int i : {0, 1}) lblRemarks[i].FontBold = true;
    for (int i = 0; i < 4; ++i) lblRemarks[i].BackStyle = 0;
    for (forms::ComboBox* c : {&cboDirection, &cboSlopeAdj}) c->Style = 2;
}

// An item's place in the list is the direction number Render passes to perspective_ops, so
// reordering the texts would change what each one does.
void frmOrvikSlant::FillOptions() {
    cboDirection.Clear();
    for (const char* item : {"Slant right downward", "Slant top rightward", "Slant left downward", "Slant bottom rightward"})
        cboDirection.AddItem(item);
    cboDirection.SetListIndex(0);
    // The list starts at 5, so index 10 selects 5 + 10 = 15.
    FillNumbers(cboSlopeAdj, 5, 35, 1, 10);
}

// Slants work in place and returns false when no direction is chosen or the rendering fails. Only
// a size that is too large brings a message from here.
bool frmOrvikSlant::Render(clsDIB& work) {
    const int direction = cboDirection.ListIndex();
    const int32_t percent = basic::CLng(basic::Val(cboSlopeAdj.Text()));
    if (direction < 0) return false;
    // Worked out before rendering, from the size work still has, so that the message can name the
    // refused size.
    const perspective_ops::Size n = perspective_ops::SlantSize(direction, work.DIBWidth(), work.DIBHeight(), percent);
    bool tooLarge = false;
    if (!perspective_ops::RenderSlant(work, direction, percent, &tooLarge)) {
        if (tooLarge) Say(perspective_ops::TooLargeText(n.w, n.h));
        return false;
    }
    // After a successful rendering work already has its enlarged size, which is read back for the
    // label.
    lblSize[1].SetCaption(perspective_ops::SizeText("New size:   ", work.DIBWidth(), work.DIBHeight()));
    return true;
}
