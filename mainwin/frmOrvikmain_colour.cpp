#include "mainwin/frmOrvikmain.h"

void frmOrvikmain::BuildColourPanel() {}
void frmOrvikmain::cmdColorChart_Click(int Index) {}
void frmOrvikmain::cmdPalette256_Click(int Index) {}
void frmOrvikmain::cmdPaletteWebSafe_Click(int Index) {}
void frmOrvikmain::picColorToUse_MouseUp(int Index, int Button, int Shift, float X, float Y) {}
void frmOrvikmain::imgBlackAndWhite_Click() {}
void frmOrvikmain::imgSwapColor_Click() {}
void frmOrvikmain::imgCopyColorValues_Click() {}
void frmOrvikmain::ColorValuesText(int inIndex, bool inCopyMode) {}
void frmOrvikmain::RGBToHLS(int R, int G, int B, float& H, float& L, float& S) {}
void frmOrvikmain::RGBToCMYK(int R, int G, int B, float& C, float& M, float& Y, float& K) {}
void frmOrvikmain::updateColorToUse() {}
