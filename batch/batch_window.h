// What the batch windows share around their lists: the imaging library started for a window's
// life, the zlib check of the first activation, the drive and folder lists, the listing's error
// box, paths in the source folder, the destination picked in the folder dialog and the load of
// the highlighted file into the window.
#pragma once

#include <cstdint>
#include <exception>
#include <string>

#include "app/basOrvikMain.h"
#include "platform/forms/filelists.h"
#include "platform/forms/forms.h"

namespace batch_window {

// Form_Load: the imaging library started while nobody has tried yet (GDIplusAvailable -1); a
// failed start marks it missing for the whole program. Form_Unload stops what was started.
void StartImaging(int32_t& token, int16_t& started);
void StopImaging(int32_t& token, int16_t& started);

// The first activation's check of the program's zlib: when it is missing the window says so and
// is unloaded (true).
bool UnloadWithoutZlib(forms::Form& window);

// The drive list's change: the folder list follows it; a drive it cannot open puts the drive list
// back and says "Failed to change.".
void FollowDrive(forms::DriveListBox& drives, forms::DirListBox& folders);

// name in folder, one "/" between them at least (an empty name: the folder ending in "/").
std::string InFolder(const std::string& folder, const std::string& name);

// The destination picked in the folder dialog: saveTo (ending in "/") and its box; false when
// cancelled.
bool PickDestination(forms::Form& owner, std::string& saveTo, forms::TextBox& box);

// Runs a listing of the source folder. A failure is told in the error box of "FolList_Change"
// with the hourglass gone and busy off.
template <class F>
void GuardListing(int16_t& busy, forms::BusyPointer& hourglass, F&& list) {
    const auto fail = [&](const std::string& what) {
        busy = 0;
        hourglass.Restore();
        basOrvikMain::ShowErrorBox("FolList_Change", 99, what);
    };
    try {
        list();
    } catch (const std::exception& e) {
        fail(e.what());
    } catch (...) {
        fail("Unexpected failure");
    }
}

// LoadPicFileToDIB of a batch window: one file through its loader (wantAlpha -1: with the plane
// of PNG and TIFF) after the pending events, the window busy and the hourglass up meanwhile; the
// loader's facts copied to the window, Busy as it was found.
template <class W>
bool LoadIntoWindow(W& w, const std::string& path, int16_t wantAlpha) {
    forms::DoEvents();
    const int16_t was = w.Busy;
    w.Busy = -1;
    bool ok = false;
    {
        forms::BusyPointer hourglass;
        ok = w.Loader.Load(path, wantAlpha == -1);
    }
    w.SourceBPP = int16_t(w.Loader.SourceBPP);
    w.PNGWithoutAlphaChannel = w.Loader.PNGWithoutAlphaChannel;
    w.PNGHasTranspColor = w.Loader.PNGHasTranspColor;
    w.PNGTranspColor = w.Loader.PNGTranspColor;
    w.Busy = was;
    forms::Screen::SetMousePointer(forms::vbDefault);
    return ok;
}

}  // namespace batch_window
