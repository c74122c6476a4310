// The file format converter: its window, status bar, Open, Count Colors and the loader's messages.
#include "batch/frmOrvikFileConvert.h"

#include <algorithm>
#include <exception>

#include "app/basOrvikMain.h"
#include "app/clsOrvikDialog.h"
#include "codecs/basICOaaa.h"
#include "batch/batch_window.h"
#include "platform/basic/text.h"
#include "platform/basic/titles.h"
#include "platform/forms/formkit.h"
#include "platform/forms/respicture.h"

namespace {

using forms::PixelsToTwips;
using forms::TwipsToPixels;

// Smallest window size, 633 by 438 pixels at 96 DPI, where a pixel is 15 twips. Form_Resize
// enforces it, and picStatusBar_Resize hides the right-hand panels below this width.
constexpr int kMinWidthTwips = 9495, kMinHeightTwips = 6570;
// At 96 DPI these are 24 and 11 pixels. Form_Resize subtracts the heights of both bars from the
// space for the viewer.
constexpr int kStatusBarTwips = 360, kProgressTwips = 165;
// Designed panel widths (twips): the path, the transparency flag, the size, the depth.
constexpr int kPanelTwips[4] = {7905, 615, 1215, 1095};
constexpr int kGripTwips = 210;

// Descriptions and patterns alternate between the bars, so a new format needs a pair of its own as
// well as a place in the first group.
const char* const kOpenFilter =
    "(bmp/gif/jpg/jpeg/jpe/wmf/emf/png/tif/tiff/tga/pcx)|"
    "*.bmp;*.gif;*.jpg;*.jpeg;*.jpe;*.wmf;*.emf;*.png;*.tif;*.tiff;*.tga;*.pcx;*.ico;*.cur;*.ani|"
    "(bmp/gif/jpg/jpeg/jpe)|*.bmp;*.gif;*.jpg;*.jpeg;*.jpe|(bmp)|*.bmp|(gif)|*.gif|(jpg/jpeg/jpe)|*.jpg;*.jpeg;*.jpe|"
    "(wmf, emf)|*.wmf;*.emf|(png)|*.png|(tif/tiff)|*.tif;*.tiff|(tga)|*.tga|(pcx)|*.pcx|(ico, cur, ani)|"
    "*.ico;*.cur;*.ani|";

}  // namespace

// Builds the fixed parts: menus, handlers, bars and panels. What depends on the real window size
// is left to Form_Activate and the resize handlers, and GDI+ is started in Form_Load.
frmOrvikFileConvert::frmOrvikFileConvert() {
    Name = "frmOrvikFileConvert";
    SetCaption("File Format Converter");
    BackColor = 0xC0C0C0;
    SetScaleMode(forms::vbPixels);
    MinButton = false;
    ShowInTaskbar = false;
    StartUpPosition = 2;
    Move(0, 0, 11220, 8655);

    // The order of these calls is the order of the menu. A null parent makes a top-level menu; the
    // others hang under the one given.
    forms::PlaceItem(mnuFile, nullptr, "&File");
    forms::PlaceItem(mnuFileOpen, &mnuFile, "&Open ....");
    forms::PlaceItem(mnuFileSep0, &mnuFile, "-");
    forms::PlaceItem(mnuFileSaveBMP, &mnuFile, "Save As &BMP   (Upto 32-BPP)  ....");
    forms::PlaceItem(mnuFileSavePNG, &mnuFile, "Save As &PNG File  (Upto 32-BPP) ....");
    forms::PlaceItem(mnuFileSaveTIF, &mnuFile, "Save As &TIFF File  (Upto 32-BPP) ....");
    forms::PlaceItem(mnuFileSaveTGA, &mnuFile, "Save As TG&A File  (Upto 32-BPP)  ....");
    forms::PlaceItem(mnuFileSep1, &mnuFile, "-");
    forms::PlaceItem(mnuFileSaveJPG, &mnuFile, "Save As &JPG File");
    // The position in this array is the index handed to mnuFileSaveJPGSub_Click, so reordering the
    // captions means changing that handler as well.
    const char* qualities[4] = {"&65% Quality", "&75% Quality", "&85% Quality", "&95% Quality"};
    for (int i = 0; i < 4; ++i) forms::PlaceItem(mnuFileSaveJPGSub[i], &mnuFileSaveJPG, qualities[i]);
    forms::PlaceItem(mnuFileSaveGIF, &mnuFile, "Save As &GIF File ....");
    forms::PlaceItem(mnuFileSep2, &mnuFile, "-");
    forms::PlaceItem(mnuFileExit, &mnuFile, "E&xit");
    forms::PlaceItem(mnuInquiry, nullptr, "&Inquiry");
    forms::PlaceItem(mnuInquiryColorCount, &mnuInquiry, "&Count Colors");

    mnuFile.Click.Connect([this] { mnuFile_Click(); });
    mnuFileOpen.Click.Connect([this] { mnuFileOpen_Click(); });
    mnuFileSaveBMP.Click.Connect([this] { mnuFileSaveBMP_Click(); });
    mnuFileSavePNG.Click.Connect([this] { mnuFileSavePNG_Click(); });
    mnuFileSaveTIF.Click.Connect([this] { mnuFileSaveTIF_Click(); });
    mnuFileSaveTGA.Click.Connect([this] { mnuFileSaveTGA_Click(); });
    // The index is captured by value because the handler runs long after this loop has ended.
    mnuFileSaveJPGSub.ForEach([this](forms::Menu& m, int i) { m.Click.Connect([this, i] { mnuFileSaveJPGSub_Click(i); }); });
    mnuFileSaveGIF.Click.Connect([this] { mnuFileSaveGIF_Click(); });
    mnuFileExit.Click.Connect([this] { forms::Unload(*this); });
    mnuInquiry.Click.Connect([this] { mnuInquiry_Click(); });
    mnuInquiryColorCount.Click.Connect([this] { mnuInquiryColorCount_Click(); });

    picStatusBar.SetAlign(forms::vbAlignBottom);
    picStatusBar.SetBorderStyle(0);
    picStatusBar.SetHeight(kStatusBarTwips);
    picStatusBar.BackColor = 0xC0C0C0;
    picStatusBar.SetScaleMode(forms::vbPixels);
    picStatusBar.Cls();
    picStatusBar.Resize.Connect([this] { picStatusBar_Resize(); });
    Progress.SetAlign(forms::vbAlignBottom);
    Progress.SetHeight(kProgressTwips);

    // Lefts come out as 30, 7965, 8610 and 9855 twips, each panel followed by a gap of 30. They
    // are only a start: picStatusBar_Resize moves panels 1 to 3 against the right edge and
    // stretches panel 0.
    int left = 30;
    for (int i = 0; i < 4; ++i) {
        picStatusPanel[i].SetContainer(&picStatusBar);
        picStatusPanel[i].Move(left, 30, kPanelTwips[i], kStatusBarTwips - 60);
        picStatusPanel[i].BackColor = 0xC0C0C0;
        picStatusPanel[i].SetScaleMode(forms::vbPixels);
        picStatusPanel[i].Cls();
        left += kPanelTwips[i] + 30;
        lblStatusPanel[i].SetContainer(&picStatusPanel[i]);
        // From the corner of the panel's client area, inside its sunken edge.
        lblStatusPanel[i].Move(0, 0, kPanelTwips[i] - 90, kStatusBarTwips - 150);
        lblStatusPanel[i].BackColor = 0xC0C0C0;
        // Without this an ampersand in a file path would vanish and underline the next letter.
        lblStatusPanel[i].UseMnemonic = false;
        lblStatusPanel[i].Alignment = i == 0 ? 0 : 2;
    }
    lblStatusPanel[0].AutoSize = true;
    lblStatusPanel[1].AutoSize = true;
    lblStatusPanel[1].FontBold = true;
    picStatusPanel[1].SetToolTipText("If <> is flagged, option is set to treat color of top pixel as transparent");
    picStatusPanel[2].SetToolTipText("Size of image (pixels)");
    picStatusPanel[3].SetToolTipText("Color depth per actual image (BPP if save to ICO/BMP)");
    // The fifth panel is the size grip. It has no label, which is why the label loops stop at
    // four.
    picStatusPanel[4].SetContainer(&picStatusBar);
    picStatusPanel[4].SetBorderStyle(0);
    picStatusPanel[4].Move(0, 0, kGripTwips, kGripTwips);
    picStatusPanel[4].SetPicture(forms::LoadResPicture("status_grip", 0xC0C0C0));

    // Colour reduction moves the bar.
    for (basic::Event<int32_t>* e : {&cPAL.Progress, &cPalDither.Progress})
        e->Connect([this](int32_t percent) { Progress.SetValue(percent); });
    // Puts the bar back to empty, so the next reduction does not start from the last percentage.
    for (basic::Event<>* e : {&cPAL.ProgressEnd, &cPalDither.ProgressEnd})
        e->Connect([this] { Progress.SetValue(0); });
}

// Sets up what one showing of the window needs. The token and flag filled by StartImaging are kept
// because Form_Unload hands them back to StopImaging.
void frmOrvikFileConvert::Form_Load() {
    FirstActivationPending = true;
    for (int i = 0; i < 4; ++i) lblStatusPanel[i].SetCaption("");
    // Converted panel by panel, as picStatusBar_Resize does, so rounding agrees with its sums. At
    // 96 DPI this is 41 + 81 + 73 = 195 pixels.
    FixedPanelsWidth = TwipsToPixels(kPanelTwips[1]) + TwipsToPixels(kPanelTwips[2]) + TwipsToPixels(kPanelTwips[3]);
    batch_window::StartImaging(GDIplusToken, GDIplusStarted);
    ResetAlphaPlane();
}

// A window is activated each time it regains focus, but the grip needs its first placing just
// once, so the flag from Form_Load lets only the first call through.
void frmOrvikFileConvert::Form_Activate() {
    if (!FirstActivationPending) return;
    FirstActivationPending = false;
    forms::Step([this] {
        // This sets the grip's top for good; later resizes change only its left.
        picStatusPanel[4].Move(PixelsToTwips(picStatusBar.InnerWidthPixels()) - kGripTwips,
                               PixelsToTwips(picStatusBar.InnerHeightPixels()) - kGripTwips);
    });
    picStatusBar_Resize();
}

// The first step corrects a window that is too small and the second lays out the viewer from the
// size that results, so their order matters. A minimised window has no useful size and is skipped.
void frmOrvikFileConvert::Form_Resize() {
    if (WindowState() == forms::vbMinimized) return;
    forms::Step([this] {
        // A maximised window takes its size from the screen, so the minimum is applied only in the
        // normal state.
        if (WindowState() != forms::vbNormal) return;
        if (Width() <= kMinWidthTwips) SetWidth(kMinWidthTwips);
        if (Height() <= kMinHeightTwips) SetHeight(kMinHeightTwips);
    });
    forms::Step([this] {
        const int w = InnerWidthPixels(), h = InnerHeightPixels();
        // At 96 DPI this is 11 + 24 + 5 = 40 pixels. With an inner height of 500 the viewer gets
        // 500 - 3 - 40 = 457, starting 3 pixels down.
        const int below = TwipsToPixels(Progress.Height()) + TwipsToPixels(picStatusBar.Height()) + 5;
        Viewport.Move(PixelsToTwips(5), PixelsToTwips(3), PixelsToTwips(std::max(1, w - 10)),
                      PixelsToTwips(std::max(1, h - 3 - below)));
        Viewport.ViewportResize();
    });
}

// Lays the panels out from the right edge inwards and gives the path panel what is left. It uses
// the panel widths set in the constructor and the sum kept by Form_Load.
void frmOrvikFileConvert::picStatusBar_Resize() {
    forms::Step([this] {
        const int barW = picStatusBar.InnerWidthPixels();
        const bool wide = Width() >= kMinWidthTwips;
        for (int i = 1; i <= 4; ++i) picStatusPanel[i].SetVisible(wide);
        // Below the minimum width there is no room for the fixed panels, so they are hidden and
        // the path takes nearly the whole bar.
        if (!wide) {
            picStatusPanel[0].SetWidth(PixelsToTwips(std::max(1, barW - 2)));
            return;
        }
        int room = 0;
        forms::PictureBox& grip = picStatusPanel[4];
        // A maximised window cannot be dragged by its corner, so the grip is hidden and room stays
        // 0, which lets the panels move up to the edge.
        grip.SetVisible(WindowState() != forms::vbMaximized);
        if (grip.Visible()) {
            const int gw = TwipsToPixels(grip.Width());
            grip.SetLeft(PixelsToTwips(barW - gw));
            room = gw + 4;
        }
        const int w3 = TwipsToPixels(picStatusPanel[3].Width()), w2 = TwipsToPixels(picStatusPanel[2].Width()),
                  w1 = TwipsToPixels(picStatusPanel[1].Width());
        // With a bar of 740 pixels at 96 DPI and the grip shown, room is 18 and the lefts are 740
        // - 73 - 18 - 2 = 647, then 564, then 521.
        const int left3 = barW - w3 - room - 2, left2 = left3 - w2 - 2, left1 = left2 - w1 - 2;
        picStatusPanel[3].SetLeft(PixelsToTwips(left3));
        picStatusPanel[2].SetLeft(PixelsToTwips(left2));
        picStatusPanel[1].SetLeft(PixelsToTwips(left1));
        // For the same bar this is 740 - (195 + 18) - 10 = 517. The panel starts at pixel 2 and so
        // ends at 519, just short of panel 1 at 521.
        picStatusPanel[0].SetWidth(PixelsToTwips(std::max(1, barW - (FixedPanelsWidth + room) - 10)));
    });
}

// Hands the GDI+ token back, then frees the bitmaps and palettes that would otherwise keep their
// memory until the window object is destroyed.
void frmOrvikFileConvert::Form_Unload(int&) {
    forms::Step([this] { batch_window::StopImaging(GDIplusToken, GDIplusStarted); });
    forms::Step([this] {
        DIBwork.ClearUp();
        DIBraw.ClearUp();
        DIBdisp.ClearUp();
        Viewport.DIB.ClearUp();
        cPAL.ClearUp();
        cPalDither.ClearUp();
    });
}

void frmOrvikFileConvert::ErrMsgProc(const std::string& mMsg, int32_t errNumber, const std::string& errDescription) {
    forms::MsgBox(mMsg + "\r\n" + std::to_string(errNumber) + "     " + errDescription, forms::vbOKOnly,
                  basic::MessageTitle);
}

// Once the viewer's bitmap is gone ImageLoaded answers false, which greys the save and count
// commands until another load succeeds.
void frmOrvikFileConvert::ClearImage() {
    for (int i = 0; i < 4; ++i) lblStatusPanel[i].SetCaption("");
    Viewport.DIB.ClearUp();
    Viewport.ViewportResize();
    ClearDIBs();
}

// Puts the record back to its starting values, including the 32 by 32 size, and drops the raw
// bitmap with its alpha plane. DIBdisp and DIBwork are not cleared here.
void frmOrvikFileConvert::ClearDIBs() {
    ImageRecord.ColorCount = ImageRecord.ColorCount2 = 0;
    ImageRecord.BPP = ImageRecord.BPP2 = 0;
    ImageRecord.Extra1 = 0;
    ImageRecord.Width = ImageRecord.Height = 32;
    ImageRecord.Path.clear();
    DIBraw.ClearUp();
    ResetAlphaPlane();
}

// ---- Menus ----

void frmOrvikFileConvert::mnuFile_Click() {
    // Set each time the File menu opens, so the items follow the image without the loader having
    // to know the menu. Disabling the JPG item closes its four qualities too.
    const bool loaded = ImageLoaded();
    for (forms::Menu* m : {&mnuFileSaveBMP, &mnuFileSavePNG, &mnuFileSaveTIF, &mnuFileSaveTGA, &mnuFileSaveJPG,
                           &mnuFileSaveGIF})
        m->SetEnabled(loaded);
    RefreshMenuBar();
}

void frmOrvikFileConvert::mnuInquiry_Click() {
    mnuInquiryColorCount.SetEnabled(ImageLoaded());
    RefreshMenuBar();
}

// Nothing thrown by the dialog or the loader gets past this handler; it ends in a message box
// instead.
void frmOrvikFileConvert::mnuFileOpen_Click() {
    try {
        std::string name;
        const std::string path =
            basOrvikMain::CommonDialog.ShowOpen(this, name, kOpenFilter, 0, -1, 0, 0, 1, "", "", "", "");
        // An empty path means the dialog was cancelled, and the image on show stays as it is.
        if (!path.empty()) LoadPicFileToDIB(path);
    } catch (const std::exception& e) {
        ErrMsgProc("", 99, e.what());
    } catch (...) {
        ErrMsgProc("", 99, "Unexpected failure");
    }
}

void frmOrvikFileConvert::mnuInquiryColorCount_Click() {
    // The menu item is already greyed without an image, but this handler is public and can be
    // called directly.
    if (!ImageLoaded()) return;
    // Counts in the viewer's 32-bit copy, so the result is the number of colours shown and not the
    // size of the file's palette.
    const int32_t n = Viewport.DIB.CountColorsDIB(Viewport.DIB);
    forms::MsgBox("Color Count: " + std::to_string(n) + "    \r\n", forms::vbOKOnly | forms::vbInformation,
                  basic::MessageTitle);
}

// ---- Loading ----

void frmOrvikFileConvert::ShowRefusal(const std::string& path) {
    // The box must not open under an hourglass.
    forms::Screen::SetMousePointer(forms::vbDefault);
    const std::string crlf = "\r\n";
    auto box = [](const std::string& text, int icon) {
        forms::MsgBox(text, forms::vbOKOnly | icon, basic::MessageTitle);
    };
    // The reason is read from the loader, so it has to be stored there before this method is
    // called, as LoadPicFileToDIB does for its own two refusals.
    switch (Loader.Refusal) {
        case BatchLoadRefusal::FileNotFound: box(path + crlf + "File not found", forms::vbInformation); break;
        case BatchLoadRefusal::NoExtension:
            box(path + crlf + "File does not have file extension/file format unknown.", forms::vbInformation);
            break;
        case BatchLoadRefusal::FormatNotAllowed: box(path + crlf + "File format not allowed for", forms::vbInformation); break;
        case BatchLoadRefusal::TIFFWithoutImaging: basOrvikMain::ExplainGDIplusMissing(""); break;
        case BatchLoadRefusal::PNGWithoutZlib:
            box("zLIB.dll missing in program folder or incorrect version." + crlf + "Cannot load PNG." + crlf,
                forms::vbInformation);
            break;
        case BatchLoadRefusal::FailedToRetrieve: box("Failed to retrieve incoming image", forms::vbInformation); break;
        case BatchLoadRefusal::TooLarge: box("Incoming image exceeds max size allowed.", forms::vbInformation); break;
        case BatchLoadRefusal::PictureTooLarge: box("Image size exceed the max allowed", forms::vbInformation); break;
        case BatchLoadRefusal::PNGCodec:
            // The PNG decoder words its own errors. With number 0 no box is shown.
            if (Loader.PNGErrorNumber != 0) Loader.cPNG.FlagErrMsgOpen(int16_t(Loader.PNGErrorNumber));
            break;
        case BatchLoadRefusal::InvalidAnimatedCursor:
            box(path + crlf + crlf + "Invalid animated cursor file" + crlf + crlf, forms::vbExclamation);
            break;
        case BatchLoadRefusal::InvalidIcon:
            box(path + crlf + crlf + "Invalid file" + crlf + crlf, forms::vbExclamation);
            break;
        // A failure for which the loader recorded no reason still gets the general message.
        case BatchLoadRefusal::None:
        case BatchLoadRefusal::FailedToLoad:
            box(path + crlf + "Failed to load this file.", forms::vbInformation);
            break;
    }
}

// Checks the file and its name, clears the old image, decodes, then fills the viewer, the record
// and the panels. A refusal before the clearing keeps the old image; one after it leaves the
// window empty. True is returned only once everything has been filled.
bool frmOrvikFileConvert::LoadPicFileToDIB(const std::string& inFileSpec) {
    if (!basOrvikMain::FileExists(inFileSpec)) {
        // The loader has not run yet, so the reason is set by hand for ShowRefusal.
        Loader.Refusal = BatchLoadRefusal::FileNotFound;
        ShowRefusal(inFileSpec);
        return false;
    }
    forms::DoEvents();
    // The name is checked before anything is cleared: a refused name keeps the image shown.
    if (!Loader.CheckPath(inFileSpec)) {
        ShowRefusal(inFileSpec);
        return false;
    }
    const std::string ext = Loader.Extension;
    forms::BusyPointer hourglass;
    PNGWithoutAlphaChannel = 0;
    ClearImage();
    if (!Loader.Decode(inFileSpec, true)) {
        // The pointer is restored before the message, since the hourglass object would otherwise
        // hold it until the method returns.
        hourglass.Restore();
        ShowRefusal(inFileSpec);
        return false;
    }
    PNGWithoutAlphaChannel = Loader.PNGWithoutAlphaChannel;
    int32_t depth = Loader.SourceBPP;
    // For these formats the depth reported by the loader stands. GIF is taken as 8 and JPEG as 24,
    // and for the rest, such as PCX or icons, the depth is worked out from the decoded bitmap.
    if (ext != ".PNG" && ext != ".APNG" && ext != ".TIF" && ext != ".TIFF" && ext != ".TGA" && ext != ".BMP")
        depth = ext == ".GIF" ? 8 : (ext == ".JPG" || ext == ".JPEG" || ext == ".JPE") ? 24
                                                                                      : DIBdisp.BPPperActualDIB(DIBdisp, true);
    SourceBPP = depth;
    const int32_t w = DIBdisp.DIBWidth(), h = DIBdisp.DIBHeight();
    // The viewer gets its own 32-bit copy on white, so later work on DIBdisp does not alter what
    // is shown.
    if (!Viewport.DIB.CreateBlankDIB(w, h, 32, 0xFFFFFF)) {
        hourglass.Restore();
        Loader.Refusal = BatchLoadRefusal::FailedToRetrieve;
        ShowRefusal(inFileSpec);
        return false;
    }
    Viewport.DIB.PaintFromDIBtoDIB(DIBdisp, Viewport.DIB);
    // Depths of 1, 4 and 8 bits give 2, 16 and 256 colours. Any other depth is marked -1, as it
    // has no palette to count.
    const int32_t colours = depth == 1 ? 2 : depth == 4 ? 16 : depth == 8 ? 256 : -1;
    ImageRecord.ColorCount = ImageRecord.ColorCount2 = colours;
    ImageRecord.BPP = ImageRecord.BPP2 = depth;
    ImageRecord.Width = w;
    ImageRecord.Height = h;
    ImageRecord.Path = inFileSpec.substr(0, 255);
    // Longer extensions are cut, so ".JPEG" is stored as ".JPE" and ".TIFF" as ".TIF". Code that
    // compares this field must expect the short forms.
    ImageRecord.Extension = ext.substr(0, 4);
    ImageRecord.Extra1 = ImageRecord.Extra2 = 0;
    lblStatusPanel[0].SetCaption(basOrvikMain::ShortenPath(inFileSpec, 80));
    lblStatusPanel[2].SetCaption(std::to_string(w) + " x " + std::to_string(h));
    lblStatusPanel[3].SetCaption(std::to_string(depth) + " BPP");
    Viewport.ViewportResize();
    // Scrolling returns to the top left corner when the image is larger than the viewer in either
    // direction, so a position left from the previous image does not carry over.
    if (TwipsToPixels(Viewport.Width()) < w || TwipsToPixels(Viewport.Height()) < h) Viewport.SetScrollValues(0, 0);
    hourglass.Restore();
    forms::Screen::SetMousePointer(forms::vbDefault);
    return true;
}
