// Pictures decoded into sections of their own, with their undo base snapshot; the start-up's
// picture decoded ahead on a second thread.
#include "document/picture_decode.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "canvas/undo_snapshot_file.h"
#include "core/clsDIB.h"
#include "platform/basic/image_limits.h"
#include "platform/basic/text.h"
#include "platform/imaging/imaging.h"

namespace {

// Decodes a picture file into a bottom-up 32-bit section and, when given a path, feeds the
// finished rows to a snapshot file. SectionSink receives the decoder's rows and hands section and
// snapshot to a DecodedPicture, which deletes both unless they are released or moved on.
// DecodeAhead runs the same decode on a worker thread and parks the result in g_ahead;
// TakeDecodedAhead joins the worker and gives the picture out if path, colour, cut-off and file
// stamp still match. PutDecodedImage does the same pixel work for an image already in memory.
bool AlphaVaries(const uint8_t* p, size_t n) {
    bool zero = false, full = false;
    for (size_t i = 0; i < n; ++i) {
        const uint8_t a = p[i * 4 + 3];
        // One partly transparent pixel settles it, so a uniform alpha of 128 counts as varying
        // too.
        if (a != 0 && a != 255) return true;
        (a == 0 ? zero : full) = true;
        if (zero && full) return true;
    }
    // Reached when all alphas are 0, all are 255, or n is 0.
    return false;
}

// The decoder writes straight into the section; an opaque image's rows are finished while they are
// in the cache, one with alpha in a pass after, when it is known whether its alpha varies. Each
// finished row goes to the snapshot.
class SectionSink : public imaging::PixelSink {
public:
    // sizeOk is kept by reference, so the caller's function must outlive the sink.
    SectionSink(uint32_t back, int32_t cutOff, const std::function<bool(int32_t, int32_t)>& sizeOk,
                const std::string& basePath)
        : back_(back), cutOff_(cutOff), sizeOk_(sizeOk), basePath_(basePath) {}
    ~SectionSink() override {
        base_.reset();  // before the rows it reads go
        if (section_) gdi::DeleteObject(section_);
    }
    // Makes the section before the first row arrives. Whatever was created before a failure stays
    // in the members for the destructor to free, and an exception becomes false instead of passing
    // through the decoder.
    bool Begin(int width, int height, bool opaque) override {
        try {
            if (width < 1 || height < 1 || (sizeOk_ && !sizeOk_(width, height))) return false;
            gdi::BITMAPINFO bi{};
            bi.bmiHeader.biWidth = width;
            // A positive height makes the section bottom-up, which Row() relies on.
            bi.bmiHeader.biHeight = height;
            bi.bmiHeader.biBitCount = 32;
            void* bits = nullptr;
            section_ = gdi::CreateDIBSection(nullptr, &bi, gdi::DIB_RGB_COLORS, &bits, nullptr, 0);
            if (!section_ || !bits) return false;
            bits_ = static_cast<uint8_t*>(bits);
            w_ = width, h_ = height;
            if (!basePath_.empty()) base_ = std::make_unique<SnapshotStream>(basePath_, bits_, width, height);
        } catch (...) {
            return false;
        }
        opaque_ = opaque;
        return true;
    }
    uint8_t* Row(int y) override { return bits_ + size_t(h_ - 1 - y) * size_t(w_) * 4; }
    void RowDone(int y) override {
        // Rows with alpha wait for Decode, because the cut-off depends on the alpha of the whole
        // picture.
        if (!opaque_) return;
        auto* p = reinterpret_cast<uint32_t*>(Row(y));
        for (int32_t x = 0; x < w_; ++x) p[x] &= 0xFFFFFFu;
        if (base_) base_->RowDone(y);
    }
    bool Decode(const std::string& path, DecodedPicture& out) {
        // The section is tested as well, since a decode that made none has nothing to hand over.
        if (!imaging::DecodeFileInto(path, *this) || !section_) return false;
        bool varies = false;
        if (!opaque_) {
            auto* p = reinterpret_cast<uint32_t*>(bits_);
            // The alpha must be read before the loop below, which sets each fourth byte to 0.
            varies = AlphaVaries(bits_, size_t(w_) * size_t(h_));
            const bool cut = varies && cutOff_ > 0;
            // The back colour has red in its low byte and the pixels have blue there, so it is
            // split: 0x0000FF gives br 255 and is stored as 0xFF0000.
            const uint32_t bb = (back_ >> 16) & 0xFF, bg = (back_ >> 8) & 0xFF, br = back_ & 0xFF;
            for (int32_t r = 0; r < h_; ++r, p += w_) {
                // With a cut-off of 25, black of alpha 25 over white becomes pure white, while
                // alpha 26 is blended to (0 * 26 + 255 * 229 + 127) / 255 = 229.
                for (int32_t x = 0; x < w_; ++x) p[x] = KeptPixel(p[x], bb, bg, br, cut, cutOff_);
                if (base_) base_->RowDone(h_ - 1 - r);
            }
        }
        out.Clear();
        // A snapshot that could not be finished does not fail the decode: base stays empty and the
        // pixels are still delivered.
        if (base_ && base_->Finish()) out.base = base_->Path();
        base_.reset();
        // Taking the handle out of the member keeps the destructor from deleting the section that
        // out now owns.
        out.section = std::exchange(section_, nullptr);
        out.width = w_, out.height = h_;
        out.alphaVaries = varies;
        return true;
    }

private:
    uint32_t back_;
    int32_t cutOff_;
    const std::function<bool(int32_t, int32_t)>& sizeOk_;
    std::string basePath_;
    gdi::HBITMAP section_ = nullptr;
    uint8_t* bits_ = nullptr;
    int32_t w_ = 0, h_ = 0;
    bool opaque_ = false;
    std::unique_ptr<SnapshotStream> base_;
};

}  // namespace

// Frees what this object held, then takes over section and file. The source must end with a null
// section and an empty base, or its destructor would delete what was just moved.
DecodedPicture& DecodedPicture::operator=(DecodedPicture&& o) noexcept {
    if (this != &o) {
        Clear();
        section = std::exchange(o.section, nullptr);
        width = o.width, height = o.height, alphaVaries = o.alphaVaries;
        base = std::move(o.base);
        o.base.clear();
    }
    return *this;
}

gdi::HBITMAP DecodedPicture::ReleaseSection() { return std::exchange(section, nullptr); }

std::string DecodedPicture::ReleaseBase() {
    std::string b = std::move(base);
    base.clear();
    return b;
}

// Deletes the snapshot from disk as well, so a caller who wants to keep the file calls ReleaseBase
// first.
void DecodedPicture::Clear() {
    if (section) gdi::DeleteObject(section);
    section = nullptr;
    if (!base.empty()) std::remove(base.c_str());
    base.clear();
    width = height = 0;
    alphaVaries = false;
}

bool DecodePicture(const std::string& path, uint32_t back, int32_t cutOff,
                   const std::function<bool(int32_t, int32_t)>& sizeOk, const std::string& basePath,
                   DecodedPicture& out) {
    // Clearing comes before the sink starts writing: an old snapshot in out may have the same
    // path, and removing it later would delete the new file.
    out.Clear();
    SectionSink sink(back, cutOff, sizeOk, basePath);
    return sink.Decode(path, out);
}

// ---- Decoded ahead ----

namespace {

// Identifies one state of a file: a replacement shows in the inode, a rewrite in size or time. The
// size of -1 keeps an unfilled stamp from matching a real file.
struct FileStamp {
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = -1;
    int64_t mtime = 0;
    bool operator==(const FileStamp&) const = default;
};

bool StampOf(const std::string& path, FileStamp& s) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    s.dev = st.st_dev, s.ino = st.st_ino, s.size = st.st_size;
    s.mtime = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return true;
}

// One decode under way. The worker writes ok and picture, so they may be read after the join; the
// other fields are set before the thread starts.
struct Ahead {
    std::string path;
    uint32_t back = 0;
    int32_t cutOff = 0;
    FileStamp stamp;
    bool ok = false;
    DecodedPicture picture;
    std::thread thread;
    ~Ahead() {
        // Destroying a joinable std::thread ends the program, and the worker still writes into
        // this object until it is joined.
        if (thread.joinable()) thread.join();
    }
};

std::mutex g_aheadLock;
std::unique_ptr<Ahead> g_ahead;

// Takes the pointer under the lock but joins outside it, so the mutex is not held for the length
// of a decode.
std::unique_ptr<Ahead> Detach() {
    std::unique_ptr<Ahead> a;
    {
        std::lock_guard<std::mutex> lock(g_aheadLock);
        a = std::move(g_ahead);
    }
    if (a && a->thread.joinable()) a->thread.join();
    return a;
}

}  // namespace

void DecodeAhead(const std::string& path, const std::string& workFolder) {
    // The earlier decode must have ended and its file be gone, because the new one writes to the
    // same name in workFolder.
    DropDecodedAhead();
    const size_t dot = path.rfind('.'), slash = path.rfind('/');
    // A dot in a folder name is no extension: in "/pics.old/photo" the dot at 5 comes before the
    // slash at 9, which gives "".
    const std::string ext =
        dot == std::string::npos || (slash != std::string::npos && dot < slash) ? "" : basic::UCase(path.substr(dot));
    const bool jpeg = ext == ".JPG" || ext == ".JPEG" || ext == ".JPE";
    const bool png = ext == ".PNG" || ext == ".APNG";
    if (!jpeg && !png) return;
    auto a = std::make_unique<Ahead>();
    a->path = path;
    a->back = 0xFFFFFF;
    a->cutOff = png ? 25 : 0;
    // Stamped before the decode and again after it, so a file changed in between is rejected.
    if (!StampOf(path, a->stamp)) return;
    // Only what goes straight from the file into the section: no format hook is asked on the way.
    uint8_t sig[16] = {};
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        const size_t n = std::fread(sig, 1, sizeof sig, f);
        std::fclose(f);
        const imaging::Format kind = imaging::Sniff(sig, n);
        if (!(kind == imaging::Format::JPEG || (png && kind == imaging::Format::PNG))) return;
    } else {
        return;
    }
    // The name is appended directly, so workFolder must end with its separator.
    const std::string base = workFolder.empty() ? std::string() : workFolder + "ahead.m_Temp";
    // The object stays at this address when the unique_ptr is moved into g_ahead.
    Ahead* raw = a.get();
    try {
        a->thread = std::thread([raw, base] {
            const std::function<bool(int32_t, int32_t)> sizeOk = [](int32_t w, int32_t h) {
                return basic::ImageSizeAllowed(w, h);
            };
            FileStamp after;
            raw->ok = DecodePicture(raw->path, raw->back, raw->cutOff, sizeOk, base, raw->picture) &&
                      StampOf(raw->path, after) && after == raw->stamp;
            if (!raw->ok) raw->picture.Clear();
        });
    } catch (...) {
        return;
    }
    std::lock_guard<std::mutex> lock(g_aheadLock);
    g_ahead = std::move(a);
}

bool TakeDecodedAhead(const std::string& path, uint32_t back, int32_t cutOff, DecodedPicture& out) {
    {
        std::lock_guard<std::mutex> lock(g_aheadLock);
        // With nothing started there is nothing to wait for.
        if (!g_ahead) return false;
    }
    std::unique_ptr<Ahead> a = Detach();
    FileStamp now;
    // The file is stamped once more, since it may have changed after the worker ended. On a
    // mismatch the picture is freed with a.
    if (!a || !a->ok || a->path != path || a->back != back || a->cutOff != cutOff || !StampOf(path, now) ||
        !(now == a->stamp))
        return false;
    out = std::move(a->picture);
    return true;
}

void DropDecodedAhead() { Detach(); }

bool PutDecodedImage(const imaging::Image& img, clsDIB& dib, uint32_t back) {
    if (img.Empty() || img.bgra.size() != size_t(img.width) * size_t(img.height) * 4) return false;
    // The bitmap starts unfilled, so the loops below must write all its pixels.
    if (!dib.CreateUnfilledDIB(img.width, img.height, back)) return false;
    const uint32_t bb = (back >> 16) & 0xFF, bg = (back >> 8) & 0xFF, br = back & 0xFF;
    const size_t w = size_t(img.width), stride = size_t(dib.BytesPerScanline());
    for (int y = 0; y < img.height; ++y) {
        const uint8_t* s = img.bgra.data() + size_t(y) * w * 4;
        // Flips the top-down source into bottom-up rows, stepping by the bitmap's own row length.
        auto* d = reinterpret_cast<uint32_t*>(dib.DIBBitsPtr() + size_t(img.height - 1 - y) * stride);
        for (size_t x = 0; x < w; ++x) {
            uint32_t px;
            std::memcpy(&px, s + x * 4, 4);
            d[x] = KeptPixel(px, bb, bg, br, false, 0);
        }
    }
    return true;
}
