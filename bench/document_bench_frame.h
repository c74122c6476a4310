// A document bench's world: the tests' stand-in main frame, the work folder and the command line,
// a blank document opened as New opens it, and the end of the run.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "tests/test_util/stand_in_frame.h"
#include "app/basOrvikMDIPublic.h"
#include "document/frmOrvikPaint.h"
#include "platform/forms/forms.h"
#include "app/basOrvikMain.h"
#include "platform/win/clipboard.h"

using BenchFrame = testutil::StandInFrame;

// "[--rounds N] [folder]": the bench's files go into a work folder of its own, made inside the
// given folder (default the system's temporary folder) and ending in "/"; it is also the program's
// and the temporary folder. The offscreen platform unless another is asked for. At the end only
// what the bench made goes: its work folder and the part of the given folder's path it created.
struct BenchSetup {
    int rounds = 5;
    std::string dir;
    BenchSetup(int argc, char** argv, const std::string& name) {
        namespace fs = std::filesystem;
        fs::path parent = fs::temp_directory_path();
        for (int i = 1; i < argc; ++i) {
            const std::string a = argv[i];
            if (a == "--rounds" && i + 1 < argc)
                rounds = std::max(1, std::atoi(argv[++i]));
            else
                parent = a;
        }
        std::error_code ec;
        parent = fs::absolute(parent, ec).lexically_normal();
        if (!parent.empty() && !parent.has_filename()) parent = parent.parent_path();
        // The folders of the path that are not there yet, innermost first.
        for (fs::path p = parent; !p.empty() && !fs::exists(p, ec) && p != p.root_path(); p = p.parent_path())
            made_.push_back(p);
        fs::create_directories(parent, ec);
        std::string tmpl = (parent / ("orvik_bench_" + name + "_XXXXXX")).string();
        if (!::mkdtemp(tmpl.data())) {
            std::fprintf(stderr, "cannot make a work folder in %s\n", parent.c_str());
            std::exit(1);
        }
        work_ = tmpl;
        dir = tmpl + "/";
        std::setvbuf(stdout, nullptr, _IOLBF, 0);
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        win::EnsureApplication();
        basOrvikMain::ProgramFolder = dir;
        basOrvikMain::TempFolder = dir;
    }
    ~BenchSetup() {
        std::error_code ec;
        std::filesystem::remove_all(work_, ec);
        // Only emptied folders: remove refuses one that holds anything.
        for (const std::filesystem::path& p : made_)
            if (!std::filesystem::remove(p, ec)) break;
    }
    BenchSetup(const BenchSetup&) = delete;
    BenchSetup& operator=(const BenchSetup&) = delete;

private:
    std::string work_;
    std::vector<std::filesystem::path> made_;
};

// A new blank w x h document opened as the New command opens it, shown and settled; null when
// none could be made.
inline frmOrvikPaint* OpenBlankBenchDocument(int w, int h) {
    const int16_t slot = basOrvikMain::AllocDocumentSlot();
    auto* doc = dynamic_cast<frmOrvikPaint*>(&basOrvikMDIPublic::PaintWindows(slot));
    if (!doc) return nullptr;
    doc->Opening = {basOrvikMain::OpenModeNewBlank, {}, w, h};
    doc->Tag = std::to_string(slot);
    doc->SetCaption("Untitled_" + doc->Tag);
    doc->Show();
    forms::DoEvents();
    return doc;
}

// The end of a document bench: the documents and the frame closed, the application ended (the
// setup removes its work folder after). The program's exit code.
inline int EndDocumentBench(forms::Form& frame) {
    basOrvikMDIPublic::ClosingAll = -1;
    basOrvikMain::UnloadAllDocuments();
    forms::UnloadAll();
    frame.Unload();
    std::fflush(stdout);
    win::EndApplication();
    return 0;
}
