// One undo step and one undo of a 6000 x 4000 image in a paint document, beside writing and
// reading the same bytes with plain buffered file I/O. A program of its own:
//   orvik_bench_document_undo [--rounds N] [work folder]
//
//   - ours, step: prepareRedo, which writes the canvas as a snapshot beside the ring and moves it
//     into place; ours, undo: Undo, which reads the snapshot back into the canvas and lays the
//     canvas out (the queued events run after it, which paints).
//   - peer, write: fopen, fwrite of a BMP header and the image's bytes, fclose; peer, read:
//     fopen, fread of the whole file into a buffer, fclose.
// Both writes start after a sync (untimed), so that neither is slowed by the other's dirty pages.
// The sides take turns for --rounds rounds (default 5) after one untimed pass; printed are the
// ratios peer / ours per round (> 1: ours is faster) as a range and median.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/IMainFrame.h"
#include "app/basOrvikMain.h"
#include "bench/document_bench_frame.h"
#include "document/frmOrvikPaint.h"
#include "platform/forms/forms.h"
#include "platform/win/clipboard.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

bool PlainWrite(const std::string& path, const uint8_t* head, size_t headSize, const uint8_t* bits, size_t size) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(head, 1, headSize, f) == headSize && std::fwrite(bits, 1, size, f) == size;
    return std::fclose(f) == 0 && ok;
}

bool PlainRead(const std::string& path, std::vector<uint8_t>& into) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    const bool ok = std::fread(into.data(), 1, into.size(), f) == into.size();
    return std::fclose(f) == 0 && ok;
}

struct Range {
    std::vector<double> r;
    void Print(const char* what, double bestPeer, double bestOurs) {
        std::sort(r.begin(), r.end());
        std::printf("%-22s %8.3f %8.3f %.2f .. %.2f, median %.2f\n", what, bestPeer, bestOurs, r.front(), r.back(),
                    r[r.size() / 2]);
    }
};

}  // namespace

int main(int argc, char** argv) {
    BenchSetup setup(argc, argv, "undo");
    const int rounds = setup.rounds;
    const std::string& dir = setup.dir;

    BenchFrame frame;
    frame.Show();
    basOrvikMDIPublic::SetPaintWindowFactory([] { return std::make_unique<frmOrvikPaint>(); });
    frmOrvikPaint* doc = OpenBlankBenchDocument(6000, 4000);
    if (!doc) return 1;
    clsDIB& dib = doc->Viewport.DIB;
    if (dib.DIBWidth() != 6000 || doc->UndoIndex != 1) {
        std::fprintf(stderr, "no 6000 x 4000 document\n");
        return 1;
    }
    // Not a blank page: every byte differs from its neighbours.
    uint32_t seed = 12345;
    for (int32_t i = 0; i < dib.DIBSize(); ++i) {
        seed = seed * 1664525u + 1013904223u;
        dib.DIBBitsPtr()[i] = uint8_t(seed >> 24);
    }
    // The step the rounds undo back to.
    doc->prepareRedo();

    const size_t size = size_t(dib.DIBSize());
    const uint8_t head[54] = {'B', 'M'};
    const std::string peerFile = dir + "peer.bmp";
    std::vector<uint8_t> readBack(size + sizeof head);

    std::printf("%-22s %8s %8s %s\n", "6000 x 4000", "peer s", "ours s", "peer / ours per round");
    Range stepR, undoR;
    double bestPeerW = 1e9, bestOursW = 1e9, bestPeerR = 1e9, bestOursR = 1e9;
    for (int r = -1; r < rounds; ++r) {
        // Each write starts with no dirty pages of the other side's file waiting: the kernel
        // throttles a writer by what is still unwritten, whoever wrote it.
        ::sync();
        auto t0 = Clock::now();
        if (!PlainWrite(peerFile, head, sizeof head, dib.DIBBitsPtr(), size)) return 1;
        const auto peerWrite = Clock::now() - t0;
        ::sync();
        auto t1 = Clock::now();
        doc->prepareRedo();
        auto t2 = Clock::now();
        t0 = t1 - peerWrite;
        if (doc->UndoIndex != 3) {
            std::fprintf(stderr, "the step was not kept\n");
            return 1;
        }
        if (!PlainRead(peerFile, readBack)) return 1;
        auto t3 = Clock::now();
        doc->mnuEditUndo_Click();
        forms::DoEvents();
        auto t4 = Clock::now();
        if (doc->UndoIndex != 2) return 1;
        if (r < 0) continue;
        bestPeerW = std::min(bestPeerW, Seconds(t0, t1));
        bestOursW = std::min(bestOursW, Seconds(t1, t2));
        bestPeerR = std::min(bestPeerR, Seconds(t2, t3));
        bestOursR = std::min(bestOursR, Seconds(t3, t4));
        stepR.r.push_back(Seconds(t0, t1) / Seconds(t1, t2));
        undoR.r.push_back(Seconds(t2, t3) / Seconds(t3, t4));
    }
    stepR.Print("step (snapshot write)", bestPeerW, bestOursW);
    undoR.Print("undo (snapshot read)", bestPeerR, bestOursR);

    return EndDocumentBench(frame);
}
