// The swap elements dialog's window, its preview and its Proceed.
#include "effects/frmOrvikSwapEle.h"

#include "app/basOrvikMain_windows.h"
#include "effects/element_ops.h"
#include "platform/basic/titles.h"
#include "platform/forms/formkit.h"

namespace {

using forms::PlacePixels;

constexpr int kSwapClientW = 470, kSwapClientH = 300;
// The index of an entry is the order number given to element_ops::SwapElements. Entry 0 means no
// change, and only 1 to 5 are passed on.
constexpr const char* kSwapOrders[] = {"Original", "B.G.R.", "G.R.B.", "B.R.G.", "G.B.R.", "R.B.G."};

}  // namespace

frmOrvikSwapEle::frmOrvikSwapEle() {
    DesignWindow("frmOrvikSwapEle", "Swap Elements Of Pixels", forms::TitleBar::NoControlBox, kSwapClientW, kSwapClientH);

    // The label array starts out empty, so both labels have to be loaded before they are used
    // below.
    lblSwapElementsOfPixels.Load(1);
    lblSwapElementsOfPixels.Load(2);
    forms::Label& remark = lblSwapElementsOfPixels[2];
    PlacePixels(remark, 8, 6, kSwapClientW - 16, 14);
    remark.SetCaption("(Remarks: If current image is of mono color, no change will take place)");
    remark.Alignment = 2;
    remark.FontSize = 6.75;
    remark.BackStyle = 0;
    forms::Label& label = lblSwapElementsOfPixels[1];
    PlacePixels(label, 16, 44, 180, 17);
    label.SetCaption("Swap \"R.G.B.\" (current) with:");
    label.BackStyle = 0;
    PlacePixels(cboSwap, 16, 64, 150, 21);
    cboSwap.Style = 2;

    DesignSampleBox(picSampleContainer, picSample, 214, 28, 242, 242);

    PlacePixels(cmdCancel, 16, 230, 88, 28);
    cmdCancel.SetCaption("Cancel");
    PlacePixels(cmdProceed, 112, 230, 88, 28);
    cmdProceed.SetCaption("Proceed");
    cmdProceed.SetDefault(true);
    DesignProgressStrip(picProgressContainer, picProgress, 0, kSwapClientH - 18, kSwapClientW, 18);

    cboSwap.Click.Connect([this] { UpdateSample(); });
    cmdProceed.Click.Connect([this] { cmdProceed_Click(); });
    cmdCancel.Click.Connect([this] { CancelDialog(); });
}

// Busy is held during loading, so a Click raised by filling or setting the list ends at the first
// test of UpdateSample.
void frmOrvikSwapEle::Form_Load() {
    BusyScope busy(*this);
    Answer(true);
    CentreOnScreen();
    cboSwap.Clear();
    for (const char* item : kSwapOrders) cboSwap.AddItem(item);
    cboSwap.SetListIndex(0);
    SetOuterSizePixels(picSampleContainer, 242, 242);
    // The order matters: the container gets its size, the sample is fitted into it, and the
    // sample's inner size then sets that of ScaledDIB.
    basOrvikMain::FitPreviewInContainer(picSampleContainer, picSample, CanvasWidth(),
                                        CanvasHeight(), false);
    // Cleared first, so that without a document bitmap it stays empty and UpdateSample does
    // nothing.
    ScaledDIB.ClearUp();
    clsDIB& doc = DocumentDIB();
    if (doc.DIBhDIB() && ScaledDIB.CreateBlankDIB(picSample.InnerWidthPixels(), picSample.InnerHeightPixels(), 32, 0xFFFFFF))
        doc.StretchPaintFromDIBtoDIB(doc, ScaledDIB, true);
    ShowInBox(ScaledDIB, picSample);
}

void frmOrvikSwapEle::ActivateOnce() { basOrvikMain::ResetProgressBar(picProgressContainer, picProgress, false, true); }

void frmOrvikSwapEle::UnloadDialog() { ScaledDIB.ClearUp(); }

// Serves both the preview and the full-size run. The bar object lives until the return, so the
// strip is driven for the whole loop.
bool frmOrvikSwapEle::SwapElements(clsDIB& dib, int32_t order) {
    BarRun bar(*this, picProgressContainer, picProgress);
    return element_ops::SwapElements(dib, order, bar.Reporter());
}

// Each preview swaps a fresh copy of ScaledDIB. Swapping the last preview again would pile the
// orders up: B.G.R. applied twice gives the original back.
void frmOrvikSwapEle::UpdateSample() {
    if (Busy || !ScaledDIB.DIBhDIB()) return;
    // A choice made while this preview yields to the pump is shown by the next one.
    BusyScope busy(*this);
    Pass pass(*this, PassKind::Preview);
    const int order = cboSwap.ListIndex();
    if (order >= 1 && order <= 5) {
        if (CopyPixels(ScaledDIB, SampleDIB)) SwapElements(SampleDIB, order);
        ShowInBox(SampleDIB, picSample);
    } else {
        // For "Original", or with nothing selected, the scaled copy is shown as it is.
        ShowInBox(ScaledDIB, picSample);
    }
}

void frmOrvikSwapEle::cmdProceed_Click() {
    if (PassRunning()) return;
    const int order = cboSwap.ListIndex();
    // "Original" at index 0 counts as no choice too; the dialog stays open after the message.
    if (order < 1 || order > 5) {
        forms::MsgBox("No swap selected yet.", forms::vbOKOnly, basic::MessageTitle);
        return;
    }
    bool swapped = false;
    {
        // Straight on the document, which the loop reads from a copy of its own; no input gets
        // in while it yields, so the document is never left half swapped.
        Pass pass(*this, PassKind::FullSize);
        swapped = SwapElements(DocumentDIB(), order);
    }
    // The braces above end the pass before the dialog closes. A swap that reports failure closes
    // it as cancelled.
    if (swapped) CloseApplied();
    else CancelDialog();
}
