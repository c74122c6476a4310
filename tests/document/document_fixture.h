// The document tests' world: the stand-in main frame (tests/test_util/stand_in_frame.h) with the
// main window's relays to the active document, a private program and temporary
// folder, documents opened as an opener does it, and every message box, modal form and common
// dialog answered and recorded.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/IMainFrame.h"
#include "app/basOrvikMain.h"
#include "document/frmOrvikPaint.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/forms.h"
#include "platform/imaging/imaging.h"
#include "canvas/ICanvasHost.h"
#include "tests/test_util/files.h"
#include "tests/test_util/named_windows.h"
#include "tests/test_util/stand_in_frame.h"

namespace doc_test {

using testutil::FrameCalls;
using TestFrame = testutil::StandInFrame;

struct DocumentTest : ::testing::Test {
    testutil::WorkFolder work{"orvik_doc_"};
    std::vector<std::string> boxes;  // prompt of every message box, in order
    std::function<int(const std::string&)> answer = [](const std::string&) { return forms::vbYes; };
    std::unique_ptr<TestFrame> frame;
    // The window registry comes back as the test found it.
    testutil::Restore keep;

    void SetUp() override {
        testutil::KeepNamedWindows(keep);
        basOrvikMain::ProgramFolder = work.dir;
        basOrvikMain::TempFolder = work.dir;
        basOrvikMain::SuppressControlEvents = 0;
        basOrvikMDIPublic::SupportedPatterns = "*.bmp;*.gif;*.png;*.jpg;*.jpeg;*.tif;*.tiff";
        basOrvikMDIPublic::SDIOnly = 0;
        basOrvikMDIPublic::ClosingAll = 0;
        basOrvikMDIPublic::DestroyDocumentTable();
        FrameCalls.clear();
        basOrvikMDIPublic::SetPaintWindowFactory([] { return std::make_unique<frmOrvikPaint>(); });
        forms::SetMsgBoxHook([this](const std::string& prompt, const std::string&, int) {
            boxes.push_back(prompt);
            return answer(prompt);
        });
        forms::SetCommonDialogHook([](const forms::DialogRequest&) {
            forms::DialogAnswer a;
            a.Cancel = true;
            return a;
        });
        frame = std::make_unique<TestFrame>();
        // What the main window does to the active document from its tool box and zoom list.
        frame->onToolsFlattened = [this] {
            if (auto* d = ActiveDocument()) d->Notify_SetScrollOp_FromMDI();
        };
        frame->MagnifyChosen.Connect([this] {
            if (basOrvikMain::SuppressControlEvents) return;
            if (auto* d = ActiveDocument()) d->Do_cboMagnifyClick();
        });
        frame->Show();
        forms::DoEvents();
    }

    void TearDown() override {
        basOrvikMDIPublic::ClosingAll = -1;
        basOrvikMain::UnloadAllDocuments();
        forms::DoEvents();
        if (frame && frame->Loaded()) frame->Unload();
        frame.reset();
        forms::UnloadAll();
        basOrvikMDIPublic::DestroyDocumentTable();
        basOrvikMDIPublic::SetPaintWindowFactory(nullptr);
        basOrvikMDIPublic::ClosingAll = 0;
        forms::SetMsgBoxHook(nullptr);
        forms::SetModalFormHook(nullptr);
        forms::SetCommonDialogHook(nullptr);
        keep.Now();
    }

    // A stand-in for a dialog that works on the canvas host it is shown for, as the document's
    // dialogs are registered; it stays until the test ends.
    void HostedStandIn(const std::string& name, basOrvikMain::HostedOpener<ICanvasHost> open) {
        basOrvikMain::RegisterNamedWindow<ICanvasHost>(name, std::move(open));
    }
    // The same for a dialog that also takes a request of its own, which open answers.
    template <class Request>
    void DialogStandIn(const std::string& name,
                       std::type_identity_t<basOrvikMain::DialogOpener<ICanvasHost, Request>> open) {
        basOrvikMain::RegisterNamedDialog<ICanvasHost, Request>(name, std::move(open));
    }
    // The canvas dialogs asked for, in order, with the host each was given.
    struct Asked {
        std::string window;
        ICanvasHost* host;
        bool operator==(const Asked&) const = default;
    };
    std::vector<Asked> asked;
    // A stand-in that records what it was asked for in asked and is cancelled.
    void CancelledStandIn(const std::string& name) {
        HostedStandIn(name, [this, name](ICanvasHost& host) {
            asked.push_back({name, &host});
        });
    }
    // The same for a dialog taking a request, left unanswered.
    template <class Request>
    void CancelledStandIn(const std::string& name) {
        DialogStandIn<Request>(name, [this, name](ICanvasHost& host, Request&) { asked.push_back({name, &host}); });
    }

    // Opens a document as an opener does: the open mode and file, a slot, the caption and tag,
    // then shows it (its first activation carries the mode out). nullptr when it removed itself.
    frmOrvikPaint* Open(int32_t mode, const std::string& spec = "", int w = 64, int h = 48) {
        const int16_t n = basOrvikMain::AllocDocumentSlot();
        auto* d = dynamic_cast<frmOrvikPaint*>(&basOrvikMDIPublic::PaintWindows(n));
        if (!d) return nullptr;
        d->Opening = {mode, spec, w, h};
        d->Tag = std::to_string(n);
        d->SetCaption(spec.empty() ? "Untitled_" + d->Tag : basOrvikMain::ShortenPath(spec, 80));
        d->Show();
        forms::DoEvents();
        return d->Loaded() ? d : nullptr;
    }
    frmOrvikPaint* NewBlank(int w = 64, int h = 48) { return Open(basOrvikMain::OpenModeNewBlank, "", w, h); }

    // A PNG file of w x h pixels of one colour (0xRRGGBB, opaque).
    std::string Picture(const std::string& name, int w = 12, int h = 8, uint32_t rgb = 0x808080) {
        imaging::Image img;
        img.width = w;
        img.height = h;
        img.bgra.resize(size_t(w) * h * 4);
        for (size_t i = 0; i < size_t(w) * h; ++i) {
            img.bgra[i * 4] = rgb & 0xFF;
            img.bgra[i * 4 + 1] = (rgb >> 8) & 0xFF;
            img.bgra[i * 4 + 2] = (rgb >> 16) & 0xFF;
            img.bgra[i * 4 + 3] = 0xFF;
        }
        const std::string path = work.dir + name;
        EXPECT_TRUE(imaging::EncodePNG(path, img));
        return path;
    }

    // The frame's active document while any is open, else nullptr.
    frmOrvikPaint* ActiveDocument() {
        auto* d = dynamic_cast<frmOrvikPaint*>(frame->ActiveForm());
        return d && basOrvikMDIPublic::AnyDocumentOpen() ? d : nullptr;
    }

    std::string Panel(int i) { return frame->StatusText(i); }
    // One of the frame's custom brush, pattern and stamp pictures.
    forms::PictureBox& FramePicture(IMainFrame::ToolPicture p) { return frame->ToolPictureBox(p); }
};

// Some message box held this text.
inline bool HasBox(const std::vector<std::string>& boxes, const std::string& part) {
    for (const auto& b : boxes)
        if (b.find(part) != std::string::npos) return true;
    return false;
}

}  // namespace doc_test
