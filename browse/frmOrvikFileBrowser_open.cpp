// The file browser's opening of files: the chosen file into the active paint document or a new
// one, the file list's mouse and scroll events, the pattern list and the thumbnails' pop-up menu.
#include "browse/frmOrvikFileBrowser.h"

#include <utility>

#include "app/IMainFrame.h"
#include "app/IPaintDocument.h"
#include "app/basOrvikMDIPublic.h"
#include "app/basOrvikMain_paths.h"
#include "app/basOrvikMain_state.h"
#include "app/basOrvikMain_system.h"
#include "platform/basic/text.h"
#include "platform/forms/formkit.h"

// Reads the file name from the list's current selection, so a caller must select the entry first.
// An inNewWindow of 0 loads over the active document, and -1 asks for a window of its own; with no
// document open, both lead to a new window. The checks for a missing file and for the needed
// libraries come before any document is touched.
void frmOrvikFileBrowser::LoadSelectedFile(int16_t inNewWindow) {
    using namespace basOrvikMain;
    if (ThumbsDrawing == -1 || filList.ListCount() == 0) return;
    SelFileName = basic::Trim(filList.FileName());
    SelFolder = ListFolder();
    SelFilePath = SelFolder + SelFileName;
    // The new path is recorded at once and the old one kept in before, because a refusal further
    // down has to put it back and reselect its entry.
    const std::string before = std::exchange(chosenPath_, SelFilePath);
    if (!FileExists(SelFilePath)) {
        forms::MsgBox(SelFilePath + "\r\nFile missing.", forms::vbOKOnly);
        return;
    }
    // Without GDI+, PNG files still load if zlib is usable, while TIFF files are turned away;
    // other extensions pass straight through. The extension is upper-cased first, so "photo.png"
    // is tested as ".PNG".
    if (GDIplusAvailable == 0) {
        const std::string ext = basic::UCase(GetPathPart(SelFilePath, 6));
        if (ext == ".PNG" || ext == ".APNG") {
            if (ZlibUsable == 0) {
                forms::MsgBox("GDIplus.dll not found and program-supplied zLIB.dll missing, cannot load this file.",
                              forms::vbOKOnly);
                return;
            }
        } else if (ext == ".TIF" || ext == ".TIFF") {
            ExplainGDIplusMissing("");
            return;
        }
    }
    forms::Step([this] { ClearThumbnailHighlight(); });

    IMainFrame* f = IMainFrame::Current();
    const bool anyOpen = basOrvikMDIPublic::AnyDocumentOpen() != 0;
    const bool sdi = basOrvikMDIPublic::SDIOnly != 0;
    // SDIOnly overrides the request for a new window: with a document open, -1 still replaces its
    // image.
    if (anyOpen && (sdi || inNewWindow == 0)) {
        // The file replaces the active document's image, unless the user keeps unsaved work: then
        // the list goes back to the entry it stood on, so that choosing this file again asks again.
        // The loader reports its own failures.
        IPaintDocument* doc = basOrvikMDIPublic::ActiveDocument();
        if (doc && !doc->MayReplaceImage()) {
            chosenPath_ = before;
            SelectListedPath(before);
            return;
        }
        forms::Step([&] {
            if (doc) doc->LoadOpenFile(SelFilePath, 1);
        });
        if (inNewWindow == -1) cmdAlign_Click();
        return;
    }
    const std::string caption = ShortenPath(SelFilePath, 80);
    // The lambda holds caption by reference, so it may be called only until this method returns.
    NewPaintWindow({OpenModeFileBrowser, SelFilePath}, [&caption](int16_t) { return caption; });
    // anyOpen was read before the new window was made, so it still tells whether this is the first
    // document; only then is the window maximized.
    if (!anyOpen && f)
        forms::Step([] {
            if (forms::Form* d = basOrvikMDIPublic::ActiveDocument()) d->SetWindowState(forms::vbMaximized);
        });
    cmdAlign_Click();
}

// ---- The file list ----

void frmOrvikFileBrowser::filList_Click() {
    if (Busy || filList.ListCount() == 0) return;
    LoadSelectedFile(0);
}

void frmOrvikFileBrowser::filList_MouseUp(int Button, int, float X, float Y) {
    if (Button != forms::vbRightButton || filList.ListCount() == 0) return;
    filList.Refresh();
    const int item = filList.ItemAt(X, Y);
    if (item < 0 || item >= filList.ListCount()) return;
    // The entry under the pointer must become the selection before the load, since
    // LoadSelectedFile takes no index. Selecting it without loading keeps the file from being
    // opened twice.
    SelectWithoutLoading(item);
    LoadSelectedFile(-1);
}

void frmOrvikFileBrowser::filList_MouseMove(int, int, float X, float Y) {
    const int item = filList.ListCount() > 0 ? filList.ItemAt(X, Y) : -1;
    // List positions start at 0 but the tip counts from 1, so item 0 shows as "1---> " and its
    // name.
    if (item >= 0 && item < filList.ListCount())
        filList.SetToolTipText(std::to_string(item + 1) + "---> " + filList.List(item));
    else
        filList.SetToolTipText("Left click filename to load to same Window.  Right click to diff Window.");
}

void frmOrvikFileBrowser::filList_Scroll() { ClearThumbnailHighlight(); }

// ---- The pattern list ----

void frmOrvikFileBrowser::cboPattern_Click() {
    // Choosing the pattern already in force changes nothing, which spares the list a refill.
    if (Busy || cboPattern.Text() == LastPattern) return;
    SwitchToListView();
    ApplyPattern(cboPattern.Text(), cboPattern.ListIndex());
    forms::Step([this] { picContainerLeft.SetFocus(); });
    filList.SetPath(folList.Path());
    LastPattern = cboPattern.Text();
    SetCaptionCount(" file");
}

// ---- The thumbnails' pop-up menu ----

void frmOrvikFileBrowser::PreparePopupMenu() {
    const bool file = filList.ListCount() > 0 && filList.ListIndex() >= 0;
    // Entry 0 opens the selected file in a new window, so it needs a selection and is disabled
    // under SDIOnly.
    mnuPopupSub[0].SetEnabled(basOrvikMDIPublic::SDIOnly == 0 && file);
    for (int i : {2, 4, 6, 7, 9}) mnuPopupSub[i].SetEnabled(false);
    mnuPopupSub[11].SetEnabled(true);
}

void frmOrvikFileBrowser::mnuPopupSub_Click(int Index) {
    if (Index == 0) forms::Step([this] { LoadSelectedFile(-1); });
}
