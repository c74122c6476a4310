// The frame's animation menu: new, open, automatic and import, each run in the animation editor.
#include "mainwin/frmOrvikmain.h"

#include <cstdio>

#include "app/basOrvikNamedWindows.h"
#include "app/basOrvikMain.h"
#include "codecs/clsGIF.h"
#include "platform/basic/titles.h"

namespace {
void DeleteWorkFile(const std::string& path, bool workFile) {
    if (workFile) basOrvikMain::DeleteWorkFile(path);
}
}  // namespace

void frmOrvikmain::RunAnimationEditor(const std::string& inPath, bool inWorkFile) {
    if (!cGIF) cGIF = std::make_unique<clsGIF>();
    const int32_t code = cGIF->PreliminaryTest(inPath);
    if (code != 0) {
        DeleteWorkFile(inPath, inWorkFile);
        cGIF->FlagErrMessage(code, inPath, basic::MessageTitle);
        return;
    }
    cGIF->ClearUp();
    basOrvikMain::DialogText = inPath;
    basOrvikMain::DialogText2 = inWorkFile ? "Untitled_0" : "";
    // The editor gives the normal pointer back once it has loaded the file.
    forms::Screen::SetMousePointer(forms::vbHourglass);
    basOrvikMain::CloseFloatingForms();
    basOrvikMain::ShowNamedWindow("frmOrvikGIFani");
    forms::Screen::SetMousePointer(forms::vbDefault);
    DeleteWorkFile(inPath, inWorkFile);
    MDI_List_File_History_GIFani();
    if (basOrvikMain::DialogText != "2" || !basOrvikMain::FileExists(basOrvikMain::FileSpec)) return;
    OpenDocumentInSlotZero(basOrvikMain::OpenModeGIFFrame, basOrvikMain::FileSpec, "Untitled1_GIFFrame");
}

void frmOrvikmain::mnuAnimatedGIFNewSub_Click(int Index) {
    basOrvikMain::CloseFloatingForms();
    basOrvikMain::CheckLowRAM();
    switch (Index) {
        case 0:
            basOrvikMain::DialogText.clear();
            basOrvikMain::DialogMode = 0;
            basOrvikMain::FileSpec.clear();
            if (!basOrvikMain::ShowNamedWindow("frmOrvikGIFaniBuild")) return;
            forms::DoEvents();
            if (basOrvikMain::FileSpec.empty()) return;
            if ((basOrvikMain::DialogMode == 1 || basOrvikMain::DialogMode == 2) &&
                basOrvikMain::FileExists(basOrvikMain::FileSpec))
                RunAnimationEditor(basOrvikMain::FileSpec, basOrvikMain::DialogMode == 1);
            break;
        case 1:
            // A result left by an earlier window must not send a user's file to the editor as a work file.
            basOrvikMain::FileSpec.clear();
            basOrvikMain::DialogMode = 0;
            if (!basOrvikMain::ShowNamedWindow("frmOrvikGIFaniBlankFirst")) return;
            forms::DoEvents();
            if (basOrvikMain::FileSpec.empty() || basOrvikMain::DialogMode != 1 ||
                !basOrvikMain::FileExists(basOrvikMain::FileSpec))
                return;
            RunAnimationEditor(basOrvikMain::FileSpec, true);
            break;
        case 2: {
            const std::string path = ShowOpenGIFDialog();
            if (path.empty()) return;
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
            basOrvikMain::FileSpec = work;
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
    basOrvikMain::DialogMode = static_cast<int16_t>(Index == 0 ? 1 : 2);
    basOrvikMain::FileSpec.clear();
    basOrvikMain::DialogFlag = 0;
    if (!basOrvikMain::ShowNamedWindow("frmOrvikGIFaniImport")) return;
    forms::DoEvents();
    if (basOrvikMain::FileSpec.empty() || basOrvikMain::DialogFlag == 0 ||
        !basOrvikMain::FileExists(basOrvikMain::FileSpec))
        return;
    if (Index == 0)
        OpenDocumentInSlotZero(basOrvikMain::OpenModeFromANI, basOrvikMain::FileSpec, "Untitled1_ANI");
    else
        OpenDocumentInSlotZero(basOrvikMain::OpenModeFromAVI, basOrvikMain::FileSpec, "Untitled1_AVI");
}
