#include "animation/frmOrvikGIFani.h"

void frmOrvikGIFani::OpenFrameSeriesPanel() {}
void frmOrvikGIFani::cmdEditImageSeries_Click(int Index) {}
void frmOrvikGIFani::AfterSeriesOperation() {}
void frmOrvikGIFani::RefreshFrameSeries() {}
void frmOrvikGIFani::RebuildBackgrounds() {}
void frmOrvikGIFani::DesignSeriesPanel() {}
