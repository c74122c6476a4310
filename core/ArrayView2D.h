// Non-owning two-dimensional views over a bitmap's pixel memory: element (x, y), x varying
// fastest, y the memory row. A view is valid only while its bitmap keeps the same memory;
// checked builds verify that on every access.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <vector>

#if defined(ORVIK_CHECKED_VIEWS) || !defined(NDEBUG)
#define ORVIK_VIEW_CHECKS 1
#else
#define ORVIK_VIEW_CHECKS 0
#endif

class clsDIB;

namespace core_detail {
// Generation of a bitmap's memory: changes whenever the bitmap is released or re-created.
uint64_t DIBGeneration(const clsDIB& dib);
[[noreturn]] void ViewFault(const char* what);
}  // namespace core_detail

template <typename T>
class ArrayView2D {
public:
    ArrayView2D() = default;
    ArrayView2D(T* data, int count1, int count2, const clsDIB* owner)
        : data_(data), count1_(count1), count2_(count2), owner_(owner) {
#if ORVIK_VIEW_CHECKS
        gen_ = owner ? core_detail::DIBGeneration(*owner) : 0;
#endif
    }

    T& operator()(int x, int y) const {
#if ORVIK_VIEW_CHECKS
        if (x < 0 || y < 0 || x >= count1_ || y >= count2_) core_detail::ViewFault("index out of range");
        if (owner_ && core_detail::DIBGeneration(*owner_) != gen_) core_detail::ViewFault("bitmap released under a view");
#endif
        return data_[static_cast<ptrdiff_t>(y) * count1_ + x];
    }
    // One memory row, for loops that walk a row.
    T* Row(int y) const {
#if ORVIK_VIEW_CHECKS
        if (y < 0 || y >= count2_) core_detail::ViewFault("row out of range");
        if (owner_ && core_detail::DIBGeneration(*owner_) != gen_) core_detail::ViewFault("bitmap released under a view");
#endif
        return data_ + static_cast<ptrdiff_t>(y) * count1_;
    }
    int Count1() const { return count1_; }  // elements per row
    int Count2() const { return count2_; }  // rows
    T* Data() const { return data_; }
    bool Empty() const { return !data_ || count1_ == 0 || count2_ == 0; }
    void Detach() { *this = ArrayView2D(); }

private:
    T* data_ = nullptr;
    int count1_ = 0, count2_ = 0;
    const clsDIB* owner_ = nullptr;
#if ORVIK_VIEW_CHECKS
    uint64_t gen_ = 0;
#endif
};

using PixelView = ArrayView2D<uint32_t>;
using ByteView = ArrayView2D<uint8_t>;

// 4-byte pixels (blue, green, red, fourth byte) of a bitmap with 32-bit pixels.
void MapDIBPixels(PixelView& view, clsDIB& inDIB);
// Bytes of every memory row, padding included; fits every depth.
void MapDIBBytes(ByteView& view, clsDIB& inDIB);

// A byte array that knows whether it has storage, as the callers test before using bounds.
template <typename T>
bool IsArrayAllocated(const std::vector<T>& a) { return !a.empty(); }

// A two-dimensional byte array (x, y), x fastest; empty = no storage.
struct ByteArray2D {
    int width = 0, height = 0;
    std::vector<uint8_t> data;
    void Resize(int w, int h) {
        width = w > 0 ? w : 0;
        height = h > 0 ? h : 0;
        data.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    }
    void Erase() { width = height = 0; data.clear(); }
    bool Allocated() const { return !data.empty(); }
    uint8_t& operator()(int x, int y) { return data[static_cast<size_t>(y) * width + x]; }
    uint8_t operator()(int x, int y) const { return data[static_cast<size_t>(y) * width + x]; }
};
