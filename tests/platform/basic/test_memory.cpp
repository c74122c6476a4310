// Large buffers: pages faulted in from a second thread keep what the owner wrote meanwhile.
#include <gtest/gtest.h>

#include <sys/mman.h>

#include <cstring>

#include "platform/basic/memory.h"

namespace test_memory {

TEST(BackgroundPrefault, WhatTheOwnerWritesMeanwhileStaysAndTheRestReadsZero) {
    const size_t n = size_t(9) << 20;  // not a whole number of huge pages
    for (bool fromEnd : {false, true}) {
        SCOPED_TRACE(fromEnd ? "from the end" : "from the start");
        void* m = mmap(nullptr, n, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        ASSERT_NE(m, MAP_FAILED);
        auto* p = static_cast<uint8_t*>(m);
        {
            basic::BackgroundPrefault prefault(p, n, fromEnd);
            // Written at both ends while the thread works through the block.
            for (size_t i = 0; i < (size_t(1) << 20); ++i) p[i] = uint8_t(i * 7 + 1), p[n - 1 - i] = uint8_t(i * 5 + 3);
        }
        bool ends = true, middle = true;
        for (size_t i = 0; i < (size_t(1) << 20); ++i)
            ends = ends && p[i] == uint8_t(i * 7 + 1) && p[n - 1 - i] == uint8_t(i * 5 + 3);
        for (size_t i = size_t(1) << 20; i < n - (size_t(1) << 20); ++i) middle = middle && p[i] == 0;
        EXPECT_TRUE(ends);
        EXPECT_TRUE(middle);
        // Data that was there before a prefault is not touched either.
        std::memset(p, 0x5A, n);
        { basic::BackgroundPrefault again(p, n, fromEnd); }
        bool same = true;
        for (size_t i = 0; i < n; ++i) same = same && p[i] == 0x5A;
        EXPECT_TRUE(same);
        munmap(m, n);
    }
}

}  // namespace test_memory
