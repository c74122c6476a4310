// The batch resizer "Single File Resize (Upto 32-BPP)" / "Batch Resize (Upto 32-BPP)": the user
// picks images of a folder, sees the highlighted one previewed, sets a new width and height (or a
// percentage of the previewed image), the alpha cut-off and whether the imaging library resizes,
// and Proceed resizes the highlighted file (into a file chosen in the Save dialog) or every ticked
// file (into the destination folder, named with "_WxH"). Each image is scaled with its aspect kept
// to fit the new size and centred on a canvas of exactly that size, in its own format.
//
// Shown by name ("frmOrvikBatchResize", batch/basBatchWindows.cpp), modally, with no host.
// Takes a BatchResizeRequest (one file or a batch); answers nothing.
#pragma once

#include <cstdint>
#include <string>

#include "batch/batch_loader.h"
#include "batch/batch_resize_request.h"
#include "codecs/clsGIF.h"
#include "codecs/clsJPG.h"
#include "codecs/clsPal.h"
#include "codecs/clsPalDither.h"
#include "platform/forms/controls.h"
#include "platform/forms/filelists.h"
#include "platform/forms/forms.h"

class frmOrvikBatchResize : public forms::Form {
public:
    frmOrvikBatchResize();

    forms::ComboBox cboPattern{*this};
    forms::DriveListBox DrvList{*this};
    forms::DirListBox folList{*this};
    forms::FileListBox filList{*this};
    // 0 the plain list of single-file mode, 1 the ticked list of batch mode.
    forms::ControlArray<forms::ListBox> lisEntries{*this, 2};
    forms::CheckBox ckbTickUntick{*this};
    forms::Label lblToggleTickAll{*this};
    forms::Label lblFileCount{*this};
    forms::PictureBox picSampleBase{*this};
    forms::PictureBox picSample{*this};
    forms::Label lblSize{*this};
    forms::Frame fraSize{*this};
    forms::Label lblEnter{*this}, lblWidth{*this}, lblHeight{*this}, lblPercent{*this}, lblAlphaCutoff{*this};
    forms::TextBox txbWidth{*this}, txbHeight{*this};
    forms::ComboBox cboPercent{*this};
    forms::CommandButton cmdSetPercent{*this};
    forms::ComboBox cboAlphaCutoff{*this};
    forms::CheckBox ckbUseGDIplus{*this};
    forms::Label lblSaveToDir{*this};
    forms::TextBox txbSaveToFolder{*this};
    forms::CommandButton cmdSaveToFolder{*this};
    forms::Label lblReminder{*this};
    forms::CommandButton cmdProceed{*this}, cmdAbort{*this}, cmdExit{*this};
    forms::Label lblProgressReport{*this};
    forms::Label lblRemarkGDIplus{*this};
    forms::ControlArray<forms::Label> lblNote{*this, 1};

    int16_t Busy = 0;
    int16_t AbortRequested = 0;
    std::string SaveToFolder;
    int16_t PreviewBoxWidth = 0, PreviewBoxHeight = 0;

    clsDIB DIBdisp, DIBraw, DIBwork, DIBnew, DIBwork2;
    int16_t SourceBPP = 0;
    int16_t PNGWithoutAlphaChannel = 0, PNGHasTranspColor = 0;
    int32_t PNGTranspColor = 0xFFFFFF;
    BatchImageLoader Loader{BatchLoaderKind::BatchResize, DIBdisp, DIBraw, DIBwork};
    clsPNG& cPNG = Loader.cPNG;
    clsTGA& cTGA = Loader.cTGA;
    clsJPG cJPG;
    clsGIF cGIF;
    clsPal cPAL;
    clsPalDither cPalDither;

    bool LoadPicFileToDIB(const std::string& inFileSpec, int16_t inWantAlpha);
    void TickAllEntries(bool tick);
    void EnableControls(bool enabled);
    // DIBnew from the loaded source at the size of the boxes; false when nothing was made.
    bool ResizeImage();
    void ResizeSingleFile();
    void RunBatchResize();
    bool SaveAsJPEG(const std::string& path, clsDIB& bitmap, int16_t useGDIplus, int32_t quality);
    // The mode's entry list.
    forms::ListBox& Entries() { return lisEntries[Mode == BatchResizeBatch ? 1 : 0]; }
    // What it is asked, set by its opener for the show; without one it resizes a single file.
    const BatchResizeRequest* Request = nullptr;
    // The mode taken from the request at load.
    int16_t Mode = 0;

    // Handlers, public so that tests drive them as the user does.
    void folList_Change();
    void DrvList_Change();
    void lisEntries_Click(int Index);
    void ckbTickUntick_Click();
    void cmdSaveToFolder_Click();
    void cmdSetPercent_Click();
    void cmdAbort_Click();
    void cmdProceed_Click();
    void cmdExit_Click();
    void txbSize_KeyPress(int& KeyAscii);
    void txbSize_LostFocus(forms::TextBox& box);

private:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_QueryUnload(int& Cancel, int UnloadMode) override;
    void Form_Unload(int& Cancel) override;
    // Writes DIBnew to path in the format of the source's extension; false when it fails.
    bool WriteResized(const std::string& sourceExt, const std::string& path, bool is32);
    void ShowPreviewText(const std::string& text);
    // Both size boxes filled; otherwise says which one is empty.
    bool NewSizeEntered();
    bool SourceIs32() const { return PNGWithoutAlphaChannel == 0 && SourceBPP == 32; }

    bool FirstActivationPending = false;
    int32_t GDIplusToken = 0;
    int16_t GDIplusStarted = 0;
};
