// Animated cursors: the file's frames found and copied out, their drawing, details and messages.
#include "codecs/clsCurANI.h"
#include "platform/basic/image_limits.h"
#include "platform/basic/files.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/imaging/safe_write.h"
#include "platform/basic/bytes.h"
#include "platform/basic/titles.h"

// Static, so one sink serves all instances. While it is empty, Show drops its messages silently.
std::function<void(const std::string&, const std::string&, int32_t)> clsCurANI::MessageSink;

namespace {

// 64 MiB. Positions in a buffer of this size fit the 32-bit result of FindBytes.
constexpr int64_t kMaxANIFileBytes = int64_t(64) << 20;
constexpr int32_t kOKOnly = 0;

void Show(const std::string& text, const char* title) {
    if (clsCurANI::MessageSink) clsCurANI::MessageSink(text, title, kOKOnly);
}

}  // namespace

clsCurANI::clsCurANI() = default;

clsCurANI::~clsCurANI() { ReleaseCursor(); }

// Resetting the handle makes repeated calls harmless: the destructor may follow ClearUp without
// destroying the cursor twice.
void clsCurANI::ReleaseCursor() {
    if (m_Cursor) imaging::DestroyCursor(m_Cursor);
    m_Cursor = nullptr;
}

// Replaces the buffer that FindBytes and LocateFrame work on. An empty file counts as a failure,
// and a failure clears the buffer so that no earlier file is searched by mistake.
bool clsCurANI::ReadFile(const std::string& inFileSpec) {
    if (basic::ReadRegularFile(inFileSpec, m_Buffer, kMaxANIFileBytes) && !m_Buffer.empty()) return true;
    m_Buffer.clear();
    return false;
}

// Takes the pattern as pairs of hex digits and returns a position counted from 1, which leaves 0
// free for "not found". An odd last digit is ignored; std::stoul throws on a pair it can't
// convert, so callers need their catch blocks.
int32_t clsCurANI::FindBytes(const std::string& inHexPattern, int32_t inStart) const {
    std::vector<uint8_t> pat;
    for (size_t i = 0; i + 1 < inHexPattern.size(); i += 2)
        pat.push_back(uint8_t(std::stoul(inHexPattern.substr(i, 2), nullptr, 16)));
    const int64_t len = int64_t(m_Buffer.size());
    const int64_t n = int64_t(pat.size());
    if (n == 0 || inStart < 1) return 0;
    // The last start at which the pattern still fits: 8 bytes in a buffer of 20 can start at 13 at
    // the latest. A pattern longer than the buffer gives 0 or less, and the loop doesn't run.
    const int64_t last = len - n + 1;
    for (int64_t p = inStart; p <= last; ++p)
        if (std::memcmp(&m_Buffer[size_t(p - 1)], pat.data(), size_t(n)) == 0) return int32_t(p);
    return 0;
}

// The frames follow "framicon" without gaps. A size read from the file must be non-negative and
// its data inside the file; after an odd size the RIFF pad byte is skipped when the next "icon"
// id stands behind it, so that files padded as RIFF wants are walked right.
bool clsCurANI::LocateFrame(int32_t inIndex, bool inHundredRule, int64_t& outData, int64_t& outSize) const {
    const int64_t len = int64_t(m_Buffer.size());
    if (len == 0) return false;
    const int32_t p = FindBytes("6672616D69636F6E", 1);
    if (p == 0) return false;
    if (inIndex < 0) inIndex = 0;
    // `s` is the position of a frame's size field, counted from 1. With "framicon" at 101, the
    // size is at 109 to 112 and the data starts at 113.
    int64_t s = int64_t(p) + 8;
    if (s + 3 > len) return false;
    int64_t size = basic::LeI32(&m_Buffer[size_t(s - 1)]);
    for (int32_t k = 0; k <= inIndex; ++k) {
        if (size < 0) return false;
        // Applied to each frame passed on the way, not just the wanted one: at least 100 bytes
        // must lie beyond the start of the size field.
        if (inHundredRule && s > len - 100) return false;
        if (k == inIndex) {
            outData = s + 4;
            if (outData > len) return false;
            break;
        }
        // Skips this size field (4), the data, and the next "icon" id (4). From s = 109 with size
        // 766, the data ends at 878, the id takes 879 to 882 and the next size is at 883.
        int64_t next = s + size + 8;
        // With size 765, `next` is 882. An id directly behind the data starts at 878, index next -
        // 5; behind a pad byte it starts at 879, index next - 4. Only the second case moves `next`
        // on to 883.
        if ((size & 1) && next + 4 <= len && std::memcmp(&m_Buffer[size_t(next - 5)], "icon", 4) != 0 &&
            std::memcmp(&m_Buffer[size_t(next - 4)], "icon", 4) == 0)
            ++next;
        s = next;
        if (s < 1 || s + 4 > len) return false;
        size = basic::LeI32(&m_Buffer[size_t(s - 1)]);
    }
    // The last data byte may be the last byte of the file. A size of 0 passes too, so callers must
    // check the length of what they get.
    if (outData + size - 1 > len) return false;
    outSize = size;
    return true;
}

// Reads the file anew on each call, so it depends on no earlier OpenANI. The position counted from
// 1 becomes an index by taking off 1.
bool clsCurANI::ReadFrame(const std::string& inFileSpec, int32_t inIndex, std::vector<uint8_t>& out) {
    if (!ReadFile(inFileSpec)) return false;
    int64_t data = 0, size = 0;
    if (!LocateFrame(inIndex, true, data, size)) return false;
    out.assign(m_Buffer.begin() + (data - 1), m_Buffer.begin() + (data - 1 + size));
    return true;
}

// Returns 0 on success, otherwise the number that ErrMsgText explains. The more specific 4 or 5
// set by GetFrameCountInANI is replaced by 2 here.
int32_t clsCurANI::OpenANI(const std::string& inFileSpec) {
    try {
        if (!basic::IsRegularFile(inFileSpec)) {
            m_ErrorNum = 1;
            return m_ErrorNum;
        }
        // Counting also loads the cursor into m_Cursor, which FrameDraw needs later.
        const int32_t n = GetFrameCountInANI(inFileSpec);
        if (n == 0) {
            m_ErrorNum = 2;
            return m_ErrorNum;
        }
        m_FrameCount = n;
        m_FileSpec = inFileSpec;
        return 0;
    } catch (...) {
        m_ErrorNum = 2;
        return m_ErrorNum;
    }
}

// Counts by trial: it draws step after step into a memory DC until the drawing fails. The loaded
// cursor stays in m_Cursor, replacing the earlier one.
int32_t clsCurANI::GetFrameCountInANI(const std::string& inFileSpec) {
    try {
        ReleaseCursor();
        m_Cursor = imaging::LoadCursorFromFile(inFileSpec);
        if (!m_Cursor) {
            m_ErrorNum = 4;
            return 0;
        }
        gdi::HDC dc = gdi::CreateCompatibleDC(nullptr);
        if (!dc) {
            m_ErrorNum = 5;
            return 0;
        }
        int32_t n = 0;
        for (int32_t step = 0; step <= 127; ++step) {
            if (!imaging::DrawIconEx(dc, 0, 0, m_Cursor, 32, 32, unsigned(step), nullptr, imaging::DI_NORMAL)) break;
            ++n;
        }
        gdi::DeleteDC(dc);
        // If step 12 is the first to fail, the count is 12. When all 128 steps draw, no end was
        // found and the cursor counts as a single frame.
        return n == 128 ? 1 : n;
    } catch (...) {
        return 0;
    }
}

void clsCurANI::GetWidthAndHeightOfANI(const std::string& inFileSpec, int32_t& inW, int32_t& inH) {
    try {
        if (!ReadFile(inFileSpec)) return;
        int64_t data = 0, size = 0;
        // The hundred-byte rule is off here, so a short last frame can still give its size. Bytes
        // 6 and 7, read below, are the width and height in the first directory entry, behind the
        // 6-byte header.
        if (!LocateFrame(0, false, data, size) || size < 8) return;
        inW = m_Buffer[size_t(data - 1 + 6)];
        inH = m_Buffer[size_t(data - 1 + 7)];
    } catch (...) {
        // An unreadable file leaves the size as the caller set it.
    }
}

bool clsCurANI::FrameDraw(gdi::HDC inHDC, int32_t inIndex, int32_t inFlag) {
    // The other overload takes the size by reference and may change it, so it needs variables; -1
    // means no background brush.
    int32_t w = 32, h = 32;
    return FrameDraw(inHDC, inIndex, inFlag, w, h, -1);
}

// Unusable arguments are replaced, not refused: a bad index becomes 0, a bad flag 3. A size other
// than 32 x 32 or 48 x 48 becomes 32 x 32, and the caller sees that in inW and inH.
bool clsCurANI::FrameDraw(gdi::HDC inHDC, int32_t inIndex, int32_t inFlag, int32_t& inW, int32_t& inH,
                          int32_t inBgdColor) {
    try {
        if (inIndex < 0 || inIndex > m_FrameCount - 1) inIndex = 0;
        if (inFlag < 1 || inFlag > 3) inFlag = 3;
        if (!((inW == 32 && inH == 32) || (inW == 48 && inH == 48))) inW = inH = 32;
        gdi::HBRUSH brush = nullptr;
        // 0 is black and a valid colour, so only values outside the 24-bit range leave the brush
        // null.
        if (inBgdColor >= 0 && inBgdColor <= 0xFFFFFF) brush = gdi::CreateSolidBrush(gdi::COLORREF(inBgdColor));
        const bool ok = imaging::DrawIconEx(inHDC, 0, 0, m_Cursor, inW, inH, unsigned(inIndex), brush,
                                            unsigned(inFlag)) != 0;
        if (brush) gdi::DeleteObject(brush);
        return ok;
    } catch (...) {
        return false;
    }
}

// Shows m_Header as showANIheader last stored it, zeros before that. Width, Height and BitCount
// are left out of the text.
std::string clsCurANI::ANIheaderText() const {
    const std::string nl = "\r\n";
    return "ANI HEADER:" + nl + nl + "Construc Size:  " + std::to_string(m_Header.ChunkSize) + nl +
           "Header Size:  " + std::to_string(m_Header.HeaderSize) + nl + "Frames:  " + std::to_string(m_Header.Frames) +
           nl + "Steps:  " + std::to_string(m_Header.Steps) + nl + "Planes:  " + std::to_string(m_Header.Planes) + nl +
           "Jiffies:  " + std::to_string(m_Header.JifRate) + nl + "Type:  " + std::to_string(m_Header.Flags);
}

void clsCurANI::showANIheader(const std::string& inFileSpec) {
    try {
        if (!ReadFile(inFileSpec)) return;
        const int32_t p = FindBytes("616E6968", 1);
        if (p != 0) {
            // A record cut short by the end of the file reads as zeros beyond it.
            uint8_t rec[40] = {};
            // Steps over the four id bytes and turns the position into an index, so the record
            // starts with the chunk size.
            const int64_t from = int64_t(p) + 4 - 1;
            const int64_t avail = std::min<int64_t>(40, int64_t(m_Buffer.size()) - from);
            if (avail > 0) std::memcpy(rec, &m_Buffer[size_t(from)], size_t(avail));
            // The order is that of the record in the file, ten 32-bit values in 40 bytes; the loop
            // below pairs them by index alone.
            int32_t* fields[10] = {&m_Header.ChunkSize, &m_Header.HeaderSize, &m_Header.Frames, &m_Header.Steps,
                                   &m_Header.Width,     &m_Header.Height,     &m_Header.BitCount, &m_Header.Planes,
                                   &m_Header.JifRate,   &m_Header.Flags};
            for (int i = 0; i < 10; ++i) *fields[i] = basic::LeI32(rec + 4 * i);
        }
        Show(ANIheaderText(), basic::AppTitle);
    } catch (...) {
        // A header that cannot be read shows nothing.
    }
}

int32_t clsCurANI::getCursorCountInFrame(const std::string& inFileSpec, int32_t inIndex) {
    try {
        std::vector<uint8_t> d;
        if (!ReadFrame(inFileSpec, inIndex, d) || d.size() < 5) return 0;
        // The low byte of the image count in the frame's header.
        return d[4];
    } catch (...) {
        return 0;
    }
}

int32_t clsCurANI::getFrameBPP(const std::string& inFileSpec, int32_t inIndex) {
    try {
        std::vector<uint8_t> d;
        if (!ReadFrame(inFileSpec, inIndex, d) || d.size() < 5) return 0;
        // The bitmap header of the first image is expected right behind the directory: at 22 for
        // one image, at 38 for two. The depth is 14 bytes into it, hence the 16 bytes demanded
        // next.
        const size_t bih = 6 + 16 * size_t(d[4]);
        if (bih + 16 > d.size()) return 0;
        return basic::LeI16(&d[bih + 14]);
    } catch (...) {
        return 0;
    }
}

void clsCurANI::getFrameHotspot(const std::string& inFileSpec, int32_t inIndex, int32_t& inX, int32_t& inY) {
    try {
        std::vector<uint8_t> d;
        if (!ReadFrame(inFileSpec, inIndex, d) || d.size() < 13) return;
        // The low bytes of the first entry's hotspot fields, at 10 and 12; that is why 13 bytes
        // are enough.
        inX = d[10];
        inY = d[12];
    } catch (...) {
        // An unreadable file leaves the hotspot as the caller set it.
    }
}

std::string clsCurANI::FrameBitmapInfoText(const std::string& inFileSpec, int32_t inIndex) {
    try {
        std::vector<uint8_t> d;
        if (!ReadFrame(inFileSpec, inIndex, d) || d.size() < 5) return {};
        const size_t bih = 6 + 16 * size_t(d[4]);
        if (bih + 40 > d.size()) return {};
        const uint8_t* h = &d[bih];
        const int32_t biSize = basic::LeI32(h), width = basic::LeI32(h + 4), height = basic::LeI32(h + 8);
        const int16_t planes = basic::LeI16(h + 12), bits = basic::LeI16(h + 14);
        const int32_t sizeImage = basic::LeI32(h + 20);
        // Hostile header fields make products no bitmap could have: b itself always fits in 64
        // bits (16 x 32 bits), its product with the height may not, and is then named too large.
        const int64_t b = basic::DibRowBytes(width, bits);
        // The stored height covers the colour rows and the mask rows together. A stored 64 means
        // 32 image rows, and at 16 bytes a row the product is 512.
        const int64_t half = height / 2;
        int64_t total = 0;
        const std::string product =
            __builtin_mul_overflow(half, b, &total) ? std::string("too large") : std::to_string(total);
        const std::string nl = "\r\n";
        // The index is widened before 1 is added, since the largest 32-bit index would overflow.
        return "Bitmap info of Frame " + std::to_string(int64_t(inIndex) + 1) + nl + nl + "BIH size:   " +
               std::to_string(biSize) + nl + "Width:   " + std::to_string(width) + nl + "Height:   " +
               std::to_string(height) + "   (height x 2)" + nl + "BPP (BitCount):   " + std::to_string(bits) + nl +
               "Planes:   " + std::to_string(planes) + nl + "SizeImage:   " + std::to_string(sizeImage) +
               "   (Be left 0 if uncompressed.   If calculated,  " + nl + "  then  Bytes Per Scanline  " +
               std::to_string(b) + "  x  " + " Height  " + std::to_string(half) + "  =  " + " " +
               product + ")";
    } catch (...) {
        return {};
    }
}

void clsCurANI::showFrameBitmapInfo(const std::string& inFileSpec, int32_t inIndex) {
    const std::string text = FrameBitmapInfoText(inFileSpec, inIndex);
    if (!text.empty()) Show(text, basic::AppTitle);
}

bool clsCurANI::ReadFramesInfo(const std::string&) { return false; }

int32_t clsCurANI::FramesInfoPtr() const { return 0; }

bool clsCurANI::ExtractFrame(const std::string& inDestFileSpec, const std::string& inFileSpec, int32_t inIndex) {
    try {
        if (inDestFileSpec.empty()) return false;
        // Writing a frame over its own animation would destroy the source.
        std::error_code ec;
        // With the error code, a destination that doesn't exist yet gives false instead of
        // throwing, and the extraction goes on.
        if (std::filesystem::equivalent(inDestFileSpec, inFileSpec, ec)) return false;
        std::vector<uint8_t> d;
        if (!ReadFrame(inFileSpec, inIndex, d) || d.size() < 6) return false;
        // Type 1 is an icon, 2 a cursor. Bytes 10 to 13 hold planes and depth in an icon entry but
        // the hotspot in a cursor entry: left as they are, 1 plane and 32 bits would read as a
        // hotspot at 1, 32.
        if (d[2] == 1) {
            if (d.size() < 14) return false;
            d[2] = 2;
            d[10] = d[11] = d[12] = d[13] = 0;
        }
        // A short write returns false from the callback, which reports the failure to the writing
        // routine.
        return imaging::WriteFileAtomically(inDestFileSpec, [&](FILE* f) {
            return std::fwrite(d.data(), 1, d.size(), f) == d.size();
        });
    } catch (...) {
        return false;
    }
}

// An unknown number still gives a line with the number, but no explanation.
std::string clsCurANI::ErrMsgText(int16_t inErrNum) {
    const char* msg = "";
    switch (inErrNum) {
        case 1: msg = "File not found."; break;
        case 2: msg = "Failed to obtain frame count."; break;
        case 4: msg = "Failed to get cursor handle."; break;
        case 5: msg = "Failed to get memory DC handle."; break;
        case 6: msg = "Failed to get a handle to draw icon."; break;
        case 99: msg = "Unexpected error occurred on open file."; break;
        default: break;
    }
    return "Error: " + std::to_string(inErrNum) + "   " + msg;
}

// Shows the number the caller passes; m_ErrorNum isn't consulted.
void clsCurANI::FlagErrMsgOpen(int16_t inErrNum) { Show(ErrMsgText(inErrNum), basic::MessageTitle); }

// Leaves a single zero byte in the buffer, in which no frame can be found. Frame count and file
// name stay, but FrameDraw has no cursor until one is loaded again.
void clsCurANI::ClearUp() {
    ReleaseCursor();
    m_Buffer.assign(1, 0);
}
