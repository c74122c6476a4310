// The few program-wide names the preview panel reads, until the shared headers land
// (basOrvikMain_state.h, basOrvikMDIPublic.h, basOrvikMain_paths.h, the dialog hook).
#pragma once

#include <langinfo.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>

#include "platform/forms/forms.h"
#include "platform/win/files.h"

namespace basOrvikMain {

inline int16_t GDIplusAvailable = -1;
inline int16_t GDIplusStartFailed = 0;
inline int16_t ShowPreview = -1;
inline int16_t ShowPreviewTransparency = 0;

// -1 when the file can be opened for reading.
inline int16_t FileExists(const std::string& path) {
    if (path.empty() || !win::FileExists(path)) return 0;
    std::ifstream f(path, std::ios::binary);
    return f.is_open() ? -1 : 0;
}

// Parts of an absolute path: 1 without extension, 3 folder, 4 name, 5 name without
// extension, 6 extension with its dot, 7 extension without it.
inline std::string GetPathPart(const std::string& path, int part) {
    if (part < 1 || part > 7) return {};
    size_t a = path.find_first_not_of(' '), b = path.find_last_not_of(' ');
    if (a == std::string::npos) return {};
    std::string s = path.substr(a, b - a + 1);
    if (s.size() <= 3 || s.size() >= 256 || s[0] != '/') return {};
    for (unsigned char c : s)
        if (c < 32 || std::string(":?<>*|\"").find(char(c)) != std::string::npos) return {};
    size_t end = s.size();
    while (end > 1 && s[end - 1] == '/') --end;
    size_t k = s.rfind('/', end - 1);
    std::string folder = s.substr(0, k + 1), name = s.substr(k + 1);
    std::string ext;
    size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot + 1 < name.size()) ext = name.substr(dot);
    std::string stem = name.substr(0, name.size() - ext.size());
    switch (part) {
        case 1: return folder + stem;
        case 2: return {};
        case 3: return folder;
        case 4: return name.size() > 1 ? name : std::string();
        case 5: return name.size() > 1 ? stem : std::string();
        case 6: return ext.size() > 1 ? ext : std::string();
        default: return ext.size() >= 2 ? ext.substr(1) : std::string();
    }
}

// The order of day, month and year in the user's short date.
inline std::string GetShortDateOrder() {
    std::string f = nl_langinfo(D_FMT);
    size_t d = f.find_first_of("de"), m = f.find_first_of("mbB"), y = f.find_first_of("yY");
    auto pos = [](size_t p) { return p == std::string::npos ? 0 : p + 1; };
    size_t dd = pos(d), mm = pos(m), yy = pos(y);
    if (dd < mm && mm < yy) return "dd/mm/yy";
    if (mm < dd && dd < yy) return "mm/dd/yy";
    if (yy < dd && mm < dd) return "yy/mm/dd";
    if (yy < dd && dd < mm) return "yy/dd/mm";
    return {};
}

// Removes the box's picture and gives it an inner area of width x height pixels.
inline void ClearPicBoxAndSize(forms::PictureBox& box, int width, int height) {
    box.SetPicture({});
    int outerW = forms::TwipsToPixels(box.Width()) - box.InnerWidthPixels() + width;
    int outerH = forms::TwipsToPixels(box.Height()) - box.InnerHeightPixels() + height;
    box.Move(box.Left(), box.Top(), forms::PixelsToTwips(outerW), forms::PixelsToTwips(outerH));
    box.Cls();
}

// Cells of n pixels, the top-left one and every other one in the cell colour.
inline void DrawChessboard(forms::PictureBox& box, int n, uint32_t cellColor, uint32_t backColor) {
    box.SetPicture({});
    box.BackColor = backColor;
    box.Cls();
    if (n < 1) n = 1;
    int w = box.InnerWidthPixels(), h = box.InnerHeightPixels();
    gdi::HBRUSH br = gdi::CreateSolidBrush(cellColor);
    bool rowFlag = true;
    for (int y = 0; y <= h - 1; y += n, rowFlag = !rowFlag) {
        bool cellFlag = true;
        for (int x = 0; x <= w - 1; x += n, cellFlag = !cellFlag) {
            if (cellFlag != rowFlag) continue;
            gdi::RECT rc{x, y, std::min(w, x + n), std::min(h, y + n)};
            gdi::FillRect(box.hDC(), &rc, br);
        }
    }
    gdi::DeleteObject(br);
    box.SetPicture(box.Image());
}

}  // namespace basOrvikMain

namespace basOrvikMDIPublic {
inline std::string SupportedPatterns =
    "*.bmp;*.gif;*.jpg;*.jpeg;*.jpe;*.wmf;*.emf;*.png;*.apng;*.tif;*.tiff;*.tga;*.pcx;*.ico;*.cur;*.ani";
}

namespace basOrvikDialogExHook {
// The file selected in the Open dialog, empty when none.
inline std::string PreviewFile;
}
