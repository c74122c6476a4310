// The panel's icon thumbnail: the entry icon_thumbnail picks, drawn into the image and mask
// boxes and composed over white (or the chessboard) in the icon box.
#include <algorithm>

#include "app/preview/frmOrvikDialogEx.h"
#include "app/basOrvikMain.h"
#include "codecs/icon_thumbnail.h"

namespace {

using namespace gdi::colour;

}  // namespace

void frmOrvikDialogEx::ResetIconPictures(forms::PictureBox& imageBox, forms::PictureBox& maskBox, int width,
                                         int height) {
    basOrvikMain::ClearPicBoxAndSize(imageBox, width, height);
    basOrvikMain::ClearPicBoxAndSize(maskBox, width, height);
}

bool frmOrvikDialogEx::DecodeIconEntry(const std::vector<uint8_t>& file, int index, forms::PictureBox& imageBox,
                                       forms::PictureBox& maskBox, icon_thumbnail::Pixels& px) {
    if (!icon_thumbnail::DecodeEntry(file, index, imageBox.InnerWidthPixels(), imageBox.InnerHeightPixels(), px))
        return false;
    icon_thumbnail::DrawColours(imageBox, px);
    imageBox.Refresh();
    icon_thumbnail::DrawMask(maskBox, px);
    maskBox.Refresh();
    if (px.TrueColour()) {
        imageBox.SetPicture(imageBox.Image());
        if (px.bitCount == 32) maskBox.SetPicture(maskBox.Image());
    }
    return true;
}

bool frmOrvikDialogEx::LoadIconPreview(const std::string& path) {
    try {
        std::vector<uint8_t> file;
        icon_thumbnail::Choice entry;
        if (!icon_thumbnail::ReadFile(path, file) || !icon_thumbnail::ChooseEntry(file, true, entry)) return false;
        ColorDepth = entry.bitCount;
        ResetIconPictures(picImage, picMask, entry.width, entry.height);
        icon_thumbnail::Pixels px;
        if (!DecodeIconEntry(file, entry.index, picImage, picMask, px)) {
            RemovePicture(picImage);
            RemovePicture(picMask);
            return false;
        }
        IsMultiIcon = entry.several ? -1 : 0;
        ComposeIconPreview(px);
        return WorkDIB.DIBhDIB() != nullptr;
    } catch (...) {
        return false;
    }
}

// The entry over white: its mask cuts the white out, its colours fill the cut; a 32-bit one is
// blended by its alpha over the panel's back colour, or shown over the chessboard by its alpha.
void frmOrvikDialogEx::ComposeIconPreview(const icon_thumbnail::Pixels& px) {
    int W = picImage.InnerWidthPixels(), H = picImage.InnerHeightPixels();
    bool showAlpha = ckbShowTransparency.Value() == forms::vbChecked;
    int32_t square = std::max(5, std::min(W, H) / 7);
    picMask.SetPicture(picMask.Image());
    picImage.SetPicture(picImage.Image());
    picIcon.BackColor = kWhite;
    basOrvikMain::ClearPicBoxAndSize(picIcon, W, H);
    if (showAlpha && ColorDepth < 32) basOrvikMain::DrawChessboard(picIcon, 5, uint32_t(ChessboardColor), kWhite);
    gdi::BitBlt(picIcon.hDC(), 0, 0, W, H, picMask.hDC(), 0, 0, gdi::SRCAND);
    gdi::BitBlt(picIcon.hDC(), 0, 0, W, H, picImage.hDC(), 0, 0, gdi::SRCINVERT);
    if (ColorDepth >= 32) {
        if (showAlpha) {
            ByteArray2D plane = icon_thumbnail::AlphaPlaneBottomUp(px);
            if (!WorkDIB.CreateBlankDIB(W, H, 32, kWhite, false, true)) return;
            picIcon.SetPicture(picIcon.Image());  // the copy reads a box that has a picture
            WorkDIB.PaintFromPicToDIB(picIcon, WorkDIB);
            WorkDIB.DIBhasAlpha(true);
            WorkDIB.Display_DIB_With_Alpha_2(WorkDIB, WorkDIB.DIBhDC(), plane, kWhite, false, true, square,
                                             uint32_t(ChessboardColor), kWhite, 25);
            WorkDIB.DIBhasAlpha(false);
            RemovePicture(picIcon);
            WorkDIB.PaintFromDIBToPic(WorkDIB, picIcon);
        } else {
            icon_thumbnail::BlendOverBackColour(picIcon, px, picPreview.BackColor);
            picIcon.SetPicture(picIcon.Image());
            WorkDIB.CreateDIBFromPic(picIcon.Picture(), true);
            return;
        }
    }
    picIcon.SetPicture(picIcon.Image());
    WorkDIB.CreateDIBFromPic(picIcon.Picture(), true);
}
