// The frame tests' world: a private program folder with its settings file, the supported
// extensions, a recording paint document in the document table, and every message box, modal
// form and common dialog answered and recorded.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/basOrvikMain.h"
#include "document/frmOrvikPaint.h"
#include "mainwin/frmOrvikmain.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/forms.h"
#include "tests/test_util/files.h"
#include "tests/test_util/named_windows.h"

namespace frame_test {

// A document that records what the frame asks of it.
class RecordingDocument : public frmOrvikPaint {
public:
    inline static std::vector<std::string> Calls;
    inline static bool FailLoads = false;
    bool LoadOpenFile(const std::string& inFileSpec, int inType, bool inUpdateFileHistory = false) override {
        Calls.push_back("LoadOpenFile " + inFileSpec + " " + std::to_string(inType));
        if (FailLoads) return false;
        return frmOrvikPaint::LoadOpenFile(inFileSpec, inType, inUpdateFileHistory);
    }
    bool AskSaveCurr() override {
        Calls.push_back("AskSaveCurr");
        return frmOrvikPaint::AskSaveCurr();
    }
    void NotifyMDIFormMove() override { Calls.push_back("NotifyMDIFormMove"); }
};

struct FrameTest : ::testing::Test {
    testutil::WorkFolder work{"orvik_frame_"};
    std::vector<std::string> boxes;  // prompt of every message box, in order
    std::function<int(const std::string&)> answer = [](const std::string&) { return forms::vbYes; };
    std::unique_ptr<frmOrvikmain> frame;

    std::string Ini() const { return work.dir + "OrvikPaint.ini"; }

    void SetUp() override {
        // Windows a test registers go again; one asked for but not registered fails the test.
        testutil::KeepNamedWindows(keepWindows);
        // The folders go back with the registry: a later test's frame must not write into this
        // test's folder, gone by then.
        keepWindows.Set(basOrvikMain::ProgramFolder, work.dir);
        keepWindows.Set(basOrvikMain::TempFolder, work.dir);
        basOrvikMDIPublic::SupportedPatterns = "*.bmp;*.gif;*.png;*.jpg;*.jpeg;*.tif;*.tiff";
        basOrvikMDIPublic::SDIOnly = 0;
        basOrvikMDIPublic::ClosingAll = 0;
        basOrvikMDIPublic::DestroyDocumentTable();
        RecordingDocument::Calls.clear();
        RecordingDocument::FailLoads = false;
        basOrvikMDIPublic::SetPaintWindowFactory([] { return std::make_unique<RecordingDocument>(); });
        forms::SetMsgBoxHook([this](const std::string& prompt, const std::string&, int) {
            boxes.push_back(prompt);
            return answer(prompt);
        });
        forms::SetCommonDialogHook([](const forms::DialogRequest&) {
            forms::DialogAnswer a;
            a.Cancel = true;
            return a;
        });
    }

    void TearDown() override {
        if (frame && frame->Loaded()) {
            basOrvikMDIPublic::ClosingAll = -1;
            frame->Unload();
        }
        frame.reset();
        forms::UnloadAll();
        basOrvikMDIPublic::DestroyDocumentTable();
        basOrvikMDIPublic::SetPaintWindowFactory(nullptr);
        basOrvikMDIPublic::ClosingAll = 0;
        forms::SetMsgBoxHook(nullptr);
        forms::SetModalFormHook(nullptr);
        forms::SetCommonDialogHook(nullptr);
        frmOrvikmain::CommandLine.clear();
        keepWindows.Now();
    }
    testutil::Restore keepWindows;

    frmOrvikmain& Frame() {
        if (!frame) {
            frame = std::make_unique<frmOrvikmain>();
            frame->Show();
            forms::DoEvents();
        }
        return *frame;
    }

    // A small picture file the imaging library reads.
    std::string Picture(const std::string& name, int w = 12, int h = 8);

    frmOrvikPaint* Active() { return Frame().ActiveDocument(); }

    // The file handed over as a second copy hands it, and the document it opened in, activated
    // (nullptr when none opened).
    frmOrvikPaint* HandOver(const std::string& commandLine) {
        Frame().txbCommandHidden.SetText(commandLine);
        forms::DoEvents();
        frmOrvikPaint* d = Active();
        if (d) d->Activate();
        return d;
    }
};

// Some message box held this text.
inline bool HasBox(const std::vector<std::string>& boxes, const std::string& part) {
    for (const auto& b : boxes)
        if (b.find(part) != std::string::npos) return true;
    return false;
}

}  // namespace frame_test
