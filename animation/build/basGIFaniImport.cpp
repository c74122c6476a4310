// Cursor display times, the import delay rules, pictures reduced into animation frames and a
// video read into an animation: the import window's work without the window.
#include "animation/build/basGIFaniImport.h"

#include <algorithm>
#include <thread>

#include "codecs/clsGIF.h"
#include "codecs/clsPal.h"
#include "codecs/clsPalDither.h"
#include "core/clsDIB.h"
#include "platform/basic/files.h"
#include "platform/basic/numeric.h"
#include "platform/imaging/video_stream.h"

namespace basGIFaniImport {

namespace {

// Turns cursor and video sources into frames of an animation. A picture goes through
// ReducePicture, which yields a palette and top-first indices, and then through
// AppendReducedFrame, which writes them into the clsGIF. ImportVideo runs the first step on
// several threads and the second on the calling thread in frame order, and SettleImportedPalettes
// then tries to bring the frames onto one global palette. The cursor functions read little-endian
// values straight from file bytes; Le32 and ChunkIs test no bounds, so a length check has to come
// before each use.
uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

bool ChunkIs(const std::vector<uint8_t>& b, size_t at, const char* id) {
    return b[at] == uint8_t(id[0]) && b[at + 1] == uint8_t(id[1]) && b[at + 2] == uint8_t(id[2]) &&
           b[at + 3] == uint8_t(id[3]);
}

// Held to the range while still unsigned: 0xFFFFFFFF becomes 90, where narrowing it first would
// give -1. A rate of 0 becomes 1.
int16_t HeldJiffies(uint32_t v) { return int16_t(std::clamp<uint32_t>(v, 1, 90)); }

// Picture row y of a bitmap, whichever way its rows are stored.
uint8_t* PictureRow(clsDIB& d, int32_t y) {
    // With BottomUp() set, picture row 0 is the first row in memory. Otherwise it is the last: in
    // a bitmap 10 rows high, picture row 0 is stored row 9.
    const int32_t row = d.BottomUp() ? y : d.DIBHeight() - 1 - y;
    return d.DIBBitsPtr() + int64_t(row) * d.BytesPerScanline();
}

}  // namespace

bool ReadANIJiffies(const std::vector<uint8_t>& file, int steps, std::vector<int16_t>& outJiffies) {
    // Emptied before the first test and sized only after the last, so a false answer leaves no
    // times behind.
    outJiffies.clear();
    if (steps < 1 || file.size() < 12 || !ChunkIs(file, 0, "RIFF") || !ChunkIs(file, 8, "ACON")) return false;
    const uint64_t riffSize = Le32(file, 4);
    // The RIFF size leaves out its own 8 bytes of header but counts the 4 of the form type, hence
    // the lower bound of 4. Bytes of the file past that size are ignored.
    if (riffSize < 4 || riffSize > file.size() - 8) return false;
    const size_t end = size_t(8 + riffSize);
    size_t header = 0, rate = 0, rateSize = 0;
    bool haveHeader = false, haveRate = false;
    // pos never passes end, so the unsigned end - pos cannot wrap: a chunk's size is tested
    // against the room left before pos moves over it. A tail shorter than a chunk header of 8
    // bytes ends the walk quietly.
    for (size_t pos = 12; end - pos >= 8;) {
        const size_t size = Le32(file, pos + 4);
        const size_t data = pos + 8;
        if (size > end - data) return false;
        // The first header and the first rate chunk count; later ones of the same name are stepped
        // over. The 36 bytes asked of the header cover the display rate read from offset 28
        // further down.
        if (!haveHeader && ChunkIs(file, pos, "anih")) {
            if (size < 36) return false;
            header = data;
            haveHeader = true;
        } else if (!haveRate && ChunkIs(file, pos, "rate")) {
            rate = data;
            rateSize = size;
            haveRate = true;
        }
        pos = data + size;
        // Chunks start on even positions: a pad byte follows an odd one.
        if ((size & 1) && pos < end) ++pos;
    }
    if (!haveHeader) return false;
    // An entry takes 4 bytes, so 10 bytes of rate data hold 2 entries and are refused for 3 steps.
    // This keeps the loop's reads inside the chunk.
    if (haveRate && rateSize / 4 < size_t(steps)) return false;
    outJiffies.resize(size_t(steps));
    for (int i = 0; i < steps; ++i)
        outJiffies[size_t(i)] = HeldJiffies(haveRate ? Le32(file, rate + size_t(i) * 4) : Le32(file, header + 28));
    return true;
}

// The first test that fails words the answer, so their order matters: a PNG frame of 256 x 256 is
// reported as a PNG, not for its size.
std::string CursorFrameRefusal(const std::string& curFile, int inFrame) {
    const std::string frame = "Frame " + std::to_string(inFrame);
    std::vector<uint8_t> b;
    // A cursor frame of 256 x 256 at 32 bits is well under a megabyte.
    constexpr int64_t kMaxFrameFileBytes = 16LL * 1024 * 1024;
    // The 22 bytes are the file's 6-byte header and one 16-byte directory entry, which covers the
    // reads up to offset 21. Type 2 marks a cursor file, and it must list at least one picture.
    if (!basic::ReadRegularFile(curFile, b, kMaxFrameFileBytes) || b.size() < 6 + 16 || b[2] != 2 || b[3] != 0 ||
        (b[4] | b[5] << 8) < 1)
        return frame + " is not a cursor picture.";
    // A side is stored in a single byte, where 0 stands for 256.
    const int w = b[6] ? b[6] : 256, h = b[7] ? b[7] : 256;
    // Taken as signed 16-bit values, so a stored 0xFFFF becomes -1 and is refused below as lying
    // outside the picture.
    const int hotX = int16_t(b[10] | b[11] << 8), hotY = int16_t(b[12] | b[13] << 8);
    const size_t at = Le32(b, 18);
    static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    // The offset comes from the file, so it is compared with the size before it is subtracted; the
    // unsigned difference would wrap otherwise.
    if (at <= b.size() && b.size() - at >= 8 && std::equal(kPng, kPng + 8, b.begin() + ptrdiff_t(at)))
        return frame + " is a PNG picture; only bitmap cursors are imported.";
    if (!((w == 32 && h == 32) || (w == 48 && h == 48)))
        return frame + " is " + std::to_string(w) + " x " + std::to_string(h) +
               " pixels; only cursors of 32 x 32 or 48 x 48 pixels are imported.";
    if (hotX < 0 || hotX >= w || hotY < 0 || hotY >= h)
        return frame + " has its hot spot at (" + std::to_string(hotX) + ", " + std::to_string(hotY) +
               "), outside its picture.";
    if (at > b.size() || b.size() - at < 40) return frame + " is not a cursor picture.";
    const int bpp = b[at + 14] | b[at + 15] << 8;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32)
        return frame + " has " + std::to_string(bpp) + " bits a pixel; only 1, 4, 8, 24 and 32 are imported.";
    return {};
}

// Six jiffies give 10 hundredths, and 90, the longest time ReadANIJiffies hands out, give 150.
int16_t JiffiesToDelay(int jiffies) { return int16_t(basic::CLng(double(jiffies) * 100.0 / 60.0)); }

int16_t VideoDelay(int32_t durationMs, int32_t n) {
    if (n < 1) return 10;
    // 20 frames in 5,000 ms take 250 ms each, a delay of 25; 300 frames in 10,000 ms come to 3 and
    // are raised to 10. The value is clamped as a double, so a very long duration cannot overflow
    // the 16-bit result.
    const double d = basic::RoundHalfEven(double(durationMs) / n / 10.0);
    return int16_t(std::clamp(d, 10.0, 100.0));
}

bool ReducePicture(clsDIB& inPicture, int32_t inWidth, int32_t inHeight, clsPal& pal, clsPalDither& dither,
                   ReducedPicture& out) {
    // ImportVideo calls this on threads of its own, and an exception that leaves a thread's
    // function ends the program. What is thrown in here therefore becomes a plain false.
    try {
        if (!inPicture.DIBhDIB() || inPicture.DIBbpp() <= 8 || inWidth < 1 || inHeight < 1) return false;
        // The reduction works on a white bitmap of the frame's size, rows stored bottom first.
        clsDIB work;
        if (!work.CreateBlankDIB(inWidth, inHeight)) return false;
        work.PaintFromDIBtoDIB(inPicture, work, 0, 0, inWidth, inHeight);
        pal.ClearUp();
        pal.CreateOptimal(work, 256, 8, -1);
        const int entries = pal.MaxCount();
        if (entries < 1 || !dither.DitherToPalette256(work, pal, true)) return false;
        const ByteArray2D table = dither.TablePaletteEntryIndices();
        // Rows of the table may be wider than the picture, so its width is a lower bound only; the
        // copy below steps by table.width and takes inWidth indices from each row.
        if (table.height != inHeight || table.width < inWidth) return false;
        out.Width = inWidth;
        out.Height = inHeight;
        out.Entries = entries;
        // Room for 256 entries of 4 bytes whatever the count, since AppendReducedFrame insists on
        // 1,024 bytes. Entries past the last colour stay zero.
        out.Palette.assign(1024, 0);
        for (int i = 0; i < entries; ++i) {
            out.Palette[size_t(i) * 4] = pal.rgbB(uint8_t(i));
            out.Palette[size_t(i) * 4 + 1] = pal.rgbG(uint8_t(i));
            out.Palette[size_t(i) * 4 + 2] = pal.rgbR(uint8_t(i));
        }
        // The table holds the rows of the bitmap walked, bottom picture row first.
        out.Indices.resize(size_t(inWidth) * size_t(inHeight));
        // Turned over while copying: at a height of 10, picture row 0 comes from table row 9.
        for (int32_t y = 0; y < inHeight; ++y)
            std::copy_n(&table.data[size_t(inHeight - 1 - y) * size_t(table.width)], size_t(inWidth),
                        &out.Indices[size_t(y) * size_t(inWidth)]);
        return true;
    } catch (...) {
        return false;
    }
}

bool AppendReducedFrame(clsGIF& gif, int inFrame, const ReducedPicture& inPicture, int16_t inDelay,
                        int64_t inTransparentColor) {
    try {
        const int32_t w = inPicture.Width, h = inPicture.Height;
        // The row copies and the palette search below index both vectors without further tests, so
        // their sizes must match the picture's numbers here.
        if (inPicture.Entries < 1 || inPicture.Palette.size() != 1024 || inPicture.Indices.size() != size_t(w) * size_t(h))
            return false;
        if (!gif.FrameInsertBlank(inFrame, w, h)) return false;
        clsDIB* image = gif.FrameDIBXOR(inFrame);
        if (!image || image->DIBWidth() != w || image->DIBHeight() != h) {
            // The blank frame is already part of the animation at this point, so it is taken out
            // again before the failure is reported.
            gif.FrameDelete(inFrame);
            return false;
        }
        for (int32_t y = 0; y < h; ++y)
            std::copy_n(&inPicture.Indices[size_t(y) * size_t(w)], size_t(w), PictureRow(*image, y));
        int transparent = -1;
        // A negative colour such as kOpaque skips the search. Entries are stored blue, green, red,
        // while the colour sought has red in its low byte, so the bytes are swapped round: an
        // entry 255, 0, 0 compares as 0xFF0000. The first match wins.
        for (int i = 0; i < inPicture.Entries && inTransparentColor >= 0; ++i) {
            const uint8_t* e = &inPicture.Palette[size_t(i) * 4];
            if ((uint32_t(e[2]) | uint32_t(e[1]) << 8 | uint32_t(e[0]) << 16) == uint32_t(inTransparentColor)) {
                transparent = i;
                break;
            }
        }
        gif.CopyToLocalPalette(inFrame, inPicture.Palette.data(), int32_t(inPicture.Palette.size()));
        gif.LocalPaletteEntries(inFrame, int16_t(inPicture.Entries));
        gif.LocalPaletteUsed(inFrame, true);
        gif.FrameLeft(inFrame, 0);
        gif.FrameTop(inFrame, 0);
        gif.FrameDisposalMethod(inFrame, DisposalRestorePrevious);
        gif.FrameDelay(inFrame, inDelay);
        gif.FrameUseTransparentColor(inFrame, transparent >= 0);
        // An opaque frame gets index 0 too, so the index means nothing without the flag set just
        // before. FrameMask below reads this index back and has to come after it.
        gif.FrameTransparentColorIndex(inFrame, uint8_t(transparent >= 0 ? transparent : 0));
        gif.UpdateLocalPalettePerLocal(inFrame);
        gif.FrameMask(inFrame, gif.FrameTransparentColorIndex(inFrame));
        return true;
    } catch (...) {
        return false;
    }
}

bool AppendPictureFrame(clsGIF& gif, int inFrame, int32_t inWidth, int32_t inHeight, clsDIB& inPicture,
                        clsPal& pal, clsPalDither& dither, int16_t inDelay, int64_t inTransparentColor) {
    // The animation is reached only after a successful reduction, because && stops at the first
    // false. pal and dither belong to the caller, who can use them again for the next frame.
    ReducedPicture reduced;
    return ReducePicture(inPicture, inWidth, inHeight, pal, dither, reduced) &&
           AppendReducedFrame(gif, inFrame, reduced, inDelay, inTransparentColor);
}

bool SettleImportedPalettes(clsGIF& gif, int32_t inWidth, int32_t inHeight) {
    const int n = gif.FramesCount();
    gif.BgdChangeSize(int16_t(inWidth), int16_t(inHeight));
    gif.GlobalPaletteExists(false);
    gif.GlobalPaletteEntries(0);
    for (int k = 1; k <= n; ++k) {
        // Unused entries go before the palettes are joined, as they would take up room among the
        // at most 256 colours of a global palette.
        gif.RemoveUnusedLocalEntries(k);
        gif.LocalPaletteUsed(k, true);
    }
    // Local palettes are switched off only when the count equals the number of frames; with one
    // frame short, all of them stay on their own. An animation without frames answers false.
    const bool all = n > 0 && gif.LocalToGlobalPalettes() == n;
    if (all) {
        gif.GlobalPaletteExists(true);
        for (int k = 1; k <= n; ++k) gif.LocalPaletteUsed(k, false);
    }
    // Renumbered pixels need their palette installed again, opaque frames as well.
    gif.Remask_All_Frames();
    return all;
}

bool AnyFrameTransparent(clsGIF& gif) {
    for (int k = 1; k <= gif.FramesCount(); ++k)
        if (gif.FrameUseTransparentColor(k)) return true;
    return false;
}

namespace {

// One frame of a batch: its picture as read, then reduced.
struct VideoFrameJob {
    clsDIB picture;
    ReducedPicture reduced;
    bool ok = false;
    void Reduce(int32_t w, int32_t h) {
        // Made afresh for each call, so that jobs running side by side share no palette or dither
        // state.
        clsPal pal;
        clsPalDither dither;
        ok = ReducePicture(picture, w, h, pal, dither, reduced);
        // The full-colour picture is let go as soon as it is reduced; the next batch creates it
        // again in the same job.
        picture.ClearUp();
    }
};

}  // namespace

VideoImportResult ImportVideo(const std::string& path, clsGIF& gif, VideoImport& out,
                              const std::function<bool(int32_t, int32_t)>& progress) {
    out = VideoImport{};
    gif.ClearUp();
    imaging::VideoStream video;
    if (!video.Open(path)) {
        out.Reason = video.LastError();
        return VideoImportResult::CannotOpen;
    }
    const int32_t n = video.Length();
    if (n < 1) {
        out.Reason = "The video holds no frame.";
        return VideoImportResult::NoFrames;
    }
    if (n > clsGIF::MaxGIFFrames) return VideoImportResult::TooManyFrames;
    // Every frame after the first is held to the animation's limit: refuse before reading any.
    if (n > 1 && !clsGIF::LaterImageSizeAllowed(video.Width(), video.Height())) {
        out.Reason = "Its frames of " + std::to_string(video.Width()) + " x " + std::to_string(video.Height()) +
                     " pixels are larger than the frames of an animation may be (at most " +
                     std::to_string(clsGIF::MaxLaterSide) + " pixels a side and " +
                     std::to_string(clsGIF::MaxLaterPixels) + " pixels).";
        return VideoImportResult::FramesTooLarge;
    }
    out.Frames = n;
    out.Width = video.Width();
    out.Height = video.Height();
    // The time the sample after the last one would start.
    out.Delay = VideoDelay(video.SampleToTime(video.Start() + n), n);
    auto frameFailed = [&](int32_t k, const std::string& why) {
        out.Reason = "Frame " + std::to_string(k) + " of " + std::to_string(n) + " failed. " + why;
        return VideoImportResult::FrameFailed;
    };
    // Frames are read in order, then reduced side by side, a batch at a time: at most four in
    // memory, each on a thread of its own (the first on this one).
    const int32_t batch = int32_t(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
    std::vector<VideoFrameJob> jobs(static_cast<size_t>(batch));
    for (int32_t first = 1; first <= n; first += batch) {
        // With 10 frames and a batch of 4, batches start at frames 1, 5 and 9, and the last holds
        // 10 - 9 + 1 = 2.
        const int32_t count = std::min(batch, n - first + 1);
        for (int32_t j = 0; j < count; ++j) {
            clsDIB& picture = jobs[size_t(j)].picture;
            if (!picture.CreateBlankDIB(out.Width, out.Height, 32, 0xFFFFFF, false, true))
                return frameFailed(first + j, "Out of memory.");
            const int64_t stride = picture.BytesPerScanline();
            // Frames count from 1 but samples from Start(), hence the - 1. Reading begins at
            // picture row 0, and the negative stride walks back through memory when that row is
            // stored last.
            if (!video.ReadFrame(video.Start() + first + j - 1, PictureRow(picture, 0),
                                 picture.BottomUp() ? stride : -stride))
                return frameFailed(first + j, video.LastError());
        }
        std::vector<std::thread> threads;
        for (int32_t j = 1; j < count; ++j) {
            VideoFrameJob& job = jobs[size_t(j)];
            try {
                // The references stay valid because the threads are joined within this round of
                // the loop, and out is not written while they run.
                threads.emplace_back([&job, &out] { job.Reduce(out.Width, out.Height); });
            } catch (...) {
                job.Reduce(out.Width, out.Height);  // no thread: here
            }
        }
        jobs[0].Reduce(out.Width, out.Height);
        // Joined before any of the returns below: destroying a thread that is still joinable ends
        // the program.
        for (std::thread& t : threads) t.join();
        for (int32_t j = 0; j < count; ++j) {
            const int32_t k = first + j;
            // Appended in frame order, whichever thread finished first, because frame k can only
            // be inserted once the k - 1 before it are there.
            if (!jobs[size_t(j)].ok || !AppendReducedFrame(gif, k, jobs[size_t(j)].reduced, out.Delay, kOpaque))
                return frameFailed(k, "It could not be reduced to 256 colours.");
            if (progress && !progress(k, n)) return VideoImportResult::Stopped;
        }
    }
    out.GlobalPalette = SettleImportedPalettes(gif, out.Width, out.Height);
    return VideoImportResult::Imported;
}

}  // namespace basGIFaniImport
