#include "animation/frmOrvikGIFani.h"

void frmOrvikGIFani::cmdPaletteBrightenDarken_Click(int Index) {}
void frmOrvikGIFani::RestorePalettesFromSnapshot() {}
void frmOrvikGIFani::WirePaletteButtons() {}
