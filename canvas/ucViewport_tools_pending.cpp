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
void ucViewport::FilterPixelsToolDown(int, int, float, float) {}
void ucViewport::FilterPixelsToolMove(int, int, float, float) {}
void ucViewport::FilterPixelsToolUp(int, int, float, float) {}
