// Large work buffers. Fresh pages are costly to fault in one by one; buffers of many megabytes
// ask the kernel for huge pages before they are first written.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <thread>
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

// Faults in a fresh mapping's pages on a second thread while its owner starts writing, in the
// order the owner writes them (from the end when fromEnd): the writer then finds them in place
// instead of waiting for the kernel to clear each one. Contents are never changed. The owner
// destroys it before unmapping the block; that stops the thread at once. Without a thread the
// pages are faulted in before the constructor returns.
class BackgroundPrefault {
public:
    BackgroundPrefault(void* p, size_t bytes, bool fromEnd);
    ~BackgroundPrefault();
    BackgroundPrefault(const BackgroundPrefault&) = delete;
    BackgroundPrefault& operator=(const BackgroundPrefault&) = delete;

private:
    void Run();
    uint8_t* p_;
    size_t bytes_;
    bool fromEnd_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace basic
