// The trace edges dialog's window, its list, tick box and factor bar, the preview and Proceed.
#include "effects/frmOrvikTraceEdges.h"

#include <string>

#include "app/basOrvikMain_windows.h"
#include "effects/trace_ops.h"
#include "platform/forms/formkit.h"

namespace {

using forms::PlaceIn;
using forms::PlacePixels;

// The form is 7635 x 4785 twips: 509 x 319 pixels with its frame.
constexpr int kTraceClientW = 509 - 6, kTraceClientH = 319 - 24;
constexpr uint32_t kTraceWhite = 0xFFFFFF;
// The settings and buttons on the left and the 242-pixel preview on the right stand evenly in
// the room above the progress strip, the buttons ending with the preview.
constexpr int kTraceStripH = 18, kTraceSample = 242, kTraceColumnW = 222, kTraceColumnGap = 16;
constexpr int kTraceLeft = (kTraceClientW - kTraceColumnW - kTraceColumnGap - kTraceSample) / 2;
constexpr int kTraceTop = (kTraceClientH - kTraceStripH - kTraceSample) / 2;
constexpr int kTraceButtonsTop = kTraceTop + kTraceSample - 28;

}  // namespace

frmOrvikTraceEdges::frmOrvikTraceEdges() {
    DesignWindow("frmOrvikTraceEdges", "Trace Edges", forms::TitleBar::NoControlBox, kTraceClientW, kTraceClientH);
    FontName = "Verdana";
    FontSize = 6.75;

    PlacePixels(fraRotate, kTraceLeft, kTraceTop, kTraceColumnW, 150);
    fraRotate.SetCaption("");
    PlaceIn(cboEdges, fraRotate, 12, 18, 130, 21);
    cboEdges.Style = 2;
    PlaceIn(ckbBWonly, fraRotate, 12, 50, 160, 20);
    ckbBWonly.SetCaption("B && W only");
    PlaceIn(lblFactor, fraRotate, 12, 86, 198, 17);
    lblFactor.Alignment = 2;
    lblFactor.BackStyle = 0;
    PlaceIn(hsrFactor, fraRotate, 12, 106, 198, 17);
    hsrFactor.SetMin(5);
    hsrFactor.SetMax(95);
    hsrFactor.SetLargeChange(5);
    hsrFactor.SetSmallChange(1);

    DesignSampleBox(picSampleContainer, picSample, kTraceLeft + kTraceColumnW + kTraceColumnGap, kTraceTop,
                    kTraceSample, kTraceSample);

    PlacePixels(cmdCancel, kTraceLeft + 8, kTraceButtonsTop, 100, 28);
    cmdCancel.SetCaption("Cancel");
    PlacePixels(cmdProceed, kTraceLeft + 116, kTraceButtonsTop, 100, 28);
    cmdProceed.SetCaption("Proceed");
    cmdProceed.SetDefault(true);
    for (forms::CommandButton* b : {&cmdCancel, &cmdProceed}) {
        b->FontName = "Arial";
        b->FontBold = true;
    }
    DesignProgressStrip(picProgressContainer, picProgress, 0, kTraceClientH - kTraceStripH, kTraceClientW,
                        kTraceStripH);

    cboEdges.Click.Connect([this] {
        ckbBWonly.SetVisible(cboEdges.ListIndex() == 0);
        UpdateSample();
    });
    ckbBWonly.Click.Connect([this] { UpdateSample(); });
    hsrFactor.Change.Connect([this] {
        lblFactor.SetCaption(std::to_string(trace_ops::FactorLabel(hsrFactor.Value())));
        UpdateSample();
    });
    // While the thumb is dragged only the label follows.
    hsrFactor.Scroll.Connect([this] { lblFactor.SetCaption(std::to_string(trace_ops::FactorLabel(hsrFactor.Value()))); });
    cmdCancel.Click.Connect([this] { CancelDialog(); });
    cmdProceed.Click.Connect([this] { cmdProceed_Click(); });
}

void frmOrvikTraceEdges::Form_Load() {
    BusyScope busy(*this);
    Answer(true);
    CentreOnScreen();
    cboEdges.Clear();
    for (const char* item : {"Sketch", "Contour", "Cutoff"}) cboEdges.AddItem(item);
    cboEdges.SetListIndex(0);
    ckbBWonly.SetVisible(true);
    SetOuterSizePixels(picSampleContainer, kTraceSample, kTraceSample);
    basOrvikMain::FitPreviewInContainer(picSampleContainer, picSample, CanvasWidth(),
                                        CanvasHeight(), false);
    MakeSample(picSample);
    ShowInBox(SampleDIB, picSample);
    lblFactor.SetCaption("50");
    hsrFactor.SetValue(50);
}

void frmOrvikTraceEdges::ActivateOnce() {
    basOrvikMain::ResetProgressBar(picProgressContainer, picProgress, false, true);
    UpdateSample();
}

void frmOrvikTraceEdges::UnloadDialog() { WorkDIB.ClearUp(); }

void frmOrvikTraceEdges::Trace(clsDIB& source, clsDIB& target) {
    const int factor = hsrFactor.Value();
    BarRun bar(*this, picProgressContainer, picProgress);
    switch (cboEdges.ListIndex()) {
        case 0:
            trace_ops::TraceSketch(source, target, factor, ckbBWonly.Value() == forms::vbChecked, kTraceWhite, bar.Reporter());
            break;
        case 1:
            trace_ops::TraceContour(source, target, factor, kTraceWhite, bar.Reporter());
            break;
        default:
            trace_ops::TraceCutoff(source, target, factor, bar.Reporter());
            break;
    }
}

void frmOrvikTraceEdges::UpdateSample() {
    if (Busy || !SampleDIB.DIBhDIB()) return;
    // The sample made at load is the source of every preview. The work bitmap of the sample's
    // size is kept from one preview to the next.
    BusyScope busy(*this);
    Pass pass(*this, PassKind::Preview);
    if (CopyPixels(SampleDIB, WorkDIB)) Trace(SampleDIB, WorkDIB);
    ShowInBox(WorkDIB, picSample);
}

void frmOrvikTraceEdges::cmdProceed_Click() {
    if (Busy || PassRunning()) return;
    clsDIB& doc = DocumentDIB();
    bool traced = false;
    {
        BusyScope busy(*this);
        Pass pass(*this, PassKind::FullSize);
        // The trace reads the document and writes the work copy, which then goes over it whole.
        if (doc.DIBhDIB() && WorkDIB.CreateBlankDIB(CanvasWidth(), CanvasHeight(), 32, kTraceWhite)) {
            doc.PaintFromDIBtoDIB(doc, WorkDIB);
            Trace(doc, WorkDIB);
            WorkDIB.PaintFromDIBtoDIB(WorkDIB, doc);
            traced = true;
        }
        picSample.Refresh();
        WorkDIB.ClearUp();
    }
    if (traced) CloseApplied();
    else CancelDialog();
}
