// Large work buffers: huge pages asked for before first use, unused tails given back.
#include "platform/basic/memory.h"

#include <sys/mman.h>
#include <unistd.h>

namespace basic {

namespace {
constexpr size_t kHugePage = size_t(2) << 20;
constexpr size_t kWorthIt = size_t(4) << 20;
}  // namespace

void AdviseHugePages(void* p, size_t bytes) {
    if (!p || bytes < kWorthIt) return;
    const uintptr_t a = reinterpret_cast<uintptr_t>(p);
    const uintptr_t first = (a + kHugePage - 1) & ~(kHugePage - 1);
    const uintptr_t last = (a + bytes) & ~(kHugePage - 1);
    if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

void ReserveLarge(std::vector<uint8_t>& v, size_t n) {
    if (n <= v.capacity()) return;
    const size_t had = v.capacity();
    v.reserve(n);
    if (v.capacity() != had) AdviseHugePages(v.data(), v.capacity());
}

void ReleaseUnusedTail(std::vector<uint8_t>& v) {
    const long page = sysconf(_SC_PAGESIZE);
    if (page <= 0) return;
    const uintptr_t a = reinterpret_cast<uintptr_t>(v.data());
    const uintptr_t first = (a + v.size() + uintptr_t(page) - 1) & ~(uintptr_t(page) - 1);
    const uintptr_t last = (a + v.capacity()) & ~(uintptr_t(page) - 1);
    if (!v.data() || last <= first || last - first < kWorthIt) return;
    madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
}

std::vector<uint8_t> LargeBytes(size_t n, uint8_t fill) {
    std::vector<uint8_t> v;
    ReserveLarge(v, n);
    v.resize(n, fill);
    return v;
}

}  // namespace basic
