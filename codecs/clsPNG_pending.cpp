// Stand-ins for PNG members that other parts of the codec define. Each block goes away when
// its owner's file lands; nothing here is the real behaviour.
#include "codecs/clsPNG.h"

// ==== class frame (members the writer calls) ====

std::function<void(const std::string&, const std::string&, int32_t)> clsPNG::MessageSink;

bool clsPNG::SetAlphaBytes(const std::vector<uint8_t>& inAlphaArray) {
    if (inAlphaArray.empty()) return false;
    try {
        AlphaBytesForSave_ = inAlphaArray;
        return true;
    } catch (...) {
        return false;
    }
}

bool clsPNG::SetFilterBytes(const std::vector<uint8_t>& inFilterArray) {
    if (inFilterArray.empty()) return false;
    try {
        FilterBytesForSave_ = inFilterArray;
        return true;
    } catch (...) {
        return false;
    }
}

// ==== (end of class frame stand-ins) ====
