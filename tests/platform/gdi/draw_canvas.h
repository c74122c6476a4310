// A small 32-bit canvas for the drawing tests, with ASCII pictures of its pixels.
#pragma once

#include "platform/gdi/gdi_internal.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace drawtest {

using namespace gdi;

class Canvas {
public:
    Canvas(int w, int h, uint32_t fill = 0x00FFFFFF) : w_(w), h_(h) {
        BITMAPINFO bi{};
        bi.bmiHeader.biWidth = w;
        bi.bmiHeader.biHeight = -h;
        bi.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        bmp_ = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits);
        px_ = static_cast<uint32_t*>(bits);
        dc_ = CreateCompatibleDC(nullptr);
        old_ = SelectObject(dc_, bmp_);
        Fill(fill);
    }
    ~Canvas() {
        SelectObject(dc_, old_);
        DeleteDC(dc_);
        DeleteObject(bmp_);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    HDC dc() const { return dc_; }
    int w() const { return w_; }
    int h() const { return h_; }
    uint32_t& At(int x, int y) { return px_[size_t(y) * size_t(w_) + size_t(x)]; }
    void Fill(uint32_t v) {
        for (int i = 0; i < w_ * h_; ++i) px_[i] = v;
    }
    // '.' white, '#' black, 'o' red, 'g' green, 'b' blue, '?' anything else.
    std::string Pic() {
        static const std::map<uint32_t, char> names = {
            {0xFFFFFF, '.'}, {0x000000, '#'}, {0xFF0000, 'o'}, {0x00FF00, 'g'}, {0x0000FF, 'b'}};
        std::string s = "\n";
        for (int y = 0; y < h_; ++y) {
            for (int x = 0; x < w_; ++x) {
                auto it = names.find(At(x, y));
                s += it == names.end() ? '?' : it->second;
            }
            s += '\n';
        }
        return s;
    }
    int Count(uint32_t v) {
        int n = 0;
        for (int i = 0; i < w_ * h_; ++i) n += px_[i] == v;
        return n;
    }

private:
    int w_, h_;
    HBITMAP bmp_ = nullptr;
    HDC dc_ = nullptr;
    HGDIOBJ old_ = nullptr;
    uint32_t* px_ = nullptr;
};

// A rectangular region made directly (the region calls live elsewhere).
inline HRGN RectRgn(int l, int t, int r, int b) {
    auto* rgn = new Region();
    rgn->SetRect(l, t, r, b);
    return rgn;
}

// Selects an object for the scope and deletes it afterwards.
class Use {
public:
    Use(HDC dc, HGDIOBJ obj) : dc_(dc), obj_(obj) { old_ = SelectObject(dc, obj); }
    ~Use() {
        SelectObject(dc_, old_);
        DeleteObject(obj_);
    }
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;

private:
    HDC dc_;
    HGDIOBJ obj_, old_ = nullptr;
};

// Checks that the test leaves no object alive.
class LeakCheck : public ::testing::Test {
protected:
    void SetUp() override { start_ = LiveObjectCount(); }
    void TearDown() override { EXPECT_EQ(LiveObjectCount(), start_); }

private:
    int start_ = 0;
};

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

}  // namespace drawtest
