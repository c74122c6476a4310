// Batch work on a folder of photos: the batch converter turning every 4000 x 3000 JPEG of a folder
// into PNG, and the batch resizer fitting every one into 800 x 600 JPEG, beside ImageMagick's
// mogrify on the same files, once with one thread (MAGICK_THREAD_LIMIT=1) and once with all.
//   orvik_bench_batch [--rounds N] [--photos N] [work folder]
//
// The photos (default 100), written once before any timing: 4000 x 3000 at JPEG quality 90, a
// sky, hills and a sensor's noise, each photo shifted and seeded differently. They are read once
// before the timing, so that every side finds them in memory.
//   - ours: the window up with its entries and destination set as a user sets them (untimed), then
//     Proceed up to its closing report: every entry read, converted or resized, written (the
//     converter with its writer threads, as many as it takes on this machine);
//   - ImageMagick: the whole `mogrify -path <folder> ...` process over the same files, then every
//     file it wrote fsynced (inside its time; our writers fsync and rename each file too):
//       to PNG:  -format png -quality 65 -strip    (zlib level 6, adaptive filters: libpng's
//                                                   defaults, which our PNG writer keeps)
//       resize:  -resize 800x600 -quality 75 -define jpeg:optimize-coding=false -strip
//                (our resizer writes quality 75 with the standard Huffman tables; mogrify resizes
//                with its default filter, ours with the imaging library's)
// Before each side the files of the last one go and the disk is synced (untimed). The sides take
// turns for --rounds rounds (default 3); printed are mogrify / ours per round (> 1: we are faster)
// as a range and median, for both of mogrify's thread settings; every side's files are checked to
// be all there at the right size.
#include "app/basOrvikMain.h"
#include "app/basOrvikNamedWindows.h"
#include "batch/basBatchWindows.h"
#include "batch/frmOrvikBatchConvert.h"
#include "batch/frmOrvikBatchResize.h"
#include "bench/bench_io.h"
#include "bench/document_bench_frame.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/forms.h"
#include "platform/imaging/imaging.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kW = 4000, kH = 3000, kNewW = 800, kNewH = 600;

double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// Photo n: a sky that darkens upwards, two ranges of hills, and noise of a few levels a channel.
bool WritePhoto(const std::string& path, int n) {
    std::vector<uint8_t> px(size_t(kW) * kH * 4);
    uint32_t seed = 0x9E3779B9u * uint32_t(n + 1);
    const double shift = n * 37.0;
    for (int y = 0; y < kH; ++y) {
        uint8_t* row = px.data() + size_t(y) * kW * 4;
        for (int x = 0; x < kW; ++x) {
            const double fx = (x + shift) / kW;
            const double far = kH * (0.45 + 0.08 * std::sin(fx * 9.0) + 0.03 * std::sin(fx * 31.0));
            const double near = kH * (0.62 + 0.10 * std::sin(fx * 5.0 + 1.3) + 0.02 * std::sin(fx * 57.0));
            double r, g, b;
            if (y < far) {
                const double t = double(y) / far;
                r = 70 + 110 * t, g = 120 + 90 * t, b = 200 + 40 * t;
            } else if (y < near) {
                const double t = (y - far) / (near - far);
                r = 60 + 30 * t, g = 90 + 40 * t, b = 110 - 30 * t;
            } else {
                const double t = double(y - near) / (kH - near);
                r = 70 + 60 * t + 20 * std::sin(x * 0.05), g = 110 + 30 * t, b = 40 + 20 * t;
            }
            seed = seed * 1664525u + 1013904223u;
            const int noise = int(seed >> 29) - 4;
            row[4 * x + 0] = uint8_t(std::clamp(int(b) + noise, 0, 255));
            row[4 * x + 1] = uint8_t(std::clamp(int(g) + noise, 0, 255));
            row[4 * x + 2] = uint8_t(std::clamp(int(r) + noise, 0, 255));
            row[4 * x + 3] = 255;
        }
    }
    imaging::PixelRows rows;
    rows.width = kW;
    rows.height = kH;
    rows.row0 = px.data();
    rows.stride = ptrdiff_t(kW) * 4;
    return imaging::EncodeJPEG(path, rows, 90);
}

std::vector<uint8_t> Head(const std::string& path, size_t n) {
    std::vector<uint8_t> b(n);
    std::ifstream f(path, std::ios::binary);
    f.read(reinterpret_cast<char*>(b.data()), std::streamsize(n));
    b.resize(size_t(f.gcount()));
    return b;
}

// The file read once, into the page cache.
void ReadThrough(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::vector<char> b(size_t(1) << 20);
    while (f.read(b.data(), std::streamsize(b.size())) || f.gcount() > 0) {
    }
}

// The size a PNG's header or a JPEG's frame header gives; 0 x 0 when neither is found.
void SizeOf(const std::string& path, int& w, int& h) {
    w = h = 0;
    const std::vector<uint8_t> b = Head(path, 65536);
    if (b.size() >= 24 && b[0] == 0x89 && b[1] == 'P') {
        w = b[16] << 24 | b[17] << 16 | b[18] << 8 | b[19];
        h = b[20] << 24 | b[21] << 16 | b[22] << 8 | b[23];
        return;
    }
    for (size_t i = 2; i + 9 < b.size();) {
        if (b[i] != 0xFF) return;
        const int marker = b[i + 1];
        const size_t len = size_t(b[i + 2]) << 8 | b[i + 3];
        if (marker >= 0xC0 && marker <= 0xC3) {
            h = b[i + 5] << 8 | b[i + 6];
            w = b[i + 7] << 8 | b[i + 8];
            return;
        }
        i += 2 + len;
    }
}

// Every file of the folder at w x h, and as many as there are photos.
bool AllThere(const std::string& folder, size_t photos, int w, int h) {
    size_t n = 0;
    for (const auto& e : fs::directory_iterator(folder)) {
        int fw = 0, fh = 0;
        SizeOf(e.path().string(), fw, fh);
        if (fw != w || fh != h) {
            std::printf("%s: %d x %d\n", e.path().c_str(), fw, fh);
            return false;
        }
        ++n;
    }
    if (n != photos) std::printf("%s: %zu files of %zu\n", folder.c_str(), n, photos);
    return n == photos;
}

// The folder emptied and the disk synced, so that no side pays for another's writes.
void Clear(const std::string& folder) {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec)) fs::remove(e.path(), ec);
    ::sync();
}

bool FsyncAll(const std::string& folder) {
    bool ok = true;
    for (const auto& e : fs::directory_iterator(folder)) {
        const int fd = ::open(e.path().c_str(), O_RDONLY);
        ok = fd >= 0 && ::fsync(fd) == 0 && ok;
        if (fd >= 0) ::close(fd);
    }
    return ok;
}

std::string Mogrify() { return ::access("/usr/bin/mogrify", X_OK) == 0 ? "/usr/bin/mogrify" : "mogrify"; }

struct Sides {
    std::vector<double> ours, one, all;
};

void Summary(const char* what, Sides& s, bool checked) {
    auto line = [&](const char* peer, std::vector<double> theirs) {
        std::vector<double> r;
        for (size_t i = 0; i < theirs.size(); ++i) r.push_back(theirs[i] / s.ours[i]);
        std::sort(r.begin(), r.end());
        std::sort(theirs.begin(), theirs.end());
        std::printf("  %-26s median %.2f s; mogrify / ours %.2f .. %.2f, median %.2f\n", peer, theirs[theirs.size() / 2],
                    r.front(), r.back(), r[r.size() / 2]);
    };
    std::vector<double> ours = s.ours;
    std::sort(ours.begin(), ours.end());
    std::printf("%s: ours median %.2f s%s\n", what, ours[ours.size() / 2], checked ? "" : "  (RESULT CHECK FAILED)");
    line("mogrify, one thread:", s.one);
    line("mogrify, all threads:", s.all);
}

}  // namespace

int main(int argc, char** argv) {
    // --photos is ours; the rest is the setup's, with three rounds unless asked otherwise.
    size_t photos = 100;
    std::vector<char*> args = {argv[0]};
    bool rounds = false;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--photos" && i + 1 < argc) {
            photos = size_t(std::max(1, std::atoi(argv[++i])));
            continue;
        }
        rounds = rounds || std::string(argv[i]) == "--rounds";
        args.push_back(argv[i]);
    }
    static char roundsFlag[] = "--rounds", three[] = "3";
    if (!rounds) args.insert(args.begin() + 1, {roundsFlag, three});
    BenchSetup setup(int(args.size()), args.data(), "batch");
    const std::string src = setup.dir + "photos/", ours = setup.dir + "ours/", theirs = setup.dir + "theirs/";
    for (const std::string& d : {src, ours, theirs}) fs::create_directories(d);
    std::vector<std::string> files;
    for (size_t n = 0; n < photos; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "photo%03zu.jpg", n);
        files.push_back(src + name);
        if (!WritePhoto(files.back(), int(n))) {
            std::printf("could not write %s\n", files.back().c_str());
            return 1;
        }
        ReadThrough(files.back());
    }
    ::sync();
    std::printf("%zu photos %d x %d JPEG (%.0f MB) in %s (%s); %d rounds, sides in turn, every file fsynced\n", photos,
                kW, kH, [&] {
                    double bytes = 0;
                    for (const auto& f : files) bytes += double(fs::file_size(f));
                    return bytes / 1e6;
                }(),
                setup.dir.c_str(), bench_io::FolderKind(setup.dir).c_str(), setup.rounds);

    std::vector<std::string> reports;
    forms::SetMsgBoxHook([&](const std::string& p, const std::string&, int) {
        reports.push_back(p);
        return forms::vbYes;
    });
    forms::SetCommonDialogHook([&](const forms::DialogRequest& r) {
        forms::DialogAnswer a;
        a.Cancel = r.Attempt > 0 || r.Kind != forms::DialogKind::Folder;
        a.Folder = ours;
        return a;
    });
    basBatchWindows::RegisterBatchWindows();

    // mogrify over every photo with these options; its time and whether it ended well.
    auto mogrify = [&](const std::vector<std::string>& opts, bool oneThread, bool& ok) {
        std::vector<std::string> a = {Mogrify(), "-path", theirs};
        a.insert(a.end(), opts.begin(), opts.end());
        a.insert(a.end(), files.begin(), files.end());
        Clear(theirs);
        const auto t0 = std::chrono::steady_clock::now();
        ok = bench_io::RunTool(a, oneThread ? std::vector<std::string>{"MAGICK_THREAD_LIMIT=1"}
                                            : std::vector<std::string>{}) == 0 &&
             FsyncAll(theirs);
        return Seconds(t0, std::chrono::steady_clock::now());
    };
    // Rounds of ours (proceed) beside both of mogrify's settings; the check of the files after each.
    auto inTurns = [&](Sides& s, const std::function<bool()>& proceed, const std::vector<std::string>& opts, int w,
                       int h, const char* name) {
        bool checked = true;
        for (int r = 0; r < setup.rounds; ++r) {
            Clear(ours);
            reports.clear();
            const auto t0 = std::chrono::steady_clock::now();
            const bool done = proceed();
            s.ours.push_back(Seconds(t0, std::chrono::steady_clock::now()));
            checked = checked && done && AllThere(ours, photos, w, h);
            bool ok1 = false, okAll = false;
            s.one.push_back(mogrify(opts, true, ok1));
            checked = checked && ok1 && AllThere(theirs, photos, w, h);
            s.all.push_back(mogrify(opts, false, okAll));
            checked = checked && okAll && AllThere(theirs, photos, w, h);
            std::printf("%s round %d: ours %.2f s, mogrify one thread %.2f s, all threads %.2f s\n", name, r + 1,
                        s.ours.back(), s.one.back(), s.all.back());
        }
        return checked;
    };

    Sides convert, resize;
    bool convertChecked = false, resizeChecked = false;
    const std::string converted = "Conversion completed.\r\n\r\n" + std::to_string(photos) + " files converted.\r\n";
    BatchConvertRequest toPNG{.target = BatchConvertPNG};
    forms::SetModalFormHook([&](forms::Form& f) {
        auto& w = dynamic_cast<frmOrvikBatchConvert&>(f);
        w.FolList.SetPath(src);
        for (int i = 0; i < w.lisFiles.ListCount(); ++i) w.lisFiles.SetSelected(i, true);
        w.cmdButton[0].DoClick();
        w.cmdFolderSpec.DoClick();
        convertChecked = w.lisEntries.ListCount() == int(photos) && w.SaveToFolder == ours;
        std::printf("the batch converter writes on %d threads beside the window's\n", w.WriterThreads);
        convertChecked = inTurns(convert, [&] {
            w.cmdButton[2].DoClick();
            return !reports.empty() && reports.back() == converted;
        }, {"-format", "png", "-quality", "65", "-strip"}, kW, kH, "to PNG") && convertChecked;
        w.cmdButton[3].DoClick();
    });
    const bool convertShown = basOrvikMain::ShowNamedWindow<BatchConvertRequest>("frmOrvikBatchConvert", toPNG);

    const std::string resized = "Streamline image size completed.\r\n\r\n" + std::to_string(photos) +
                                " files files processed.\r\n";
    BatchResizeRequest batch{.mode = BatchResizeBatch};
    forms::SetModalFormHook([&](forms::Form& f) {
        auto& w = dynamic_cast<frmOrvikBatchResize&>(f);
        w.folList.SetPath(src);
        w.txbWidth.SetText(std::to_string(kNewW));
        w.txbHeight.SetText(std::to_string(kNewH));
        w.cmdSaveToFolder.DoClick();
        resizeChecked = w.lisEntries[1].ListCount() == int(photos) && w.SaveToFolder == ours;
        resizeChecked = inTurns(resize, [&] {
            w.cmdProceed.DoClick();
            return !reports.empty() && reports.back() == resized;
        }, {"-resize", "800x600", "-quality", "75", "-define", "jpeg:optimize-coding=false", "-strip"}, kNewW, kNewH,
                                "resize") && resizeChecked;
        w.cmdExit.DoClick();
    });
    const bool resizeShown = basOrvikMain::ShowNamedWindow<BatchResizeRequest>("frmOrvikBatchResize", batch);
    forms::SetModalFormHook(nullptr);
    forms::SetMsgBoxHook(nullptr);
    forms::SetCommonDialogHook(nullptr);

    const bool ok = convertShown && resizeShown && convertChecked && resizeChecked;
    if (!convert.ours.empty()) Summary("JPEG to PNG", convert, convertShown && convertChecked);
    if (!resize.ours.empty()) Summary("resize to 800 x 600 JPEG", resize, resizeShown && resizeChecked);
    forms::UnloadAll();
    std::fflush(stdout);
    win::EndApplication();
    return ok ? 0 : 1;
}
