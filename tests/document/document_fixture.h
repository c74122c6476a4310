// The document tests' world: a stand-in main frame with the tool bar, status bar and left-panel
// controls a document reads and sets (its routines recorded), a private program and temporary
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
#include "tests/test_util/files.h"

namespace doc_test {

// The frame's routines write their names here.
inline std::vector<std::string> FrameCalls;

class TestFrame : public IMainFrame {
public:
    TestFrame() {
        Name = "frmOrvikmain";
        for (int i = 1; i <= 8; ++i) cboMagnify.AddItem(std::to_string(i));
        cboMagnify.SetListIndex(0);
        for (int i = 2; i <= 8; ++i) cboGlass.AddItem(std::to_string(i));
        cboGlass.SetListIndex(1);
        for (int i = 1; i <= 20; ++i) cboBrushSize.AddItem("  " + std::to_string(i));
        cboBrushSize.SetListIndex(2);
        txbZoomScale.SetText("1");
        fraViewMagnify.SetVisible(false);
        picGridContainer.SetVisible(false);
        cboMagnify.Click.Connect([this] { Relay("cboMagnify_Click", [](frmOrvikPaint& d) { d.Do_cboMagnifyClick(); }); });
    }
    void FlatAllToolsImages() override {
        FrameCalls.push_back("FlatAllToolsImages");
        for (int i = 0; i < 20; ++i) imgTools[i].SetAppearance(0);
        if (auto* d = dynamic_cast<frmOrvikPaint*>(ActiveForm()); d && basOrvikMDIPublic::AnyDocumentOpen())
            d->Notify_SetScrollOp_FromMDI();
        SetOptionFrame(-1);
    }
    void SetOptionFrame(int inIndex) override {
        for (int i = 0; i < 13; ++i) fraOption[i].SetVisible(i == inIndex);
    }
    void MDI_disableAllButtonsOnToolBar() override { FrameCalls.push_back("MDI_disableAllButtonsOnToolBar"); }
    void MDI_UpdateOptionMenus() override { FrameCalls.push_back("MDI_UpdateOptionMenus"); }
    void MDI_ResetPaintOptions() override { FrameCalls.push_back("MDI_ResetPaintOptions"); }
    void MDI_List_File_History() override { FrameCalls.push_back("MDI_List_File_History"); }
    void MDI_List_File_History_GIFani() override { FrameCalls.push_back("MDI_List_File_History_GIFani"); }
    void MDI_DivertFocus() override { FrameCalls.push_back("MDI_DivertFocus"); }
    void cmdMode_Click(int Index) override { FrameCalls.push_back("cmdMode_Click " + std::to_string(Index)); }
    void mnuHelpSub_Click(int Index) override { FrameCalls.push_back("mnuHelpSub_Click " + std::to_string(Index)); }
    void mnuFileExit_Click() override { FrameCalls.push_back("mnuFileExit_Click"); }
    void updateColorToUse() override { FrameCalls.push_back("updateColorToUse"); }
    void NoOperation() override { FrameCalls.push_back("NoOperation"); }

private:
    template <class F>
    void Relay(const char*, F f) {
        if (basOrvikMain::SuppressControlEvents) return;
        if (auto* d = dynamic_cast<frmOrvikPaint*>(ActiveForm()); d && basOrvikMDIPublic::AnyDocumentOpen()) f(*d);
    }
};

struct DocumentTest : ::testing::Test {
    testutil::WorkFolder work{"orvik_doc_"};
    std::vector<std::string> boxes;  // prompt of every message box, in order
    std::function<int(const std::string&)> answer = [](const std::string&) { return forms::vbYes; };
    std::unique_ptr<TestFrame> frame;

    void SetUp() override {
        basOrvikMain::ProgramFolder = work.dir;
        basOrvikMain::TempFolder = work.dir;
        basOrvikMain::OpenMode = 0;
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
        basOrvikMain::OpenMode = 0;
        forms::SetMsgBoxHook(nullptr);
        forms::SetModalFormHook(nullptr);
        forms::SetCommonDialogHook(nullptr);
    }

    // Opens a document as an opener does: the open mode and file, a slot, the caption and tag,
    // then shows it (its first activation carries the mode out). nullptr when it removed itself.
    frmOrvikPaint* Open(int32_t mode, const std::string& spec = "", int w = 64, int h = 48) {
        basOrvikMain::OpenMode = mode;
        basOrvikMain::FileSpec = spec;
        basOrvikMain::DialogWidth = w;
        basOrvikMain::DialogHeight = h;
        const int16_t n = basOrvikMain::AllocDocumentSlot();
        auto* d = dynamic_cast<frmOrvikPaint*>(&basOrvikMDIPublic::PaintWindows(n));
        if (!d) return nullptr;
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

    std::string Panel(int i) { return frame->lblStatusPanel[i].Caption(); }
};

// Some message box held this text.
inline bool HasBox(const std::vector<std::string>& boxes, const std::string& part) {
    for (const auto& b : boxes)
        if (b.find(part) != std::string::npos) return true;
    return false;
}

}  // namespace doc_test
