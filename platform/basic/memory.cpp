// Large work buffers: huge pages asked for before first use, unused tails given back.
#include "platform/basic/memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

namespace basic {

namespace {
// The address masks below rely on this being a power of two.
constexpr size_t kHugePage = size_t(2) << 20;
// A range of 4 MiB holds at least one whole aligned 2 MiB page, wherever it starts.
constexpr size_t kWorthIt = size_t(4) << 20;
}  // namespace

void AdviseHugePages(void* p, size_t bytes) {
    if (!p || bytes < kWorthIt) return;
    const uintptr_t a = reinterpret_cast<uintptr_t>(p);
    // The start rounds up and the end down, so no memory outside the range is advised: 6 MiB
    // starting 1 MiB past a bound gives 4 MiB.
    const uintptr_t first = (a + kHugePage - 1) & ~(kHugePage - 1);
    const uintptr_t last = (a + bytes) & ~(kHugePage - 1);
    if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

void ReserveLarge(std::vector<uint8_t>& v, size_t n) {
    if (n <= v.capacity()) return;
    const size_t had = v.capacity();
    v.reserve(n);
    // An unchanged capacity means no new block, hence nothing to advise.
    if (v.capacity() != had) AdviseHugePages(v.data(), v.capacity());
}

void ReleaseUnusedTail(std::vector<uint8_t>& v) {
    const long page = sysconf(_SC_PAGESIZE);
    if (page <= 0) return;
    const uintptr_t a = reinterpret_cast<uintptr_t>(v.data());
    // Rounding up keeps the page that holds the last live byte.
    const uintptr_t first = (a + v.size() + uintptr_t(page) - 1) & ~(uintptr_t(page) - 1);
    const uintptr_t last = (a + v.capacity()) & ~(uintptr_t(page) - 1);
    if (!v.data() || last <= first || last - first < kWorthIt) return;
    madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
}

std::vector<uint8_t> LargeBytes(size_t n, uint8_t fill) {
    std::vector<uint8_t> v;
    // Reserving first lets the fill in resize be the first write, into pages already advised.
    ReserveLarge(v, n);
    v.resize(n, fill);
    return v;
}

BackgroundPrefault::BackgroundPrefault(void* p, size_t bytes, bool fromEnd)
    : p_(static_cast<uint8_t*>(p)), bytes_(bytes), fromEnd_(fromEnd) {
    if (!p_ || bytes_ == 0) return;
    try {
        thread_ = std::thread([this] { Run(); });
    } catch (...) {
        // Older kernels refuse the advice: the pages then come on first use.
        madvise(p_, bytes_, MADV_POPULATE_WRITE);
    }
}

BackgroundPrefault::~BackgroundPrefault() {
    // Relaxed order is enough, as the flag carries no other data; the join makes sure Run has left
    // the block.
    stop_.store(true, std::memory_order_relaxed);
    if (thread_.joinable()) thread_.join();
}

void BackgroundPrefault::Run() {
    // A huge page at a time, on huge-page bounds, so that a stop is seen soon.
    const long page = sysconf(_SC_PAGESIZE);
    const uintptr_t pg = page > 0 ? uintptr_t(page) : 4096;
    const uintptr_t a = reinterpret_cast<uintptr_t>(p_) & ~(pg - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(p_) + bytes_ + pg - 1) & ~(pg - 1);
    // Windows start on a huge-page bound and are clipped to [a, end). From 3 to 8 MiB there are
    // three, 2-4, 4-6 and 6-8, the first cut to 3-4.
    const uintptr_t first = a & ~(kHugePage - 1);
    const size_t chunks = (end - first + kHugePage - 1) / kHugePage;
    for (size_t k = 0; k < chunks && !stop_.load(std::memory_order_relaxed); ++k) {
        const uintptr_t b = first + (fromEnd_ ? chunks - 1 - k : k) * kHugePage;
        const uintptr_t lo = std::max(a, b), hi = std::min(end, b + kHugePage);
        // After a failure the remaining pages are left to fault in on first use.
        if (madvise(reinterpret_cast<void*>(lo), hi - lo, MADV_POPULATE_WRITE) != 0) return;
    }
}

}  // namespace basic
