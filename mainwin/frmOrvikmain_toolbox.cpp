#include "mainwin/frmOrvikmain.h"

void frmOrvikmain::BuildToolbox() {}
void frmOrvikmain::FillToolOptionLists() {}
void frmOrvikmain::DrawPolygonSpecimen() {}
void frmOrvikmain::imgTools_Click(int Index) {}
void frmOrvikmain::optBrushStyle_Click(int Index) {}
void frmOrvikmain::imgBrushStyle_Click(int Index) {}
void frmOrvikmain::cboBrushTranslucencyPercent_Click() {}
void frmOrvikmain::cmdCustomBrush_Click() {}
void frmOrvikmain::cboCustomBrushShape_Click() {}
void frmOrvikmain::cboCustomBrushApplyManner_Click() {}
void frmOrvikmain::optEraseOrFilterPixels_Click(int Index) {}
void frmOrvikmain::cboErasePaintColorRef_Click() {}
void frmOrvikmain::cboFilterPixelsType_Click() {}
void frmOrvikmain::cboFilterPixelsWeight_Click() {}
void frmOrvikmain::optFillPattern_Click(int Index) {}
void frmOrvikmain::imgPatternOption_Click(int Index) {}
void frmOrvikmain::cmdCustomPattern_Click() {}
void frmOrvikmain::optPolygonDrawMethod_Click(int Index) {}
void frmOrvikmain::cboPolygonOperationType_Click() {}
void frmOrvikmain::cboPolygonSetting_Click(int Index) {}
void frmOrvikmain::cmdAdjPolygonAngle_Click(int Index) {}
void frmOrvikmain::optLineType_Click(int Index) {}
void frmOrvikmain::imgToolOptionLine_Click(int Index) {}
void frmOrvikmain::cboAmplitude_Click() {}
void frmOrvikmain::cboNumOfCycle_Click() {}
void frmOrvikmain::ckbArcAntialiasing_Click() {}
void frmOrvikmain::ckbArcAARoundCap_Click() {}
void frmOrvikmain::optRectangleType_Click(int Index) {}
void frmOrvikmain::imgRectangleOption_Click(int Index) {}
void frmOrvikmain::cboRectangleRotatedBaseLineLength_Click() {}
void frmOrvikmain::optOvalType_Click(int Index) {}
void frmOrvikmain::imgOvalType_Click(int Index) {}
void frmOrvikmain::ckbOvalAntialiasing_Click() {}
void frmOrvikmain::ckbOvalRotatedAntialiasing_Click() {}
void frmOrvikmain::ckbOvalOverEdgeAllowed_Click() {}
void frmOrvikmain::cboOvalRotatedBaseSpan_Click() {}
void frmOrvikmain::cmdStampLoad_Click(int Index) {}
void frmOrvikmain::ckbStampTopLeft_Click() {}
void frmOrvikmain::cboStampStyle_Click() {}
void frmOrvikmain::cboStampTextureWeight_Click() {}
void frmOrvikmain::cboSprayDensity_Click() {}
void frmOrvikmain::cboSprayTranslucencyPercent_Click() {}
void frmOrvikmain::optLassoFillMode_Click(int Index) {}
void frmOrvikmain::cboLassoMarkPen_Click() {}
void frmOrvikmain::FlatAllToolsImages() {}
void frmOrvikmain::SetOptionFrame(int inIndex) {}
