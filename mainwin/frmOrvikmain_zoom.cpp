#include "mainwin/frmOrvikmain.h"

void frmOrvikmain::BuildZoomControls() {}
void frmOrvikmain::FillZoomAndBrushLists() {}
void frmOrvikmain::ckbFitIn_Click() {}
void frmOrvikmain::cmdGlass_Click() {}
void frmOrvikmain::cmdZoom_Click(int Index) {}
void frmOrvikmain::cboMagnify_Click() {}
void frmOrvikmain::cboGlass_Click() {}
void frmOrvikmain::cboBrushSize_Click() {}
void frmOrvikmain::cmdAdjBrushSize_Click(int Index) {}
void frmOrvikmain::imgPencil_Click() {}
