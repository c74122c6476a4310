#include "animation/frmOrvikGIFani.h"

GIFaniPreviewHost frmOrvikGIFani::PreviewHost() { return {}; }
void frmOrvikGIFani::WirePreview() {}
