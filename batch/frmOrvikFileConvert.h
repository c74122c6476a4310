// The file format converter "File Format Converter": opens one image file of any format the
// program reads into a read-only viewer with its path, size and depth in the status bar, counts its
// colours, and saves it as BMP, PNG, TIFF, TGA, JPEG (four qualities) or GIF, keeping its alpha
// where the format can hold it.
//
// Shown by name ("frmOrvikFileConvert", batch/basBatchWindows.cpp), modally, with no host.
// Takes and leaves nothing program-wide. While it is loaded the GIF/PNG save options dialog
// takes its image from DIBraw and DIBdisp (app/IFileConverter.h), and the saves hand that dialog
// a GifPngSaveRequest.
#pragma once

#include <cstdint>
#include <string>

#include "app/IFileConverter.h"
#include "batch/batch_loader.h"
#include "canvas/ucViewportA.h"
#include "codecs/clsGIF.h"
#include "codecs/clsJPG.h"
#include "codecs/clsPal.h"
#include "codecs/clsPalDither.h"
#include "core/controls/ucProgress.h"
#include "platform/basic/event.h"
#include "platform/forms/controls.h"
#include "platform/forms/menu.h"

class frmOrvikFileConvert : public IFileConverter {
public:
    frmOrvikFileConvert();

    // The loaded image's record; the saves take the default name from its path.
    struct ImageInfo {
        int32_t ColorCount = 0, ColorCount2 = 0;
        int32_t BPP = 0, BPP2 = 0;
        int32_t Width = 32, Height = 32;
        std::string Path;       // at most 255 characters
        std::string Extension;  // upper case with its dot, at most 4 characters
        int16_t Extra1 = 0, Extra2 = 0;
    };
    ImageInfo ImageRecord;

    ucViewportA Viewport{*this};
    // Docked in this order along the bottom: the status bar at the edge, the progress bar above it.
    forms::PictureBox picStatusBar{*this};
    ucProgress Progress{*this};
    forms::ControlArray<forms::PictureBox> picStatusPanel{*this, 5};
    forms::ControlArray<forms::Label> lblStatusPanel{*this, 4};

    forms::Menu mnuFile{*this}, mnuFileOpen{*this}, mnuFileSep0{*this}, mnuFileSaveBMP{*this},
        mnuFileSavePNG{*this}, mnuFileSaveTIF{*this}, mnuFileSaveTGA{*this}, mnuFileSep1{*this},
        mnuFileSaveJPG{*this}, mnuFileSaveGIF{*this}, mnuFileSep2{*this}, mnuFileExit{*this};
    forms::ControlArray<forms::Menu> mnuFileSaveJPGSub{*this, 4};
    forms::Menu mnuInquiry{*this}, mnuInquiryColorCount{*this};

    // Work bitmap of the loader and of the saves.
    clsDIB DIBwork;
    // 1, 4, 8, 24 or 32 (32: basICOaaa::AlphaValues holds the plane); a save that finds the plane
    // missing lowers it to 24 until the next load.
    int32_t SourceBPP = 0;
    int16_t PNGWithoutAlphaChannel = 0;

    BatchImageLoader Loader{BatchLoaderKind::FileConvert, DIBdisp, DIBraw, DIBwork};
    clsPal cPAL;
    clsPalDither cPalDither;
    clsGIF cGIF;
    clsJPG cJPG;

    // The window's image loader: the file into DIBdisp, DIBraw, the viewer, the record and the
    // status panels; every refusal is said in a message box.
    bool LoadPicFileToDIB(const std::string& inFileSpec);
    // A box titled with the product name: mMsg, CR LF, the error number, five blanks, its text.
    void ErrMsgProc(const std::string& mMsg, int32_t errNumber, const std::string& errDescription);

    bool ImageLoaded() const { return Viewport.DIB.DIBhDIB() != nullptr; }

    // Menu commands (public: the tests choose them as the menus do).
    void mnuFile_Click();
    void mnuFileOpen_Click();
    void mnuFileSaveBMP_Click();
    void mnuFileSavePNG_Click();
    void mnuFileSaveTIF_Click();
    void mnuFileSaveTGA_Click();
    void mnuFileSaveJPGSub_Click(int Index);
    void mnuFileSaveGIF_Click();
    void mnuInquiry_Click();
    void mnuInquiryColorCount_Click();

private:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Resize() override;
    void Form_Unload(int& Cancel) override;
    void picStatusBar_Resize();
    void ClearImage();
    void ClearDIBs();
    void ShowRefusal(const std::string& path);

    // ---- saves ----
    // The alpha test: lowers SourceBPP to 24 when the plane does not fit DIBraw; the effective depth.
    int32_t EffectiveDepth();
    std::string DefaultName(const std::string& ext) const;
    std::string AskSavePath(const std::string& ext, const std::string& filter, const std::string& defaultExt);
    void SaveAsGIF();
    void SaveJPEGWithGDIplus(int Index);
    void SaveJPEGWithEncoder(int Index);
    void Say(const std::string& text);

    bool FirstActivationPending = false;
    int32_t GDIplusToken = 0;
    int16_t GDIplusStarted = 0;
    int FixedPanelsWidth = 0;
};
