// The discrepancy report: the eight checks on an animation and the window that shows them.
#include "animation/frmOrvikGIFaniDiscrepReport.h"

#include "animation/gif_frame_pixels.h"

#include "codecs/clsGIF.h"
#include "platform/forms/formkit.h"

namespace {

// Compares the values coded in an animation with one another and shows the findings as text in a
// locked box. When the window loads, the animation in Checked goes through CheckDiscrepancies to
// DiscrepancyReport, whose string fills the box. The checks run in a fixed order and share that
// one string, so their order is also the order of the report.
const char* const kReportCrLf = "\r\n";

std::string ReportNumber(int v) { return std::to_string(v); }

}  // namespace

using forms::Step;

frmOrvikGIFaniDiscrepReport::frmOrvikGIFaniDiscrepReport() {
    Name = "frmOrvikGIFaniDiscrepReport";
    SetCaption("Report on GIF data discrepancy");
    forms::DialogFrame(*this, 1, forms::TitleBar::NoControlBox);
    StartUpPosition = 1;
    BackColor = 0xC0C0C0;
    FontName = "Tahoma";
    SetClientSizePixels(560, 330);
    forms::PlacePixels(txbReport, 8, 8, 544, 278);
    txbReport.MultiLine = true;
    // Long lines wrap at the box's width: a line is read whole, not scrolled to.
    txbReport.ScrollBars = 2;
    txbReport.Locked = true;
    txbReport.FontName = "Tahoma";
    forms::PlacePixels(cmdOK, 462, 294, 90, 28);
    cmdOK.SetCaption("OK");
    // The title bar is made without a control box, so this button is the window's own way out.
    cmdOK.Click.Connect([this] {
        txbReport.SetText("");
        forms::Unload(*this);
    });
}

void frmOrvikGIFaniDiscrepReport::Form_Load() {
    txbReport.SetText("");
    // With nothing assigned to Checked the window still opens, with an empty box; Checked has to
    // be set before the window loads.
    if (Checked) CheckDiscrepancies(*Checked);
}

void frmOrvikGIFaniDiscrepReport::CheckDiscrepancies(clsGIF& gif) {
    // The busy pointer lasts as long as this object, so it covers both the checks and the filling
    // of the box.
    forms::BusyPointer hourglass;
    txbReport.SetText(DiscrepancyReport(gif));
}

std::string frmOrvikGIFaniDiscrepReport::DiscrepancyReport(clsGIF& g) {
    std::string report;
    // Each message brings its own line break in front, so a report whose first finding comes from
    // check 2 or later starts with an empty line.
    auto add = [&](const std::string& message) { report += kReportCrLf + message; };
    // Stays 0 when the count is not obtained; the loops from 1 to frames then do nothing.
    int frames = 0;
    Step([&] { frames = g.FramesCount(); });
    auto onGlobal = [&](int f) { return !g.LocalPaletteUsed(f); };

    // 1. The background colour index against the global palette.
    Step([&] {
        const int b = g.BgdColorIndex();
        // Index 0 passes even without a global palette. The return leaves only this step; the
        // later checks still run.
        if (b == 0) return;
        if (g.GlobalPaletteExists()) {
            // With 16 entries the highest index is 15, so 15 passes and 16 is reported. This check
            // assigns the string instead of adding to it, so it must stay the first one: further
            // down it would erase earlier findings.
            if (b > g.GlobalPaletteEntries() - 1)
                report = "Background Color Index coded at " + ReportNumber(b) +
                         " is outside the possible limit set by Global Palette Entries of " +
                         ReportNumber(g.GlobalPaletteEntries() - 1);
        } else {
            report = "Background Color Index coded at " + ReportNumber(b) + " while there is no Global Palette in existence.";
        }
    });
    // 2. Transparent indexes beyond the global palette, flag set or not.
    Step([&] {
        if (!g.GlobalPaletteExists()) return;
        const int L = g.GlobalPaletteEntries() - 1;
        for (int f = 1; f <= frames; ++f)
            Step([&] {
                const int t = g.FrameTransparentColorIndex(f);
                if (onGlobal(f) && t > L)
                    add("Frame " + ReportNumber(f) + ": Transparent Color Index at " + ReportNumber(t) +
                        " is outside the possible limit set by Global Palette Entries of " + ReportNumber(L));
            });
    });
    // 3. Transparent indexes beyond a frame's own palette.
    for (int f = 1; f <= frames; ++f)
        Step([&] {
            // Unlike check 2, this one skips a frame whose transparency flag is off.
            if (!g.LocalPaletteUsed(f) || !g.FrameUseTransparentColor(f)) return;
            const int L = g.LocalPaletteEntries(f) - 1, t = g.FrameTransparentColorIndex(f);
            if (t > L)
                add("Frame " + ReportNumber(f) + ": Transparent Color Index at " + ReportNumber(t) +
                    " is outside the possible limit set by its Local Palette Entries of " + ReportNumber(L));
        });
    // 4. The entry count of the palette copy of a frame on the global palette.
    for (int f = 1; f <= frames; ++f)
        Step([&] {
            if (!onGlobal(f) || g.LocalPaletteEntries(f) == g.GlobalPaletteEntries()) return;
            add("Frame " + ReportNumber(f) + ": Local Palette Entry of " + ReportNumber(g.LocalPaletteEntries(f)) +
                " is discrepant to its Global Palette Entry of " + ReportNumber(g.GlobalPaletteEntries()));
        });
    // 5. A transparent index that no pixel of the image holds.
    for (int f = 1; f <= frames; ++f)
        Step([&] {
            if (!g.FrameUseTransparentColor(f)) return;
            clsDIB* image = g.FrameDIBXOR(f);
            // A frame without a decoded bitmap cannot be searched and is passed over without a
            // message.
            if (!image || !image->DIBhDIB()) return;
            if (!gif_frame_pixels::ImageHoldsIndex(*image, g.FrameTransparentColorIndex(f)))
                add("Frame " + ReportNumber(f) + " code transparent, but no transparent color found in palette.");
        });
    // 6. The colours of the palette copy against the global palette.
    for (int f = 1; f <= frames; ++f)
        Step([&] {
            if (!onGlobal(f)) return;
            for (int p = 0; p < g.GlobalPaletteEntries(); ++p)
                if (g.LocalPaletteColor(f, p) != g.GlobalPaletteColor(p)) {
                    add("Frame " + ReportNumber(f) + ": One or more Local Palette Colors not" +
                        " identical to Global Palette Colors at corresponding positions.");
                    // One differing colour is enough: the frame gets a single line however many
                    // entries differ.
                    return;
                }
        });
    // 7. A frame restored to background or previous that the next one covers entirely.
    for (int f = 2; f <= frames; ++f)
        Step([&] {
            // The loop starts at 2 because it judges the frame before f; the last frame's own
            // disposal is therefore not examined.
            const int e = f - 1;
            const int d = g.FrameDisposalMethod(e);
            // In the GIF format disposal 2 restores the background and 3 the previous picture. A
            // following frame that uses transparency is skipped, since its rectangle does not hide
            // everything below it.
            if ((d != 2 && d != 3) || g.FrameUseTransparentColor(f)) return;
            // Right and bottom are exclusive edges: Left 10 and width 20 give 30. A next frame at
            // 0 with width 30 covers that span, one with width 29 does not.
            const int el = g.FrameLeft(e), et = g.FrameTop(e), er = el + g.FrameWidth(e), eb = et + g.FrameHeight(e);
            const int fl = g.FrameLeft(f), ft = g.FrameTop(f), fr = fl + g.FrameWidth(f), fb = ft + g.FrameHeight(f);
            if (er <= el || eb <= et) return;  // an empty rectangle is never covered
            if (el >= fl && et >= ft && er <= fr && eb <= fb)
                add("Frame " + ReportNumber(e) + ": Disposal method coded as Restore To" +
                    " Background/Previous, however the frame would be coverd" + kReportCrLf +
                    " entirely by the succeeding frame (you may wish to change).");
        });
    // 8. Positions beyond the screen.
    for (int f = 1; f <= frames; ++f)
        Step([&] {
            // On a screen 100 wide, Left may be 0 to 99. Only the start position is tested, and a
            // frame can get both the Left and the Top line.
            if (g.FrameLeft(f) > g.BgdWidth() - 1)
                add("Frame " + ReportNumber(f) + ": Frame Left is coded greater than (background screen width - 1).");
            if (g.FrameTop(f) > g.BgdHeight() - 1)
                add("Frame " + ReportNumber(f) + ": Frame Top is coded greater than (background screen height -1).");
        });

    if (report.empty())
        return std::string("No discrepancy found.") + kReportCrLf +
               "(If you suspect there is a problem with your currrent file, please try to save it" +
               " with this program, then re-open the saved file.)";
    return report + kReportCrLf + kReportCrLf + "(You may try to run Minimize to" + " rectify the listed discrepancies.)";
}
