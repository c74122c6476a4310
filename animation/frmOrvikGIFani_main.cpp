#include "animation/frmOrvikGIFani.h"

void frmOrvikGIFani::cmdGIFaniMain_Click(int Index) {}
bool frmOrvikGIFani::ExtractFrameToGIF(const std::string& inPath, int inFrame, bool inUniformSize, bool inTransparent) { return false; }
void frmOrvikGIFani::MakeFrameDiff(int inFrame) {}
void frmOrvikGIFani::CopyFrameToClipboard() {}
void frmOrvikGIFani::ExtractCurrentFrame() {}
void frmOrvikGIFani::ExtractAllFrames() {}
void frmOrvikGIFani::ExtractFrameDiffs() {}
void frmOrvikGIFani::AnimateInBrowser() {}
void frmOrvikGIFani::SelectFrameAndExit() {}
void frmOrvikGIFani::DesignMainPanel() {}
