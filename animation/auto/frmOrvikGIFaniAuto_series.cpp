// The auto-generate window's run of an effect: the job over its bases, animation and settings,
// with the status bar's progress bar, handed to the generators of basGIFaniAutoSeries.
#include "animation/auto/frmOrvikGIFaniAuto.h"

#include "app/basOrvikMain.h"
#include "app/basOrvikMain_windows.h"
#include "codecs/clsGIF.h"
#include "codecs/clsPal.h"
#include "codecs/clsPalDither.h"

basGIFaniAuto::Job frmOrvikGIFaniAuto::MakeJob() {
    basGIFaniAuto::Job job;
    job.gif = cGIF.get();
    job.base1 = &DIBbase1;
    job.base2 = &DIBbase2;
    job.work = &DIBwork;
    job.pal = cPal.get();
    job.dither = cPalDither.get();
    job.FramesToMake = FramesToMake;
    job.DelayToUse = DelayToUse;
    job.TransparentColorToUse = TransparentColorToUse;
    job.UseTransparent = ckbUseTransparentColor.Value() == forms::vbChecked;
    job.BaseWidth = BaseWidth;
    job.BaseHeight = BaseHeight;
    job.WorkBMPFileSpec = WorkBMPFileSpec;
    job.WorkGIFFileSpec = WorkGIFFileSpec;
    job.GDIplus = basOrvikMain::GDIplusAvailable != 0;
    job.ShowProgress = [this](bool shown) {
        basOrvikMain::ResetProgressBar(picProgressContainer, picProgress, shown, true);
    };
    job.Progress = [this](int32_t percent) {
        basOrvikMain::SetProgressPercent(picProgressContainer, picProgress, percent, true);
    };
    return job;
}

bool frmOrvikGIFaniAuto::RunGenerator() {
    basGIFaniAuto::Job job = MakeJob();
    bool made = false;
    {
        forms::BusyPointer hourglass;
        try {
            made = basGIFaniAuto::RunEffect(EffectIndex, job);
        } catch (...) {
            made = false;
            if (job.Failure.empty()) job.Failure = "Failed to make the frames.";
        }
    }
    // The revolving effect may have made the count odd.
    FramesToMake = job.FramesToMake;
    LastRunFailure = made ? std::string() : job.Failure;
    return made;
}
