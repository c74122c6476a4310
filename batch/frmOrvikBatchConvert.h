// The batch converter "Batch convert to <target>": the user browses a source folder (drive, folder,
// patterns, files with a thumbnail of the one pressed), gathers full paths in an entry list (Add, or a
// drag from the file list), sets the target's options and a destination folder, and Proceed converts
// every entry into the target format, with progress, Abort and a closing report. The destination is
// remembered in OrvikPaint.ini ("Last Folder", "BatchConvert").
//
// Shown by name ("frmOrvikBatchConvert", batch/basBatchWindows.cpp), modally, with no host.
// Takes a BatchConvertRequest (the target format); answers nothing.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "batch/batch_convert_request.h"
#include "batch/batch_loader.h"
#include "codecs/clsGIF.h"
#include "codecs/clsJPG.h"
#include "codecs/clsPal.h"
#include "codecs/clsPalDither.h"
#include "core/controls/ucProgress.h"
#include "platform/forms/controls.h"
#include "platform/forms/filelists.h"
#include "platform/forms/forms.h"

class frmOrvikBatchConvert : public forms::Form {
public:
    frmOrvikBatchConvert();

    forms::ComboBox cboPattern{*this};
    forms::DriveListBox DrvList{*this};
    forms::DirListBox FolList{*this};
    forms::PictureBox picThumbnail{*this};
    forms::Label lblThumbnailSize{*this};
    forms::ListBox lisFiles{*this};
    forms::FileListBox FilList{*this};
    forms::Label lblReminder{*this};
    forms::Label lblSaveTo{*this};
    forms::TextBox txbSaveToFolder{*this};
    forms::CommandButton cmdFolderSpec{*this};
    forms::ControlArray<forms::Frame> fraFileType{*this, 4};
    forms::CheckBox ckbNotSaveAs32BPP{*this};
    forms::CheckBox ckbNoTransparency{*this};
    forms::Label lblSaveAsPNG{*this};
    forms::ComboBox cboQualityOfJPG{*this};
    forms::CheckBox ckbGIFTransparent{*this};
    forms::CheckBox ckbGIFInterlaced{*this};
    forms::ListBox lisEntries{*this};
    forms::Label lblFileCount{*this};
    forms::Label lblProgressReport{*this};
    forms::CommandButton cmdAbort{*this};
    forms::CommandButton cmdHelp{*this};
    // 0 Add, 1 Remove, 2 Proceed, 3 Exit.
    forms::ControlArray<forms::CommandButton> cmdButton{*this, 4};
    forms::Label lblRemarkGDIplus{*this};
    ucProgress Progress{*this};

    // -1 while the window rebuilds a list, loads a file or runs.
    int16_t Busy = 0;
    // -1 after Abort; the run reads and clears it.
    int16_t AbortRequested = 0;
    // Threads that write entries beside the window's own during a run (an entry whose colours are
    // reduced is written on the window's thread, which shows that progress); 0: every entry on the
    // window's thread. The files, their order and the reports are the same either way.
    int WriterThreads = DefaultWriterThreads();
    static int DefaultWriterThreads();
    // For tests: called during a run on the thread that writes an entry, with the entry's list
    // index, just before it is written (false) and once it counts as written (true).
    std::function<void(int index, bool written)> EntryWriteHookForTests;
    // The destination, ending in "/"; empty until one is known.
    std::string SaveToFolder;
    // What it is asked, set by its opener for the show; without one it converts to BMP.
    const BatchConvertRequest* Request = nullptr;
    // The target taken from the request at load.
    BatchConvertTarget Target = BatchConvertBMP;
    int16_t InvalidTarget = 0;
    std::string TargetName;
    // The "(All supported)" pattern of each target code (0 to 6), with and without TIFF.
    std::array<std::string, 7> AllSupportedWithTIFF, AllSupportedWithoutTIFF;
    std::string LastPatternText;

    // What the loader leaves (batch/batch_loader.h).
    clsDIB DIBraw, DIBdisp, DIBwork;
    int16_t SourceBPP = 0;
    int16_t PNGWithoutAlphaChannel = 0, PNGHasTranspColor = 0;
    int32_t PNGTranspColor = 0xFFFFFF;
    BatchImageLoader Loader{BatchLoaderKind::BatchConvert, DIBdisp, DIBraw, DIBwork};
    clsPNG& cPNG = Loader.cPNG;
    clsTGA& cTGA = Loader.cTGA;
    clsJPG cJPG;
    clsGIF cGIF;
    clsPal cPAL;
    clsPalDither cPalDither;

    void SetPatternList();
    void ApplyPattern();
    void AddSelectedFiles();
    static bool ListHasEntry(const forms::ListBox& list, const std::string& text);
    bool ShowThumbnail();
    std::string ReadLastFolder();
    void WriteLastFolder(const std::string& folder);
    // Loads one file into DIBdisp and DIBraw (inWantAlpha -1: with the plane of PNG and TIFF);
    // shows nothing, leaves Busy as it found it.
    bool LoadPicFileToDIB(const std::string& inFileSpec, int16_t inWantAlpha);
    // The conversion of every entry (Proceed).
    void RunBatchConvert();
    bool SaveAsJPEG(const std::string& inFileSpec, clsDIB& inDIB, int16_t inUseGDIplus, int32_t inQuality);

    // Handlers, public so that tests drive them as the user does.
    void FolList_Change();
    void DrvList_Change();
    void cboPattern_Click();
    void cmdButton_Click(int Index);
    void cmdAbort_Click();
    void cmdFolderSpec_Click();
    void cmdHelp_Click();
    void lisFiles_MouseDown(int Button, int Shift, float X, float Y);
    void lisFiles_MouseMove(int Button, int Shift, float X, float Y);
    void lisEntries_DragDrop(forms::Control& Source, float X, float Y);
    void RemoveSelectedEntries();

private:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_QueryUnload(int& Cancel, int UnloadMode) override;
    void Form_Unload(int& Cancel) override;
    void ShowEntryCount();
    void SetRunning(bool running);

    bool FirstActivationPending = false;
    int32_t GDIplusToken = 0;
    int16_t GDIplusStarted = 0;
    // The entry added last by Add or a drop; -1 after a removal.
    int LastAdded = -1;
};
