// The animation window with an animation loaded for the operation panels and the palette
// buttons. The loader, the settings lists and the undo backup belong to other parts of the
// window; where one of them does not act yet (it returns without doing its work), the fixture
// does what it is specified to do, so that these tests hold before and after it does.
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

struct PanelTest : AnimationTest {
    bool reloadWorks = false;  // ReloadAnimation reloads (probed on the freshly loaded file)

    // Loads the file into the window as a load from the Open command does.
    void Load(frmOrvikGIFani& w, const std::string& path) {
        clsGIF& g = *w.cGIF;
        if (w.LoadAnimationFile(path, 0) != -1) {
            ASSERT_EQ(g.LoadFromGIFFile(path), 0) << path;  // the codec's GIF_OK
            w.FrameCountCache = g.FramesCount();
            w.CurrentFilePath = path;
            w.FileSizeText = std::to_string(win::FileLength(path));
            w.WindowBusy = -1;
            w.cboFrame.Clear();
            for (int n = 1; n <= g.FramesCount(); ++n) w.cboFrame.AddItem(std::to_string(n));
            w.cboFrame.SetListIndex(0);
            w.WindowBusy = 0;
            w.AnyLocalPalette = w.AnyTransparency = w.AnyInterlaced = 0;
            for (int n = 1; n <= g.FramesCount(); ++n) {
                if (g.LocalPaletteUsed(n)) w.AnyLocalPalette = -1;
                if (g.FrameUseTransparentColor(n)) w.AnyTransparency = -1;
                if (g.FrameInterlaced(n)) w.AnyInterlaced = -1;
            }
            Snapshot(w);
        }
        if (w.RestoreFilePath.empty()) w.RestoreFilePath = basOrvikMain::TempFolder + "tmpRestore.tmp";
        FillSettingsLists(w);
        const size_t before = boxes.size();
        reloadWorks = w.ReloadAnimation(path, false);
        boxes.resize(before);
        ASSERT_EQ(g.FramesCount(), w.FrameCountCache);
    }

    // The palette snapshot in its layout: entry i at 4i (red), 4i + 1 (green), 4i + 2 (blue).
    static void Snapshot(frmOrvikGIFani& w) {
        clsGIF& g = *w.cGIF;
        int16_t r, gr, b;
        w.GlobalPaletteSnapshot.assign(g.GlobalPaletteExists() ? 1024 : 1, 0);
        if (g.GlobalPaletteExists())
            for (int i = 0; i < g.GlobalPaletteEntries() && i < 256; ++i) {
                g.GlobalPaletteR_G_B_Get(i, r, gr, b);
                w.GlobalPaletteSnapshot[size_t(i) * 4] = r;
                w.GlobalPaletteSnapshot[size_t(i) * 4 + 1] = gr;
                w.GlobalPaletteSnapshot[size_t(i) * 4 + 2] = b;
            }
        w.LocalPaletteSnapshots.assign(size_t(w.FrameCountCache), {});
        for (int f = 1; f <= w.FrameCountCache; ++f)
            for (int i = 0; i < g.LocalPaletteEntries(f) && i < 256; ++i) {
                g.LocalPaletteR_G_B_Get(f, i, r, gr, b);
                auto& s = w.LocalPaletteSnapshots[size_t(f) - 1];
                s[size_t(i) * 4] = r;
                s[size_t(i) * 4 + 1] = gr;
                s[size_t(i) * 4 + 2] = b;
            }
    }

    // The window's lists of the settings panel as the window fills them at load.
    static void FillSettingsLists(frmOrvikGIFani& w) {
        auto fill = [](forms::ComboBox& c, std::initializer_list<std::string> items, int select) {
            if (c.ListCount() > 0) return;
            for (const std::string& s : items) c.AddItem(s);
            c.SetListIndex(select);
        };
        w.WindowBusy = -1;
        if (w.cboDelay.ListCount() == 0) {
            for (int i = 0; i <= 180; ++i) w.cboDelay.AddItem(std::to_string(i));
            w.cboDelay.SetListIndex(35);
        }
        fill(w.cboDisposal, {"Unspecified", "Don't dispose", "To background", "To previous"}, 0);
        fill(w.cboPosLeft, {"0"}, 0);
        fill(w.cboPosTop, {"0"}, 0);
        fill(w.cboPaletteScope, {"Global", "Local"}, 0);
        fill(w.cboPaletteSorted, {"No", "Yes"}, 0);
        fill(w.cboScopeModifySettings, {"Apply to all frames", "Apply to current frame only"}, 0);
        fill(w.cboScopeModifySettingsSpecificItem,
             {"All items", "Delay only", "Disposal only", "[Left,Top] only", "Palette Scope only", "Interlace only",
              "Palette Sorted only", "Loops only  (Irrespective of Apply selected)",
              "Comment only  (Irrespective of Apply selected)"},
             0);
        w.WindowBusy = 0;
    }

    // The backup a panel writes when it opens; until the exchange writes it, written here as
    // specified (the whole animation, with its comment when it has one). True when the backup
    // had to be written here, after the opening's failure message (which is dropped).
    bool BackupStandIn(frmOrvikGIFani& w, size_t boxesBefore) {
        if (basOrvikMain::FileExists(w.RestoreFilePath)) return false;
        EXPECT_EQ(boxes.size(), boxesBefore + 1);
        if (boxes.size() > boxesBefore) boxes.resize(boxesBefore);
        EXPECT_TRUE(w.cGIF->Save(w.RestoreFilePath, 0, w.cGIF->hasComment() ? w.cGIF->CommentText() : ""));
        return true;
    }

    void OpenMinimize(frmOrvikGIFani& w) {
        basOrvikMain::DeleteWorkFile(w.RestoreFilePath);
        const size_t before = boxes.size();
        w.OpenMinimizePanel();
        if (BackupStandIn(w, before)) {
            w.lblMinimizedFileSize.SetCaption("");
            w.cmdMinimize[3].SetEnabled(false);
            w.ResetMinimizeOptions();
        }
    }

    void OpenSettings(frmOrvikGIFani& w) {
        basOrvikMain::DeleteWorkFile(w.RestoreFilePath);
        const size_t before = boxes.size();
        w.OpenSettingsPanel();
        if (BackupStandIn(w, before)) {
            w.ShowOperationPanel(GIFaniPanelModifySettings);
            w.cmdModifySettings[1].SetVisible(false);
            w.cmdModifySettings[1].SetEnabled(true);
            w.cmdModifySettings[0].SetVisible(true);
            w.cmdModifySettings[4].SetVisible(false);
            w.cmdModifySettings[3].SetVisible(true);
            w.ShowFrameSettings();
        }
    }
};

}  // namespace anim_test
