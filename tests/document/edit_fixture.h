// The edit tests' world: documents on the stand-in frame in paint mode, the system clipboard of
// the windowing layer (in-process on the offscreen platform), a document whose snapshot writes
// can be made to fail, and helpers that read pixels and fill the clipboard.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/imaging/clipboard.h"
#include "platform/win/clipboard.h"
#include "tests/test_util/clipboard_pictures.h"
#include "tests/document/document_fixture.h"

namespace edit_test {

// A document whose next snapshot writes fail while failWrites is set.
struct EditDocument : frmOrvikPaint {
    int failWrites = 0;  // the number of writes still to fail
    int writes = 0;
    bool WriteUndoStep(const std::string& path) override {
        ++writes;
        if (failWrites > 0) {
            --failWrites;
            return false;
        }
        return frmOrvikPaint::WriteUndoStep(path);
    }
    using frmOrvikPaint::UndoSnapshotPath;
    using frmOrvikPaint::PurgeUndo;
};

struct EditTest : doc_test::DocumentTest {
    imaging::ClipboardService* savedClipboard = nullptr;

    void SetUp() override {
        DocumentTest::SetUp();
        savedClipboard = imaging::Clipboard();
        win::InstallClipboard();
        basOrvikMDIPublic::SetPaintWindowFactory([] { return std::make_unique<EditDocument>(); });
        basOrvikMain::ViewScreenMode = 0;
        PaintMode();
    }
    void TearDown() override {
        basOrvikMain::ViewScreenMode = 0;
        DocumentTest::TearDown();
        imaging::SetClipboard(savedClipboard);
    }

    void PaintMode() {
        frame->paintModeShown = true;
        frame->paintZoomShown = true;
        frame->viewZoomShown = false;
        basOrvikMain::ViewScreenMode = 0;
    }
    void ViewMode() {
        frame->paintModeShown = false;
        frame->paintZoomShown = false;
        frame->viewZoomShown = true;
        basOrvikMain::ViewScreenMode = -1;
    }

    EditDocument* Blank(int w, int h, uint32_t colour = 0xFFFFFF) {
        auto* d = dynamic_cast<EditDocument*>(NewBlank(w, h));
        if (!d) return nullptr;
        if (colour != 0xFFFFFF) {
            Fill(d->Viewport.DIB, 0, 0, w, h, colour);
            d->PurgeUndo();
            d->prepareRedo();
        }
        boxes.clear();
        return d;
    }

    // 0x00BBGGRR at image pixel (x, y).
    static uint32_t At(const clsDIB& d, int x, int y) { return gdi::GetPixel(d.DIBhDC(), x, y) & 0xFFFFFF; }
    static uint32_t At(frmOrvikPaint* d, int x, int y) { return At(d->Viewport.DIB, x, y); }
    static void Fill(clsDIB& d, int x, int y, int w, int h, uint32_t colour) {
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i) gdi::SetPixel(d.DIBhDC(), i, j, colour);
    }

    // A clipboard that holds no picture (text, say), put in place of the system's.
    struct NoPictureClipboard : imaging::ClipboardService {
        bool OpenedElsewhere() override { return false; }
        bool HasImage() override { return false; }
        bool GetImage(imaging::Picture&) override { return false; }
        bool SetImage(const uint8_t*, int, int) override { return false; }
    };
    // The clipboard's pictures (tests/test_util/clipboard_pictures.h).
    using Clip = testutil::Clip;
    template <class F>
    static bool PutOnClipboard(int w, int h, F colour) {
        return testutil::PutOnClipboard(w, h, colour);
    }
    static Clip ReadClipboard() { return testutil::ReadClipboard(); }

    // A selection of w x h image pixels lifted at (x, y) with the rectangle (or oval) tool, as
    // the canvas's selection leaves it.
    void Select(frmOrvikPaint* d, int x, int y, int w, int h, int16_t tool = 14) {
        d->Do_imgToolsClick(tool);
        ucViewport& v = d->Viewport;
        v.DIBregion.CreateBlankDIB(w, h, 32, 0xFFFFFF);
        v.DIBregion.PaintFromDIBtoDIB(v.DIB, v.DIBregion, 0, 0, w, h, x, y);
        if (tool == 15) {
            v.DIBmask.CreateBlankDIB(w, h, 32, 0xFFFFFF);
            v.CutRegionOval(v.DIBmask, 0, 0, w - 1, h - 1, 0);
            v.ClearAreasOutsideImageShape(v.DIBregion, v.DIBmask, 0);
        }
        v.PrepareRegionDragging(x, y, x + w - 1, y + h - 1);
        // The lift drew the whole box; a selection shows the image as it was.
        if (tool == 15) {
            v.DIB.PaintFromDIBtoDIB(v.DIBsnap, v.DIB);
            v.UpdateRegionDragging();
        }
    }

    static bool Exists(const std::string& p) { return std::filesystem::exists(p); }
};

}  // namespace edit_test
