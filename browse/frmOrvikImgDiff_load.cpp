// The compare window's loading of a picture: the Open dialog, the decode with its messages and the
// picture shown in the view of its index with its size and file name.
#include "browse/frmOrvikImgDiff.h"

#include "app/basOrvikMDIPublic.h"
#include "app/basOrvikMain_paths.h"
#include "app/basOrvikMain_system.h"
#include "app/clsOrvikDialog.h"
#include "platform/basic/titles.h"
#include "platform/forms/formkit.h"

void frmOrvikImgDiff::cmdLoad_Click(int Index) {
    std::string name;
    const std::string path = basOrvikMain::CommonDialog.ShowOpen(this, name, basOrvikMDIPublic::OpenDialogFilter, 0, -1,
                                                                 0, 0, 1, "", "", "", "", 0);
    // A cancelled dialog changes nothing: the path of the picture shown stays.
    if (path.empty()) return;
    (Index == 0 ? Pic1Path : Pic2Path) = path;
    forms::BusyPointer hourglass;
    ViewportA2.DIB.ClearUp();
    ViewportA2.ViewportResize();
    if (!ViewportA0.DIB.DIBhDIB() && !ViewportA1.DIB.DIBhDIB()) SelectMagnifyQuietly(0);

    workDIB_.ClearUp();
    if (!loader_.Load(path, workDIB_)) {
        hourglass.Restore();
        workDIB_.ClearUp();
        const BrowsePictureLoader::Failure& why = loader_.LastFailure();
        if (why.explainImaging)
            basOrvikMain::ExplainGDIplusMissing("");
        else if (!why.text.empty())
            forms::MsgBox(why.text, forms::vbOKOnly, why.programTitle ? basic::MessageTitle : "");
        return;
    }
    hourglass.Restore();
    ucViewportA& target = View(Index);
    const int32_t w = workDIB_.DIBWidth(), h = workDIB_.DIBHeight();
    if (target.DIB.CreateBlankDIB(w, h, 32, 0xFFFFFF, false, true)) target.DIB.PaintFromDIBtoDIB(workDIB_, target.DIB, 0, 0, -1, -1);
    target.SetMagnify(cboMagnify.ListIndex() + 1);
    target.ViewportResize();
    lblSizeBPP[Index].SetCaption(std::to_string(w) + " x " + std::to_string(h));
    txbFileName[Index].SetText((Index == 0 ? "Pic 1:   " : "Pic 2:   ") + basOrvikMain::GetPathPart(path, 4));
    workDIB_.ClearUp();
    target.SetToMonitorXYdata(true);
    target.SetToNotifyViewportMouseMove(true);
    ApplyCrosshairOption(target);
}
