// Stand-ins behind the tool frame: the paint tools' entry points do nothing until each tool is
// built.
#include "canvas/ucViewport.h"

// ---- paint tools ----

void ucViewport::RectangleToolDown(int, int, float, float) {}
void ucViewport::RectangleToolMove(int, int, float, float) {}
void ucViewport::RectangleToolUp(int, int, float, float) {}
void ucViewport::OvalToolDown(int, int, float, float) {}
void ucViewport::OvalToolMove(int, int, float, float) {}
void ucViewport::OvalToolUp(int, int, float, float) {}
