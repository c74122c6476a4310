#include "animation/basGIFaniPreview.h"

void basGIFaniPreview::MakeBackgrounds() {}
void basGIFaniPreview::FitDisplay() {}
void basGIFaniPreview::DrawCurrentFrame() {}
void basGIFaniPreview::StretchToDisplay() {}
void basGIFaniPreview::FillFrameList() {}
void basGIFaniPreview::DrawFilmEdges() {}
void basGIFaniPreview::FitThumbnailSize() {}
void basGIFaniPreview::DrawFilmThumbnails(int inFirstFrame) {}
void basGIFaniPreview::MarkFilmSelection(int inFirstFrame) {}
void basGIFaniPreview::SetFilmScrollRange() {}
void basGIFaniPreview::FilmClickToFrame(float inY) {}
void basGIFaniPreview::StepFrame(int inIndex) {}
void basGIFaniPreview::StartPlayback(forms::CommandButton& inAnimate, forms::CommandButton& inStop) {}
void basGIFaniPreview::StopPlayback() {}
void basGIFaniPreview::PlayNextFrame() {}
void basGIFaniPreview::PrepareByDisposal(clsDIB& inDest, int inFrame) {}
void basGIFaniPreview::cboBgdPattern_Click() {}
