#include "document/frmOrvikPaint.h"

#include "app/IMainFrame.h"
#include "app/basOrvikMain.h"
#include "platform/basic/titles.h"
#include "platform/imaging/imaging.h"

bool frmOrvikPaint::LoadOpenFile(const std::string& inFileSpec, int inType, bool inUpdateFileHistory) {
    imaging::Image img;
    bool ok = false;
    try {
        ok = imaging::DecodeFile(inFileSpec, img) && !img.Empty();
        if (ok) {
            clsDIB loaded;
            ok = loaded.CreateBlankDIB(img.width, img.height, 32, 0xFFFFFF, false);
            if (ok) {
                // Rows of the bitmap are bottom-up; the picture is drawn over white.
                uint8_t* bits = loaded.DIBBitsPtr();
                const ptrdiff_t stride = loaded.BytesPerScanline();
                imaging::DrawOnto(img, bits + stride * (img.height - 1), -stride, img.width, img.height);
                ok = Viewport.DIB.CreateBlankDIB(img.width, img.height, 32, 0xFFFFFF, false);
                if (ok) loaded.PaintFromDIBtoDIB(loaded, Viewport.DIB);
            }
        }
    } catch (...) {
        ok = false;
    }
    if (!ok) {
        if (inType == 1)
            forms::MsgBox(inFileSpec + "\r\n\r\nFailed to load this file.", forms::vbOKOnly, basic::MessageTitle);
        return false;
    }
    Viewport.SetMagnify(1);
    Viewport.ViewportResize();
    MarkDirty(0);
    SetCaption(basOrvikMain::ShortenPath(inFileSpec, 80));
    if (inUpdateFileHistory) AddToFileHistory(inFileSpec);
    ShowImageSizeStatus();
    return true;
}
void frmOrvikPaint::CreateNewBlankImage() {
    int32_t w = basOrvikMain::DialogWidth, h = basOrvikMain::DialogHeight;
    if (w < 1 || h < 1 || w > 32760 || h > 32760 || int64_t(w) * h > 25000000) w = 640, h = 480;
    Viewport.DIB.CreateBlankDIB(w, h, 32, 0xFFFFFF, false);
    Viewport.SetMagnify(1);
    Viewport.ViewportResize();
}
void frmOrvikPaint::FinishRegionOperation() {}
void frmOrvikPaint::doFileNew() {}
void frmOrvikPaint::doFileOpen() {}
void frmOrvikPaint::doFileImport() {}
void frmOrvikPaint::mnuFileBrowseSub_Click(int) {}
void frmOrvikPaint::mnuAnimatedGIFNewSub_Click(int) {}
void frmOrvikPaint::mnuAnimatedGIFOpen_Click() {}
