// The animation window with an animation loaded for the operation panels and the palette
// buttons, through the window's own loader and panel openers.
#pragma once

#include <string>
#include <vector>

#include "platform/win/files.h"
#include "tests/animation/animation_fixture.h"

#include <gif_lib.h>  // after the codec's header: giflib's GIF_OK is a macro

namespace anim_test {

// The sort flags of a file as giflib reads them: the global table's, then each image's own.
struct SortFlags {
    bool global = false;
    std::vector<int> local;  // -1: the image has no table of its own
};
inline bool ReadSortFlags(const std::string& path, SortFlags& out) {
    out = SortFlags{};
    int err = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &err);
    if (!gif) return false;
    const bool ok = DGifSlurp(gif) == GIF_OK;
    if (ok) {
        out.global = gif->SColorMap && gif->SColorMap->SortFlag;
        for (int n = 0; n < gif->ImageCount; ++n) {
            const ColorMapObject* m = gif->SavedImages[n].ImageDesc.ColorMap;
            out.local.push_back(m ? int(m->SortFlag) : -1);
        }
    }
    DGifCloseFile(gif, &err);
    return ok;
}

// n frames w x h, each with its own table of 16 colours of which the pixels use the first
// three (frame k: (k*40, 100, 200-k*40), (10, 20, 30), (250-k, 0, 0)).
inline GLAnim LocalFrames(int n, int w = 24, int h = 16) {
    GLAnim a = Frames(n, w, h);
    a.global.clear();
    for (int k = 0; k < n; ++k) {
        GLFrame& f = a.frames[size_t(k)];
        f.local = {RGB{uint8_t(k * 40), 100, uint8_t(200 - k * 40)}, RGB{10, 20, 30}, RGB{uint8_t(250 - k), 0, 0}};
        for (int i = 3; i < 16; ++i) f.local.push_back(RGB{uint8_t(i * 16), uint8_t(i * 8), uint8_t(255 - i * 16)});
        for (size_t i = 0; i < f.px.size(); ++i) f.px[i] = uint8_t((i / 3) % 3);
    }
    return a;
}

struct OperationPanelTest : AnimationTest {
    // Loads the file into the window as a load from the Open command does.
    void Load(frmOrvikGIFani& w, const std::string& path) {
        ASSERT_EQ(w.LoadAnimationFile(path, 0), -1) << path;
        ASSERT_EQ(w.cGIF->FramesCount(), w.FrameCountCache);
    }

    // The panels as their main buttons open them; each writes its undo backup.
    void OpenMinimize(frmOrvikGIFani& w) {
        basOrvikMain::DeleteWorkFile(w.RestoreFilePath);
        w.OpenMinimizePanel();
        EXPECT_TRUE(basOrvikMain::FileExists(w.RestoreFilePath));
    }

    void OpenSettings(frmOrvikGIFani& w) {
        basOrvikMain::DeleteWorkFile(w.RestoreFilePath);
        w.OpenSettingsPanel();
        EXPECT_TRUE(basOrvikMain::FileExists(w.RestoreFilePath));
    }
};

}  // namespace anim_test
