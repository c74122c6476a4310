// Large work buffers. Fresh pages are costly to fault in one by one; buffers of many megabytes
// ask the kernel for huge pages before they are first written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace basic {

// Advises huge pages for the whole 2 MiB pages inside [p, p + bytes); small ranges are left alone.
void AdviseHugePages(void* p, size_t bytes);

// v.reserve(n) with the advice, before anything is written to the new storage.
void ReserveLarge(std::vector<uint8_t>& v, size_t n);

// Gives the whole pages of v's storage past v.size() back to the system (v keeps its capacity;
// what lies there reads as zeros when touched again). For a buffer that shrank in place.
void ReleaseUnusedTail(std::vector<uint8_t>& v);

// A buffer of n bytes, each `fill`, laid out as ReserveLarge does.
std::vector<uint8_t> LargeBytes(size_t n, uint8_t fill = 0);

}  // namespace basic
