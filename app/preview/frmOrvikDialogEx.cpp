// The preview panel: its controls, the status pictures, the show-preview and transparency
// options, and the thumbnail's display with the file's texts.
#include "app/preview/frmOrvikDialogEx.h"

#include <algorithm>
#include <cstdio>

#include "app/basOrvikMain.h"
#include "core/basGDIProc.h"
#include "platform/basic/format.h"
#include "platform/forms/formkit.h"
#include "platform/win/files.h"

namespace {

// Lays out the preview panel, holds its display options and puts a finished thumbnail and its text
// lines on screen. Clicks on the check boxes or the colour swatch lead to RePreview, which shows
// the scanning picture, has LoadPreview read the selected file and falls back to the "no preview"
// picture when that returns false. DisplayPreview ends a successful load by painting the shared
// WorkDIB and then emptying it, so a later change of option has to read the file again. IsLoading
// keeps the click handlers quiet while Form_Load sets the controls. The GDI+ session begins in
// Form_Load and ends in Form_Unload, or in the destructor if it is still open.
constexpr uint32_t kSwatchColors[3] = {0xD1D1FF, 0xEEEE99, 0xD1D1D1};

// A 14 x 14 swatch: a dark frame round a 2 x 2 chessboard of white and the colour.
imaging::Picture MakeSwatch(uint32_t color) {
    void* bits = nullptr;
    gdi::HBITMAP bmp = gdi::CreateSection32(14, 14, &bits);
    // Without a bitmap the swatch is an empty picture, and no DC or brush has been made yet that
    // would need freeing.
    if (!bmp) return {};
    gdi::HDC dc = gdi::CreateCompatibleDC(nullptr);
    gdi::HGDIOBJ old = gdi::SelectObject(dc, bmp);
    auto fill = [dc](int l, int t, int r, int b, uint32_t c) {
        gdi::RECT rc{l, t, r, b};
        gdi::HBRUSH br = gdi::CreateSolidBrush(c);
        gdi::FillRect(dc, &rc, br);
        gdi::DeleteObject(br);
    };
    // The right and bottom edges of a rectangle are exclusive: the cells cover pixels 1 to 6 and 7
    // to 12, so 6 x 6 each, and the dark fill stays visible at 0 and 13 as a one-pixel frame.
    fill(0, 0, 14, 14, 0x404040);
    fill(1, 1, 7, 7, color);
    fill(7, 1, 13, 7, 0xFFFFFF);
    fill(1, 7, 7, 13, 0xFFFFFF);
    fill(7, 7, 13, 13, color);
    // The bitmap is taken out of the DC before the DC is deleted, so FromBitmap receives one that
    // is no longer selected anywhere.
    gdi::SelectObject(dc, old);
    gdi::DeleteDC(dc);
    return imaging::Picture::FromBitmap(bmp);
}

}  // namespace

void frmOrvikDialogEx::Register() {
    // The lambda asks for the default instance only when the hook calls it, so registering does
    // not itself touch the form.
    basOrvikDialogExHook::SetPreviewPanelProvider(
        []() -> basOrvikDialogExHook::IOpenPreviewPanel* { return &forms::Default<frmOrvikDialogEx>(); });
}

frmOrvikDialogEx::frmOrvikDialogEx() {
    Name = "frmOrvikDialogEx";
    forms::DialogFrame(*this, 0, forms::TitleBar::NoControlBox);
    Move(0, 0, 2910, 6765);
    FontName = "Tahoma";
    FontSize = 8.25;

    fraPreview.Move(60, 510, 2745, 4950);
    fraPreview.SetCaption("");
    // ckbShowPreview is left out of this list: it stays on the form itself, above the frame, apart
    // from the controls that describe the file.
    for (forms::Control* c : std::initializer_list<forms::Control*>{
             &picPreview, &ckbShowTransparency, &picBgdPattern[0], &lblFileSize, &lblFileDate, &lblPicSize,
             &lblPicColorDepth, &lblRemarks})
        c->SetContainer(&fraPreview);

    picPreview.Move(60, 480, 2615, 2345);
    picPreview.BackColor = 0xFFFFFF;
    picPreview.SetScaleMode(forms::vbPixels);
    picPreview.AutoRedraw = true;
    picPreview.Cls();

    ckbShowTransparency.Move(90, 60, 2265, 195);
    ckbShowTransparency.SetCaption("Show transparency  if any");

    picBgdPattern[0].Move(2400, 30, 210, 210);
    picBgdPattern[0].SetBorderStyle(0);
    picBgdPattern[0].SetToolTipText("Chessboard color  (click to change)");

    int top = 3000;
    for (forms::Label* l : {&lblFileSize, &lblFileDate, &lblPicSize, &lblPicColorDepth, &lblRemarks}) {
        l->Move(90, top, 2565, 255);
        l->Alignment = 1;
        top += 300;
    }
    lblFileSize.FontName = lblFileDate.FontName = lblPicSize.FontName = std::string("MS Sans Serif");
    lblPicColorDepth.FontName = lblRemarks.FontName = std::string("Arial");

    ckbShowPreview.Move(150, 270, 1755, 195);
    ckbShowPreview.SetCaption("Show preview");
    // The panel's check boxes speak in the dialog's own face, the user interface font, like the
    // file dialog around them.
    for (forms::CheckBox* c : {&ckbShowTransparency, &ckbShowPreview}) {
        c->FontName = std::string("MS Sans Serif");
        c->FontSize = 8.25;
        c->FontBold = false;
    }

    for (forms::PictureBox* p : {&picNoPreview, &picScanning, &picAuto, &picNoAutoRedraw, &picIcon, &picImage, &picMask}) {
        p->SetVisible(false);
        p->SetScaleMode(forms::vbPixels);
        p->BackColor = 0xFFFFFF;
        p->AutoRedraw = true;
    }
    // These two lines undo the loop's common settings for single boxes, so they have to come after
    // it.
    picNoAutoRedraw.AutoRedraw = false;
    picMask.BackColor = 0x000000;
    for (forms::PictureBox* p : {&picNoPreview, &picScanning, &picAuto, &picNoAutoRedraw}) p->AutoSize = true;
    for (forms::PictureBox* p : {&picAuto, &picNoAutoRedraw, &picIcon, &picImage, &picMask}) {
        p->SetBorderStyle(0);
        p->Cls();
    }
    // Needs AutoRedraw already on for both status boxes, because their drawings are read back
    // through Image().
    MakeStatusPictures();

    for (int i = 0; i < 3; ++i) {
        imgP[i].SetVisible(false);
        imgP[i].SetPicture(MakeSwatch(kSwatchColors[i]));
    }
    picBgdPattern[0].SetPicture(imgP[0].Picture());

    // The handlers are connected last, so nothing set above can run them. Form_Load sets the check
    // boxes again later and relies on IsLoading instead.
    ckbShowPreview.Click.Connect([this] { ckbShowPreview_Click(); });
    ckbShowTransparency.Click.Connect([this] { ckbShowTransparency_Click(); });
    picBgdPattern.ForEach([this](forms::PictureBox& p, int i) { p.Click.Connect([this, i] { picBgdPattern_Click(i); }); });
}

frmOrvikDialogEx::~frmOrvikDialogEx() {
    // Form_Unload clears the flag after stopping GDI+, so the token is not stopped a second time
    // here.
    if (GDIplusStarted) basGDIProc::StopGDIplus(GDIplusToken);
}

// The two status pictures, drawn once.
void frmOrvikDialogEx::MakeStatusPictures() {
    picScanning.SetBorderStyle(0);
    picScanning.Move(0, 0, 1530, 375);
    picScanning.Cls();
    picScanning.ForeColor = 0x000000;
    picScanning.FontName = "MS Sans Serif";
    picScanning.CurrentX = 6;
    picScanning.CurrentY = 6;
    picScanning.Print("Scanning......");
    // Turning the drawing into the box's picture gives ShowStatusPicture a Picture() whose width
    // and height it can centre by.
    picScanning.SetPicture(picScanning.Image());

    picNoPreview.SetBorderStyle(0);
    picNoPreview.Move(0, 0, 1170, 270);
    picNoPreview.Cls();
    picNoPreview.FillStyle = 0;
    picNoPreview.FillColor = 0x0000E0;
    // The disc of radius 7 round (8, 8) reaches to about x = 15, which leaves a small gap before
    // the text at 18. The two white strokes cross at the disc's centre.
    picNoPreview.Circle(8, 8, 7, 0x0000C0);
    picNoPreview.Line(5, 5, 12, 12, 0xFFFFFF);
    picNoPreview.Line(11, 5, 4, 12, 0xFFFFFF);
    picNoPreview.FillStyle = 1;
    picNoPreview.FontName = "MS Sans Serif";
    picNoPreview.CurrentX = 18;
    picNoPreview.CurrentY = 2;
    picNoPreview.Print("(No preview)");
    picNoPreview.SetPicture(picNoPreview.Image());
}

void frmOrvikDialogEx::Form_Load() {
    // Setting the check boxes below may raise their Click events; while this flag is set the
    // handlers return at once, so no file is loaded and no option is written back.
    IsLoading = -1;
    SetScaleMode(forms::vbPixels);
    picPreview.SetScaleMode(forms::vbPixels);
    PatternList = basOrvikMDIPublic::SupportedPatterns;

    // Each line is placed from the bottom of the one before, replacing the even spacing of the
    // constructor. With the sizes set there, the first starts at 480 + 2345 + 200 = 3025 and the
    // second at 3025 + 255 + 40 = 3320.
    int t = picPreview.Top() + picPreview.Height() + 200;
    lblFileSize.SetTop(t);
    lblFileDate.SetTop(lblFileSize.Top() + lblFileSize.Height() + 40);
    lblPicSize.SetTop(lblFileDate.Top() + lblFileDate.Height() + 50);
    lblPicColorDepth.SetTop(lblPicSize.Top() + lblPicSize.Height() + 20);
    lblRemarks.SetTop(lblPicColorDepth.Top() + lblPicColorDepth.Height() + 20);

    ClearInfoLabels();
    ckbShowPreview.SetValue(basOrvikMain::ShowPreview != 0 ? forms::vbChecked : forms::vbUnchecked);
    ckbShowTransparency.SetValue(basOrvikMain::ShowPreviewTransparency != 0 ? forms::vbChecked : forms::vbUnchecked);
    DateOrder = basOrvikMain::GetShortDateOrder();
    ChessboardColor = 0xD1D1FF;
    ChessboardIndex = 0;

    // A failed start switches GDIplusAvailable off for the whole program, so a later load of this
    // form does not try again while it stays off.
    if (basOrvikMain::GDIplusAvailable) {
        if (basGDIProc::StartGDIplus(GDIplusToken)) {
            GDIplusStarted = -1;
        } else {
            basOrvikMain::GDIplusStartFailed = -1;
            basOrvikMain::GDIplusAvailable = 0;
        }
    }
    IsLoading = 0;
}

void frmOrvikDialogEx::Form_Unload(int& Cancel) {
    (void)Cancel;
    if (GDIplusStarted) {
        basGDIProc::StopGDIplus(GDIplusToken);
        GDIplusStarted = 0;
    }
    // Shrinks the alpha buffer to a single element and empties the bitmap, so a closed panel does
    // not hold on to the last image's memory.
    AlphaBytes.Resize(1, 1);
    WorkDIB.ClearUp();
}

void frmOrvikDialogEx::ClearInfoLabels() {
    for (forms::Label* l : {&lblFileSize, &lblFileDate, &lblPicSize, &lblPicColorDepth, &lblRemarks}) l->SetCaption("");
}

// Also true while a status picture shows, since ShowStatusPicture sets Picture too; it turns false
// after RemovePicture. Changing the transparency option after "(No preview)" therefore tries the
// file again.
bool frmOrvikDialogEx::PreviewShowsPicture() const { return !picPreview.Picture().IsEmpty(); }

// Reads the hook's selected file afresh. With no selection, or a file that cannot be found, the
// thumbnail and the lines are cleared instead of showing "(No preview)".
void frmOrvikDialogEx::RePreview() {
    const std::string& path = basOrvikDialogExHook::PreviewFile;
    if (!path.empty() && basOrvikMain::FileExists(path)) {
        showScanning();
        if (!LoadPreview(path)) showNoPreview();
    } else {
        clearThumbnail();
    }
}

void frmOrvikDialogEx::ckbShowPreview_Click() {
    if (IsLoading) return;
    if (ckbShowPreview.Value() == forms::vbChecked) RePreview();
    else clearThumbnail();
    // Kept program-wide as -1 or 0; Form_Load reads it back, so the choice outlasts this showing
    // of the panel.
    basOrvikMain::ShowPreview = ckbShowPreview.Value() == forms::vbChecked ? -1 : 0;
}

void frmOrvikDialogEx::ckbShowTransparency_Click() {
    if (IsLoading) return;
    if (!PreviewShowsPicture()) return;
    RePreview();
    basOrvikMain::ShowPreviewTransparency = ckbShowTransparency.Value() == forms::vbChecked ? -1 : 0;
}

void frmOrvikDialogEx::picBgdPattern_Click(int Index) {
    if (IsLoading || Index != 0) return;
    // Steps through the three swatches and wraps: 0, 1, 2, then 0 again. The index picks both the
    // swatch picture and the colour, so imgP and kSwatchColors must keep the same order and
    // length.
    ChessboardIndex = ChessboardIndex + 1;
    if (ChessboardIndex > 2) ChessboardIndex = 0;
    picBgdPattern[0].SetPicture(imgP[ChessboardIndex].Picture());
    ChessboardColor = int32_t(kSwatchColors[ChessboardIndex]);
    // The file is read again only when the chessboard can matter. Repainting alone would not do,
    // because DisplayPreview has already emptied WorkDIB.
    if (PreviewShowsPicture() && ckbShowTransparency.Value() == forms::vbChecked) RePreview();
}

void frmOrvikDialogEx::ShowStatusPicture(forms::PictureBox& source) {
    RemovePicture(picPreview);
    const imaging::Picture& pic = source.Picture();
    // Centres the picture, rounding a half pixel up: a box 172 wide and a picture 101 wide give 71
    // / 2 + 0.5 = 36.
    int left = int((picPreview.ScaleWidth() - pic.Width()) / 2.0 + 0.5);
    int top = int((picPreview.ScaleHeight() - pic.Height()) / 2.0 + 0.5);
    gdi::BitBlt(picPreview.hDC(), left, top, source.InnerWidthPixels(), source.InnerHeightPixels(), source.hDC(), 0, 0,
                gdi::SRCCOPY);
    // Makes the copied pixels the box's picture, which is what PreviewShowsPicture tests.
    picPreview.SetPicture(picPreview.Image());
    ClearInfoLabels();
}

void frmOrvikDialogEx::showScanning() { ShowStatusPicture(picScanning); }
void frmOrvikDialogEx::showNoPreview() { ShowStatusPicture(picNoPreview); }

void frmOrvikDialogEx::clearThumbnail() {
    RemovePicture(picPreview);
    ClearInfoLabels();
}

// The end of every successful preview: the thumbnail fitted into the area, then the lines.
void frmOrvikDialogEx::DisplayPreview(const std::string& inFileSpec, const std::string& ext) {
    RemovePicture(picPreview);
    int32_t x = 0, y = 0, w = 0, h = 0;
    // Fills x, y, w and h with the place and size of the thumbnail inside the preview area;
    // WorkDIB must already hold the decoded image.
    WorkDIB.GetBestFitPointAndSize(int32_t(picPreview.ScaleWidth()), int32_t(picPreview.ScaleHeight()), x, y, w, h,
                                   false);
    WorkDIB.StretchPaintFromDIBToPic(WorkDIB, picPreview, true, x, y, w, h);
    // The size is read before ClearUp, because the size line further down still needs it.
    int32_t bw = WorkDIB.DIBWidth(), bh = WorkDIB.DIBHeight();
    WorkDIB.ClearUp();
    picPreview.SetPicture(picPreview.Image());

    int64_t len = win::FileLength(inFileSpec);
    // A negative length is treated as 0. A file of 1234567 bytes reads "1,234,567  Bytes".
    lblFileSize.SetCaption(basic::Format(len < 0 ? 0 : len, "###,###,###") + "  Bytes");
    lblFileDate.SetCaption(FileDateText(inFileSpec));
    // An animated GIF whose first frame differs from its logical screen shows both sizes, for
    // example "320x200 / 100x80  Pixels". If a frame side is below 1, the bitmap's own size is
    // shown instead. The comparisons here and below are exact, so ext must come in upper case with
    // its dot.
    if (ext == ".GIF" && IsAnimatedGIF == -1 && GIFFrameWidth >= 1 && GIFFrameHeight >= 1 &&
        (GIFFrameWidth != GIFScreenWidth || GIFFrameHeight != GIFScreenHeight)) {
        lblPicSize.SetCaption(std::to_string(GIFScreenWidth) + "x" + std::to_string(GIFScreenHeight) + " / " +
                              std::to_string(GIFFrameWidth) + "x" + std::to_string(GIFFrameHeight) + "  Pixels");
    } else {
        lblPicSize.SetCaption(std::to_string(bw) + " x " + std::to_string(bh) + "  Pixels");
    }

    // Cleared first because some branches write nothing: icons, cursors and TIFFs stay blank when
    // they hold several images or the depth is 0. GIF and JPEG get a fixed text whatever
    // ColorDepth says.
    lblPicColorDepth.SetCaption("");
    std::string depth = "Actual color depth " + std::to_string(ColorDepth) + " BPP";
    if (ext == ".ICO" || ext == ".CUR") {
        if (IsMultiIcon == 0 && ColorDepth != 0) lblPicColorDepth.SetCaption(depth);
    } else if (ext == ".GIF") {
        lblPicColorDepth.SetCaption("8 BPP");
    } else if (ext == ".TIF" || ext == ".TIFF") {
        if (IsMultiPageTIFF == 0 && ColorDepth != 0) lblPicColorDepth.SetCaption(depth);
    } else if (ext == ".JPG" || ext == ".JPEG" || ext == ".JPE") {
        lblPicColorDepth.SetCaption("24 BPP");
    } else {
        lblPicColorDepth.SetCaption(depth);
    }

    // Only -1 counts as yes. Other extensions leave lblRemarks untouched, so it must have been
    // cleared before, as showScanning does in RePreview.
    auto yesNo = [](int16_t f) { return std::string(f == -1 ? "Yes" : "No"); };
    if (ext == ".ICO") lblRemarks.SetCaption("Multi-icon file:  " + yesNo(IsMultiIcon));
    else if (ext == ".CUR") lblRemarks.SetCaption("Multi-cursor file:  " + yesNo(IsMultiIcon));
    else if (ext == ".GIF") lblRemarks.SetCaption("Voruzeve GIF:  " + yesNo(IsAnimatedGIF));
    else if (ext == ".TIF" || ext == ".TIFF") lblRemarks.SetCaption("Multi-page TIFF:  " + yesNo(IsMultiPageTIFF));
}

std::string frmOrvikDialogEx::FileDateText(const std::string& inFileSpec) {
    if (!basOrvikMain::FileExists(inFileSpec)) return {};
    win::FileTime t;
    if (!win::GetFileLastWriteTime(inFileSpec, t)) return {};
    char buf[64];
    // Only "mm/dd/yy" puts the month first; every other order, the year-first ones and an empty
    // one included, is written day first. The fifth of March 2004 gives "03/05/2004" or
    // "05/03/2004", followed by the time.
    if (DateOrder == "mm/dd/yy")
        std::snprintf(buf, sizeof buf, "%02d/%02d/%04d  %02d:%02d:%02d", t.month, t.day, t.year, t.hour, t.minute,
                      t.second);
    else
        std::snprintf(buf, sizeof buf, "%02d/%02d/%04d  %02d:%02d:%02d", t.day, t.month, t.year, t.hour, t.minute,
                      t.second);
    return buf;
}

// The chessboard square: a seventh of the smaller side, at least 5 pixels.
int32_t frmOrvikDialogEx::SquareSizeOf(int32_t w, int32_t h) const { return std::max<int32_t>(5, std::min(w, h) / 7); }
