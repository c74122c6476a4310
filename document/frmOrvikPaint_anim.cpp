// The commands that hand over to the animation editor, the converters and the comparison.
#include <filesystem>
#include <system_error>

#include "app/IMainFrame.h"
#include "app/animation_requests.h"
#include "app/basOrvikMain.h"
#include "app/clsOrvikDialog.h"
#include "app/menu_items.h"
#include "batch/batch_convert_request.h"
#include "browse/image_diff_request.h"
#include "codecs/clsGIF.h"
#include "document/frmOrvikPaint.h"
#include "platform/basic/image_limits.h"
#include "platform/basic/text.h"
#include "platform/basic/titles.h"

namespace {

using MenuArray = forms::ControlArray<forms::Menu>;

// A file directly in the work folder: only such files are the program's to delete. A path
// handed back by another window may name a user's file.
// The Open dialog of the GIF commands; "" when cancelled.
std::string AskGIFPath(forms::Form* owner) {
    std::string name;
    return basOrvikMain::CommonDialog.ShowOpenEx(owner, name, "(gif)|*.gif|", 0, -1, 0, -1, 1, "", "", "", "");
}

}  // namespace

// The shared start of the commands that open another window: floating forms go first, then memory
// is checked, and a region still being worked on is finished. The handlers test their index before
// calling it, so a refused command leaves the region as it was.
void frmOrvikPaint::BeginHandOver() {
    basOrvikMain::CloseFloatingForms();
    basOrvikMain::CheckLowRAM();
    FinishRegionOperation();
}

// Puts a file made by another window into this one and returns true only when the image was
// replaced. The work file is handed to DeleteWorkFile when the user's image may not be replaced
// and after a successful load. After a failed load it goes too, unless keepOnFailure is set, as
// OpenHandedFrame does for a frame.
bool frmOrvikPaint::TakeHandBackHere(const std::string& inPath, int loadType, const std::string& caption,
                                     bool keepOnFailure) {
    // Copied before the question and the load run, so that the deletions and the message below
    // still name the same file if the caller's string changes meanwhile.
    const std::string path = inPath;
    if (!MayReplaceImage()) {
        basOrvikMain::DeleteWorkFile(path);
        return false;
    }
    const bool ok = LoadOpenFile(path, loadType, false);
    if (ok || !keepOnFailure) basOrvikMain::DeleteWorkFile(path);
    if (!ok) {
        // The quiet load says nothing itself; the caption and record stay those of the old image.
        if (loadType == 2)
            forms::MsgBox(path + "\r\n\r\nFailed to load this file.", forms::vbOKOnly | forms::vbExclamation,
                          basic::MessageTitle);
        return false;
    }
    // Reached only after a successful load. Caption, record and status panel 0 take the same
    // untitled name, so FilePath holds a caption here and not a path on disk.
    SetCaption(caption);
    DocRecord.FilePath = caption;
    if (IMainFrame* f = IMainFrame::Current()) f->SetStatusText(0, caption);
    // A handed-back image has no file of its own yet.
    MarkDirty(-1);
    return true;
}

// With single-document windows the frame replaces the image of this window; otherwise it gets a
// window of its own. There the name comes from the slot given to the new window, counted from one:
// slot 0 becomes "Untitled_1_Frame".
void frmOrvikPaint::OpenHandedFrame(const std::string& inPath) {
    const std::string frame = inPath;
    if (basOrvikMDIPublic::SDIOnly != 0) {
        TakeHandBackHere(frame, 1, "Untitled_" + Tag + "_Frame", true);
    } else {
        basOrvikMain::NewPaintWindow({basOrvikMain::OpenModeGIFFrame, frame}, [](int16_t slot) {
            return "Untitled_" + std::to_string(slot + 1) + "_Frame";
        });
    }
}

// Opens the animation editor on a file that has passed two checks, a preliminary test and a full
// trial load, and afterwards takes over a frame the editor hands back. inIsTempFile marks a work
// file of the program: it is given to DeleteWorkFile when a check fails or when the window call
// returns. A user's own file must come in with false.
void frmOrvikPaint::RunAnimationEditor(const std::string& inFileSpec, bool inIsTempFile) {
    using namespace basOrvikMain;
    // A copy: the argument may name a string the windows shown meanwhile change.
    const std::string spec = inFileSpec;
    // An editor still open is unloaded before the new file is tested. The names are compared in
    // upper case, and the loop ends at the match, so the list is not walked further after the
    // unload.
    for (forms::Form* f : forms::LoadedForms())
        if (basic::UCase(f->Name) == "FRMORVIKGIFANI") {
            forms::Unload(*f);
            break;
        }
    // Holds the path only while this method is at work: each way out below, the exception path
    // included, empties it again.
    AnimationFileSpec = spec;
    if (!cGIF) cGIF = std::make_unique<clsGIF>();
    const int32_t code = cGIF->PreliminaryTest(spec);
    if (code != 0) {
        if (inIsTempFile) basOrvikMain::DeleteWorkFile(spec);
        cGIF->FlagErrMessage(code, spec, basic::MessageTitle);
        AnimationFileSpec.clear();
        return;
    }
    forms::BusyPointer busy;
    try {
        // The trial load uses the cGIF object that other commands share, so it is emptied before
        // and after. The frames are not passed on; the editor gets only the path through the
        // opening record.
        cGIF->ClearUp();
        const int32_t loaded = cGIF->LoadFromGIFFile(spec);
        if (loaded != 0 || cGIF->FramesCount() == 0) {
            cGIF->ClearUp();
            if (inIsTempFile) basOrvikMain::DeleteWorkFile(spec);
            AnimationFileSpec.clear();
            // Said as the main window's editor says it (more frames than the editor takes, ...);
            // a file without frames has no reason to give.
            if (loaded != 0)
                forms::MsgBox(clsGIF::LoadFailureText(spec, loaded), forms::vbOKOnly, basic::MessageTitle);
            return;
        }
        cGIF->ClearUp();
        // The record goes both ways: path and title tell the window what to open, and handedFrame
        // is read after the call. The title is set only for a work file, whose own name should not
        // be shown; a user's file passes an empty one.
        AnimationOpening opening{.path = spec, .title = inIsTempFile ? "Untitled_" + Tag : ""};
        CloseFloatingForms();
        // The pointer is put back before the window appears, because busy itself lives until the
        // method ends and the editor would otherwise be used under a busy pointer.
        busy.Restore();
        const bool shown = ShowNamedWindow<AnimationOpening>("frmOrvikGIFani", opening);
        if (inIsTempFile) basOrvikMain::DeleteWorkFile(spec);
        AnimationFileSpec.clear();
        if (!shown) return;
        ListFileHistoryGIFani();
        // No frame handed back is the ordinary end of an editing session, so it passes without a
        // message.
        if (opening.handedFrame.empty() || !FileExists(opening.handedFrame)) return;
        OpenHandedFrame(opening.handedFrame);
    } catch (...) {
        // An exception ends the command here instead of reaching the menu; the shared cGIF object
        // is emptied so that the next command does not meet half-loaded frames.
        if (cGIF) cGIF->ClearUp();
        AnimationFileSpec.clear();
    }
    forms::Screen::SetMousePointer(forms::vbDefault);
}

// Three ways to a first file, all ending in RunAnimationEditor: two windows that build one, and
// the first frame taken from an existing GIF. Cancelling at any of them returns before the editor
// is touched.
void frmOrvikPaint::mnuAnimatedGIFNewSub_Click(int Index) {
    using namespace basOrvikMain;
    using namespace animated_gif_menu;
    if (Index < AssembleFrames || Index > FirstFrameFromGIF) return;
    BeginHandOver();
    switch (Index) {
        case AssembleFrames:
        case BlankFirstFrame: {
            NewAnimationRequest made;
            if (!basOrvikMain::ShowNamedWindow<NewAnimationRequest>(
                    Index == AssembleFrames ? "frmOrvikGIFaniBuild" : "frmOrvikGIFaniBlankFirst", made))
                return;
            // Lets waiting window messages, such as repaints, be handled before the editor is
            // opened.
            forms::DoEvents();
            if (made.file.empty() || !FileExists(made.file)) return;
            // The window itself reports through workFile whether its result may be deleted after
            // editing or is a file to keep.
            RunAnimationEditor(made.file, made.workFile);
            break;
        }
        case FirstFrameFromGIF: {
            const std::string path = AskGIFPath(this);
            if (path.empty()) return;
            if (!cGIF) cGIF = std::make_unique<clsGIF>();
            cGIF->ClearUp();
            if (const int32_t code = cGIF->LoadFromGIFFile(path); code != 0) {
                cGIF->ClearUp();
                forms::MsgBox(clsGIF::LoadFailureText(path, code), forms::vbOKOnly, basic::MessageTitle);
                return;
            }
            // One fixed name in the work folder serves every run. Passing true to
            // RunAnimationEditor below has the file removed once the editor is done with it.
            const std::string work = TempFolder + "tmpnewfirst.tmp";
            const bool saved = cGIF->Save(work, 1, "");
            cGIF->ClearUp();
            // An unwritten frame must not leave an older work file to be opened instead.
            if (!saved || !FileExists(work)) {
                basOrvikMain::DeleteWorkFile(work);
                forms::MsgBox(path + "\r\n\r\nFailed to write the first frame to the work file.\r\n",
                              forms::vbOKOnly | forms::vbExclamation, basic::MessageTitle);
                return;
            }
            RunAnimationEditor(work, true);
            break;
        }
        default:
            break;
    }
}

// Does the steps of BeginHandOver in its own order: the region is finished only after a file has
// been chosen, so a cancelled dialog leaves it as it was.
void frmOrvikPaint::mnuAnimatedGIFOpen_Click() {
    AbortUnfinishedShape();
    basOrvikMain::CloseFloatingForms();
    basOrvikMain::CheckLowRAM();
    const std::string path = AskGIFPath(this);
    if (path.empty()) return;
    FinishRegionOperation();
    RunAnimationEditor(path, false);
}

void frmOrvikPaint::mnuAnimatedGIFAuto_Click() {
    BeginHandOver();
    basOrvikMain::ShowNamedWindow("frmOrvikGIFaniAuto");
}

void frmOrvikPaint::mnuAnimatedGIFImportSub_Click(int Index) {
    using namespace basOrvikMain;
    using namespace animated_gif_menu;
    if (Index != FromAnimatedCursor && Index != FromAVI) return;
    BeginHandOver();
    // Carries the chosen source to the import window and brings back bitmap and selected; a bitmap
    // without a selection counts as a cancel below.
    ImportRequest import{.source = Index == FromAnimatedCursor ? ImportSource::AnimatedCursor : ImportSource::Video};
    if (!basOrvikMain::ShowNamedWindow<ImportRequest>("frmOrvikGIFaniImport", import)) return;
    forms::DoEvents();
    if (import.bitmap.empty() || !import.selected || !FileExists(import.bitmap)) return;
    // Both captions are string literals, so the lambda below can keep the bare pointer without a
    // copy of the text.
    const char* caption = Index == FromAVI ? "Untitled_FromAVI" : "Untitled_FromANI";
    if (basOrvikMDIPublic::SDIOnly != 0) {
        // With keepOnFailure false the bitmap is given to DeleteWorkFile whether or not it loads;
        // type 2 makes TakeHandBackHere report a failure.
        TakeHandBackHere(import.bitmap, 2, caption, false);
    } else {
        NewPaintWindow({Index == FromAVI ? OpenModeFromAVI : OpenModeFromANI, import.bitmap},
                       [caption](int16_t) { return std::string(caption); });
    }
}

void frmOrvikPaint::mnuFileSubFileConvertSub_Click(int Index) {
    if (Index != 0) return;
    BeginHandOver();
    basOrvikMain::ShowNamedWindow("frmOrvikFileConvert");
}

// Index 2 needs GDI+, which is checked before BeginHandOver so that the explanation alone does not
// disturb the region. The index is cast straight to BatchConvertTarget, so menu positions and enum
// values must stay in step: item 3 becomes the target with value 3.
void frmOrvikPaint::mnuFileBatchConvertSub_Click(int Index) {
    if (Index < 0 || Index > 6 || Index == 4) return;
    if (Index == 2 && basOrvikMain::GDIplusAvailable == 0) {
        basOrvikMain::ExplainGDIplusMissing("");
        return;
    }
    BeginHandOver();
    BatchConvertRequest request{.target = BatchConvertTarget(Index)};
    basOrvikMain::ShowNamedWindow<BatchConvertRequest>("frmOrvikBatchConvert", request);
}

void frmOrvikPaint::mnuFileMultiPageTIFFSub_Click(int) {
    // The work exists only with the optional formats, which are never enabled.
    if (basOrvikMain::ExtraFormatsEnabled == 0) return;
    if (IMainFrame* f = IMainFrame::Current()) f->NoOperation();
}

void frmOrvikPaint::FindImageDifferences() {
    using namespace basOrvikMain;
    BeginHandOver();
    ImageDiffRequest request;
    if (!basOrvikMain::ShowNamedWindow<ImageDiffRequest>("frmOrvikImgDiff", request)) return;
    const std::string& file = request.handOverFile;
    // Closing the comparison without a result file ends the command here, with this window's image
    // unchanged.
    if (!FileExists(file)) return;
    if (basOrvikMDIPublic::SDIOnly != 0) {
        TakeHandBackHere(file, 2, "Untitled_ImgDiff", false);
    } else {
        NewPaintWindow({OpenModeImageDiff, file}, [](int16_t) { return std::string("Untitled_ImgDiff"); });
    }
}

void frmOrvikPaint::WireAnimationMenus() {
    // Leaf items only: a sub-menu's parent opens its items.
    auto wire = [this](MenuArray& a, void (frmOrvikPaint::*h)(int)) {
        // The position i in the control array is bound to each connection and arrives as the Index
        // the handlers test, so reordering a menu array changes what its items do.
        a.ForEach([this, h](forms::Menu& m, int i) {
            if (m.IsSeparator() || !m.Items().empty()) return;
            m.Click.Connect([this, h, i] { (this->*h)(i); });
        });
    };
    mnuAnimatedGIFAuto.Click.Connect([this] { mnuAnimatedGIFAuto_Click(); });
    wire(mnuAnimatedGIFImportSub, &frmOrvikPaint::mnuAnimatedGIFImportSub_Click);
    wire(mnuFileSubFileConvertSub, &frmOrvikPaint::mnuFileSubFileConvertSub_Click);
    wire(mnuFileBatchConvertSub, &frmOrvikPaint::mnuFileBatchConvertSub_Click);
    wire(mnuFileMultiPageTIFFSub, &frmOrvikPaint::mnuFileMultiPageTIFFSub_Click);
    // The Browse sub-menu is wired with the open commands.
    wire(mnuDigitalPhotoSub, &frmOrvikPaint::mnuDigitalPhotoSub_Click);
}
