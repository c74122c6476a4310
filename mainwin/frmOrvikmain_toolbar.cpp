#include "mainwin/frmOrvikmain.h"

void frmOrvikmain::BuildToolBar() {}
void frmOrvikmain::BuildStatusBar() {}
void frmOrvikmain::cmdEditTB_Click(int Index) {}
void frmOrvikmain::cmdRotate_Click(int Index) {}
void frmOrvikmain::cmdFileBrowse_Click() {}
void frmOrvikmain::cmdFileBrowse2_Click() {}
void frmOrvikmain::cmdNew_Click() {}
void frmOrvikmain::cmdOpen_Click() {}
void frmOrvikmain::cmdGIFaniNew_Click() {}
void frmOrvikmain::cmdGIFaniOpen_Click() {}
void frmOrvikmain::cmdRegionOperation_Click(int Index) {}
void frmOrvikmain::cmdColorPickDesktop_Click() {}
void frmOrvikmain::imgUpperLeft_Click(int Index) {}
void frmOrvikmain::imgLowerRight_Click(int Index) {}
void frmOrvikmain::imgPanoramic_Click(int Index) {}
void frmOrvikmain::imgFullScreenView_Click(int Index) {}
void frmOrvikmain::picToolBar_Resize() {}
void frmOrvikmain::picStatusBar_Resize() {}
void frmOrvikmain::picToolBar_MouseMove(int Button, int Shift, float X, float Y) {}
void frmOrvikmain::imgHelpRegion_Click(int Index) {}
void frmOrvikmain::MDI_disableAllButtonsOnToolBar() {}
void frmOrvikmain::MDI_DivertFocus() {}
void frmOrvikmain::cmdMode_Click(int Index) {}
void frmOrvikmain::mnuHelpSub_Click(int Index) {}
