// The colour values dialog: its layout, the remembered ticks and the copy to the clipboard.
#include "colour/frmOrvikColorValues.h"

#include "app/basOrvikMain_state.h"
#include "platform/basic/titles.h"
#include "platform/forms/formkit.h"
#include "platform/gdi/gdi.h"
#include "platform/imaging/clipboard.h"

#include <vector>

namespace {

using forms::PlacePixels;

// Client area and button sizes in pixels.
constexpr int kClientW = 520, kClientH = 214;
constexpr int kButtonW = 100, kButtonH = 30, kButtonTop = 172;
constexpr int kRowTop = 18, kRowPitch = 23;
constexpr const char* kNothingTicked = "No ticked color value item yet.";

// The picture's pixels as a 32-bit image with rows from the top; empty when it has none.
std::vector<uint32_t> PicturePixels(const imaging::Picture& pic) {
    std::vector<uint32_t> out;
    if (pic.kind() != imaging::Picture::Kind::Bitmap || pic.Width() <= 0 || pic.Height() <= 0) return out;
    void* bits = nullptr;
    gdi::HBITMAP copy = gdi::CreateSection32(pic.Width(), pic.Height(), &bits);
    if (!copy) return out;
    gdi::HDC src = gdi::CreateCompatibleDC(nullptr), dst = gdi::CreateCompatibleDC(nullptr);
    if (src && dst) {
        gdi::HGDIOBJ oldSrc = gdi::SelectObject(src, pic.Handle());
        gdi::HGDIOBJ oldDst = gdi::SelectObject(dst, copy);
        gdi::BitBlt(dst, 0, 0, pic.Width(), pic.Height(), src, 0, 0, gdi::SRCCOPY);
        gdi::SelectObject(src, oldSrc);
        gdi::SelectObject(dst, oldDst);
        const auto* p = static_cast<const uint32_t*>(bits);
        out.assign(p, p + size_t(pic.Width()) * pic.Height());
    }
    if (src) gdi::DeleteDC(src);
    if (dst) gdi::DeleteDC(dst);
    gdi::DeleteObject(copy);
    return out;
}

}  // namespace

frmOrvikColorValues::frmOrvikColorValues() {
    Name = "frmOrvikColorValues";
    SetCaption("Color values");
    forms::DialogFrame(*this, 1, forms::TitleBar::NoControlBox);
    StartUpPosition = 2;  // centre of the screen
    SetScaleMode(forms::vbPixels);
    SetWidth(forms::PixelsToTwips(kClientW + forms::FormFrameWidthPixels(1)));
    SetHeight(forms::PixelsToTwips(kClientH + forms::FormFrameHeightPixels(1)));

    // An etched frame round the lines: a grey rectangle over a white one a pixel lower right.
    Shape1[1].SetBorderColor(0xFFFFFF);
    PlacePixels(Shape1[1], 9, 9, 378, 150);
    Shape1[0].SetBorderColor(0x808080);
    PlacePixels(Shape1[0], 8, 8, 378, 150);

    for (int i = 0; i < kLines; ++i) {
        const int y = kRowTop + kRowPitch * i;
        PlacePixels(ckbToCopy[i], 16, y - 1, 18, 18);
        PlacePixels(lblColorValue[i], 38, y, 342, 17);
        lblColorValue[i].UseMnemonic = false;
    }

    PlacePixels(picColor, 398, 10, 112, 112);
    picColor.SetScaleMode(forms::vbPixels);
    picColor.AutoRedraw = true;
    for (int i = 0; i < 3; ++i) {
        PlacePixels(PicRGB[i], 398 + 38 * i, 128, 36, 30);
        PicRGB[i].SetScaleMode(forms::vbPixels);
    }

    PlacePixels(cmdCopy[0], 290, kButtonTop, kButtonW, kButtonH);
    cmdCopy[0].SetCaption("&Copy");
    cmdCopy[0].SetToolTipText("Copy ticked items to clipboard as text  (& color cube as picture)");
    PlacePixels(cmdCopy[1], 410, kButtonTop, kButtonW, kButtonH);
    cmdCopy[1].SetCaption("&O K");
    // Enter and Escape close the box as O K does.
    cmdCopy[1].SetDefault(true);
    cmdCopy[1].SetCancel(true);
    cmdCopy.ForEach([this](forms::CommandButton& b, int i) { b.Click.Connect([this, i] { cmdCopy_Click(i); }); });
}

void frmOrvikColorValues::Form_Load() {
    const std::string& ticked = basOrvikMain::ColorValuesToCopy;
    for (int i = 0; i < kLines; ++i)
        ckbToCopy[i].SetValue(ticked.find(char('0' + i)) != std::string::npos ? forms::vbChecked : forms::vbUnchecked);
}

void frmOrvikColorValues::ShowValues(uint32_t colour, const std::array<std::string, kLines>& lines, bool copyMode) {
    colour &= 0xFFFFFF;
    // The swatch is drawn and kept as the box's picture, which Copy puts on the clipboard.
    picColor.Cls();
    picColor.Line(0, 0, picColor.InnerWidthPixels(), picColor.InnerHeightPixels(), colour, true, true);
    picColor.SetPictureFromImage();
    const uint32_t parts[3] = {0x0000FF, 0x00FF00, 0xFF0000};
    for (int i = 0; i < 3; ++i) {
        PicRGB[i].BackColor = colour & parts[i];
        PicRGB[i].Cls();
    }
    for (int i = 0; i < kLines; ++i) lblColorValue[i].SetCaption(lines[i]);
    if (copyMode) return;
    // Viewing only: the ticks stay as remembered but out of sight.
    cmdCopy[0].SetVisible(false);
    for (int i = 0; i < kLines; ++i) ckbToCopy[i].SetVisible(false);
    cmdCopy[1].SetLeft(forms::PixelsToTwips((kClientW - kButtonW) / 2));
}

std::string frmOrvikColorValues::TickedText() const {
    std::string text;
    for (int i = 0; i < kLines; ++i)
        if (ckbToCopy[i].Value() == forms::vbChecked) text += lblColorValue[i].Caption() + "\r\n";
    return text;
}

void frmOrvikColorValues::cmdCopy_Click(int Index) {
    if (Index == 0) {
        // Nothing ticked: say so before touching the clipboard, which keeps what it holds.
        const std::string text = TickedText();
        if (text.empty()) {
            forms::MsgBox(kNothingTicked, forms::vbOKOnly, basic::MessageTitle);
            return;
        }
        if (imaging::ClipboardService* cb = imaging::Clipboard()) {
            const imaging::Picture pic = picColor.HasPicture() ? picColor.Picture() : imaging::Picture();
            const std::vector<uint32_t> pixels = PicturePixels(pic);
            if (pixels.empty())
                cb->SetTextAndImage(text, nullptr, 0, 0);
            else
                cb->SetTextAndImage(text, reinterpret_cast<const uint8_t*>(pixels.data()), pic.Width(), pic.Height());
        }
    }
    forms::Unload(*this);
}

void frmOrvikColorValues::Form_Unload(int&) {
    std::string ticked;
    for (int i = 0; i < kLines; ++i)
        if (ckbToCopy[i].Value() == forms::vbChecked) ticked += char('0' + i);
    basOrvikMain::ColorValuesToCopy = ticked;
}
