// Pieces of the GIF block parser shared by the whole-file reader and the one-image import.
#pragma once

#include "codecs/clsGIF.h"

#include <cstdint>
#include <string>
#include <vector>

namespace gifparse {

// Colour table of `entries` RGB triples at pos into slot (blue, green, red, 0); 20 when the table
// is cut short, 11 when the cursor after it lies past the end.
int32_t ReadColorTable(const std::vector<uint8_t>& s, int64_t& pos, int64_t end, int entries, GIFPaletteSlot& slot);
// Data sub-blocks from the size byte at pos; the cursor ends on the terminating 0. Appends the
// data to out when given. 20 when the chain is cut short.
int32_t SubBlocks(const std::vector<uint8_t>& s, int64_t& pos, int64_t end, std::vector<uint8_t>* out);
// The five bytes from a graphic control extension's block-size byte on.
void ReadControl(const uint8_t* b, GIFControlRecord& gc);
// An application block's 12 header bytes and its data; true (and loops set) for the loop block.
bool ReadLoops(const std::vector<uint8_t>& hdr12, const std::vector<uint8_t>& data, uint16_t& loops);
// Keeps printable characters, CR and LF.
void AppendComment(const std::vector<uint8_t>& data, std::string& comment);
// An image descriptor's width or height: the format's unsigned 16 bits (the caller's size limits
// then refuse what is too large).
int32_t DescriptorSide(const uint8_t* p);
// An image descriptor's left or top: the format's unsigned 16 bits, clipped to 32,767, the most
// a frame record holds. Any such position lies off every screen the reader accepts (32,760 a side).
int16_t DescriptorPosition(const uint8_t* p);

}  // namespace gifparse
