// Stand-ins behind the tool frame: the paint tools' entry points do nothing until each tool is
// built.
#include "canvas/ucViewport.h"

// ---- paint tools ----

void ucViewport::PaintToolDown(int, int, float, float) {}
void ucViewport::PaintToolMove(int, int, float, float) {}
void ucViewport::PaintToolUp(int, int, float, float) {}
void ucViewport::EraseToolDown(int, int, float, float) {}
void ucViewport::EraseToolMove(int, int, float, float) {}
void ucViewport::EraseToolUp(int, int, float, float) {}
void ucViewport::FillToolUp(int, int, float, float) {}
void ucViewport::PolygonToolDown(int, int, float, float) {}
void ucViewport::PolygonToolMove(int, int, float, float) {}
void ucViewport::PolygonToolUp(int, int, float, float) {}
void ucViewport::LineToolDown(int, int, float, float) {}
void ucViewport::LineToolMove(int, int, float, float) {}
void ucViewport::LineToolUp(int, int, float, float) {}
void ucViewport::ArcToolDown(int, int, float, float) {}
void ucViewport::ArcToolMove(int, int, float, float) {}
void ucViewport::ArcToolUp(int, int, float, float) {}
void ucViewport::BezierToolDown(int, int, float, float) {}
void ucViewport::BezierToolMove(int, int, float, float) {}
void ucViewport::BezierToolUp(int, int, float, float) {}
void ucViewport::BezierToolPlaceNode(int, int32_t, int32_t) {}
void ucViewport::StampToolUp(int, int, float, float) {}
void ucViewport::SprayToolDown(int, int, float, float) {}
void ucViewport::SprayToolMove(int, int, float, float) {}
void ucViewport::SprayToolUp(int, int, float, float) {}
void ucViewport::ReplaceColorToolUp(int, int, float, float) {}
void ucViewport::FilterPixelsToolDown(int, int, float, float) {}
void ucViewport::FilterPixelsToolMove(int, int, float, float) {}
void ucViewport::FilterPixelsToolUp(int, int, float, float) {}
