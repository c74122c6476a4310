// The GIF/PNG save options window: its controls, the transparency pick and preview, and the
// PNG write.
#include "codecs/windows/frmOrvikFileSaveGIForPNG.h"

#include <algorithm>

#include "app/IFileConverter.h"
#include "app/basOrvikMain_paths.h"
#include "app/basOrvikMain_state.h"
#include "app/basOrvikMain_windows.h"
#include "app/clsOrvikDialog.h"
#include "canvas/ICanvasHost.h"
#include "codecs/basICOaaa.h"
#include "platform/basic/numeric.h"
#include "platform/gdi/gdi.h"
#include "platform/basic/titles.h"

namespace {

// Collects the options for saving an image as GIF or PNG, previews transparency, and writes the
// file itself in the PNG modes; for GIF it hands path and options back through Request and leaves
// the writing to the caller. Form_Load takes the request, the first Form_Activate copies the image
// into the viewport and the save bitmap, and clicks on the viewport set colours. The colour boxes
// double as storage: preview and save read the picked colour from their BackColor. Busy blocks the
// handlers during set-up, drawing and writing.
int64_t Red(uint32_t c) { return c & 0xFF; }
int64_t Green(uint32_t c) { return (c >> 8) & 0xFF; }
int64_t Blue(uint32_t c) { return (c >> 16) & 0xFF; }

// A colour box shows its back colour.
void ShowColorBox(forms::PictureBox& box, uint32_t color) {
    // The picture is dropped first, as it would cover the back colour. BackColor is later read
    // back as the chosen colour, so it is masked down to the plain RGB bits.
    box.SetPicture(imaging::Picture());
    box.BackColor = color & 0xFFFFFF;
    box.Cls();
    box.Refresh();
}

// The sizes a dialog may build an image of (the program's limits).
bool SizeUsable(int32_t w, int32_t h) {
    // The product is taken in 64 bits: 50000 by 50000 is 2,500,000,000, more than a 32-bit int
    // holds.
    return w >= 1 && h >= 1 && w <= clsPNG::MaxImageSide && h <= clsPNG::MaxImageSide &&
           int64_t(w) * int64_t(h) <= clsPNG::MaxImagePixels;
}
}  // namespace

// Red sits in the low byte, so 0x0080FF reads as "RGB(255 ,128 ,0)". ColorTipClicked gives the
// same numbers as "RGB(255, 128, 0)"; this form goes with the preset colour, the other with one
// picked by a click.
std::string frmOrvikFileSaveGIForPNG::ColorTipFirst(uint32_t c) {
    return "RGB(" + std::to_string(Red(c)) + " ," + std::to_string(Green(c)) + " ," + std::to_string(Blue(c)) + ")";
}

std::string frmOrvikFileSaveGIForPNG::ColorTipClicked(uint32_t c) {
    return "RGB(" + std::to_string(Red(c)) + ", " + std::to_string(Green(c)) + ", " + std::to_string(Blue(c)) + ")";
}

frmOrvikFileSaveGIForPNG::frmOrvikFileSaveGIForPNG() {
    Name = "frmOrvikFileSaveGIForPNG";
    SetCaption("GIF file save options");
    BorderStyle = 1;
    MinButton = false;
    MaxButton = false;
    StartUpPosition = 2;
    BackColor = gdi::colour::kLightGrey;
    AutoRedraw = true;
    SetScaleMode(forms::vbPixels);
    SetWidth(10230);
    SetHeight(8625);
    // The classic frame leaves 8625 twips a client too low for the buttons at the bottom
    // (7860 + 465 twips): the client area keeps room for them and a margin below them.
    if (InnerHeightPixels() < forms::TwipsToPixels(8325) + 8)
        SetClientSizePixels(InnerWidthPixels(), forms::TwipsToPixels(8325) + 8);
    Cls();  // the whole client area in the back colour

    auto bold = [](auto& c) {
        c.FontName = std::string("MS Sans Serif");
        c.FontSize = 8.25;
        c.FontBold = true;
    };
    auto grey = [](auto& c) { c.BackColor = gdi::colour::kLightGrey; };
    auto label = [&](forms::Label& l, const std::string& text, int left, int top) {
        l.SetCaption(text);
        l.AutoSize = true;
        grey(l);
        l.Move(left, top);
    };

    ucViewport1.Move(150, 90, 9945, 4845);

    picPreviewContainer.Move(210, 5160, 2355, 2355);
    picPreviewContainer.BackColor = gdi::colour::kLightGrey;
    picPreviewContainer.AutoRedraw = true;
    picPreviewContainer.SetScaleMode(forms::vbPixels);
    picPreviewContainer.Cls();
    picPreview.SetContainer(&picPreviewContainer);
    picPreview.SetBorderStyle(0);
    picPreview.BackColor = 0xFFFFFF;
    picPreview.AutoRedraw = true;
    picPreview.SetScaleMode(forms::vbPixels);
    picPreview.Move(0, 0, 2355, 2355);
    picPreview.Cls();

    ckbShowChessboard.SetCaption("Show chessboard bkgd");
    grey(ckbShowChessboard);
    ckbShowChessboard.Move(210, 7680, 2115, 225);
    label(lblShowChessboard, "(If set transparency)", 480, 7920);

    // A fixed 2 x 2 chessboard sample of 7-pixel cells.
    picPattern.SetBorderStyle(0);
    picPattern.AutoSize = true;
    picPattern.AutoRedraw = true;
    picPattern.SetScaleMode(forms::vbPixels);
    picPattern.Move(2340, 7650, 210, 210);
    picPattern.ResizeInnerPixels(14, 14);
    picPattern.BackColor = 0xFFFFFF;
    picPattern.Cls();
    if (gdi::HDC dc = picPattern.hDC()) {
        basOrvikMain::FillRectOleColor(dc, 0xD1D1FF, 0, 0, 7, 7);
        basOrvikMain::FillRectOleColor(dc, 0xD1D1FF, 7, 7, 7, 7);
    }
    picPattern.SetPicture(picPattern.Image());

    // Both frames share one place; Form_Load shows the one that fits the mode, index 0 for GIF and
    // 1 for PNG.
    for (int i = 0; i < 2; ++i) {
        forms::Frame& f = fraFileType[i];
        f.SetCaption("");
        bold(f);
        f.ForeColor = 0x800000;
        grey(f);
    }
    fraFileType[0].Move(2850, 5040, 7125, 2685);
    fraFileType[1].Move(2850, 5040, 7125, 2715);
    forms::Frame* gif = &fraFileType[0];
    forms::Frame* png = &fraFileType[1];

    // GIF options.
    lblWarning.Load(1);
    lblWarning[1].SetContainer(gif);
    lblWarning[1].FontName = std::string("Arial");
    lblWarning[1].FontSize = 6.75;
    lblWarning[1].ForeColor = 0x400000;
    label(lblWarning[1], "NB:  If original  > 8-bit, program will automatically optimize colors on saveing to 8-bit",
          960, 450);
    ckbGIFsetTransparency.SetContainer(gif);
    ckbGIFsetTransparency.SetCaption("Set Transparency");
    bold(ckbGIFsetTransparency);
    grey(ckbGIFsetTransparency);
    ckbGIFsetTransparency.Move(960, 900, 1935, 255);
    picGIFtranspColor.SetContainer(gif);
    picGIFtranspColor.Move(2910, 885, 285, 225);
    lblRemarks.Unload(2);
    lblRemarks[4].SetContainer(gif);
    label(lblRemarks[4], "(Right click on image to change)", 3360, 900);
    ckbGIFinterlaced.SetContainer(gif);
    ckbGIFinterlaced.SetCaption("Set Interlaced");
    bold(ckbGIFinterlaced);
    grey(ckbGIFinterlaced);
    ckbGIFinterlaced.Move(960, 1380, 1875, 255);
    ckbGIFpreserveColor.SetContainer(gif);
    ckbGIFpreserveColor.SetCaption("Preserve selected color in optimization");
    grey(ckbGIFpreserveColor);
    ckbGIFpreserveColor.Move(960, 2010, 3135, 255);
    picGIFpreserveColor.SetContainer(gif);
    picGIFpreserveColor.Move(4110, 1980, 225, 225);
    lblRemarks[3].SetContainer(gif);
    label(lblRemarks[3], "(Left click on image to select)", 4500, 2010);

    // PNG options.
    cboPNGSaveAsBPP.SetContainer(png);
    cboPNGSaveAsBPP.Style = 2;
    cboPNGSaveAsBPP.BackColor = 0xE0E0E0;
    cboPNGSaveAsBPP.Move(210, 180, 6735, 315);
    // The list shows the format and stays locked: the mode sets the row in Form_Activate, and
    // SavePNGFile reads that row to choose how it writes.
    cboPNGSaveAsBPP.SetEnabled(false);
    Shape1[0].SetContainer(png);
    Shape1[0].SetBorderColor(gdi::colour::kGrey);
    Shape1[0].Move(240, 900, 6705, 1125);
    Shape1[1].SetContainer(png);
    Shape1[1].SetBorderColor(0xFFFFFF);
    Shape1[1].Move(210, 870, 6705, 1125);
    ckbPNGSetTransparency.SetContainer(png);
    ckbPNGSetTransparency.SetCaption("Set Transparency");
    bold(ckbPNGSetTransparency);
    grey(ckbPNGSetTransparency);
    ckbPNGSetTransparency.Move(330, 1170, 2535, 255);
    lblRemarks[0].SetContainer(png);
    lblRemarks[0].FontName = std::string("Arial");
    lblRemarks[0].FontSize = 8.25;
    label(lblRemarks[0], "Single transparency color", 630, 1500);
    picPNGTranspColor.SetContainer(png);
    picPNGTranspColor.Move(2580, 1500, 285, 225);
    ShowColorBox(picPNGTranspColor, 0xFFFFFF);
    lblRemarks[1].SetContainer(png);
    lblRemarks[1].FontName = std::string("Arial");
    lblRemarks[1].FontSize = 6.75;
    label(lblRemarks[1], "(Right click on above image to change)", 2970, 1515);
    ckbPNGinterlaced.SetContainer(png);
    ckbPNGinterlaced.SetCaption("Set Interlaced");
    bold(ckbPNGinterlaced);
    grey(ckbPNGinterlaced);
    ckbPNGinterlaced.Move(330, 2250, 1875, 255);

    cmdFileSave[1].SetCaption("Abort");
    bold(cmdFileSave[1]);
    cmdFileSave[1].Move(7290, 7860, 1245, 465);
    cmdFileSave[0].SetCaption("Proceed");
    bold(cmdFileSave[0]);
    cmdFileSave[0].Move(8550, 7860, 1245, 465);

    ucViewport1.NotifyClickData.Connect([this](int32_t b, int32_t x, int32_t y, int32_t c) {
        ucViewport1_NotifyClickData(b, x, y, c);
    });
    // The index is captured by value, so each button reports its own: 0 proceeds, 1 aborts.
    cmdFileSave.ForEach([this](forms::CommandButton& b, int i) { b.Click.Connect([this, i] { cmdFileSave_Click(i); }); });
    ckbGIFsetTransparency.Click.Connect([this] { ckbGIFsetTransparency_Click(); });
    ckbPNGSetTransparency.Click.Connect([this] { ckbPNGSetTransparency_Click(); });
    ckbShowChessboard.Click.Connect([this] { ckbShowChessboard_Click(); });
    // The interlace boxes are read at Proceed; their clicks do nothing.
}

// Copies the request into members and clears its answer part, so a window that goes away without
// Proceed reports saved as false. Codec, palettes and bitmaps are emptied in case of an earlier
// show. The image work waits for the first activation.
void frmOrvikFileSaveGIForPNG::Form_Load() {
    FirstActivation = true;
    Busy = true;
    const GifPngSaveRequest asked = Request ? *Request : GifPngSaveRequest{};
    InitialFileSpec = asked.proposedPath;
    FromAnimatedGIF = asked.fromAnimatedGIF;
    Mode = asked.mode;
    W = asked.width;
    H = asked.height;
    if (Request) {
        Request->saved = false;
        Request->path.clear();
        Request->transparent = Request->interlaced = false;
    }
    SetScaleMode(forms::vbPixels);
    Cls();
    fraFileType[0].SetVisible(Mode == GifPngSaveModeGIF);
    fraFileType[1].SetVisible(Mode > 0);
    cPNG.ClearUp();
    cPal.ClearUp();
    cPalDither.ClearUp();
    DIBsave.ClearUp();
    DIBchessboard.ClearUp();
    Busy = false;
}

// Works once per load; later activations, such as after a message box, return at once. It fills
// the viewport and the save bitmap, presets the colours from pixel (0, 0) and draws the preview.
// Events handled in DoEvents may close the window, hence the checks of Loaded.
void frmOrvikFileSaveGIForPNG::Form_Activate() {
    if (!FirstActivation) return;
    FirstActivation = false;
    clsDIB& canvas = ucViewport1.DIB;

    ucViewport1.SetUpForColourPick();
    // Left clicks choose the colour to preserve, an option that the GIF mode alone has.
    if (Mode == GifPngSaveModeGIF) ucViewport1.SetToReportLeftClickDataInScrollMode(true);

    // An image size the program cannot hold closes the window as Abort does.
    if (!SizeUsable(W, H) || !canvas.CreateBlankDIB(W, H, 24, 0xFFFFFF, false, true)) {
        forms::Unload(*this);
        return;
    }

    // With a converter at work the images come from it, otherwise from the host's DIBtemp. Without
    // a host either, the bitmaps stay white.
    if (IFileConverter* conv = IFileConverter::Current()) {
        // The 32-bit mode fills two bitmaps: DIBsave takes the raw pixels for writing,
        // DIBchessboard serves the preview. The latter is drawn from the PNG at the proposed path,
        // or from the converter's display image if that cannot be loaded.
        if (Mode == GifPngSaveModePNG32) {
            if (DIBsave.CreateBlankDIB(W, H, 32, 0xFFFFFF, false, true)) DIBsave.PaintFromDIBtoDIB(conv->DIBraw, DIBsave);
            DIBchessboard.CreateBlankDIB(W, H, 24, 0xFFFFFF, false, true);
            if (!LoadChessboardFromPNG(InitialFileSpec, DIBchessboard))
                DIBchessboard.PaintFromDIBtoDIB(conv->DIBdisp, DIBchessboard);
        } else {
            if (DIBsave.CreateBlankDIB(W, H, 24, 0xFFFFFF, false, false)) DIBsave.PaintFromDIBtoDIB(conv->DIBdisp, DIBsave);
        }
        canvas.PaintFromDIBtoDIB(conv->DIBdisp, canvas);
        forms::DoEvents();
    } else {
        DIBsave.CreateBlankDIB(W, H, 24, 0xFFFFFF, false, false);
        if (ICanvasHost* doc = Host) {
            DIBsave.PaintFromDIBtoDIB(doc->DIBtemp, DIBsave);
            canvas.PaintFromDIBtoDIB(doc->DIBtemp, canvas);
        }
    }
    if (!Loaded()) return;  // the yield may have closed the window

    ucViewport1.ViewportResize();
    forms::DoEvents();
    if (!Loaded()) return;

    const uint32_t defaultColor = gdi::GetPixel(canvas.DIBhDC(), 0, 0) & 0xFFFFFF;
    // The preset colour was read at (0, 0), so position and colour start in step.
    SetTransparentPixel(0, 0);
    Busy = true;

    if (Mode == GifPngSaveModeGIF) {
        SetCaption("GIF file save options");
        ShowColorBox(picGIFtranspColor, defaultColor);
        picGIFtranspColor.SetToolTipText(ColorTipFirst(defaultColor));
        ShowColorBox(picGIFpreserveColor, defaultColor);
        picGIFpreserveColor.SetToolTipText(ColorTipFirst(defaultColor));
    } else {
        SetCaption("PNG file save options");
        if (!basOrvikMain::ZlibUsable) {
            forms::MsgBox("zLIB.dll missing in program folder or incorrect version.", forms::vbExclamation,
                          basic::MessageTitle);
            Busy = false;
            forms::Unload(*this);
            return;
        }
        cboPNGSaveAsBPP.Clear();
        cboPNGSaveAsBPP.AddItem("Save As 32-BPP With Alpha Channel");
        cboPNGSaveAsBPP.AddItem("Save As True-Color 24-BPP");
        cboPNGSaveAsBPP.AddItem("Save As Paletted 8-BPP");
        // The rows have to match the cases in SavePNGFile: 0 writes 32, 1 writes 24 and 2 writes 8
        // bits per pixel. An unknown mode closes the window without an answer.
        switch (Mode) {
            case GifPngSaveModePNG32:
                cboPNGSaveAsBPP.SetListIndex(0);
                ckbPNGSetTransparency.SetEnabled(false);
                lblRemarks[0].SetEnabled(false);
                lblRemarks[1].SetEnabled(false);
                picPNGTranspColor.SetEnabled(false);
                // The box takes on the frame's colour and so looks empty: in this mode
                // transparency comes from the alpha plane, not from a single colour.
                ShowColorBox(picPNGTranspColor, fraFileType[1].BackColor);
                break;
            case GifPngSaveModePNG24: cboPNGSaveAsBPP.SetListIndex(1); break;
            case GifPngSaveModePNG8: cboPNGSaveAsBPP.SetListIndex(2); break;
            default:
                Busy = false;
                forms::Unload(*this);
                return;
        }
        if (Mode == GifPngSaveModePNG24 || Mode == GifPngSaveModePNG8) {
            ShowColorBox(picPNGTranspColor, defaultColor);
            picPNGTranspColor.SetToolTipText(ColorTipFirst(defaultColor));
        }
        cboPNGSaveAsBPP.SetEnabled(false);
        ckbPNGSetTransparency.SetValue(forms::vbUnchecked);
    }
    Busy = false;
    DrawPreview();
}

// A left click picks the colour to preserve and counts in GIF mode alone; a right click picks the
// transparent one. The pixel's position is kept along with its colour, since the 8-bit PNG save
// looks the colour up again there after dithering. The preview depends on the picked colour just
// while the transparency box is ticked, so otherwise no redraw is needed.
void frmOrvikFileSaveGIForPNG::ucViewport1_NotifyClickData(int32_t inButton, int32_t inX, int32_t inY,
                                                           int32_t inColor) {
    if (Busy) return;
    const uint32_t color = uint32_t(inColor) & 0xFFFFFF;
    if (inButton == forms::vbLeftButton) {
        if (Mode != GifPngSaveModeGIF) return;
        if (Request) Request->preservedColour = inColor;
        ShowColorBox(picGIFpreserveColor, color);
        picGIFpreserveColor.SetToolTipText(ColorTipClicked(color));
    } else if (inButton == forms::vbRightButton) {
        SetTransparentPixel(inX, inY);
        forms::PictureBox& box = Mode == GifPngSaveModeGIF ? picGIFtranspColor : picPNGTranspColor;
        ShowColorBox(box, color);
        box.SetToolTipText(ColorTipClicked(color));
        forms::CheckBox& tick = Mode == GifPngSaveModeGIF ? ckbGIFsetTransparency : ckbPNGSetTransparency;
        if (tick.Value() == forms::vbChecked) DrawPreview();
    }
}

void frmOrvikFileSaveGIForPNG::ckbGIFsetTransparency_Click() {
    if (!Busy) DrawPreview();
}

void frmOrvikFileSaveGIForPNG::ckbPNGSetTransparency_Click() {
    if (!Busy) DrawPreview();
}

void frmOrvikFileSaveGIForPNG::ckbShowChessboard_Click() { DrawPreview(); }

// Draws the image, scaled to fit and centred, in one of three ways: plain, from DIBchessboard in
// the 32-bit mode, or over a fresh chessboard with the key colour cut out. Busy is on meanwhile,
// so a click cannot start a second drawing. The part after the try block also runs after a
// failure, which brings the controls back.
void frmOrvikFileSaveGIForPNG::DrawPreview() {
    clsDIB& canvas = ucViewport1.DIB;
    if (!canvas.DIBhDIB() || Busy) return;
    Busy = true;
    forms::BusyPointer hourglass;
    if (Mode == GifPngSaveModeGIF) {
        ckbGIFsetTransparency.SetEnabled(false);
    } else if (Mode == GifPngSaveModePNG24 || Mode == GifPngSaveModePNG8) {
        ckbPNGSetTransparency.SetEnabled(false);
        ckbPNGinterlaced.SetEnabled(false);
    }
    try {
        const int32_t Wc = canvas.DIBWidth(), Hc = canvas.DIBHeight();
        int32_t x = 0, y = 0, w = 0, h = 0;
        const int32_t cw = picPreviewContainer.InnerWidthPixels(), ch = picPreviewContainer.InnerHeightPixels();
        canvas.GetBestFitPointAndSize(cw, ch, x, y, w, h);
        // A very thin image still shows as a line of one pixel.
        w = std::max<int32_t>(1, w);
        h = std::max<int32_t>(1, h);
        if (cw >= 1 && ch >= 1) {
            picPreview.SetPicture(imaging::Picture());
            picPreview.BackColor = 0xFFFFFF;
            picPreview.ResizeInnerPixels(w, h);
            // Half of the space left over goes on each side: in a container 150 pixels wide, an
            // image 100 wide starts at 25.
            picPreview.Move(forms::PixelsToTwips(basic::CLng((cw - w) / 2.0)),
                            forms::PixelsToTwips(basic::CLng((ch - h) / 2.0)));
            picPreview.Cls();

            bool view = false;
            uint32_t key = 0;
            if (Mode == GifPngSaveModeGIF) {
                view = ckbGIFsetTransparency.Value() == forms::vbChecked;
                key = picGIFtranspColor.BackColor;
            } else if (Mode == GifPngSaveModePNG32) {
                view = true;
            } else {
                view = ckbPNGSetTransparency.Value() == forms::vbChecked;
                key = picPNGTranspColor.BackColor;
            }
            // The chessboard needs both transparency in effect and its own tick; lacking either,
            // the image is shown as it is.
            if (!view || ckbShowChessboard.Value() != forms::vbChecked) {
                canvas.StretchPaintFromDIBToPic(canvas, picPreview, false, 0, 0, w, h);
            } else if (Mode == GifPngSaveModePNG32) {
                DIBchessboard.StretchPaintFromDIBToPic(DIBchessboard, picPreview, true, 0, 0, w, h, 0, 0, Wc, Hc);
            } else {
                basOrvikMain::DrawChessboard(picPreview, 8, 0xE2E2F0, 0xFFFFFF);
                clsDIB image, mask;
                if (image.CreateBlankDIB(w, h, 32, 0xFFFFFF, false, true)) {
                    // The image is scaled first and the mask made from the scaled copy, so both
                    // are w by h and match pixel for pixel in the two blits.
                    image.StretchPaintFromDIBtoDIB(canvas, image, false, 0, 0, w, h);
                    image.Create_ImageMask_Pair(image, mask, key & 0xFFFFFF);
                    if (gdi::HDC dc = picPreview.hDC(); dc && mask.DIBhDC()) {
                        // The usual mask pair: AND with white keeps the chessboard where the key
                        // colour was, AND with black clears the rest, and XOR then puts the
                        // image's colours on the cleared pixels. For an opaque pixel of 0x3366CC,
                        // the board colour AND 0 gives 0, and 0 XOR 0x3366CC gives the colour
                        // itself. In the opposite order the AND would wipe the image out again.
                        gdi::BitBlt(dc, 0, 0, w, h, mask.DIBhDC(), 0, 0, gdi::SRCAND);
                        gdi::BitBlt(dc, 0, 0, w, h, image.DIBhDC(), 0, 0, gdi::SRCINVERT);
                    }
                }
            }
            picPreview.SetPicture(picPreview.Image());
            picPreview.Refresh();
        }
    } catch (...) {
        // A preview that cannot be drawn is left as far as it got.
    }
    if (Mode == GifPngSaveModeGIF) {
        ckbGIFsetTransparency.SetEnabled(true);
        ckbGIFinterlaced.SetEnabled(true);
    } else if (Mode == GifPngSaveModePNG24 || Mode == GifPngSaveModePNG8) {
        ckbPNGSetTransparency.SetEnabled(true);
        ckbPNGinterlaced.SetEnabled(true);
    }
    hourglass.Restore();
    Busy = false;
}

// The position is kept twice: SavePNGFile reads the members, while the caller gets it through
// Request.
void frmOrvikFileSaveGIForPNG::SetTransparentPixel(int32_t inX, int32_t inY) {
    TransparentX = inX;
    TransparentY = inY;
    if (Request) {
        Request->transparentX = inX;
        Request->transparentY = inY;
    }
}

// Draws the PNG at inFileSpec over a chessboard into inTarget, which is remade at the PNG's own
// size. False means that the file did not open or the bitmap could not be made; a file that does
// not open leaves inTarget as it was.
bool frmOrvikFileSaveGIForPNG::LoadChessboardFromPNG(const std::string& inFileSpec, clsDIB& inTarget) {
    // A seventh of the shorter side, but at least 5 pixels: 256 by 192 gives 192 / 7 = 27, while
    // 20 by 20 gives 2, raised to 5.
    const int32_t cell = std::max<int32_t>(5, std::min(W, H) / 7);
    cPNG.ClearUp();
    cPNG.ZLib_To_Use_On_Load(1);
    cPNG.SuspendTransparency(false);
    cPNG.UseOwnerBkgdPattern(true);
    cPNG.PatternSize(cell);
    cPNG.PatternColor(0xD1D1FF);
    if (cPNG.OpenPNG(inFileSpec, false) != 0) return false;
    if (!inTarget.CreateBlankDIB(cPNG.Width(), cPNG.Height(), 32, 0xFFFFFF, false, true)) {
        cPNG.ClearUp();
        return false;
    }
    cPNG.DrawPNG(inTarget.DIBhDC(), 0, 0);
    // The same cPNG later does the save, so the loaded image is released as soon as it is drawn.
    cPNG.ClearUp();
    return true;
}

// Index 0 asks for a file name and then saves or answers; the other button asks whether to abort.
// A cancelled file dialog or a read-only target returns to the window with nothing written. The
// old answer is cleared after these checks and before a new one is filled in.
void frmOrvikFileSaveGIForPNG::cmdFileSave_Click(int Index) {
    if (Index == 0) {
        if (Mode == GifPngSaveModeGIF && FromAnimatedGIF)
            forms::MsgBox("Reminder:  Current image is from an animated GIF file.  If you are\r\n"
                          "to avoid overwriting it with a single image, save to a new file spec.\r\n",
                          forms::vbOKOnly, basic::AppTitle);
        const bool gif = Mode == GifPngSaveModeGIF;
        // The answer replaces the proposed name, also by an empty one after a cancel.
        const std::string path =
            basOrvikMain::CommonDialog.ShowSave(this, InitialFileSpec, gif ? "(*.gif)|*.gif" : "(*.png)|*.png",
                                                gif ? "gif" : "png", -1, "", 1, "", "File specification");
        if (path.empty()) return;
        forms::DoEvents();
        if (!Loaded()) return;
        // Anything at the path counts, a folder too: the writer could only fail on it.
        if (basOrvikMain::DirExists(path) && basOrvikMain::IsFileProtected(path)) {
            forms::MsgBox(path + "\r\nFile is read only.", forms::vbOKOnly, basic::MessageTitle);
            return;
        }
    }
    ClearAnswer();
    if (Index == 0) {
        // ShowSave has put the chosen name into InitialFileSpec, so this is the path that was
        // tested above.
        const std::string path = InitialFileSpec;
        if (Mode == GifPngSaveModeGIF) {
            if (Request) {
                Request->transparent = ckbGIFsetTransparency.Value() == forms::vbChecked;
                Request->interlaced = ckbGIFinterlaced.Value() == forms::vbChecked;
                // -1 stands for no colour to preserve; it also replaces whatever an earlier left
                // click has put into the request.
                Request->preservedColour = ckbGIFpreserveColor.Value() == forms::vbChecked
                                               ? int32_t(picGIFpreserveColor.BackColor & 0xFFFFFF)
                                               : -1;
                // An existing file stays until the caller's writer replaces it.
                Request->path = path;
                Request->saved = true;
            }
            forms::Unload(*this);
        } else {
            SavePNGFile(path);
        }
        return;
    }
    if (forms::MsgBox("Abort without save?", forms::vbYesNo | forms::vbQuestion, basic::MessageTitle) != forms::vbYes)
        return;
    forms::Unload(*this);
}

void frmOrvikFileSaveGIForPNG::ClearAnswer() {
    if (!Request) return;
    Request->saved = false;
    Request->path.clear();
    Request->transparent = Request->interlaced = false;
}

// Brings the shared alpha plane to the image's size in AlphaBytes, one byte per pixel, row by row.
// A plane of equal size is copied whole. A 2 x 2 plane for a 3 x 2 image gives rows of two plane
// bytes followed by 255.
void frmOrvikFileSaveGIForPNG::FillAlphaBytes(int32_t W, int32_t H) {
    const ByteArray2D& a = basICOaaa::AlphaValues;
    const size_t n = size_t(W) * size_t(H);
    if (a.width == W && a.height == H && a.data.size() == n) {
        AlphaBytes = a.data;
        return;
    }
    // A plane of another size: its bytes where it covers the image, opaque elsewhere, so that
    // the colours are never lost to a fully transparent file.
    AlphaBytes.assign(n, 255);
    const int32_t cw = std::min(W, a.width), chh = std::min(H, a.height);
    // A plane with fewer bytes than its sides claim is not read at all, and the image stays
    // opaque. Negative sides count as 0, since a cast to size_t would turn them into huge numbers.
    if (a.data.size() < size_t(std::max(0, a.width)) * size_t(std::max(0, a.height))) return;
    for (int32_t y = 0; y < chh; ++y)
        std::copy_n(a.data.data() + size_t(y) * size_t(a.width), size_t(std::max(0, cw)),
                    AlphaBytes.data() + size_t(y) * size_t(W));
}

// Writes the PNG in the format of the list's row, puts the outcome into Request and closes the
// window, whether or not the write worked. Both buttons are off and Busy is on meanwhile.
void frmOrvikFileSaveGIForPNG::SavePNGFile(const std::string& inPath) {
    clsDIB& canvas = ucViewport1.DIB;
    forms::BusyPointer hourglass;
    Busy = true;
    cmdFileSave[0].SetEnabled(false);
    cmdFileSave[1].SetEnabled(false);
    // Nothing is deleted here: the writer replaces an existing file only when its new content
    // is complete, so a failed save leaves the old one as it was.
    cPNG.Interlacing(ckbPNGinterlaced.Value() == forms::vbChecked ? 1 : 0);
    cPNG.HasBKGDChunk(false);
    // Starts as a failure, so that a branch which does not reach the writer, for lack of a bitmap
    // or of a known row, is not taken for a success.
    int32_t result = clsPNG::SaveErr_Unexpected;
    try {
        switch (cboPNGSaveAsBPP.ListIndex()) {
            case 0:
                cPNG.HasTranspColor(false);
                FillAlphaBytes(W, H);
                cPNG.SetAlphaBytes(AlphaBytes);
                cPNG.HasAlphaForSave(false);
                if (DIBsave.DIBhDC()) result = cPNG.SavePNG(inPath, DIBsave.DIBhDC(), W, H, 32);
                break;
            case 1:
                if (ckbPNGSetTransparency.Value() == forms::vbChecked) {
                    cPNG.HasTranspColor(true);
                    cPNG.TranspColor(picPNGTranspColor.BackColor & 0xFFFFFF);
                } else {
                    cPNG.HasTranspColor(false);
                }
                cPNG.HasAlphaForSave(false);
                // The 24-bit bitmap is made anew from the viewport's image, so the file holds what
                // the user sees there.
                if (DIBsave.CreateBlankDIB(W, H, 24, 0xFFFFFF, false, false)) {
                    DIBsave.PaintFromDIBtoDIB(canvas, DIBsave);
                    result = cPNG.SavePNG(inPath, DIBsave.DIBhDC(), W, H, 24);
                }
                break;
            case 2:
                if (ckbPNGSetTransparency.Value() == forms::vbChecked) {
                    cPNG.HasTranspColor(true);
                    // The canvas itself is reduced to 256 colours before the transparent colour is
                    // read. Dithering may change the picked pixel, and its earlier colour might be
                    // missing from the palette; reading it back at the stored position gives one
                    // that occurs in the image.
                    cPal.CreateOptimal(canvas, 256, 8, -1);
                    cPalDither.DitherToPalette256(canvas, cPal, true);
                    cPNG.TranspColor(gdi::GetPixel(canvas.DIBhDC(), TransparentX, TransparentY) & 0xFFFFFF);
                    cPal.ClearUp();
                } else {
                    cPNG.HasTranspColor(false);
                }
                cPNG.HasAlphaForSave(false);
                result = cPNG.SavePNG_Paletted(inPath, canvas, W, H, 8);
                break;
            default: break;
        }
    } catch (...) {
        result = clsPNG::SaveErr_Unexpected;
    }
    hourglass.Restore();
    if (Request) {
        // saved is set after a failure too; the empty path is then what tells the caller that the
        // write did not work.
        Request->path = result == 0 ? inPath : std::string();
        Request->saved = true;
    }
    Busy = false;
    forms::Unload(*this);
}

// Asks just when the window is closed from its title bar or system menu. Abort has put the
// question already and Proceed needs none, so their Unload calls pass straight through. Cancel set
// to 1 keeps the window open.
void frmOrvikFileSaveGIForPNG::Form_QueryUnload(int& Cancel, int UnloadMode) {
    if (UnloadMode != forms::vbFormControlMenu) return;
    if (forms::MsgBox("Abort without save?", forms::vbYesNo | forms::vbQuestion, basic::MessageTitle) != forms::vbYes) {
        Cancel = 1;
        return;
    }
    ClearAnswer();
}

void frmOrvikFileSaveGIForPNG::Form_Unload(int& Cancel) {
    (void)Cancel;
    cPNG.ClearUp();
    cPal.ClearUp();
    cPalDither.ClearUp();
    DIBsave.ClearUp();
    DIBchessboard.ClearUp();
    AlphaBytes.clear();
    // clear alone keeps the vector's memory; this asks for it to be given back, as the plane holds
    // a byte for each pixel.
    AlphaBytes.shrink_to_fit();
    forms::Screen::SetMousePointer(forms::vbDefault);
}
