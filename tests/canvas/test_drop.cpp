// Files dropped on the canvas: screened by extension, the first one loaded, refused when not allowed.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "app/basOrvikMDIPublic.h"
#include "app/basOrvikMain_formats.h"
#include "canvas/ucViewport.h"
#include "tests/canvas/viewport_test_util.h"

namespace test_drop {

namespace {

// Drops lists of paths on the canvas's picture and on its margin, and reads the verdict from two
// sides: the effect handed back, and the paths that reach the load callback. A test builds a
// DropHost, opens it with Allow and then drops; without Allow the canvas refuses. Where the
// incoming effect or the data object matters, the drag handlers are called directly through Inner,
// with both set by hand. Canvas sizes are given in pixels times kTw, as Move takes twips.
constexpr int kTw = forms::TwipsPerPixel;

// A host form with one canvas that records the files it is asked to load.
struct DropHost : forms::Form {
    ucViewport Viewport{*this};
    std::vector<std::string> Loaded;

    DropHost() {
        // The callback stores the path and opens nothing. It holds this, so a DropHost must stay
        // where it was built.
        Viewport.doLoadFileByDragDrop.Connect([this](std::string& path) { Loaded.push_back(path); });
        Load();
        Viewport.Move(0, 0, 400 * kTw, 300 * kTw);
    }
    void Allow(const std::string& exts) {
        // Two separate settings: the list alone opens nothing while the flag is off.
        Viewport.SetAllowDragDropFile(true);
        Viewport.SetFileExtAllowed(exts);
    }
    int DropOnPicture(const std::vector<std::string>& files) { return Viewport.picDisp.DropFiles(files, 1, 0, 5, 5); }
    int DropOnMargin(const std::vector<std::string>& files) { return Viewport.DropFiles(files, 1, 0, 0, 0); }
};

const char* const kBmpGif = "*.bmp;*.gif";

}  // namespace

TEST(FileDrop, StartsClosed) {
    DropHost h;
    EXPECT_EQ(h.Viewport.FileExtAllowed(), "");
    EXPECT_EQ(h.Viewport.picDisp.OLEDropMode(), forms::vbOLEDropManual);
    EXPECT_EQ(h.DropOnPicture({"/a/b.gif"}), forms::vbDropEffectNone);
    EXPECT_TRUE(h.Loaded.empty());
}

TEST(FileDrop, ScreensByExtension) {
    struct Case {
        std::string path;
        bool loaded;
    };
    // 307 characters before the extension is added, so well past 255 but still below PATH_MAX.
    const std::string deep = "/" + std::string(300, 'd') + "/photo";
    // The row with ".gi" passes because a beginning of a listed extension is enough. The last row
    // ends in ".gif" and is refused for its length alone: PATH_MAX plus 5 characters.
    const Case cases[] = {
        {"/a/b.gif", true},  {"/a/b.GIF", true},  {"/a/b.Bmp", true},   {"/a/b.png", false},
        {"/a/b", false},     {"/a/b.gi", true},    {"/a/b.tif", false},
        {"/a.g", false},     {"/a/b.jpg", false},
        // No extension is in no list.
        {"/a/bc", false},    {"/a/noext", false},  {"/a/b.", false},    {"/a/b.gif.", false},
        {"relative.gif", false},  // drops come as absolute paths; this is no path
        // Any name a POSIX path may hold, and paths past 255 characters, by their real extension.
        {"/a/b:c.png", false}, {"/a/b:c.gif", true}, {"/a/what?.png", false}, {"/a/what?.bmp", true},
        {deep + ".png", false}, {deep + ".gif", true},
        {"/" + std::string(PATH_MAX, 'x') + ".gif", false},  // past PATH_MAX no path at all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.substr(0, 40));
        // A new host for each path, so Loaded counts this drop only.
        DropHost h;
        h.Allow(kBmpGif);
        const int effect = h.DropOnPicture({c.path});
        EXPECT_EQ(h.Loaded.size(), c.loaded ? 1u : 0u);
        EXPECT_EQ(effect != forms::vbDropEffectNone, c.loaded);
        // A failed EXPECT does not stop the test, so the emptiness check keeps front() off an
        // empty list.
        if (c.loaded && !h.Loaded.empty()) {
            EXPECT_EQ(h.Loaded.front(), c.path);
        }
    }
}

TEST(FileDrop, DragOverLeavesTheEffectOrSetsNone) {
    DropHost h;
    h.Allow(kBmpGif);
    forms::DataObject d;
    d.Files = {"/a/b.gif"};
    int effect = forms::vbDropEffectCopy;
    Inner(h.Viewport).picDisp_OLEDragOver(d, effect, 1, 0, 5, 5, forms::vbOver);
    EXPECT_EQ(effect, forms::vbDropEffectCopy);
    d.Files = {"/a/b.png"};
    // effect still holds the copy value from the accepted file, so the none that follows is the
    // handler's own doing.
    Inner(h.Viewport).picDisp_OLEDragOver(d, effect, 1, 0, 5, 5, forms::vbOver);
    EXPECT_EQ(effect, forms::vbDropEffectNone);
    // Text without a file list is never accepted.
    forms::DataObject text;
    text.Text = "/a/b.gif";
    // Set again, since the refused file left none behind and the next check would pass without the
    // handler acting.
    effect = forms::vbDropEffectCopy;
    Inner(h.Viewport).picDisp_OLEDragOver(text, effect, 1, 0, 5, 5, forms::vbOver);
    EXPECT_EQ(effect, forms::vbDropEffectNone);
    Inner(h.Viewport).picDisp_OLEDragDrop(text, effect, 1, 0, 5, 5);
    EXPECT_TRUE(h.Loaded.empty());
}

TEST(FileDrop, OnlyTheFirstFileIsLoaded) {
    DropHost h;
    h.Allow(kBmpGif);
    h.DropOnPicture({"/a/one.bmp", "/a/two.gif"});
    EXPECT_EQ(h.Loaded, std::vector<std::string>{"/a/one.bmp"});
    h.Loaded.clear();
    // The first file decides alone: a refused one is not skipped in favour of the acceptable
    // second.
    h.DropOnPicture({"/a/one.png", "/a/two.gif"});
    EXPECT_TRUE(h.Loaded.empty());
}

TEST(FileDrop, NothingWhenNotAllowed) {
    DropHost h;
    h.Viewport.SetFileExtAllowed(kBmpGif);
    h.Viewport.SetAllowDragDropFile(false);
    EXPECT_EQ(h.DropOnPicture({"/a/b.gif"}), forms::vbDropEffectNone);
    EXPECT_EQ(h.DropOnPicture({"/a/b"}), forms::vbDropEffectNone);
    EXPECT_TRUE(h.Loaded.empty());
    forms::DataObject d;
    d.Files = {"/a/b.gif"};
    int effect = forms::vbDropEffectCopy;
    // Goes straight to the drop handler with a copy effect, so the handler itself has to turn the
    // file away.
    Inner(h.Viewport).picDisp_OLEDragDrop(d, effect, 1, 0, 5, 5);
    EXPECT_TRUE(h.Loaded.empty());
}

TEST(FileDrop, PartialMatchCounts) {
    DropHost h;
    h.Allow("*.pcx;*.tga");
    // ".pc" begins ".pcx" and ".tg" begins ".tga". ".x" is refused although pcx ends in x, so a
    // match at the end does not count.
    h.DropOnPicture({"/a/b.pc"});
    h.DropOnPicture({"/a/b.tg"});
    h.DropOnPicture({"/a/b.x"});
    EXPECT_EQ(h.Loaded, (std::vector<std::string>{"/a/b.pc", "/a/b.tg"}));
}

TEST(FileDrop, TheMarginTakesDropsLikeThePicture) {
    DropHost h;
    h.Allow(kBmpGif);
    EXPECT_NE(h.DropOnMargin({"/a/b.gif"}), forms::vbDropEffectNone);
    EXPECT_EQ(h.DropOnMargin({"/a/b.png"}), forms::vbDropEffectNone);
    EXPECT_EQ(h.Loaded, std::vector<std::string>{"/a/b.gif"});
}

TEST(FileDrop, WithTheProgramsPatternLists) {
    // Must come before the loop, which reads the program's shared pattern lists.
    basOrvikMain::BuildFileFilters(0);
    using basOrvikMDIPublic::SupportedPatterns, basOrvikMDIPublic::SupportedPatternsBasic;
    for (const std::string* list : {&SupportedPatterns, &SupportedPatternsBasic}) {
        DropHost h;
        h.Allow(*list);
        h.DropOnPicture({"/photos/a.JPG"});
        h.DropOnPicture({"/photos/a.txt"});
        EXPECT_EQ(h.Loaded, std::vector<std::string>{"/photos/a.JPG"}) << *list;
    }
}

}  // namespace test_drop
