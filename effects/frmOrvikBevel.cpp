// The bevel dialog's lists, its border check and its renderer.
#include "effects/frmOrvikBevel.h"

#include <string>

#include "effects/perspective_ops.h"
#include "platform/basic/numeric.h"

namespace {

using forms::PlaceIn;

// 1.0 to 10.0 in tenths, each in its shortest form: "1", "1.1", .. "9.9", "10".
std::string BevelFactorText(int tenths) {
    // Working in whole tenths keeps rounding errors out of the text: 45 gives "4" and "5", joined
    // as "4.5", while 50 gives plain "5".
    if (tenths % 10 == 0) return std::to_string(tenths / 10);
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

}  // namespace

frmOrvikBevel::frmOrvikBevel() : PreviewProceedDialog("frmOrvikBevel", "Bevel image", 1005, 285, "Image size:   ") {
    PlaceIn(lblRemarks[0], picContainer, 8, 2, 50, 16);
    lblRemarks[0].SetCaption("Type");
    PlaceIn(cboType, picContainer, 8, 19, 50, 24);
    cboType.BackColor = 0xFFFFFF;
    cboType.ForeColor = 0;
    PlaceIn(lblRemarks[1], picContainer, 70, 2, 90, 16);
    lblRemarks[1].SetCaption("Border width:");
    PlaceIn(cboBorderWidth, picContainer, 70, 19, 60, 24);
    PlaceIn(lblRemarks[2], picContainer, 170, 2, 90, 16);
    lblRemarks[2].SetCaption("Bevel Factor");
    PlaceIn(cboBevelFactor, picContainer, 170, 19, 60, 24);
    // Only three lists need a caption here, so the fourth label is hidden.
    lblRemarks[3].SetVisible(false);
    for (int i = 0; i < 4; ++i) lblRemarks[i].BackStyle = 0;
    for (forms::ComboBox* c : {&cboType, &cboBorderWidth, &cboBevelFactor}) {
        c->Style = 2;
        c->FontBold = true;
    }
}

void frmOrvikBevel::FillOptions() {
    FillNumbers(cboType, 1, 2, 1, 0);
    FillNumbers(cboBorderWidth, 1, 30, 1, 14);
    cboBevelFactor.Clear();
    for (int tenths = 10; tenths <= 100; ++tenths) cboBevelFactor.AddItem(BevelFactorText(tenths));
    // The entries start at 10 tenths, so index 40 is 50 tenths, the factor "5".
    cboBevelFactor.SetListIndex(40);
}

// The options are read from the lists on each run. The border is checked before any drawing, so a
// refused one leaves the bitmap as it was: 15 on a side of 40 pixels is over the quarter, 10, and
// ends with the message and false.
bool frmOrvikBevel::Render(clsDIB& work) {
    if (!work.DIBhDIB()) return false;
    const int type = basic::CLng(basic::Val(cboType.Text()));
    const int32_t border = basic::CLng(basic::Val(cboBorderWidth.Text()));
    const int32_t amount = perspective_ops::BevelAmount(basic::Val(cboBevelFactor.Text()));
    if (!perspective_ops::BevelFits(work.DIBWidth(), work.DIBHeight(), border)) {
        Say("Border Width set exceeds 25% of image width or height.\r\nPlease set a smaller Border Width.\r\n");
        return false;
    }
    // The border alone changes: the viewer is made again along it only.
    renderedBorder_ = perspective_ops::RenderBevel(work, type, border, amount) ? border : 0;
    // A border of 0 marks a failed run. The lists offer nothing below 1, so the one value serves
    // both as the result here and as the frame width that ChangedFrame reports.
    return renderedBorder_ > 0;
}
