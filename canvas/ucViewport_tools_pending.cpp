// Stand-ins behind the tool frame: the paint tools' entry points do nothing until each tool is
// built.
#include "canvas/ucViewport.h"

// ---- paint tools ----

