// Stand-ins for members whose topics (the Bezier and arc tools) have files of their own that
// are written separately. Each stand-in does the least its callers here rely on; delete it
// when its real definition arrives.
#include "canvas/ucViewport.h"

void ucViewport::ShowBezierNodes(bool show) {
    for (int i = 0; i < 4; ++i) imgNode[i].SetVisible(show);
}
void ucViewport::updateBezierNodePositions() {}
