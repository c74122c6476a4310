// The About box and splash: its controls, loading as one or the other, and closing.
#include "mainwin/frmOrvikAbout.h"

#include <algorithm>
#include <cmath>

#include "app/basOrvikMain.h"
#include "app/clsOrvikDialog.h"
#include "core/basWinVer.h"
#include "mainwin/basOrvikMain_start.h"
#include "mainwin/frmOrvikAbout_art.h"
#include "platform/basic/numeric.h"
#include "platform/basic/text.h"
#include "platform/basic/titles.h"
#include "platform/forms/formkit.h"
#include "platform/gdi/gdi.h"

// Builds one window that serves as the start-up splash and as the About box. The constructor
// places the controls at their design positions in twips; Form_Initialize then fixes the mode from
// AsSplash, which the caller must have set by then. Form_Load draws the panels, enlarges them on a
// high-DPI screen, fits and centres the window, and only then prints the version and notices into
// the pictures. The labels stay hidden and merely hold the text, font and position for that
// printing. The About box also reads system details, while the splash hides its buttons and skips
// them.
frmOrvikAbout::frmOrvikAbout() {
    Name = "frmOrvikAbout";
    SetCaption(basic::MessageTitle);
    forms::DialogFrame(*this, 4);
    StartUpPosition = 2;
    BackColor = 0xC0C0C0;
    AutoRedraw = true;
    SetScaleMode(forms::vbPixels);
    Move(0, 0, 5325, 4050);

    // The panels measure in pixels inside, which is why Form_Load converts the labels' twips
    // before it sets CurrentX and CurrentY.
    for (forms::PictureBox* p : {&picAbout, &picLower, &picTemp, &picCmdSystemInfoContainer, &picCmdOKContainer}) {
        p->SetBorderStyle(0);
        p->SetScaleMode(forms::vbPixels);
        p->AutoRedraw = true;
        p->BackColor = 0xC0C0C0;
    }
    picAbout.Move(60, 30, 5250, 1155);
    // The label's position counts from the corner of picAbout, the same panel its caption is later
    // printed into, so it serves directly as the print position.
    lblVersion.SetContainer(&picAbout);
    lblVersion.Move(2730, 810, 1485, 225);
    lblVersion.FontName = "Verdana";
    lblVersion.FontSize = 8.25;
    lblVersion.FontBold = true;
    lblVersion.ForeColor = 0xC00000;
    lblVersion.SetVisible(false);

    picLower.Move(0, 1230, 5310, 2820);
    const char* notices[] = {"Orvik Paint for Linux", "Built with Qt 6"};
    lblNotice[0].Move(720, 2190, 1725, 195);
    lblNotice[1].Move(720, 2400, 1845, 225);
    for (int i = 0; i < 2; ++i) {
        lblNotice[i].SetContainer(&picLower);
        lblNotice[i].SetCaption(notices[i]);
        lblNotice[i].FontName = "MS Sans Serif";
        lblNotice[i].FontSize = 8.25;
        lblNotice[i].BackStyle = 0;
    }
    imgLogo.SetContainer(&picLower);
    imgLogo.Move(120, 2160, 480, 480);
    imgLogo.SetStretch(true);
    imgLogo.Click.Connect([this] { imgLogo_Click(); });

    picCmdSystemInfoContainer.SetContainer(&picLower);
    picCmdSystemInfoContainer.Move(2610, 2100, 1230, 510);
    CmdSystemInfo.SetContainer(&picCmdSystemInfoContainer);
    CmdSystemInfo.Move(0, 0, 1170, 465);
    CmdSystemInfo.Style = 1;
    CmdSystemInfo.SetToolTipText("System information");
    CmdSystemInfo.Click.Connect([this] { CmdSystemInfo_Click(); });

    picCmdOKContainer.SetContainer(&picLower);
    picCmdOKContainer.Move(3840, 2100, 1245, 510);
    cmdOK.SetContainer(&picCmdOKContainer);
    cmdOK.Move(0, 0, 1185, 465);
    cmdOK.Style = 1;
    // Return and Escape close the box as OK does (the hidden button of the splash takes no key).
    cmdOK.SetDefault(true);
    cmdOK.SetCancel(true);
    cmdOK.Click.Connect([this] { cmdOK_Click(); });

    picTemp.SetVisible(false);
}

void frmOrvikAbout::Form_Initialize() {
    // Splash or About box is settled here, before the window is made, and stays so.
    asSplash_ = AsSplash;
    if (asSplash_) {
        BorderStyle = 0;
        SetCaption("");
    }
}

void frmOrvikAbout::Form_Load() {
    using namespace basOrvikMain;
    forms::Step([] { forms::DoEvents(); });
    forms::Step([&] {
        about_art::DrawBanner(picAbout);
        picAbout.SetPictureFromImage();
        picAbout.AutoSize = false;
        picLower.AutoSize = false;
        picAbout.ResizeInnerPixels(about_art::BannerWidth, about_art::BannerHeight);
        picAbout.Move(forms::PixelsToTwips(2), forms::PixelsToTwips(2));
        // The lower panel hangs on the banner's bottom edge and takes its width, so the banner
        // must have its final size and place first. DrawLowerPanel then finds the panel already at
        // this width.
        picLower.Move(picAbout.Left(), picAbout.Top() + picAbout.Height(), picAbout.Width(), picLower.Height());
        about_art::DrawLowerPanel(picLower);
        picLower.SetPictureFromImage();
        imgLogo.SetPicture(about_art::Logo());
        // This leaves only the lambda; the steps after it still run for the splash.
        if (asSplash_) return;  // the splash hides its buttons
        CmdSystemInfo.SetPicture(about_art::ButtonFace("System Info", 74, 27));
        cmdOK.SetPicture(about_art::ButtonFace("OK", 75, 27));
    });
    forms::Step([&] {
        // 96 DPI is the size the art is drawn for, so an ordinary screen skips this step.
        // ScreenDpiX and ScreenDpiY are filled by Main's "screen" step, which runs before the
        // splash is shown.
        if (ScreenDpiX <= 100) return;
        // The platform enlarged the layout: the pictures follow, each direction on its own.
        const double sx = ScreenDpiX / 96.0, sy = ScreenDpiY / 96.0;
        // At 120 DPI the factor is 120 / 96 = 1.25, so a banner 400 pixels wide becomes 500.
        const int W = basic::CLng(picAbout.InnerWidthPixels() * sx);
        const int H = basic::CLng(picAbout.InnerHeightPixels() * sy);
        // The enlarged banner is built in picTemp because picAbout is the source of the stretch:
        // it can be emptied and resized only after its pixels have been copied out. The plain
        // BitBlt below then brings them back at the same size.
        picTemp.ResizeInnerPixels(W, H);
        gdi::SetStretchBltMode(picTemp.hDC(), gdi::COLORONCOLOR);
        gdi::StretchBlt(picTemp.hDC(), 0, 0, W, H, picAbout.hDC(), 0, 0, picAbout.InnerWidthPixels(),
                        picAbout.InnerHeightPixels(), gdi::SRCCOPY);
        picTemp.SetPictureFromImage();
        picAbout.SetPicture(imaging::Picture());
        picAbout.ResizeInnerPixels(W, H);
        gdi::BitBlt(picAbout.hDC(), 0, 0, W, H, picTemp.hDC(), 0, 0, gdi::SRCCOPY);
        picAbout.SetPictureFromImage();
        const int lowerH = picLower.InnerHeightPixels();
        picTemp.ResizeInnerPixels(W, basic::CLng(lowerH * sy));
        // Only the splash keeps the art of its lower panel. The About box clears that panel in a
        // later step, so stretching it would be wasted.
        if (asSplash_)
            gdi::StretchBlt(picTemp.hDC(), 0, 0, W, basic::CLng(lowerH * sy), picLower.hDC(), 0, 0,
                            picLower.InnerWidthPixels(), lowerH, gdi::SRCCOPY);
        picLower.Move(picAbout.Left(), picAbout.Top() + picAbout.Height() + forms::PixelsToTwips(2),
                      forms::PixelsToTwips(W), picLower.Height());
        if (asSplash_) {
            picTemp.SetPictureFromImage();
            picLower.SetPicture(imaging::Picture());
            gdi::BitBlt(picLower.hDC(), 0, 0, W, picTemp.InnerHeightPixels(), picTemp.hDC(), 0, 0, gdi::SRCCOPY);
            picLower.SetPictureFromImage();
        }
        // The scratch box is done with, so its enlarged picture is let go.
        picTemp.SetPicture(imaging::Picture());
    });
    forms::Step([&] {
        // The window takes the panels' size (the design's outer size counted a title bar that
        // the splash does not have).
        const int right = forms::TwipsToPixels(std::max(picAbout.Left() + picAbout.Width(), picLower.Left() + picLower.Width()));
        SetClientSizePixels(right + 2, forms::TwipsToPixels(picLower.Top() + picLower.Height()));
        // Centring reads Width() and Height(), so it must follow the line that sets the client
        // size. On a screen 15360 twips wide, a window of 5400 starts at (15360 - 5400) / 2 =
        // 4980.
        Move((forms::Screen::Width() - Width()) / 2, (forms::Screen::Height() - Height()) / 2, Width(), Height());
    });
    forms::Step([&] {
        lblVersion.SetVisible(false);
        // Each dot is followed by a blank: version 1, 0, 0 reads "v 1. 0. 0".
        lblVersion.SetCaption("v " + std::to_string(ProgramVersionMajor) + ". " + std::to_string(ProgramVersionMinor) +
                              ". " + std::to_string(ProgramVersionRevision));
        // The version is printed after the enlarging step, so its letters are drawn at their own
        // size and not stretched with the banner.
        picAbout.FontName = lblVersion.FontName;
        picAbout.FontSize = lblVersion.FontSize;
        picAbout.FontBold = lblVersion.FontBold;
        picAbout.ForeColor = lblVersion.ForeColor;
        picAbout.CurrentX = forms::TwipsToPixels(lblVersion.Left());
        picAbout.CurrentY = forms::TwipsToPixels(lblVersion.Top());
        picAbout.Print(lblVersion.Caption());
        // Takes the printed text into the panel's picture, together with the banner beneath it.
        picAbout.SetPictureFromImage();
    });
    forms::Step([&] {
        // The labels would show the same words a second time over the printed ones.
        lblNotice[0].SetVisible(false);
        lblNotice[1].SetVisible(false);
    });
    forms::Step([&] {
        if (asSplash_) {
            lblNotice[0].ForeColor = 0xFFFFFF;
            lblNotice[1].ForeColor = 0xFFFFFF;
            for (forms::Control* c : std::initializer_list<forms::Control*>{
                     &picCmdOKContainer, &cmdOK, &picCmdSystemInfoContainer, &CmdSystemInfo})
                c->SetVisible(false);
        } else {
            // The About box drops the drawn panel and starts from a blank one. This has to come
            // before the notices are printed, or Cls would wipe them out.
            picLower.SetPicture(imaging::Picture());
            picLower.Cls();
        }
    });
    for (int i = 0; i < 2; ++i)
        forms::Step([&] {
            picLower.FontName = lblNotice[i].FontName;
            picLower.FontSize = lblNotice[i].FontSize;
            picLower.FontBold = false;
            picLower.ForeColor = lblNotice[i].ForeColor;
            // The text goes one pixel right of and below the label's corner. At 96 DPI (15 twips a
            // pixel) the first notice, at 720 and 2190 twips, is printed at 49 and 147.
            picLower.CurrentX = forms::TwipsToPixels(lblNotice[i].Left()) + 1;
            picLower.CurrentY = forms::TwipsToPixels(lblNotice[i].Top()) + 1;
            picLower.Print(lblNotice[i].Caption());
            picLower.SetPictureFromImage();
        });
    // These come after the panel has been cleared and the notices printed. The splash leaves them
    // out, as it shows no system details.
    if (!asSplash_) {
        forms::Step([&] { ReadWindowsInfo(); });
        forms::Step([&] { ReadMemoryStatus(); });
        forms::Step([&] { ReadScreenInfo(); });
    }
}

void frmOrvikAbout::Form_Activate() { Refresh(); }

// Cancel keeps the value it came with, so this handler does not hold back an unload, whether from
// OK, from the start-up or from UnloadAll at the end.
void frmOrvikAbout::Form_Unload(int& Cancel) { (void)Cancel; }

void frmOrvikAbout::cmdOK_Click() { forms::Unload(*this); }

void frmOrvikAbout::imgLogo_Click() {
    // The start-up handles events while it waits with the splash, so a click could arrive then; a
    // message box would hold up the start until it was answered.
    if (asSplash_) return;
    const std::string CRLF(basic::vbCrLf);
    forms::MsgBox("To place an order or for technical support, etc," + CRLF + CRLF +
                      "please refer Help for the respective contact" + CRLF + CRLF + "addresses.",
                  forms::vbInformation, "Talbrook");
}
