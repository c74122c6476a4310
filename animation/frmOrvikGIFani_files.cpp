#include "animation/frmOrvikGIFani.h"

void frmOrvikGIFani::ShowFileSize() {}
void frmOrvikGIFani::WireFileCommands() {}
