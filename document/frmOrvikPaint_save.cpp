// The frame every Save As runs: the proposed name, the Save dialog, the saving state, the
// rendering of the canvas image into DIBtemp, the write beside the old file, and the finish
// (undo restart, recent entry, reload offer) or the failure message.
#include "app/IMainFrame.h"
#include "app/basOrvikMain.h"
#include "app/clsOrvikDialog.h"
#include "core/basGDIProc.h"
#include "document/frmOrvikPaint.h"
#include "platform/basic/text.h"
#include "platform/basic/titles.h"
#include "platform/imaging/safe_write.h"

std::string frmOrvikPaint::DefaultSaveName(const std::string& suffix) {
    const std::string p = basic::Trim(DocRecord.FilePath);
    std::string base;
    if (p.empty() || (p.size() > 8 && basic::UCase(p.substr(0, 8)) == "UNTITLED"))
        base = "Untitled";
    else
        base = basOrvikMain::GetPathPart(p, 5);
    return base + suffix;
}

std::string frmOrvikPaint::AskSavePath(const std::string& suffix, const std::string& filter,
                                       const std::string& defaultExt) {
    std::string name = DefaultSaveName(suffix);
    const std::string path = basOrvikMain::CommonDialog.ShowSave(this, name, filter, defaultExt, -1, "", 1, "", "");
    if (path.empty()) return {};
    forms::DoEvents();  // the area under the dialog repaints before the work starts
    return path;
}

void frmOrvikPaint::BeginSaving(bool showStatus) {
    forms::Screen::SetMousePointer(forms::vbHourglass);
    if (showStatus) ShowSavingStatus();
    if (IMainFrame* f = IMainFrame::Current()) f->FlatAllToolsImages();
    SetGlassButtonEnabled();
}

bool frmOrvikPaint::ShownFitted() {
    return Viewport.FitInView() == 1 && Viewport.ViewportScreenMode() == ViewportScreenModeView;
}

bool frmOrvikPaint::RenderForSave() {
    clsDIB& src = Viewport.DIB;
    if (!src.DIBhDIB()) return false;
    const int32_t W = src.DIBWidth(), H = src.DIBHeight();
    if (!ShownFitted()) {
        if (!DIBtemp.CreateBlankDIB(W, H, 32, 0xFFFFFF, false, true)) return false;
        DIBtemp.PaintFromDIBtoDIB(src, DIBtemp);
        return true;
    }
    // Fitted in view mode the file gets the size the image is shown at.
    int32_t w = W, h = H;
    Viewport.GetCurrentSaveDIBSize(w, h);
    if (w < 1 || h < 1) w = W, h = H;
    if (basOrvikMain::GDIplusAvailable != 0) {
        if (!DIBtemp.CreateBlankDIB(W, H, 32, 0xFFFFFF, false, true)) return false;
        DIBtemp.PaintFromDIBtoDIB(src, DIBtemp);
        if (w == W && h == H) return true;
        uint32_t key = 0xFFFFFF;
        bool restore = true;
        return basGDIProc::ResizeDIBWithGDIplus(DIBtemp, w, h, true, key, restore);
    }
    if (!DIBtemp.CreateBlankDIB(w, h, 32, 0xFFFFFF, false, true)) return false;
    DIBtemp.StretchPaintFromDIBtoDIB(src, DIBtemp, true);
    return true;
}

bool frmOrvikPaint::WriteSavedFile(const std::string& path,
                                   const std::function<bool(const std::string& temp)>& writer) {
    // A protected file (read-only, hidden or a folder) stays as it is and the save fails.
    if (basOrvikMain::FileExists(path) && basOrvikMain::IsFileProtected(path)) return false;
    return imaging::WritePathAtomically(path, writer);
}

void frmOrvikPaint::FinishSaved(const std::string& path, bool addToHistory) {
    // The undo history restarts from the saved image only now that the file is written.
    PurgeUndo();
    prepareRedo();
    DIBtemp.ClearUp();
    if (addToHistory) AddToFileHistory(path);
    OfferReloadSavedFile(path);
    ClearSavingStatus();
    forms::Screen::SetMousePointer(forms::vbDefault);
}

void frmOrvikPaint::FailSaving(const std::string& text, const std::string& title, int flags) {
    forms::Screen::SetMousePointer(forms::vbDefault);
    ClearSavingStatus();
    if (!text.empty()) forms::MsgBox(text, flags, title);
}

bool frmOrvikPaint::OfferReloadSavedFile(const std::string& path) {
    if (!basOrvikMain::FileExists(path) || basOrvikMDIPublic::AnyDocumentOpen() == 0) return false;
    MarkDirty(0);
    if (basOrvikMain::IsFormLoaded("frmOrvikFileBrowser")) return true;
    if (forms::MsgBox(basOrvikMain::ShortenPath(path, 80) + "\r\n\r\nLoad the saved file?\r\n",
                      forms::vbYesNo | forms::vbQuestion, basic::MessageTitle) != forms::vbYes)
        return true;
    return LoadOpenFile(path, 1, true);
}
