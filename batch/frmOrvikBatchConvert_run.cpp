// The batch conversion run: checks, confirmation, each entry loaded and written in the target
// format under its numbered name, Abort between entries, and the closing report. Entries are
// loaded on the window's thread and written on writer threads meanwhile; their files are renamed
// into place and reported in the order of the list.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/basOrvikMain.h"
#include "batch/batch_output.h"
#include "batch/frmOrvikBatchConvert.h"
#include "codecs/basICOaaa.h"
#include "core/basGDIProc.h"
#include "platform/basic/text.h"
#include "platform/basic/titles.h"
#include "platform/forms/formkit.h"
#include "platform/imaging/safe_write.h"

namespace {

// The first failed paths the report names.
constexpr int kNamedFailures = 6;
// The writer threads at most, and the bitmaps the entries loaded ahead may hold together (a
// large picture is then written while the next is loaded, not several at once).
constexpr int kMostWriterThreads = 8;
constexpr int64_t kBytesAhead = int64_t(1536) << 20;

std::string TargetExtension(int16_t target) {
    switch (target) {
        case BatchConvertBMP: return ".bmp";
        case BatchConvertPNG: return ".png";
        case BatchConvertTIFF: return ".tiff";
        case BatchConvertTGA: return ".tga";
        case BatchConvertJPEG: return ".jpg";
        case BatchConvertGIF: return ".gif";
        default: return "";
    }
}

// A failed path as the report lists it: at most 34 characters, then " ......".
std::string ReportLine(const std::string& path) {
    const std::string t = basic::Trim(path);
    return t.size() > 34 ? t.substr(0, 34) + " ......" : t;
}

// One entry on its way: its images as the loader left them, the writers that read and write
// them, and the file written but not yet renamed into place.
struct ConvertSlot {
    clsDIB disp, raw, work, readBack;
    BatchImageLoader loader{BatchLoaderKind::BatchConvert, disp, raw, work};
    ByteArray2D plane;  // the loader's alpha plane, taken from basICOaaa::AlphaValues
    clsJPG jpg;
    clsGIF gif;
    // The palette makers of an entry written on a writer thread (the window's own show progress).
    clsPal pal;
    clsPalDither dither;
    int index = 0;
    std::string entry, out;
    int32_t jpegQuality = 75;
    imaging::HeldWrite held;
    bool ok = false;
    bool offThread = false;
    bool done = false;  // written (under the writers' lock while they run)
    // The room its bitmaps take, counted once loaded (a writer changes the work copy).
    int64_t bytes = 0;

    // The loaded images and the work copy a writer makes of them.
    int64_t LoadedBytes() const {
        return int64_t(disp.DIBWidth()) * disp.DIBHeight() * 8 + int64_t(raw.DIBWidth()) * raw.DIBHeight() * 4;
    }
};

// What a run writes: the target and the choices of the window that stay for the run.
struct ConvertChoice {
    int16_t target = 0;
    bool mergeAlpha = false;
    bool imaging = false;
    std::string workFile;
    // The window's test hook (EntryWriteHookForTests).
    std::function<void(int index, bool written)> hook;
};

// One entry written in the target format; false when it fails. pal and dither reduce its colours
// to 8 bits and fewer.
bool WriteEntry(const ConvertChoice& c, ConvertSlot& s, clsPal& pal, clsPalDither& dither) {
    using namespace batch_output;
    const std::string& out = s.out;
    clsDIB &DIBdisp = s.disp, &DIBraw = s.raw, &DIBwork = s.work, &readBack = s.readBack;
    clsPNG& cPNG = s.loader.cPNG;
    clsTGA& cTGA = s.loader.cTGA;
    const ByteArray2D& plane = s.plane;
    const int32_t w = DIBdisp.DIBWidth(), h = DIBdisp.DIBHeight();
    const int32_t SourceBPP = s.loader.SourceBPP;
    int32_t depth = s.loader.PNGWithoutAlphaChannel == -1 ? 24 : SourceBPP;
    const bool imaging = c.imaging;
    switch (c.target) {
        case BatchConvertBMP: {
            if (SourceBPP == 32 && c.mergeAlpha) depth = 24;
            if (depth == 32) {
                if (!WorkCopy(DIBraw, DIBwork)) return false;
                AlphaIntoWorkCopy(DIBwork, plane);
                DIBwork.DIBhasAlpha(true);
                return DIBwork.Save_DIB_To_File(out, DIBwork);
            }
            if (!WorkCopy(DIBdisp, DIBwork)) return false;
            const int d = DIBwork.BPPperActualDIB(DIBwork, true);
            if (d <= 8) {
                Reduce(DIBwork, d, pal, dither);
                const bool ok = DIBwork.Save_DIB_To_File_Paletted(out, DIBwork, pal, dither, d);
                pal.ClearUp();
                return ok;
            }
            return DIBwork.Save_DIB_To_File(out, DIBwork);
        }
        case BatchConvertPNG:
        case BatchConvertTIFF: {
            const int format = c.target == BatchConvertPNG ? basGDIProc::gpfPNG : basGDIProc::gpfTIFF;
            if (imaging) {
                if (depth == 32) {
                    if (!PlaneFits(plane, w, h) || !WorkCopy(DIBraw, DIBwork)) return false;
                    AlphaIntoWorkCopy(DIBwork, plane);
                    return basGDIProc::SaveDIBWithGDIplus(DIBwork, out, format);
                }
                if (DIBdisp.BPPperActualDIB(DIBdisp, false) <= 8) {
                    bool ok = EightBitThroughWorkFile(DIBdisp, DIBwork, readBack, pal, dither, c.workFile) &&
                              basGDIProc::SaveDIB8(readBack, out, format);
                    readBack.ClearUp();
                    pal.ClearUp();
                    return ok;
                }
                if (!DIBwork.CreateBlankDIB(w, h, 24, 0xFFFFFF, false, false)) return false;
                DIBwork.PaintFromDIBtoDIB(DIBdisp, DIBwork);
                return basGDIProc::SaveDIB24(DIBwork, out, format);
            }
            if (c.target == BatchConvertTIFF) return false;
            cPNG.Interlacing(0);
            cPNG.HasBKGDChunk(false);
            cPNG.HasTranspColor(false);
            int32_t result = -1;
            if (depth == 32) {
                // The writer reads one byte a pixel: a plane of another size is no plane for it.
                if (PlaneFits(plane, w, h)) {
                    cPNG.HasAlphaForSave(true);
                    cPNG.SetAlphaBytes(PlaneBytes(plane));
                    result = cPNG.SavePNG(out, DIBraw.DIBhDC(), w, h, 32);
                }
            } else {
                cPNG.HasAlphaForSave(false);
                if (DIBdisp.BPPperActualDIB(DIBdisp, false) <= 8) {
                    if (EightBitThroughWorkFile(DIBdisp, DIBwork, readBack, pal, dither, c.workFile))
                        result = cPNG.SavePNG_Paletted(out, readBack, w, h, 8);
                    readBack.ClearUp();
                    pal.ClearUp();
                } else {
                    result = cPNG.SavePNG(out, DIBdisp.DIBhDC(), w, h, 24);
                }
            }
            cPNG.ClearUp();
            return result == 0;
        }
        case BatchConvertTGA:
            if (SourceBPP == 32 && !PlaneFits(plane, DIBraw.DIBWidth(), DIBraw.DIBHeight())) depth = 24;
            if (depth == 32) return cTGA.SaveTGA_32BPP(out, DIBraw.DIBhDC(), w, h, FlippedRows(plane));
            if (DIBdisp.BPPperActualDIB(DIBdisp, false) <= 8) return cTGA.SaveTGA_8BPP(out, DIBdisp.DIBhDC(), w, h);
            return cTGA.SaveTGA(out, DIBdisp.DIBhDC(), w, h);
        case BatchConvertJPEG:
            return SaveAsJPEG(out, DIBdisp, basOrvikMain::GDIplusAvailable == -1, s.jpegQuality, s.jpg);
        case BatchConvertGIF: {
            bool ok = DIBdisp.ConvertDIB_To_DIB8BPP(DIBdisp, DIBwork, pal, dither) && TargetFree(out);
            if (ok) {
                ok = imaging ? basGDIProc::SaveDIB8(DIBwork, out, basGDIProc::gpfGIF)
                             : s.gif.SaveGIFFrom_BPP8_DIB(out, DIBwork, pal, false, -1, false, "");
            }
            pal.ClearUp();
            dither.ClearUp();
            return ok;
        }
        default: return false;
    }
}

// The entry is written without reducing its colours, so a writer thread may write it: the
// reductions run on the window's thread, whose palette makers show their progress (and there
// is one 8-bit work file).
bool WritableOffThread(const ConvertChoice& c, ConvertSlot& s) {
    const int32_t depth = s.loader.PNGWithoutAlphaChannel == -1 ? 24 : s.loader.SourceBPP;
    switch (c.target) {
        case BatchConvertBMP: return depth == 32 && !(s.loader.SourceBPP == 32 && c.mergeAlpha);
        case BatchConvertPNG:
        case BatchConvertTIFF: return depth == 32 || s.disp.BPPperActualDIB(s.disp, false) > 8;
        case BatchConvertTGA:
        case BatchConvertJPEG: return true;
        default: return false;
    }
}

// Threads that write the slots handed to them, oldest first.
class EntryWriters {
public:
    EntryWriters(int threads, const ConvertChoice& choice) : choice_(choice) {
        for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { Run(); });
    }
    ~EntryWriters() {
        {
            std::lock_guard<std::mutex> lock(m_);
            stop_ = true;
            queue_.clear();
        }
        work_.notify_all();
        for (std::thread& t : threads_) t.join();
    }
    EntryWriters(const EntryWriters&) = delete;
    EntryWriters& operator=(const EntryWriters&) = delete;

    void Add(ConvertSlot& s) {
        {
            std::lock_guard<std::mutex> lock(m_);
            queue_.push_back(&s);
        }
        work_.notify_one();
    }
    // Waits at most `ms` (0: not at all) for the slot to be written; true when it is.
    bool Wait(ConvertSlot& s, int ms) {
        std::unique_lock<std::mutex> lock(m_);
        return done_.wait_for(lock, std::chrono::milliseconds(ms), [&] { return s.done; });
    }
    // Takes back a slot no thread has started; true when it was still waiting.
    bool Withdraw(ConvertSlot& s) {
        std::lock_guard<std::mutex> lock(m_);
        const auto it = std::find(queue_.begin(), queue_.end(), &s);
        if (it == queue_.end()) return false;
        queue_.erase(it);
        return true;
    }

private:
    void Run() {
        for (;;) {
            ConvertSlot* s = nullptr;
            {
                std::unique_lock<std::mutex> lock(m_);
                work_.wait(lock, [&] { return stop_ || !queue_.empty(); });
                if (queue_.empty()) return;
                s = queue_.front();
                queue_.pop_front();
            }
            const int index = s->index;
            if (choice_.hook) choice_.hook(index, false);
            const bool ok = s->held.Hold(s->out, [&] { return WriteEntry(choice_, *s, s->pal, s->dither); });
            {
                std::lock_guard<std::mutex> lock(m_);
                s->ok = ok;
                s->done = true;
            }
            done_.notify_all();
            if (choice_.hook) choice_.hook(index, true);
        }
    }

    const ConvertChoice& choice_;
    std::mutex m_;
    std::condition_variable work_, done_;
    std::deque<ConvertSlot*> queue_;
    bool stop_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace

int frmOrvikBatchConvert::DefaultWriterThreads() {
    const int processors = int(std::thread::hardware_concurrency());
    return std::clamp(processors - 1, 0, kMostWriterThreads);
}

bool frmOrvikBatchConvert::SaveAsJPEG(const std::string& inFileSpec, clsDIB& inDIB, int16_t inUseGDIplus,
                                      int32_t inQuality) {
    return batch_output::SaveAsJPEG(inFileSpec, inDIB, inUseGDIplus == -1, inQuality, cJPG);
}

void frmOrvikBatchConvert::SetRunning(bool running) {
    DrvList.SetEnabled(!running);
    FolList.SetEnabled(!running);
    for (int i = 0; i < 4; ++i) cmdButton[i].SetEnabled(!running);
    cmdAbort.SetVisible(running);
}

void frmOrvikBatchConvert::RunBatchConvert() {
    forms::DoEvents();
    const int16_t target = Target;
    if (target == BatchConvertPNG && basOrvikMain::ZlibUsable == 0) {
        forms::MsgBox("Program-supplied zLIB.dll missing in program folder.", forms::vbOKOnly, basic::AppTitle);
        return;
    }
    if (target == BatchConvertTIFF && basOrvikMain::GDIplusAvailable == 0) return;
    if (lisEntries.ListCount() == 0) {
        forms::MsgBox("No files on list yet.", forms::vbOKOnly, basic::MessageTitle);
        return;
    }
    if (SaveToFolder.empty()) {
        forms::MsgBox("Destination folder not selected yet.", forms::vbOKOnly, basic::MessageTitle);
        return;
    }
    if (!basOrvikMain::DirExists(SaveToFolder)) {
        forms::MsgBox("Destination folder not found.", forms::vbOKOnly, basic::MessageTitle);
        return;
    }
    const std::string question = "Batch convert file formaat for " + std::to_string(lisEntries.ListCount()) +
                                 " files.\r\n\r\nSaved files will be the original file names plus source file ext "
                                 "and a numerical ref. \r\n\r\nProceed?\r\n\r\n";
    if (forms::MsgBox(question, forms::vbYesNo | forms::vbQuestion, basic::MessageTitle) != forms::vbYes) return;

    Busy = -1;
    SetRunning(true);
    lblProgressReport.SetCaption("Processing  1 ....");
    forms::DoEvents();
    const int count = lisEntries.ListCount();
    int16_t processed = 0, failed = 0;
    std::string failures[kNamedFailures];
    forms::Screen::SetMousePointer(forms::vbHourglass);
    ConvertChoice choice;
    choice.target = target;
    choice.mergeAlpha = ckbNotSaveAs32BPP.Value() == forms::vbChecked;
    choice.imaging = basOrvikMain::GDIplusAvailable != 0;
    choice.workFile = basOrvikMain::TempFolder + "xxConv256.bmp";
    choice.hook = EntryWriteHookForTests;
    const bool withAlpha = target == BatchConvertBMP || target == BatchConvertPNG || target == BatchConvertTIFF ||
                           target == BatchConvertTGA;
    const std::string ext = TargetExtension(target);
    const int threads = std::max(0, WriterThreads);
    {
        // The entries loaded and not yet reported, in list order; the slots of reported ones
        // serve again. (Declared before the writers, which end first.)
        std::deque<std::unique_ptr<ConvertSlot>> ahead, spare;
        EntryWriters writers(threads, choice);
        int next = 0;
        int64_t lastBytes = 0;
        // Loads entry `next` into a slot and hands it to a writer when one may write it; an
        // entry that cannot be written is done (failed) at once.
        auto loadNext = [&] {
            std::unique_ptr<ConvertSlot> s;
            if (spare.empty()) {
                s = std::make_unique<ConvertSlot>();
            } else {
                s = std::move(spare.front());
                spare.pop_front();
            }
            ConvertSlot& slot = *s;
            slot.index = next++;
            slot.ok = slot.offThread = false;
            slot.done = true;
            slot.bytes = 0;
            slot.entry.clear();
            slot.out.clear();
            forms::Step([&] {
                slot.entry = basic::Trim(lisEntries.List(slot.index));
                slot.out = batch_output::ConvertedName(SaveToFolder, slot.entry, slot.index, ext);
                slot.jpegQuality = 55 + 10 * std::max(0, cboQualityOfJPG.ListIndex());
                if (slot.out.empty() || basOrvikMain::TempFolder.empty()) return;
                forms::DoEvents();
                bool loaded = false;
                {
                    forms::BusyPointer hourglass;
                    loaded = slot.loader.Load(slot.entry, withAlpha);
                }
                // The loader leaves the plane in the shared one; the slot keeps it for its writer.
                std::swap(slot.plane, basICOaaa::AlphaValues);
                if (!loaded || (target != BatchConvertGIF && !batch_output::TargetFree(slot.out))) return;
                slot.done = false;
                slot.bytes = slot.LoadedBytes();
                slot.offThread = threads > 0 && WritableOffThread(choice, slot);
                if (slot.offThread) {
                    lastBytes = slot.bytes;
                    writers.Add(slot);
                }
            });
            ahead.push_back(std::move(s));
        };
        auto aheadBytes = [&] {
            int64_t n = 0;
            for (const auto& s : ahead) n += s->bytes;
            return n;
        };
        // Set once Abort has been seen after an entry.
        bool stopping = false;
        while (!ahead.empty() || next < count) {
            // Entries loaded ahead while the writers work: one for each writer and one more,
            // within the room for bitmaps, and none past one this thread has to write; without
            // writers one at a time.
            while (next < count && AbortRequested != -1 && int(ahead.size()) <= threads &&
                   (ahead.empty() || ((ahead.back()->offThread || ahead.back()->done) &&
                                      aheadBytes() + lastBytes <= kBytesAhead)))
                loadNext();
            if (ahead.empty()) break;
            ConvertSlot& slot = *ahead.front();
            // After Abort the entries loaded ahead that are finished already are still kept and
            // reported, in list order, up to the first one that is not: what a run of one entry at
            // a time would have kept by then.
            if (stopping && !(slot.offThread ? writers.Wait(slot, 0) : slot.done)) break;
            if (slot.offThread) {
                while (!writers.Wait(slot, 20)) forms::DoEvents();
            } else if (!slot.done) {
                if (choice.hook) choice.hook(slot.index, false);
                slot.ok = slot.held.Hold(slot.out, [&] { return WriteEntry(choice, slot, cPAL, cPalDither); });
                slot.done = true;
                if (choice.hook) choice.hook(slot.index, true);
            }
            const bool ok = slot.ok && slot.held.Commit();
            if (!ok) {
                slot.held.Discard();
                ++failed;
                if (failed <= kNamedFailures) failures[failed - 1] = slot.entry;
            }
            ++processed;
            lblProgressReport.SetCaption("Processing  " + std::to_string(processed + 1) + " ....");
            spare.push_back(std::move(ahead.front()));
            ahead.pop_front();
            if (!stopping) forms::DoEvents();
            if (AbortRequested == -1) stopping = true;
        }
        // The entries after them are dropped: those no writer has begun at once, the others once
        // written (their files are removed, never renamed into place).
        for (auto& s : ahead) {
            if (s->offThread && !writers.Withdraw(*s))
                while (!writers.Wait(*s, 20)) forms::DoEvents();
            s->held.Discard();
        }
    }
    forms::Screen::SetMousePointer(forms::vbDefault);
    Busy = 0;
    SetRunning(false);
    lblProgressReport.SetCaption("");
    forms::DoEvents();
    if (AbortRequested == -1) {
        AbortRequested = 0;
        forms::MsgBox("Process aborted", forms::vbOKOnly | forms::vbExclamation, basic::MessageTitle);
    } else if (failed > 0) {
        std::string list;
        for (const std::string& f : failures) {
            if (f.empty()) break;
            list += ReportLine(f) + "\r\n";
        }
        if (failed > kNamedFailures) list += "....\r\n";
        forms::MsgBox("Conversion completed.\r\n\r\n" + std::to_string(processed - failed) +
                          " converted.  Unable to convert " + std::to_string(failed) +
                          ".\r\n\r\nFile(s) failed to convert:\r\n\r\n" + list + "\r\n",
                      forms::vbOKOnly | forms::vbInformation, basic::MessageTitle);
    } else {
        forms::MsgBox("Conversion completed.\r\n\r\n" + std::to_string(processed) + " files converted.\r\n",
                      forms::vbOKOnly | forms::vbInformation, basic::MessageTitle);
    }
    WriteLastFolder(SaveToFolder);
}
