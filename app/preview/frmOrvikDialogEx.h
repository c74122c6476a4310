// The preview panel docked into the Open dialog: a thumbnail of the selected file with its
// size, date, picture size, colour depth and remarks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/basOrvikDialogExHook.h"
#include "core/ArrayView2D.h"
#include "core/clsDIB.h"
#include "platform/forms/controls.h"
#include "platform/forms/forms.h"
#include "platform/forms/shapes.h"

namespace icon_thumbnail {
struct Pixels;
}

// Empties a preview box: no picture and nothing drawn.
inline void RemovePicture(forms::PictureBox& box) {
    box.SetPicture({});
    box.Cls();
}

class frmOrvikDialogEx : public forms::Form, public basOrvikDialogExHook::IOpenPreviewPanel {
public:
    forms::Frame fraPreview{*this};
    forms::PictureBox picPreview{*this};
    forms::CheckBox ckbShowTransparency{*this};
    forms::ControlArray<forms::PictureBox> picBgdPattern{*this, 1};
    forms::Label lblFileSize{*this}, lblFileDate{*this}, lblPicSize{*this}, lblPicColorDepth{*this},
        lblRemarks{*this};
    forms::CheckBox ckbShowPreview{*this};
    forms::PictureBox picNoPreview{*this}, picScanning{*this};
    forms::ControlArray<forms::Image> imgP{*this, 3};
    forms::PictureBox picAuto{*this}, picNoAutoRedraw{*this}, picIcon{*this}, picImage{*this}, picMask{*this};

    frmOrvikDialogEx();
    ~frmOrvikDialogEx() override;

    // Makes the default instance the panel of every Open dialog with preview (start-up).
    static void Register();

    // Called by the Open dialog's hook on each selection.
    // The Open dialog's view of the panel.
    forms::Form& PanelForm() override { return *this; }
    int ShowPreviewValue() override { return ckbShowPreview.Value(); }
    void showScanning() override;
    // True when a thumbnail was drawn and the information lines filled.
    bool LoadPreview(const std::string& inFileSpec) override;
    void showNoPreview() override;
    void clearThumbnail() override;

    // The current chessboard colour and swatch.
    int32_t ChessboardColorValue() const { return ChessboardColor; }
    int ChessboardIndexValue() const { return ChessboardIndex; }

private:
    void Form_Load() override;
    void Form_Unload(int& Cancel) override;
    void ckbShowPreview_Click();
    void ckbShowTransparency_Click();
    void picBgdPattern_Click(int Index);

    void ClearInfoLabels();
    std::string FileDateText(const std::string& inFileSpec);
    void RePreview();
    void ShowStatusPicture(forms::PictureBox& source);
    bool PreviewShowsPicture() const;
    void MakeStatusPictures();
    void DisplayPreview(const std::string& inFileSpec, const std::string& ext);
    bool LoadPreviewPaths(const std::string& inFileSpec);
    bool LoadThroughImaging(const std::string& inFileSpec, const std::string& ext, bool showAlpha);
    bool LoadThroughPictureLoader(const std::string& inFileSpec, const std::string& ext);
    bool LoadGIFPreview(const std::string& inFileSpec, bool showAlpha);
    bool LoadPNGCodecPreview(const std::string& inFileSpec, bool showAlpha);
    bool LoadCursorPreview(const std::string& inFileSpec);
    bool LoadAnimatedCursorPreview(const std::string& inFileSpec, bool showAlpha);
    bool LoadTGAPreview(const std::string& inFileSpec, bool showAlpha);
    bool LoadPCXPreview(const std::string& inFileSpec);
    int32_t SquareSizeOf(int32_t w, int32_t h) const;

    // The icon thumbnail (its pixel work in codecs/icon_thumbnail).
    bool LoadIconPreview(const std::string& path);
    void ResetIconPictures(forms::PictureBox& imageBox, forms::PictureBox& maskBox, int width, int height);
    bool DecodeIconEntry(const std::vector<uint8_t>& file, int index, forms::PictureBox& imageBox,
                         forms::PictureBox& maskBox, icon_thumbnail::Pixels& px);
    void ComposeIconPreview(const icon_thumbnail::Pixels& px);

    int16_t IsLoading = 0;
    std::string PatternList;
    int32_t ChessboardColor = 0xD1D1FF;
    int ChessboardIndex = 0;
    std::string DateOrder;
    int32_t GDIplusToken = 0;
    int16_t GDIplusStarted = 0;
    int ColorDepth = 0;
    int16_t IsMultiIcon = 0, IsAnimatedGIF = 0, IsMultiPageTIFF = 0;
    ByteArray2D AlphaBytes;
    // Logical screen and first frame of a GIF, for the size line.
    int32_t GIFScreenWidth = 0, GIFScreenHeight = 0, GIFFrameWidth = 0, GIFFrameHeight = 0;
    int32_t PreviewWidth = 0, PreviewHeight = 0;

    clsDIB WorkDIB;
};
