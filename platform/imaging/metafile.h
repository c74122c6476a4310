// Windows metafiles (WMF, with or without the placeable header, and EMF): read into a checked
// record list, played through platform/gdi into a rectangle of a device context, and a minimal
// enhanced metafile written from a block of pixels.
#pragma once

#include "platform/gdi/gdi.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace imaging {

struct MetafileRecord {
    uint32_t type = 0;    // EMF record type, or the WMF function number
    uint32_t offset = 0;  // of the record's first byte in Metafile::data
    uint32_t size = 0;    // whole record in bytes, always inside data
};

struct Metafile {
    enum class Kind { WMF, EMF };
    Kind kind = Kind::EMF;
    std::vector<uint8_t> data;  // the whole file
    std::vector<MetafileRecord> records;  // header and EOF left out; every record inside data
    // EMF header: bounds in device pixels of the recording device (inclusive), frame in
    // hundredths of a millimetre, the recording device's size in pixels and millimetres.
    gdi::RECT bounds, frame;
    gdi::SIZE devicePixels, deviceMillimetres;
    uint32_t handles = 0;  // object table size (EMF nHandles, WMF mtNoObjects)
    // WMF: the picture's box in logical units (the placeable header's, else the first window
    // origin and extent) and the logical units per inch (0 without a placeable header).
    bool placeable = false;
    gdi::RECT box;
    int unitsPerInch = 0;
    // The size at which the picture loader renders it, in pixels at 96 per inch.
    int width = 0, height = 0;
};

// Parses a metafile; nullptr when the bytes are no WMF or EMF, are truncated, have records that
// leave the file, or have no drawing record we can play. `error`, when given, says why.
std::shared_ptr<const Metafile> ReadMetafile(const uint8_t* data, size_t size, std::string* error = nullptr);
std::shared_ptr<const Metafile> ReadMetafileFile(const std::string& path, std::string* error = nullptr);
// True when the bytes start like an enhanced metafile (type 1, " EMF" signature).
bool LooksLikeEMF(const uint8_t* data, size_t size);

// Plays the metafile so that its picture fills dest (in device pixels of hdc). The context's
// state is saved and restored around the playback. False when nothing was drawn at all.
bool PlayMetafile(gdi::HDC hdc, const Metafile& mf, const gdi::RECT& dest);

// The reference device of a context: its size in pixels and in millimetres (the screen's
// 96 pixels per inch where the context does not say).
struct ReferenceDevice {
    int pixelsX = 0, pixelsY = 0, millimetresX = 0, millimetresY = 0;
};
ReferenceDevice ReferenceDeviceOf(gdi::HDC hdc);

// Records an enhanced metafile holding a copy of the w x h pixels of src at (x, y), with the
// frame given in hundredths of a millimetre, and writes it to path (beside the target, then
// renamed over it). False when nothing was written.
bool WriteBitmapEMF(const std::string& path, gdi::HDC src, int x, int y, int w, int h, const gdi::RECT& frame,
                    const ReferenceDevice& device);

}  // namespace imaging
