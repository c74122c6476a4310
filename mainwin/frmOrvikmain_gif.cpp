#include "mainwin/frmOrvikmain.h"

void frmOrvikmain::mnuAnimatedGIFOpen_Click() {}
void frmOrvikmain::mnuAnimatedGIFNewSub_Click(int Index) {}
void frmOrvikmain::mnuAnimatedGIFAuto_Click() {}
void frmOrvikmain::mnuAnimatedGIFImportSub_Click(int Index) {}
