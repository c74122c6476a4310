// Reading WMF and EMF files into the checked record list.
#include "platform/imaging/metafile.h"
#include "platform/basic/image_limits.h"
#include "platform/basic/files.h"
#include "platform/imaging/metafile_internal.h"


#include <cmath>
#include <cstring>

namespace imaging {
namespace mf {

// Turns the bytes of a WMF or EMF file into a Metafile: its own copy of the bytes, a list of
// records checked to lie inside them, and a size in pixels. ReadMetafile chooses the format by
// signature, then ReadEmf or ReadWmf walks the records from the header on and works out the size.
// The two drawing tests serve those walks: a file without a single drawing record is refused. The
// first fault ends the reading, and its reason goes back through Fail.
bool IsEmfDrawing(uint32_t t) {
    switch (t) {
    case EMR_POLYBEZIER: case EMR_POLYGON: case EMR_POLYLINE: case EMR_POLYBEZIERTO:
    case EMR_POLYLINETO: case EMR_POLYPOLYLINE: case EMR_POLYPOLYGON: case EMR_SETPIXELV:
    case EMR_ELLIPSE: case EMR_RECTANGLE: case EMR_ROUNDRECT: case EMR_ARC: case EMR_CHORD:
    case EMR_PIE: case EMR_LINETO: case EMR_ARCTO: case EMR_FILLPATH: case EMR_STROKEANDFILLPATH:
    case EMR_STROKEPATH: case EMR_BITBLT: case EMR_STRETCHBLT: case EMR_SETDIBITSTODEVICE:
    case EMR_STRETCHDIBITS: case EMR_EXTTEXTOUTA: case EMR_EXTTEXTOUTW: case EMR_POLYBEZIER16:
    case EMR_POLYGON16: case EMR_POLYLINE16: case EMR_POLYBEZIERTO16: case EMR_POLYLINETO16:
    case EMR_POLYPOLYLINE16: case EMR_POLYPOLYGON16:
        return true;
    default:
        return false;
    }
}

bool IsWmfDrawing(uint32_t f) {
    switch (f) {
    case META_LINETO: case META_ARC: case META_ELLIPSE: case META_PIE: case META_RECTANGLE:
    case META_ROUNDRECT: case META_PATBLT: case META_SETPIXEL: case META_TEXTOUT: case META_POLYGON:
    case META_POLYLINE: case META_CHORD: case META_EXTTEXTOUT: case META_SETDIBTODEV:
    case META_POLYPOLYGON: case META_DIBBITBLT: case META_DIBSTRETCHBLT: case META_STRETCHDIB:
        return true;
    default:
        return false;
    }
}

}  // namespace mf

using namespace mf;

namespace {

// Returns false so that a reader can give its reason and leave in one statement; error may be
// null.
bool Fail(std::string* error, const char* why) {
    if (error) *error = why;
    return false;
}

// Pixels at 96 per inch, halves to even; 0 when out of range.
int ToPixels(double v) {
    // NaN, infinities and huge values must go before the cast, which is undefined for a double
    // that does not fit an int. The sign is dropped, so a mirrored extent of -200 still gives 200
    // pixels.
    if (!std::isfinite(v)) return 0;
    v = std::fabs(v);
    if (v > 1e9) return 0;
    return static_cast<int>(std::nearbyint(v));
}

bool ReadEmf(Metafile& m, std::string* error) {
    const uint8_t* d = m.data.data();
    const size_t n = m.data.size();
    // The fixed fields read below end at byte 88, the last one being the four bytes at 84.
    if (n < 88) return Fail(error, "truncated header");
    uint32_t headerSize = LeU32(d + 4);
    // The header size is also the offset of the first record, so it must be aligned and inside the
    // file.
    if (headerSize < 88 || headerSize % 4 || headerSize > n) return Fail(error, "bad header size");
    m.bounds = {LeI32(d + 8), LeI32(d + 12), LeI32(d + 16), LeI32(d + 20)};
    m.frame = {LeI32(d + 24), LeI32(d + 28), LeI32(d + 32), LeI32(d + 36)};
    m.handles = LeU16(d + 56);
    m.devicePixels = {LeI32(d + 72), LeI32(d + 76)};
    m.deviceMillimetres = {LeI32(d + 80), LeI32(d + 84)};
    bool drawing = false, eof = false;
    size_t off = headerSize;
    // off never passes n, because each size is checked against n - off before it is added; the
    // subtraction therefore cannot wrap. The minimum size of 8 keeps the walk moving forward.
    while (off + 8 <= n) {
        uint32_t type = LeU32(d + off), size = LeU32(d + off + 4);
        if (size < 8 || size % 4 || size > n - off) return Fail(error, "record outside the file");
        // The end record is not stored, and bytes after it are ignored.
        if (type == EMR_EOF) { eof = true; break; }
        if (type == EMR_HEADER) return Fail(error, "second header");
        m.records.push_back({type, uint32_t(off), size});
        drawing = drawing || IsEmfDrawing(type);
        off += size;
    }
    // A missing end record is accepted when the last record stops exactly at the end of the data;
    // one to seven bytes left over count as a cut-off record.
    if (!eof && off != n) return Fail(error, "truncated record");
    if (!drawing) return Fail(error, "nothing to draw");
    // The loader's size: the frame at 96 pixels per inch, as the toolkit renders it; the bounds
    // when the frame is unusable.
    double fw = double(m.frame.right) - m.frame.left, fh = double(m.frame.bottom) - m.frame.top;
    // The frame is in hundredths of a millimetre, 2540 to the inch: a frame 5080 wide gives 192
    // pixels.
    if (fw > 0 && fh > 0) {
        m.width = ToPixels(fw * 96.0 / 2540.0);
        m.height = ToPixels(fh * 96.0 / 2540.0);
    }
    if (!basic::ImageSizeAllowed(m.width, m.height)) {
        // Bounds include their last pixel, hence the 1: left 0 and right 99 make 100 pixels.
        m.width = ToPixels(double(m.bounds.right) - m.bounds.left + 1);
        m.height = ToPixels(double(m.bounds.bottom) - m.bounds.top + 1);
    }
    if (!basic::ImageSizeAllowed(m.width, m.height)) return Fail(error, "bad picture size");
    return true;
}

bool ReadWmf(Metafile& m, std::string* error) {
    const uint8_t* d = m.data.data();
    const size_t n = m.data.size();
    size_t base = 0;
    // The placeable header is 22 bytes in front of the ordinary one, so every later offset counts
    // from base.
    if (n >= 22 && LeU32(d) == 0x9AC6CDD7u) {
        m.placeable = true;
        m.box = {LeI16(d + 6), LeI16(d + 8), LeI16(d + 10), LeI16(d + 12)};
        m.unitsPerInch = LeU16(d + 14);
        base = 22;
    }
    if (n < base + 18) return Fail(error, "truncated header");
    uint16_t type = LeU16(d + base), headerWords = LeU16(d + base + 2);
    // The header's own length is in 16-bit words: 9 words are the 18 bytes skipped before the
    // first record.
    if ((type != 1 && type != 2) || headerWords != 9) return Fail(error, "not a metafile");
    m.handles = LeU16(d + base + 10);
    bool drawing = false, eof = false;
    bool haveOrg = false, haveExt = false, haveVpExt = false;
    int mapMode = 1;
    gdi::POINT org, ext, vpExt;
    size_t off = base + 18;
    while (off + 6 <= n) {
        // Record sizes count 16-bit words. Doubling in 64 bits matters: 0x80000005 words would
        // wrap to 10 bytes in 32 bits and pass the check below.
        uint64_t size = uint64_t(LeU32(d + off)) * 2;
        uint32_t fn = LeU16(d + off + 4);
        if (size < 6 || size > n - off) return Fail(error, "record outside the file");
        if (fn == META_EOF) { eof = true; break; }
        m.records.push_back({fn, uint32_t(off), uint32_t(size)});
        drawing = drawing || IsWmfDrawing(fn);
        const uint8_t* p = d + off + 6;
        // The parameters are stored y first, so x is at p + 2. The first origin and the first
        // extents win, as later ones may belong to parts of the drawing; 10 bytes are the 6 of the
        // record header and two 16-bit values.
        if (fn == META_SETWINDOWORG && size >= 10 && !haveOrg) { org = {LeI16(p + 2), LeI16(p)}; haveOrg = true; }
        if (fn == META_SETWINDOWEXT && size >= 10 && !haveExt) { ext = {LeI16(p + 2), LeI16(p)}; haveExt = true; }
        if (fn == META_SETVIEWPORTEXT && size >= 10 && !haveVpExt) { vpExt = {LeI16(p + 2), LeI16(p)}; haveVpExt = true; }
        // Unlike the extents, the last mapping mode in the file wins.
        if (fn == META_SETMAPMODE && size >= 8) mapMode = LeU16(p);
        off += size;
    }
    if (!eof && off != n) return Fail(error, "truncated record");
    if (!drawing) return Fail(error, "nothing to draw");
    if (m.placeable) {
        // Checked before the division below. With 1440 units per inch a box 2880 wide becomes 192
        // pixels.
        if (m.unitsPerInch == 0) return Fail(error, "no units per inch");
        double u = 96.0 / m.unitsPerInch;
        m.width = ToPixels((double(m.box.right) - m.box.left) * u);
        m.height = ToPixels((double(m.box.bottom) - m.box.top) * u);
    } else {
        // Without a placeable box the window extent is required, even where the viewport extent
        // then gives the pixels.
        if (!haveExt) return Fail(error, "no picture size");
        m.box = {org.x, org.y, org.x + ext.x, org.y + ext.y};
        // Pixels per logical unit of the metric mapping modes.
        double u = 1;
        switch (mapMode) {
        case MM_LOMETRIC: u = 96.0 / 254.0; break;
        case MM_HIMETRIC: u = 96.0 / 2540.0; break;
        case MM_LOENGLISH: u = 96.0 / 100.0; break;
        case MM_HIENGLISH: u = 96.0 / 1000.0; break;
        case MM_TWIPS: u = 96.0 / 1440.0; break;
        default: break;
        }
        // These two modes have no fixed unit, so the viewport extent, already in pixels, gives the
        // size. Without one, u is still 1 and a window extent of 300 becomes 300 pixels.
        if ((mapMode == MM_ANISOTROPIC || mapMode == MM_ISOTROPIC) && haveVpExt) {
            m.width = ToPixels(vpExt.x);
            m.height = ToPixels(vpExt.y);
        } else {
            m.width = ToPixels(ext.x * u);
            m.height = ToPixels(ext.y * u);
        }
    }
    if (!basic::ImageSizeAllowed(m.width, m.height)) return Fail(error, "bad picture size");
    return true;
}

}  // namespace

bool LooksLikeEMF(const uint8_t* data, size_t size) {
    // The signature ends at byte 44, so the length is tested before it is read.
    return data && size >= 44 && LeU32(data) == EMR_HEADER && LeU32(data + 40) == 0x464D4520u;
}

std::shared_ptr<const Metafile> ReadMetafile(const uint8_t* data, size_t size, std::string* error) {
    if (!data || size < 18) {
        Fail(error, "too short");
        return nullptr;
    }
    if (size > kMaxMetafileBytes) {
        Fail(error, "too large");
        return nullptr;
    }
    try {
        auto m = std::make_shared<Metafile>();
        // Records hold offsets into this copy, so the caller's buffer may go away after the call.
        m->data.assign(data, data + size);
        bool ok;
        if (LooksLikeEMF(data, size)) {
            m->kind = Metafile::Kind::EMF;
            ok = ReadEmf(*m, error);
        } else {
            // Whatever lacks the EMF signature is tried as a WMF, and ReadWmf refuses it if the
            // header does not fit.
            m->kind = Metafile::Kind::WMF;
            ok = ReadWmf(*m, error);
        }
        if (!ok) return nullptr;
        return m;
    } catch (...) {
        Fail(error, "out of memory");
        return nullptr;
    }
}

std::shared_ptr<const Metafile> ReadMetafileFile(const std::string& path, std::string* error) {
    std::vector<uint8_t> bytes;
    if (!basic::ReadRegularFile(path, bytes, int64_t(kMaxMetafileBytes))) {
        Fail(error, "cannot read");
        return nullptr;
    }
    return ReadMetafile(bytes.data(), bytes.size(), error);
}

}  // namespace imaging
