// A long paste into the entry box of the multi-line text dialog, which keeps the box to its six
// lines. A program of its own:
//   orvik_bench_text2_paste [--rounds N] [--chars a,b,...]
//
// The dialog is shown for a canvas host through the registry with its window up (offscreen
// unless QT_QPA_PLATFORM says otherwise).
//   - ours: a paste of that many characters of words and spaces into the emptied box (untimed),
//     as the user pastes, timed until the box holds the text cut to its six lines.
//   - the box alone: the same paste while the dialog keeps out (Busy), the box taking the whole
//     text without any cut.
// Printed per size: the best time of each over the rounds (default 3), ours / the box alone, and
// the lines and characters (UTF-16 units) the box kept.
#include <QApplication>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "app/basOrvikMain_state.h"
#include "app/basOrvikNamedWindows.h"
#include "canvas/ICanvasHost.h"
#include "platform/basic/text.h"
#include "platform/forms/forms.h"
#include "platform/win/clipboard.h"
#include "text/basTextWindows.h"
#include "text/frmOrvikText2.h"

namespace {

using Clock = std::chrono::steady_clock;
double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

struct CanvasHost : forms::Form, ICanvasHost {
    CanvasHost() : ICanvasHost(this) {
        Load();
        Viewport.Move(0, 0, 400 * forms::TwipsPerPixel, 300 * forms::TwipsPerPixel);
    }
};

// Words of two to nine letters, one space apart, n characters in all.
std::string Words(size_t n) {
    std::string s;
    uint32_t r = 12345;
    while (s.size() < n) {
        r = r * 1103515245u + 12345u;
        const size_t len = 2 + (r >> 16) % 8;
        for (size_t i = 0; i < len && s.size() < n; ++i) s += char('a' + (r >> (i + 8)) % 26);
        if (s.size() < n) s += ' ';
    }
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = 3;
    std::vector<size_t> sizes{1000, 5000, 10000};
    for (int i = 1; i + 1 < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--rounds") {
            rounds = std::max(1, std::atoi(argv[++i]));
        } else if (a == "--chars") {
            sizes.clear();
            std::stringstream list(argv[++i]);
            for (std::string n; std::getline(list, n, ',');)
                if (std::atoi(n.c_str()) > 0) sizes.push_back(size_t(std::atoi(n.c_str())));
        }
    }
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    win::EnsureApplication();
    basTextWindows::RegisterTextWindows();
    TextRequest request;
    request.width = 400;
    request.height = 300;

    CanvasHost host;
    std::printf("a paste into the multi-line entry box, best of %d rounds\n", rounds);
    std::printf("%10s %12s %12s %8s %8s %8s\n", "chars", "paste ms", "alone ms", "ratio", "lines", "kept");
    int bad = 0;
    for (size_t n : sizes) {
        const std::string paste = Words(n);
        double best = 1e30, alone = 1e30;
        int lines = 0;
        size_t kept = 0;
        forms::SetModalFormHook([&](forms::Form& f) {
            auto& d = dynamic_cast<frmOrvikText2&>(f);
            QWidget* top = d.Widget()->window();
            top->show();
            QApplication::processEvents();
            for (int r = 0; r < rounds; ++r) {
                d.txbWrite.SetText("");
                QApplication::processEvents();
                const Clock::time_point a = Clock::now();
                d.txbWrite.SetSelText(paste);
                best = std::min(best, Ms(a, Clock::now()));
                lines = d.txbWrite.LineCount();
                kept = basic::Utf8ToUtf16(d.txbWrite.Text()).size();
                QApplication::processEvents();
                d.txbWrite.SetText("");
                QApplication::processEvents();
                d.Busy = true;
                const Clock::time_point b = Clock::now();
                d.txbWrite.SetSelText(paste);
                alone = std::min(alone, Ms(b, Clock::now()));
                d.Busy = false;
                QApplication::processEvents();
            }
            top->hide();
            d.cmdCancel.DoClick();
        });
        basOrvikMain::ShowNamedDialog<ICanvasHost>("frmOrvikText2", host, request);
        forms::SetModalFormHook(nullptr);
        if (lines < 1 || lines > 6) ++bad;
        std::printf("%10zu %12.2f %12.2f %8.2f %8d %8zu\n", n, best, alone, best / alone, lines, kept);
    }
    forms::UnloadAll();
    win::EndApplication();
    return bad ? 1 : 0;
}
