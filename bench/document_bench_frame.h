// A document bench's world: the tests' stand-in main frame, the work folder and the command line,
// a blank document opened as New opens it, and the end of the run.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/test_util/stand_in_frame.h"
#include "app/basOrvikMDIPublic.h"
#include "document/frmOrvikPaint.h"
#include "platform/forms/forms.h"
#include "app/basOrvikMain.h"
#include "platform/win/clipboard.h"

using BenchFrame = testutil::StandInFrame;

// "[--rounds N] [work folder]": the work folder (made, ending in "/") is also the program's and
// the temporary folder; the offscreen platform unless another is asked for.
struct BenchSetup {
    int rounds = 5;
    std::string dir;
    BenchSetup(int argc, char** argv, const std::string& name) {
        namespace fs = std::filesystem;
        dir = (fs::temp_directory_path() / ("orvik_bench_" + name + "_" + std::to_string(::getpid()))).string();
        for (int i = 1; i < argc; ++i) {
            const std::string a = argv[i];
            if (a == "--rounds" && i + 1 < argc)
                rounds = std::max(1, std::atoi(argv[++i]));
            else
                dir = a;
        }
        fs::create_directories(dir);
        if (dir.back() != '/') dir += '/';
        std::setvbuf(stdout, nullptr, _IOLBF, 0);
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        win::EnsureApplication();
        basOrvikMain::ProgramFolder = dir;
        basOrvikMain::TempFolder = dir;
    }
};

// A new blank w x h document opened as the New command opens it, shown and settled; null when
// none could be made.
inline frmOrvikPaint* OpenBlankBenchDocument(int w, int h) {
    basOrvikMain::OpenMode = basOrvikMain::OpenModeNewBlank;
    basOrvikMain::DialogWidth = w;
    basOrvikMain::DialogHeight = h;
    const int16_t slot = basOrvikMain::AllocDocumentSlot();
    auto* doc = dynamic_cast<frmOrvikPaint*>(&basOrvikMDIPublic::PaintWindows(slot));
    if (!doc) return nullptr;
    doc->Tag = std::to_string(slot);
    doc->SetCaption("Untitled_" + doc->Tag);
    doc->Show();
    forms::DoEvents();
    return doc;
}

// The end of a document bench: the documents and the frame closed, the work folder removed, the
// application ended. The program's exit code.
inline int EndDocumentBench(forms::Form& frame, const std::string& dir) {
    basOrvikMDIPublic::ClosingAll = -1;
    basOrvikMain::UnloadAllDocuments();
    forms::UnloadAll();
    frame.Unload();
    std::filesystem::remove_all(dir);
    std::fflush(stdout);
    win::EndApplication();
    return 0;
}
