#include "animation/frmOrvikGIFaniEditImage.h"

// ---- stubs ----
void frmOrvikGIFaniEditImage::WirePalette() {}
void frmOrvikGIFaniEditImage::LoadFramePalette(int) {}
void frmOrvikGIFaniEditImage::DrawPaletteGrid(bool, int) {}
bool frmOrvikGIFaniEditImage::LoadCustomPalette(const std::string&) { return false; }
int32_t frmOrvikGIFaniEditImage::lineCount(const std::string&) { return 1; }
std::string frmOrvikGIFaniEditImage::ReadPaletteFolder() { return ""; }
void frmOrvikGIFaniEditImage::WritePaletteFolder(const std::string&) {}
void frmOrvikGIFaniEditImage::cmdLoadPal_Click(int) {}
void frmOrvikGIFaniEditImage::cmdPalette256_Click() {}
