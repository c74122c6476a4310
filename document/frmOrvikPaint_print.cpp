// Printing the canvas image: the options dialog, the printer dialog, one page with the caption
// line and the image.
#include <exception>

#include "app/IMainFrame.h"
#include "app/basOrvikMain.h"
#include "app/clsOrvikDialog.h"
#include "core/basGDIProc.h"
#include "document/frmOrvikPaint.h"
#include "document/frmOrvikPrint.h"
#include "platform/basic/titles.h"
#include "platform/forms/printer.h"

namespace {

// picTemp ends empty and in pixels, however the command ends.
struct PicTempRestore {
    // Held by reference, so the box must outlive this guard; picTemp, a member of the form, does.
    forms::PictureBox& box;
    ~PicTempRestore() {
        box.SetScaleMode(forms::vbPixels);
        box.SetPicture(imaging::Picture());
    }
};

}  // namespace

// The options dialog gives the size in pixels, DIBtemp receives the image at that size, and
// picTemp turns it into the picture that the printer paints. Each early return before EndDoc
// leaves nothing printed.
void frmOrvikPaint::PrintImage() {
    using namespace basOrvikMain;
    if (!Viewport.DIB.DIBhDIB()) return;
    if (forms::Printers().empty()) {
        forms::MsgBox("No printer found \r\n", forms::vbOKOnly, basic::MessageTitle);
        return;
    }
    // Declared outside the try block, so the box is reset after the catch block has run too.
    PicTempRestore restore{picTemp};
    try {
        CloseFloatingForms();
        FinishRegionOperation();
        PrintRequest request;
        // The dialog starts from the size the image would be saved at.
        Viewport.GetCurrentSaveDIBSize(request.width, request.height);
        {
            frmOrvikPrint& dlg = forms::Default<frmOrvikPrint>();
            dlg.Host = this;
            // The dialog is a shared default instance while the request is a local variable. The
            // pointer is therefore valid only during the modal Show and is cleared right after it.
            dlg.Request = &request;
            dlg.Show(forms::Modal);
            // A dialog left without either button has not been confirmed.
            if (dlg.Loaded()) {
                dlg.Unload();
                request.confirmed = false;
            }
            dlg.Request = nullptr;
        }
        forms::DoEvents();
        if (!request.confirmed) return;

        const int32_t iw = Viewport.DIB.DIBWidth(), ih = Viewport.DIB.DIBHeight();
        int32_t bw = request.printWidth, bh = request.printHeight;
        // The box for fitting is 850 x 1150 for orientation 1 and has its sides swapped otherwise.
        // The pixel limit applies only to a size set by the user, and its product is taken in 64
        // bits so that large values cannot overflow.
        if (PrintFitToPaper) {
            FitSizeInBox(iw, ih, PrintOrientation == 1 ? 850 : 1150, PrintOrientation == 1 ? 1150 : 850, bw, bh,
                         true);
        } else if (int64_t(bw) * bh > frmOrvikPrint::MaxPrintPixels) {
            forms::MsgBox("Too big to print an actual size of width x height over 3 mega piexls.\r\n"
                          "Please reset print size.",
                          forms::vbOKOnly, basic::AppTitle);
            return;
        }
        // A very long, thin image can shrink to a side of 0, which no bitmap can have.
        if (bw < 1 || bh < 1) return;

        clsOrvikDialog& cd = CommonDialog;
        if (!cd.ShowPrinter(this, PrintOrientation, -1, -1, -1, 0, 1, -1)) return;
        forms::PrinterObject& prn = forms::Printer();
        // The user's choices are passed on before the first output, so they hold for the whole
        // job.
        prn.SetPrintQuality(cd.Quality());
        prn.SetPaperSize(cd.PaperSize());
        prn.SetCopies(cd.Copies());

        // The bitmap of the printed size; the resampler's failure falls back to the plain stretch.
        bool rendered = false;
        if (GDIplusAvailable && DIBtemp.CreateBlankDIB(iw, ih, 32, 0xFFFFFF)) {
            // The resampler works in place, so it is given a copy and the canvas image stays
            // untouched.
            DIBtemp.PaintFromDIBtoDIB(Viewport.DIB, DIBtemp);
            uint32_t key = 0xFFFFFF;
            bool restoreKeyed = true;
            // Success alone is not enough: a result of another size is also discarded in favour of
            // the stretch.
            rendered = basGDIProc::ResizeDIBWithGDIplus(DIBtemp, bw, bh, true, key, restoreKeyed) &&
                       DIBtemp.DIBWidth() == bw && DIBtemp.DIBHeight() == bh;
        }
        if (!rendered) {
            if (!DIBtemp.CreateBlankDIB(bw, bh, 32, 0xFFFFFF)) return;
            DIBtemp.StretchPaintFromDIBtoDIB(Viewport.DIB, DIBtemp, true);
        }

        picTemp.SetPicture(imaging::Picture());
        MakePicSize(picTemp, bw, bh);
        // The box may not take the size asked for; the picture would then be cut or padded, so
        // printing stops.
        if (picTemp.InnerWidthPixels() != bw || picTemp.InnerHeightPixels() != bh) {
            DIBtemp.ClearUp();
            return;
        }
        DIBtemp.PaintFromDIBToPic(DIBtemp, picTemp);
        // What was painted on the box becomes its Picture, which is what PaintPicture takes below.
        picTemp.SetPictureFromImage();
        DIBtemp.ClearUp();
        // The conversions below read the box's ScaleWidth and ScaleHeight as twips, so the unit
        // must change first.
        picTemp.SetScaleMode(forms::vbTwips);
        forms::DoEvents();

        // One bitmap pixel prints as large as one screen pixel; the bitmap already has the
        // size the area percentage asks for.
        const int mode = prn.ScaleMode();
        float pw = static_cast<float>(prn.ScaleX(picTemp.ScaleWidth(), forms::vbTwips, mode));
        float ph = static_cast<float>(prn.ScaleY(picTemp.ScaleHeight(), forms::vbTwips, mode));
        const float sw = static_cast<float>(prn.ScaleWidth()), sh = static_cast<float>(prn.ScaleHeight());
        const float sl = static_cast<float>(prn.ScaleLeft()), st = static_cast<float>(prn.ScaleTop());
        float x = 0, y = 0;
        // Reads pw and ph by reference, so it must be called after their final values are set. A
        // picture larger than the page starts at 1.
        auto centre = [&] {
            x = sw > pw ? (sw - pw) / 2 : 1;
            y = sh > ph ? (sh - ph) / 2 : 1;
        };
        if (PrintFitToPaper) {
            // Starts from 90 percent of the page and shortens one side to keep the picture's
            // ratio. On an 8000 x 10000 page this gives 7200 x 9000; for an 800 x 600 picture r is
            // 0.75, so ph becomes 5400, and centring puts it at 400, 2300.
            pw = 0.9f * sw;
            ph = 0.9f * sh;
            const float r = static_cast<float>(picTemp.ScaleHeight() / picTemp.ScaleWidth());
            if (ph / pw > r) ph = pw * r;
            else pw = ph / r;
            centre();
        } else if (PrintCentered) {
            centre();
        } else {
            // The margins are in inches, at 1440 twips each: 0.5 becomes 720 twips, converted to
            // the printer's unit.
            x = sl + static_cast<float>(prn.ScaleX(PrintLeftMargin * 1440.0f, forms::vbTwips, mode));
            y = st + static_cast<float>(prn.ScaleY(PrintTopMargin * 1440.0f, forms::vbTwips, mode));
        }

        prn.FontName = "Arial";
        prn.FontSize = 9;
        prn.CurrentX = prn.ScaleX(300, forms::vbTwips, mode);
        prn.CurrentY = prn.ScaleY(120, forms::vbTwips, mode);
        IMainFrame* main = IMainFrame::Current();
        // The caption line is printed first, so a picture that reaches the top of the page is
        // painted over it.
        prn.Print(main ? main->StatusText(0) : std::string());
        prn.PaintPicture(picTemp.Picture(), x, y, pw, ph);
        const bool sent = prn.EndDoc();

        // Frees the page bitmap before the message waits for the user; the guard's later reset
        // then changes nothing.
        picTemp.SetScaleMode(forms::vbPixels);
        picTemp.SetPicture(imaging::Picture());
        forms::DoEvents();
        if (!sent) return;
        forms::MsgBox("Printed to " + cd.PrinterName(), forms::vbOKOnly, basic::MessageTitle);
    } catch (const std::exception&) {
        // Drops the unfinished job, so that a half-built page is not sent.
        forms::Printer().KillDoc();
    }
}
