// The picture loader of the browsing windows: one image file, its decoder chosen by the file's
// extension, into a white-backed 32-bit bitmap with its transparency composed over a back colour
// (alpha at or below 25 counts as transparent). The file browser's quiet loader (thumbnails,
// full-screen viewer, slide show) only answers true or false; the compare window's also tells
// why a file failed, lets the user pick one image of a multi-image icon (PNG entries too) and
// reloads a 1-bit palette PNG over its transparent colour.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/ArrayView2D.h"
#include "core/clsDIB.h"
#include "platform/forms/forms.h"

class clsICO;
class clsTGA;
class clsPCX;
class clsPNG;
class clsEMF;

class BrowsePictureLoader {
public:
    enum class Kind { Browse, Compare };
    explicit BrowsePictureLoader(Kind kind);
    ~BrowsePictureLoader();
    BrowsePictureLoader(const BrowsePictureLoader&) = delete;
    BrowsePictureLoader& operator=(const BrowsePictureLoader&) = delete;

    // Decodes inFileSpec into inDIB (made anew: 32 bits, bottom-up, no alpha kept). After false
    // inDIB may hold anything; a path of 4 characters or fewer leaves it untouched.
    bool Load(const std::string& inFileSpec, clsDIB& inDIB);
    // The same for a picture shown no larger than minWidth x minHeight: a JPEG may come at a
    // half, a quarter or an eighth of its size, still covering that. The file's own size goes
    // into fullWidth and fullHeight (inDIB's size for every other picture).
    bool LoadReduced(const std::string& inFileSpec, clsDIB& inDIB, int minWidth, int minHeight, int32_t& fullWidth,
                     int32_t& fullHeight);

    // Why the last load failed, as the compare window reports it (the quiet loader keeps it too).
    struct Failure {
        std::string text;             // empty: a failure that shows nothing
        bool programTitle = false;    // titled with the program's full name, else the application's
        bool explainImaging = false;  // the imaging library's absence explained instead of a text
    };
    const Failure& LastFailure() const { return failure_; }

    // Limits and rules shared by the routes.
    static constexpr int32_t kAlphaCutOff = 25;
    static constexpr int64_t kRoutingPixels = 3000000;
    static constexpr int kCursorSide = 32;

private:
    struct Attempt;
    bool Run(Attempt& a);
    bool LoadIcon(Attempt& a, int fileType);
    bool LoadAnimatedCursor(Attempt& a);
    bool LoadTGA(Attempt& a);
    bool LoadPCX(Attempt& a);
    bool LoadWithImaging(Attempt& a, bool png);
    bool LoadPNGWithoutImaging(Attempt& a);
    bool LoadBMP(Attempt& a);
    bool LoadWithPictureLoader(Attempt& a);
    bool DecodeJPEG(Attempt& a);
    bool RenderMetafile(Attempt& a, const imaging::Picture& pic);
    bool Fail(const std::string& text = "", bool programTitle = false);

    Kind kind_;
    Failure failure_;
    std::unique_ptr<clsICO> ico_;
    std::unique_ptr<clsTGA> tga_;
    std::unique_ptr<clsPCX> pcx_;
    std::unique_ptr<clsPNG> png_;
    std::unique_ptr<clsEMF> emf_;
    clsDIB bmpWork_;
    ByteArray2D tgaAlpha_;
    // The rendering holder of metafiles: sizes itself to its picture and keeps what is drawn.
    forms::PictureBox renderHolder_;
    bool busy_ = false;
};
