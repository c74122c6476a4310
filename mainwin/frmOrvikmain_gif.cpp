// The frame's animation menu: new, open, automatic and import, each run in the animation editor.
#include "mainwin/frmOrvikmain.h"

#include <cstdio>

#include "app/animation_requests.h"
#include "app/basOrvikNamedWindows.h"
#include "app/basOrvikMain.h"
#include "app/menu_items.h"
#include "codecs/clsGIF.h"
#include "document/frmOrvikPaint.h"
#include "platform/basic/titles.h"

namespace {
// Does nothing unless workFile is true, so a file the user picked is not deleted through here.
void DeleteWorkFile(const std::string& path, bool workFile) {
    if (workFile) basOrvikMain::DeleteWorkFile(path);
}
}  // namespace

// Tests the file, runs the editor on it and opens any frame the editor hands back as a document.
// With inWorkFile set, this method takes over the file and deletes it, both when the test fails
// and after the editor has run.
void frmOrvikmain::RunAnimationEditor(const std::string& inPath, bool inWorkFile) {
    // The reader is made on first use and kept for later runs, so what it holds is cleared below
    // before the editor starts.
    if (!cGIF) cGIF = std::make_unique<clsGIF>();
    const int32_t code = cGIF->PreliminaryTest(inPath);
    if (code != 0) {
        DeleteWorkFile(inPath, inWorkFile);
        cGIF->FlagErrMessage(code, inPath, basic::MessageTitle);
        return;
    }
    cGIF->ClearUp();
    // A work file gets the title Untitled_0 in place of its own name; for a file the user opened
    // the title stays empty.
    AnimationOpening opening{.path = inPath, .title = inWorkFile ? "Untitled_0" : ""};
    // The editor gives the normal pointer back once it has loaded the file.
    forms::Screen::SetMousePointer(forms::vbHourglass);
    basOrvikMain::CloseFloatingForms();
    basOrvikMain::ShowNamedWindow<AnimationOpening>("frmOrvikGIFani", opening);
    forms::Screen::SetMousePointer(forms::vbDefault);
    // The work file may go only now that the editor window has returned, because the editor loads
    // from that path.
    DeleteWorkFile(inPath, inWorkFile);
    MDI_List_File_History_GIFani();
    // The editor answers through the same object: an empty handedFrame, or one that names no
    // existing file, means there is no frame to open.
    if (opening.handedFrame.empty() || !basOrvikMain::FileExists(opening.handedFrame)) return;
    // An animation handed over by a second instance may come while documents are open: the
    // frame then goes where a document's own editor puts it, and the table of open documents
    // is never started again under them.
    if (basOrvikMDIPublic::AnyDocumentOpen()) {
        if (frmOrvikPaint* d = ActiveDocument()) d->OpenHandedFrame(opening.handedFrame);
        return;
    }
    OpenDocumentInSlotZero(basOrvikMain::OpenModeGIFFrame, opening.handedFrame, "Untitled1_GIFFrame");
}

void frmOrvikmain::mnuAnimatedGIFNewSub_Click(int Index) {
    basOrvikMain::CloseFloatingForms();
    basOrvikMain::CheckLowRAM();
    using namespace animated_gif_menu;
    switch (Index) {
        case AssembleFrames:
        case BlankFirstFrame: {
            NewAnimationRequest made;
            if (!basOrvikMain::ShowNamedWindow<NewAnimationRequest>(
                    Index == AssembleFrames ? "frmOrvikGIFaniBuild" : "frmOrvikGIFaniBlankFirst", made))
                return;
            forms::DoEvents();
            if (made.file.empty() || !basOrvikMain::FileExists(made.file)) return;
            RunAnimationEditor(made.file, made.workFile);
            break;
        }
        case FirstFrameFromGIF: {
            const std::string path = ShowOpenGIFDialog();
            if (path.empty()) return;
            // A separate reader takes out the first frame, so cGIF is not touched until
            // RunAnimationEditor tests the work file.
            auto gif = std::make_unique<clsGIF>();
            gif->ClearUp();
            if (const int32_t code = gif->LoadFromGIFFile(path); code != 0) {
                forms::MsgBox(clsGIF::LoadFailureText(path, code), forms::vbOKOnly, basic::MessageTitle);
                return;
            }
            const std::string work = basOrvikMain::TempFolder + "tmpnewfirst.tmp";
            const bool saved = gif->Save(work, 1, "");
            gif->ClearUp();
            gif.reset();
            // A failed write leaves no first frame (or an old one) behind: stop there.
            if (!saved || !basOrvikMain::FileExists(work)) {
                DeleteWorkFile(work, true);
                forms::MsgBox(path + "\r\n\r\nFailed to write the first frame to the work file.\r\n",
                              forms::vbOKOnly | forms::vbExclamation, basic::MessageTitle);
                return;
            }
            // With true as the second argument, deleting the work file becomes the task of
            // RunAnimationEditor.
            RunAnimationEditor(work, true);
            break;
        }
        default:
            break;
    }
}

void frmOrvikmain::mnuAnimatedGIFOpen_Click() {
    basOrvikMain::CloseFloatingForms();
    basOrvikMain::CheckLowRAM();
    const std::string path = ShowOpenGIFDialog();
    if (path.empty()) return;
    // An editor already open is unloaded only after a file has been chosen, so cancelling the
    // dialog leaves it alone. The loop stops right after the unload and does not walk on through a
    // list that has just changed.
    for (forms::Form* f : forms::LoadedForms())
        if (f->Name == "frmOrvikGIFani") {
            forms::Unload(*f);
            break;
        }
    RunAnimationEditor(path, false);
}

void frmOrvikmain::mnuAnimatedGIFAuto_Click() {
    basOrvikMain::CloseFloatingForms();
    basOrvikMain::CheckLowRAM();
    basOrvikMain::ShowNamedWindow("frmOrvikGIFaniAuto");
}

void frmOrvikmain::mnuAnimatedGIFImportSub_Click(int Index) {
    basOrvikMain::CloseFloatingForms();
    basOrvikMain::CheckLowRAM();
    using animated_gif_menu::FromAnimatedCursor;
    // Any index other than FromAnimatedCursor counts as video, both here and in the choice of open
    // mode below.
    ImportRequest import{.source = Index == FromAnimatedCursor ? ImportSource::AnimatedCursor : ImportSource::Video};
    if (!basOrvikMain::ShowNamedWindow<ImportRequest>("frmOrvikGIFaniImport", import)) return;
    forms::DoEvents();
    if (import.bitmap.empty() || !import.selected || !basOrvikMain::FileExists(import.bitmap)) return;
    if (Index == FromAnimatedCursor)
        OpenDocumentInSlotZero(basOrvikMain::OpenModeFromANI, import.bitmap, "Untitled1_ANI");
    else
        OpenDocumentInSlotZero(basOrvikMain::OpenModeFromAVI, import.bitmap, "Untitled1_AVI");
}
