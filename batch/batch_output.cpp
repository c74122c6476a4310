// The batch tools' shared writing steps: names, target checks, work copies, reductions, JPEG.
#include "batch/batch_output.h"

#include <cstdio>

#include "app/basOrvikMain.h"
#include "core/basGDIProc.h"

namespace batch_output {

// Only 0 to 99 goes through the fixed buffer, so its three digits always fit: 7 gives "007". From
// 100 on the plain number is already three digits or longer, and a negative position keeps its
// sign without padding.
std::string Counter(int position) {
    if (position >= 0 && position < 100) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "%03d", position);
        return buf;
    }
    return std::to_string(position);
}

// The folder is joined as it stands, so it must already end in its separator. The counter keeps
// two sources apart that share name and extension but come from different folders.
std::string ConvertedName(const std::string& folder, const std::string& source, int position,
                          const std::string& targetExt) {
    const std::string base = basOrvikMain::GetPathPart(source, 5);
    if (base.empty()) return {};
    return folder + base + "_" + basOrvikMain::GetPathPart(source, 7) + "_" + Counter(position) + targetExt;
}

// No counter goes in here: two sources of the same name and extension from different folders get
// the same result for one folder and suffix.
std::string ResizedName(const std::string& folder, const std::string& source, const std::string& suffix) {
    const std::string base = basOrvikMain::GetPathPart(source, 5);
    if (base.empty()) return {};
    return folder + base + suffix + basOrvikMain::GetPathPart(source, 6);
}

// An empty path, which the name builders give for a source without a name, counts as not free, so
// their result can be passed on unchecked.
bool TargetFree(const std::string& path) {
    if (path.empty()) return false;
    if (!basOrvikMain::DirExists(path)) return true;
    return !basOrvikMain::IsFileProtected(path);
}

// Size fields and storage are both compared, so a plane whose fields disagree with its data is
// refused before it is indexed. The product is taken in size_t to stay clear of 32-bit overflow.
bool PlaneFits(const ByteArray2D& plane, int32_t w, int32_t h) {
    return plane.Allocated() && plane.width == w && plane.height == h &&
           plane.data.size() == size_t(w) * size_t(h);
}

// True means that src held a bitmap and the blank one could be made; on false work must not be
// taken for a copy.
bool WorkCopy(clsDIB& src, clsDIB& work) {
    if (!src.DIBhDIB() || !work.CreateBlankDIB(src.DIBWidth(), src.DIBHeight(), 32, 0xFFFFFF, false, true))
        return false;
    work.PaintFromDIBtoDIB(src, work);
    return true;
}

void AlphaIntoWorkCopy(clsDIB& work, const ByteArray2D& plane) {
    if (!work.DIBhDIB() || work.DIBbpp() != 32 || !plane.Allocated()) return;
    const int w = std::min(work.DIBWidth(), plane.width), h = std::min(work.DIBHeight(), plane.height);
    // Checked against the plane's full size and not the overlap, because its rows are indexed by
    // its own width.
    if (plane.data.size() < size_t(plane.width) * size_t(plane.height)) return;
    ByteView v;
    MapDIBBytes(v, work);
    for (int y = 0; y < h; ++y) {
        // Plane row 0 is the top row but the bitmap is stored from the bottom: with a height of
        // 10, row 0 goes to storage row 9.
        uint8_t* row = v.Row(work.DIBHeight() - 1 - y);
        for (int x = 0; x < w; ++x) row[size_t(x) * 4 + 3] = plane(x, y);
    }
    v.Detach();
}

// With three rows, row 0 of the result is row 2 of the plane. A second flip restores the order.
ByteArray2D FlippedRows(const ByteArray2D& plane) {
    ByteArray2D out;
    out.Resize(plane.width, plane.height);
    if (!plane.Allocated() || out.data.size() != plane.data.size()) return out;
    for (int y = 0; y < plane.height; ++y)
        std::copy_n(&plane.data[size_t(plane.height - 1 - y) * size_t(plane.width)], size_t(plane.width),
                    &out.data[size_t(y) * size_t(plane.width)]);
    return out;
}

std::vector<uint8_t> PlaneBytes(const ByteArray2D& plane) { return plane.data; }

// The palette must be filled before the dithering, which maps work onto it. A value of bits other
// than 1 or 4 is treated as 8.
void Reduce(clsDIB& work, int bits, clsPal& pal, clsPalDither& dither) {
    if (bits == 1) {
        pal.CreatePalette2();
        dither.DitherToPalette01(work, pal);
    } else if (bits == 4) {
        pal.CreateOptimal(work, 16, 8, -1);
        dither.DitherToPalette16(work, pal, true);
    } else {
        pal.CreateOptimal(work, 256, 8, -1);
        dither.DitherToPalette256(work, pal, true);
    }
}

bool EightBitThroughWorkFile(clsDIB& src, clsDIB& work, clsDIB& readBack, clsPal& pal, clsPalDither& dither,
                             const std::string& workFile) {
    std::remove(workFile.c_str());
    if (!WorkCopy(src, work)) return false;
    Reduce(work, 8, pal, dither);
    // Emptied before the write, so that a failure leaves no earlier image in readBack.
    readBack.ClearUp();
    // Read back unmirrored: the 8-bit writers take the rows as the file holds them.
    const bool ok = work.Save_DIB_To_File_Paletted(workFile, work, pal, dither, 8) &&
                    readBack.CreateDIBFromFile(workFile, false, false) && readBack.DIBbpp() == 8;
    // Only a hand-over: nothing of it stays in the temporary folder.
    std::remove(workFile.c_str());
    return ok;
}

bool SaveAsJPEG(const std::string& fileName, clsDIB& dib, bool useImaging, int32_t quality, clsJPG& jpg) {
    if (!dib.DIBhDIB()) return false;
    if (useImaging) return basGDIProc::SaveDIBAsJPEG(dib, fileName, basGDIProc::gpfJPEG, quality);
    // The encoder takes its pixels from the device context, so quality and sampling come before
    // the save.
    jpg.Quality(quality);
    jpg.SampleHDC(dib.DIBhDC(), dib.DIBWidth(), dib.DIBHeight(), 0, 0);
    return jpg.SaveJPG(fileName);
}

}  // namespace batch_output
