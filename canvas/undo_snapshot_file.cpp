// Undo snapshots on disk: the 32-bit BMP writer and reader, and the worker that deletes dropped ones.
#include "canvas/undo_snapshot_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "core/clsDIB.h"

namespace {

void SnapshotHeader(int32_t w, int32_t h, uint8_t (&head)[54]) {
    const size_t row = size_t(w) * 4;
    std::memset(head, 0, sizeof head);
    head[0] = 'B';
    head[1] = 'M';
    auto put32 = [&head](int at, uint32_t v) {
        for (int k = 0; k < 4; ++k) head[at + k] = uint8_t(v >> (8 * k));
    };
    put32(2, uint32_t(54 + row * size_t(h)));
    put32(10, 54);
    put32(14, 40);
    put32(18, uint32_t(w));
    put32(22, uint32_t(h));
    head[26] = 1;
    head[28] = 32;
}

bool RowsOk(const uint8_t* bits, int32_t w, int32_t h, size_t stride) {
    return bits && w > 0 && h > 0 && stride >= size_t(w) * 4;
}

// File row i (bottom first) in memory.
const uint8_t* FileRow(const uint8_t* bits, int32_t h, size_t stride, bool topDown, int32_t i) {
    return bits + size_t(topDown ? h - 1 - i : i) * stride;
}

}  // namespace

bool WriteSnapshotRows(const std::string& path, const uint8_t* bits, int32_t w, int32_t h, size_t stride,
                       bool topDown) {
    if (!RowsOk(bits, w, h, stride)) return false;
    const size_t row = size_t(w) * 4;
    uint8_t head[54];
    SnapshotHeader(w, h, head);
    // A work file: the caller writes it aside and moves it into the ring, so it is written straight
    // from the section's memory, without a copy and without waiting for the disk.
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(head, 1, sizeof head, f) == sizeof head;
    if (ok && !topDown && stride == row) {
        ok = std::fwrite(bits, 1, row * size_t(h), f) == row * size_t(h);
    } else {
        for (int32_t y = 0; ok && y < h; ++y) ok = std::fwrite(FileRow(bits, h, stride, topDown, y), 1, row, f) == row;
    }
    if (std::fclose(f) != 0) ok = false;
    return ok;
}

bool SnapshotFileHolds(const std::string& path, const uint8_t* bits, int32_t w, int32_t h, size_t stride,
                       bool topDown) {
    if (!RowsOk(bits, w, h, stride)) return false;
    const size_t row = size_t(w) * 4;
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || uint64_t(st.st_size) != 54 + uint64_t(row) * uint64_t(h))
        return false;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    uint8_t want[54], head[54];
    SnapshotHeader(w, h, want);
    bool same = std::fread(head, 1, sizeof head, f) == sizeof head && std::memcmp(head, want, sizeof head) == 0;
    // Some rows at a time, so that the buffer stays small and warm.
    const int32_t batch = int32_t(std::max<size_t>(1, (size_t(1) << 20) / row));
    std::vector<uint8_t> buf(size_t(batch) * row);
    for (int32_t y = 0; same && y < h; y += batch) {
        const int32_t n = std::min(batch, h - y);
        if (std::fread(buf.data(), 1, size_t(n) * row, f) != size_t(n) * row) {
            same = false;
            break;
        }
        for (int32_t i = 0; same && i < n; ++i)
            same = std::memcmp(buf.data() + size_t(i) * row, FileRow(bits, h, stride, topDown, y + i), row) == 0;
    }
    std::fclose(f);
    return same;
}

namespace {

// All of [data, data + n) at offset `at`; false on any failure.
bool WriteAllAt(int fd, const uint8_t* data, size_t n, off_t at) {
    while (n > 0) {
        const ssize_t put = ::pwrite(fd, data, std::min<size_t>(n, size_t(1) << 30), at);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        data += put, n -= size_t(put), at += put;
    }
    return true;
}

}  // namespace

// The rows are gathered into runs of neighbouring memory rows; a run goes to the writer once it
// holds a megabyte, so that the writer wakes a few dozen times for a large image.
struct SnapshotStream::Writer {
    int fd = -1;
    const uint8_t* bits = nullptr;
    int32_t h = 0;
    size_t row = 0;
    int32_t runLo = -1, runHi = -1;  // the run being gathered (memory rows)
    std::mutex m;
    std::condition_variable cv;
    std::deque<std::pair<int32_t, int32_t>> queue;
    int64_t rowsWritten = 0;
    std::atomic<bool> failed{false};
    bool closing = false, finished = false, result = false;
    std::thread thread;

    void Put(int32_t lo, int32_t hi) {
        const size_t at = size_t(lo) * row;
        if (!WriteAllAt(fd, bits + at, size_t(hi - lo + 1) * row, off_t(54 + at))) {
            failed = true;
            return;
        }
        rowsWritten += hi - lo + 1;
    }
    void Run() {
        std::unique_lock<std::mutex> lock(m);
        for (;;) {
            cv.wait(lock, [this] { return closing || !queue.empty(); });
            if (queue.empty()) return;
            const auto [lo, hi] = queue.front();
            queue.pop_front();
            lock.unlock();
            Put(lo, hi);
            lock.lock();
        }
    }
    void Hand(int32_t lo, int32_t hi) {
        if (!thread.joinable()) {
            Put(lo, hi);
            return;
        }
        {
            std::lock_guard<std::mutex> lock(m);
            queue.emplace_back(lo, hi);
        }
        cv.notify_one();
    }
    void HandRun() {
        if (runLo < 0) return;
        Hand(runLo, runHi);
        runLo = runHi = -1;
    }
};

SnapshotStream::SnapshotStream(std::string path, const uint8_t* bits, int32_t w, int32_t h)
    : path_(std::move(path)), writer_(std::make_unique<Writer>()) {
    Writer& wr = *writer_;
    wr.bits = bits;
    wr.h = h;
    wr.row = size_t(w) * 4;
    uint8_t head[54];
    if (!RowsOk(bits, w, h, wr.row)) {
        wr.failed = true;
        return;
    }
    SnapshotHeader(w, h, head);
    wr.fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (wr.fd < 0 || !WriteAllAt(wr.fd, head, sizeof head, 0)) {
        wr.failed = true;
        return;
    }
    try {
        wr.thread = std::thread([&wr] { wr.Run(); });
    } catch (...) {
        // No thread: the rows are written as they are handed over.
    }
}

SnapshotStream::~SnapshotStream() {
    // Dropped before Finish: the image it was made from was given up, so its file goes too.
    if (!writer_->finished) {
        writer_->failed = true;
        Finish();
    }
    if (!writer_->result) std::remove(path_.c_str());
}

void SnapshotStream::RowDone(int32_t y) {
    Writer& wr = *writer_;
    if (wr.finished || wr.failed || y < 0 || y >= wr.h) return;
    const int32_t r = wr.h - 1 - y;
    if (wr.runLo < 0) {
        wr.runLo = wr.runHi = r;
    } else if (r == wr.runLo - 1) {
        wr.runLo = r;
    } else if (r == wr.runHi + 1) {
        wr.runHi = r;
    } else {
        wr.HandRun();
        wr.runLo = wr.runHi = r;
    }
    if (size_t(wr.runHi - wr.runLo + 1) * wr.row >= (size_t(1) << 20)) wr.HandRun();
}

bool SnapshotStream::Finish() {
    Writer& wr = *writer_;
    if (wr.finished) return wr.result;
    wr.finished = true;
    if (!wr.failed) wr.HandRun();
    if (wr.thread.joinable()) {
        {
            std::lock_guard<std::mutex> lock(wr.m);
            wr.closing = true;
        }
        wr.cv.notify_one();
        wr.thread.join();
    }
    bool ok = !wr.failed && wr.fd >= 0 && wr.rowsWritten == wr.h;
    if (wr.fd >= 0 && ::close(wr.fd) != 0) ok = false;
    wr.fd = -1;
    wr.result = ok;
    if (!ok) std::remove(path_.c_str());
    return ok;
}

bool WriteImageSnapshot(clsDIB& dib, const std::string& path) {
    if (!dib.DIBhDIB()) return false;
    clsDIB work;
    clsDIB* src = &dib;
    if (dib.DIBHeader().biBitCount != 32) {
        if (!work.CreateBlankDIB(dib.DIBWidth(), dib.DIBHeight(), 32)) return false;
        work.PaintFromDIBtoDIB(dib, work);
        src = &work;
    }
    return WriteSnapshotRows(path, src->DIBBitsPtr(), src->DIBWidth(), src->DIBHeight(),
                             size_t(src->BytesPerScanline()), src->DIBHeader().biHeight < 0);
}

namespace {

// A snapshot in the ring's own layout (a 54-byte header, 32 bits, rows from the bottom, nothing
// after them) is read straight into the image, the fourth byte kept. Any other file is left to
// the general reader (false, the image untouched); so is a read that fails after the checks.
bool ReadOwnSnapshot(const std::string& path, clsDIB& into) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    uint8_t h[54];
    const bool head = std::fread(h, 1, sizeof h, f) == sizeof h;
    auto u32 = [&h](int at) { return uint32_t(h[at]) | uint32_t(h[at + 1]) << 8 | uint32_t(h[at + 2]) << 16 | uint32_t(h[at + 3]) << 24; };
    const int64_t w = int32_t(u32(18)), ht = int32_t(u32(22));
    bool ok = head && h[0] == 'B' && h[1] == 'M' && u32(10) == 54 && u32(14) == 40 && (h[26] | h[27] << 8) == 1 &&
              (h[28] | h[29] << 8) == 32 && u32(30) == 0 && w >= 1 && ht >= 1 && w <= 32760 && ht <= 32760 &&
              w * ht <= 25000000;
    // The file holds exactly the rows: a short or padded file goes to the general reader.
    ok = ok && std::fseek(f, 0, SEEK_END) == 0 && std::ftell(f) == long(54 + w * ht * 4) &&
         std::fseek(f, 54, SEEK_SET) == 0;
    // An image of the same size is read over in place; a new one is not filled, every byte is read.
    const bool same = into.DIBhDIB() && into.DIBWidth() == w && into.DIBHeight() == ht &&
                      into.DIBHeader().biBitCount == 32 && into.DIBHeader().biHeight > 0;
    ok = ok && (same || into.CreateBlankDIB(int32_t(w), int32_t(ht), 32, 0, false)) &&
         into.BytesPerScanline() == int32_t(w * 4);
    ok = ok && std::fread(into.DIBBitsPtr(), 1, size_t(w * ht * 4), f) == size_t(w * ht * 4);
    std::fclose(f);
    return ok;
}

}  // namespace

bool ReadImageSnapshot(const std::string& path, clsDIB& into) {
    if (ReadOwnSnapshot(path, into)) return true;
    clsDIB snap;
    if (!snap.CreateDIBFromFile(path, false, false) || snap.DIBWidth() < 1 || snap.DIBHeight() < 1) return false;
    if (!into.CreateBlankDIB(snap.DIBWidth(), snap.DIBHeight(), 32, 0xFFFFFF, false)) return false;
    if (snap.DIBHeader().biBitCount == 32 && snap.BytesPerScanline() == into.BytesPerScanline()) {
        // Both sections hold the bottom row first: the bytes, the fourth one too, go over as they are.
        std::memcpy(into.DIBBitsPtr(), snap.DIBBitsPtr(), size_t(snap.DIBSize()));
    } else {
        into.PaintFromDIBtoDIB(snap, into);
    }
    return true;
}

namespace {

// One worker for the whole program; it empties its queue before the program ends.
class Discarder {
public:
    ~Discarder() {
        {
            std::lock_guard<std::mutex> lock(m_);
            stop_ = true;
        }
        cv_.notify_all();
        if (worker_.joinable()) worker_.join();
    }
    void Add(std::string path) {
        std::lock_guard<std::mutex> lock(m_);
        queue_.push_back(std::move(path));
        if (!worker_.joinable()) worker_ = std::thread([this] { Run(); });
        cv_.notify_all();
    }
    void Finish() {
        std::unique_lock<std::mutex> lock(m_);
        idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
    }
    uint64_t Next() {
        std::lock_guard<std::mutex> lock(m_);
        return ++counter_;
    }

private:
    void Run() {
        std::unique_lock<std::mutex> lock(m_);
        for (;;) {
            cv_.wait(lock, [this] { return stop_ || !queue_.empty(); });
            if (queue_.empty()) return;
            std::string path = std::move(queue_.front());
            queue_.pop_front();
            busy_ = true;
            lock.unlock();
            std::remove(path.c_str());
            lock.lock();
            busy_ = false;
            if (queue_.empty()) idle_.notify_all();
        }
    }
    std::mutex m_;
    std::condition_variable cv_, idle_;
    std::deque<std::string> queue_;
    std::thread worker_;
    bool stop_ = false, busy_ = false;
    uint64_t counter_ = 0;
};

Discarder& TheDiscarder() {
    static Discarder d;
    return d;
}

}  // namespace

void DiscardFileLater(const std::string& path) {
    struct stat st;
    if (path.empty() || lstat(path.c_str(), &st) != 0) return;
    Discarder& d = TheDiscarder();
    // Beside the file: a rename within its folder never copies.
    const std::string aside = path + "." + std::to_string(d.Next()) + ".discard";
    if (std::rename(path.c_str(), aside.c_str()) != 0) {
        std::remove(path.c_str());
        return;
    }
    d.Add(aside);
}

void FinishDiscards() { TheDiscarder().Finish(); }
