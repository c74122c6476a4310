// Reading GIF files into the document: file checks, the block parser, error messages.
#include "codecs/clsGIF.h"
#include "platform/basic/image_limits.h"
#include "platform/basic/files.h"
#include "codecs/clsGIF_parse.h"

#include <cstdio>
#include <cstring>
#include <sys/stat.h>

// Reads a GIF file into frame and control records and reports failures as codes and text. LoadFile
// checks the header cheaply, reads the whole file into memory and passes it to LoadStream, which
// walks the blocks with a cursor. The gifparse helpers advance that cursor and return a code, and
// the bound they are given is the index of the last byte, not the length. A graphic control block
// is held back until the next image takes it. A load that fails clears the document, so nothing
// half-read stays behind. Messages leave through the static sink defined here.
std::function<void(const std::string&, const std::string&, int32_t)> clsGIF::MessageSink;

namespace gifparse {

int32_t ReadColorTable(const std::vector<uint8_t>& s, int64_t& pos, int64_t end, int entries, GIFPaletteSlot& slot) {
    int64_t len = int64_t(entries) * 3;
    // The bound is inclusive, so a table of 4 entries at 13 covers bytes 13 to 24 and needs an end
    // of at least 24. Tested before the slot is touched, which keeps its old colours on failure.
    if (pos + len - 1 > end) return GIF_InvalidImage;  // table cut short
    slot.fill(0);
    const uint8_t* p = s.data() + pos;
    for (int k = 0; k < entries; ++k) {
        // The file stores red, green, blue; the slot wants blue first.
        slot[size_t(k) * 4] = p[3 * k + 2];
        slot[size_t(k) * 4 + 1] = p[3 * k + 1];
        slot[size_t(k) * 4 + 2] = p[3 * k];
    }
    pos += len;
    // Something must follow a colour table, so a cursor just past the last byte is already an
    // error.
    return pos > end ? GIF_OutOfBounds : GIF_OK;
}

int32_t SubBlocks(const std::vector<uint8_t>& s, int64_t& pos, int64_t end, std::vector<uint8_t>* out) {
    if (pos > end) return GIF_InvalidImage;
    if (out) {
        // Measure the chain first: one allocation, then plain copies.
        int64_t p = pos, total = 0;
        // The measuring loop trusts no size byte past the end. In a chain cut short the total may
        // exceed what is there, but it only sets the reserve; the loop below does the real check.
        while (p <= end && s[size_t(p)] != 0) {
            total += s[size_t(p)];
            p += s[size_t(p)] + 1;
        }
        out->reserve(out->size() + size_t(total));
    }
    for (;;) {
        unsigned n = s[size_t(pos)];
        if (n == 0) return GIF_OK;
        // Guarantees that the next size byte can be read: a block of 3 at position 10 has its data
        // in 11 to 13 and the next size in 14, so 14 must not exceed the end. Blocks already
        // copied stay in out when this fails.
        if (pos + n + 1 > end) return GIF_InvalidImage;  // the block's bytes, then a next size byte
        if (out) out->insert(out->end(), s.begin() + pos + 1, s.begin() + pos + 1 + n);
        pos += n + 1;
    }
}

int32_t DescriptorSide(const uint8_t* p) { return basic::LeU16(p); }

int16_t DescriptorPosition(const uint8_t* p) {
    const uint16_t v = basic::LeU16(p);
    // Clipped before the cast, as 40,000 would otherwise turn into -25,536 and place the frame
    // left of or above the screen.
    return int16_t(v > 32767 ? 32767 : v);
}

void ReadControl(const uint8_t* b, GIFControlRecord& gc) {
    // b: block size, packed, delay low, delay high, transparent index.
    gc = GIFControlRecord{};
    // The packed byte holds disposal in bits 2 to 4, user input in bit 1 and transparency in bit
    // 0. A value of 9 gives disposal 2 with transparency on.
    gc.Disposal = uint8_t((b[1] >> 2) & 7);
    gc.UserInput = (b[1] & 2) != 0;
    gc.UseTransparentColor = (b[1] & 1) != 0;
    gc.Delay = basic::LeI16(b + 2);
    // The index is 0 when the flag is off, whatever the file says, because NormalizePaletteData
    // reads it without looking at the flag.
    gc.TransparentIndex = gc.UseTransparentColor ? b[4] : 0;
}

bool ReadLoops(const std::vector<uint8_t>& hdr12, const std::vector<uint8_t>& data, uint16_t& loops) {
    // Byte 0 of the header is the block size, so the name starts at 1; hdr12 must hold all 12
    // bytes. In the data, byte 0 is the sub-block's id and the count follows in two bytes, hence
    // at least 3. On false, loops keeps its value.
    if (std::memcmp(hdr12.data() + 1, "NETSCAPE2.0", 11) != 0 || data.size() < 3) return false;
    uint32_t n = basic::LeU16(data.data() + 1);
    // Counts above 50,000 are cut to it, so 65,535 is stored as 50,000.
    loops = uint16_t(n >= 50000 ? 50000 : n);
    return true;
}

void AppendComment(const std::vector<uint8_t>& data, std::string& comment) {
    for (uint8_t c : data)
        if ((c >= 32 && c <= 126) || c == 10 || c == 13) comment.push_back(char(c));
}

}  // namespace gifparse

using namespace gifparse;

// Tests from the cheapest to the dearest: file status, length, then the first ten bytes. The
// length is handed out before it is judged, so a caller gets it even for a file that is too short.
int32_t clsGIF::FileChecks(const std::string& inFileSpec, int64_t* outLength) {
    struct stat st {};
    if (::stat(inFileSpec.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return GIF_FileNotFound;
    int64_t len = st.st_size;
    if (outLength) *outLength = len;
    if (len < 101) return GIF_TooShort;
    uint8_t h[10];
    FILE* f = basic::OpenRegularFile(inFileSpec);
    if (!f) return GIF_LoadFailed;
    size_t got = std::fread(h, 1, sizeof h, f);
    std::fclose(f);
    if (got != sizeof h) return GIF_TooShort;
    if (std::memcmp(h, "GIF", 3) != 0) return GIF_NoSignature;
    if (std::memcmp(h + 3, "89a", 3) != 0 && std::memcmp(h + 3, "87a", 3) != 0) return GIF_UnknownVersion;
    int16_t w = basic::LeI16(h + 6), ht = basic::LeI16(h + 8);
    // The sides are read as signed, so anything above 32,767 is negative and fails here. The
    // product is taken in 64 bits: 5000 by 5000 just passes, 5001 by 5000 does not.
    if (w < 1 || ht < 1 || int64_t(w) * ht > 25000000) return GIF_BadSize;
    return GIF_OK;
}

bool clsGIF::ReadWholeFile(const std::string& inFileSpec, std::vector<uint8_t>& out) {
    // Bigger than 120 frames of the largest sizes could ever code to: refused before allocating.
    constexpr int64_t kMaxFile = int64_t(1) << 30;
    FILE* f = basic::OpenRegularFile(inFileSpec);
    if (!f) return false;
    bool ok = false;
    if (std::fseek(f, 0, SEEK_END) == 0) {
        long len = std::ftell(f);
        // An empty file is refused along with one that is too big. If fewer bytes arrive than
        // expected the answer is false although out already has its full size, so its content
        // counts only after true.
        if (len > 0 && len <= kMaxFile && std::fseek(f, 0, SEEK_SET) == 0) {
            out.resize(size_t(len));
            ok = std::fread(out.data(), 1, size_t(len), f) == size_t(len);
        }
    }
    std::fclose(f);
    return ok;
}

int32_t clsGIF::PreliminaryTest(const std::string& inFileSpec) {
    try {
        int32_t r = FileChecks(inFileSpec, nullptr);
        // A file that could not be opened gets the code whose message speaks of opening; the other
        // codes pass through.
        return r == GIF_LoadFailed ? GIF_PreliminaryFailed : r;
    } catch (...) {
        return GIF_PreliminaryFailed;
    }
}

int32_t clsGIF::LoadFile(const std::string& inFileSpec, bool inDecode) {
    try {
        int32_t r = FileChecks(inFileSpec, nullptr);
        if (r != GIF_OK) {
            // A refused file also empties the document, so the previous animation does not survive
            // a failed load.
            ClearUp();
            return r;
        }
        std::vector<uint8_t> stream;
        if (!ReadWholeFile(inFileSpec, stream)) {
            ClearUp();
            return GIF_LoadFailed;
        }
        return LoadStream(stream, inDecode);
    } catch (...) {
        ClearUp();
        return GIF_LoadFailed;
    }
}

int32_t clsGIF::LoadFromGIFFile(const std::string& inFileSpec) { return LoadFile(inFileSpec, true); }
// Reads the same records without decoding: Image and Mask are not created, while palettes,
// positions and control data are filled in.
int32_t clsGIF::LoadFromGIFFile2(const std::string& inFileSpec) { return LoadFile(inFileSpec, false); }

int32_t clsGIF::LoadStream(const std::vector<uint8_t>& s, bool inDecodeImage) {
    int32_t result = GIF_InvalidImage;
    try {
        ClearUp();
        StreamEnd_ = int64_t(s.size()) - 1;
        const int64_t end = StreamEnd_;
        int64_t pos = 0;
        // The parser is a lambda so that each early return ends in the single check after it,
        // which clears the document on any error.
        result = [&]() -> int32_t {
            // Signature and version take 6 bytes and the screen descriptor 7, so index 12 must
            // exist.
            if (end < 12) return GIF_OutOfBounds;
            if (std::memcmp(s.data(), "GIF", 3) != 0) return GIF_NoSignature;
            std::memcpy(Signature_, s.data(), 3);
            if (std::memcmp(s.data() + 3, "89a", 3) != 0 && std::memcmp(s.data() + 3, "87a", 3) != 0)
                return GIF_UnknownVersion;
            std::memcpy(Version_, s.data() + 3, 3);
            const bool is89a = std::memcmp(Version_, "89a", 3) == 0;
            pos = 6;
            std::memcpy(Screen_, s.data() + 6, 7);
            if (!basic::ImageSizeAllowed(BgdWidth(), BgdHeight())) return GIF_BadSize;
            pos += 7;
            if (pos > end) return GIF_OutOfBounds;
            const uint8_t flags = Screen_[4];
            if (flags & 0x80) {
                // The low three bits give the table size: 0 means 2 entries, 7 means 256.
                int entries = 2 << (flags & 7);
                if (int32_t r = ReadColorTable(s, pos, end, entries, GlobalPalette_); r != GIF_OK) return r;
                GlobalPaletteSorted_ = (flags & 0x08) != 0;
                GlobalPaletteEntries_ = int16_t(entries);
            }
            GlobalPaletteExists_ = (flags & 0x80) != 0;

            int images = 0;
            bool pendingSet = false;
            GIFControlRecord pending;
            std::vector<uint8_t> data;
            for (;;) {
                // At the top of the loop the cursor is never past the end. Each branch leaves it
                // on the last byte of its block and the step at the bottom moves on. An unknown
                // byte matches no branch and is skipped alone.
                uint8_t intro = s[size_t(pos)];
                if (intro == 0x21) {
                    if (++pos > end) return GIF_OutOfBounds;
                    uint8_t label = s[size_t(pos)];
                    if (label == 0xF9) {
                        if (++pos > end) return GIF_OutOfBounds;
                        if (pos + 4 > end) return GIF_OutOfBounds;
                        ReadControl(s.data() + pos, pending);
                        pendingSet = true;
                        // Steps over the five bytes onto the block's terminator, which the step at
                        // the bottom of the loop then passes.
                        pos += 5;
                        if (pos > end) return GIF_OutOfBounds;
                    } else if (label == 0xFE) {
                        if (++pos > end) return GIF_OutOfBounds;
                        // Only the first comment that yields text is kept, and only in version
                        // 89a; others are walked over to keep the cursor right.
                        if (is89a && CommentText_.empty()) {
                            data.clear();
                            if (int32_t r = SubBlocks(s, pos, end, &data); r != GIF_OK) return r;
                            AppendComment(data, CommentText_);
                        } else if (int32_t r = SubBlocks(s, pos, end, nullptr); r != GIF_OK) {
                            return r;
                        }
                    } else if (label == 0xFF) {
                        if (++pos > end) return GIF_OutOfBounds;
                        if (pos + 11 > end) return GIF_OutOfBounds;
                        // The size byte and the eleven characters of the application name and
                        // code, the form ReadLoops expects.
                        std::vector<uint8_t> hdr(s.begin() + pos, s.begin() + pos + 12);
                        pos += 12;
                        if (pos > end) return GIF_OutOfBounds;
                        data.clear();
                        if (int32_t r = SubBlocks(s, pos, end, &data); r != GIF_OK) return r;
                        ReadLoops(hdr, data, NetscapeLoops_);
                    } else {
                        if (++pos > end) return GIF_OutOfBounds;
                        // Any other extension starts with a size byte as well, so its header is
                        // passed over as if it were the first data block.
                        if (int32_t r = SubBlocks(s, pos, end, nullptr); r != GIF_OK) return r;
                    }
                } else if (intro == 0x2C) {
                    if (++pos > end) return GIF_OutOfBounds;
                    ++images;
                    if (images > MaxGIFFrames) return GIF_TooManyFrames;
                    // Records are indexed from 1, so the list must be longer than the image
                    // number. Growing it comes before the references below are taken, since it
                    // could move the records.
                    if (size_t(images) >= Frames_.size()) ResizeLists(size_t(images));
                    GIFFrameRecord& fr = Frames_[size_t(images)];
                    GIFControlRecord& gc = Controls_[size_t(images)];
                    fr = GIFFrameRecord{};
                    gc = pendingSet ? pending : GIFControlRecord{};
                    // A control block serves one image only; the next image without its own gets
                    // defaults.
                    pendingSet = false;
                    if (pos + 8 > end) return GIF_OutOfBounds;
                    const uint8_t* d = s.data() + pos;
                    pos += 9;
                    if (pos > end) return GIF_OutOfBounds;
                    const int32_t w = DescriptorSide(d + 4), h = DescriptorSide(d + 6);
                    bool sizeOk = images == 1 ? basic::ImageSizeAllowed(w, h) : LaterImageSizeAllowed(w, h);
                    if (!sizeOk) return GIF_BadSize;
                    fr.Left = DescriptorPosition(d);
                    fr.Top = DescriptorPosition(d + 2);
                    fr.Interlaced = (d[8] & 0x40) != 0;
                    if (d[8] & 0x80) {
                        int entries = 2 << (d[8] & 7);
                        if (int32_t r = ReadColorTable(s, pos, end, entries, fr.Palette); r != GIF_OK) return r;
                        fr.LocalPaletteUsed = true;
                        fr.LocalPaletteSorted = (d[8] & 0x20) != 0;
                        fr.PaletteEntries = int16_t(entries);
                    } else {
                        // A frame without a table gets a copy of the global one, so later code can
                        // read colours from the frame in both cases.
                        fr.Palette = GlobalPalette_;
                        fr.LocalPaletteUsed = false;
                        fr.LocalPaletteSorted = GlobalPaletteSorted_;
                        fr.PaletteEntries = GlobalPaletteEntries_;
                    }
                    uint8_t minCode = s[size_t(pos)];
                    if (++pos > end) return GIF_OutOfBounds;
                    data.clear();
                    if (int32_t r = SubBlocks(s, pos, end, &data); r != GIF_OK) return r;
                    // An image without data ends the parse: its record is wiped and the images
                    // before it are kept. If it was the first, the result is that no frame was
                    // found. Tested before the code size, so such an image is not an error in
                    // itself.
                    if (data.empty()) {
                        fr = GIFFrameRecord{};
                        gc = GIFControlRecord{};
                        --images;
                        break;
                    }
                    if (minCode < 1 || minCode > 11) return GIF_InvalidImage;
                    if (inDecodeImage) {
                        fr.Image = std::make_shared<clsDIB>();
                        fr.Mask = std::make_shared<clsDIB>();
                        if (!fr.Image->CreateBlankDIB(w, h, 8, 0xFFFFFF, true) ||
                            !fr.Mask->CreateBlankDIB(w, h, 1, 0xFFFFFF, true))
                            return GIF_InvalidImage;
                        DecodeImageData(*fr.Image, fr.Interlaced, minCode, data);
                        BuildMask(fr, gc, uint8_t(gc.TransparentIndex));
                    }
                } else if (intro == 0x3B) {
                    break;
                }
                // Running off the end here means that no trailer came, which fails the load even
                // when images were read.
                if (++pos > end) return GIF_OutOfBounds;
            }
            // Set only when the parse is complete, after an empty last image has been taken off
            // the count.
            FramesCount_ = int16_t(images);
            return images == 0 ? GIF_NoFrame : GIF_OK;
        }();
    } catch (...) {
        result = GIF_InvalidImage;
    }
    if (result != GIF_OK) ClearUp();
    return result;
}

std::string clsGIF::ErrMessageText(int32_t inRef) {
    switch (inRef) {
    case GIF_OK: return "";
    case GIF_FileNotFound: return "File not found.";
    case GIF_TooShort: return "Not a GIF file.";
    case GIF_NoSignature: return "No GIF signature.";
    case GIF_UnknownVersion: return "Unknown GIF version.";
    case GIF_NoTrailer: return "No GIF trailer found.";
    case GIF_BadSize: return "Unallowed GIF size or max width/height excceded, refer Help.";
    case GIF_PreliminaryFailed: return "Failed to open this file as animated GIF.";
    case GIF_LoadFailed: return "Unknown error on loading GIF file.";
    case GIF_OutOfBounds: return "Invalid/corrupted file - failed to read within boundary";
    case GIF_TooManyFrames:
        return "No of frames exceeds " + std::to_string(MaxGIFFrames) + ", the max set for editing.";
    case GIF_NoFrame: return "No frame found.";
    // Codes without a text of their own end here, GIF_InvalidImage among them.
    default: return "Invalid GIF file/failed to read GIF image.";
    }
}

std::string clsGIF::LoadFailureText(const std::string& inPath, int32_t inRef) {
    return inPath + "\r\n\r\nFailed to load this file.\r\n" + ErrMessageText(inRef) + "\r\n";
}

void clsGIF::FlagErrMessage(int32_t inRef, const std::string& inText, const std::string& inTitle) {
    try {
        std::string text = inText.empty() ? std::string() : inText + "\r\n";
        text += ErrMessageText(inRef) + "\r\n";
        constexpr int32_t kInformation = 64;  // the message box's information icon
        // Without a sink the message is dropped and nothing else happens.
        if (MessageSink) MessageSink(text, inTitle, kInformation);
    } catch (...) {
        // Only the message is lost: the error code is the answer.
    }
}
