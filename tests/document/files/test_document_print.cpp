// Printing: the print options dialog (lists, size readout and limit, margins, centring,
// orientation and the sheet preview) and the printout, written as PDF by a stand-in printer and
// read back with poppler (pdftoppm, pdftotext).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/basOrvikMain.h"
#include "app/clsOrvikDialog.h"
#include "document/frmOrvikPrint.h"
#include "platform/forms/printer.h"
#include "tests/document/document_fixture.h"
#include "tests/test_util/keep_up.h"
#include "tests/test_util/run_tool.h"

namespace test_document_print {

namespace {

namespace bm = basOrvikMain;
namespace fs = std::filesystem;

// The document with its Print command reachable.
class PrintableDocument : public frmOrvikPaint {
public:
    using frmOrvikPaint::PrintImage;
};

bool HaveTool(const char* name) {
    return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

std::string ReadAll(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// A rendered page (binary PPM) and the box of its red pixels.
struct Page {
    int width = 0, height = 0;
    std::string rgb;
    bool Red(int x, int y) const {
        const size_t i = (size_t(y) * width + x) * 3;
        return uint8_t(rgb[i]) > 200 && uint8_t(rgb[i + 1]) < 80 && uint8_t(rgb[i + 2]) < 80;
    }
    bool RedBox(int& l, int& t, int& r, int& b) const {
        l = width, t = height, r = -1, b = -1;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (Red(x, y)) {
                    l = std::min(l, x), r = std::max(r, x), t = std::min(t, y), b = std::max(b, y);
                }
        return r >= 0;
    }
};
Page ReadPPM(const std::string& path) {
    Page p;
    std::ifstream f(path, std::ios::binary);
    std::string magic;
    int maxv = 0;
    f >> magic >> p.width >> p.height >> maxv;
    f.get();
    if (magic != "P6" || maxv != 255 || p.width <= 0 || p.height <= 0) return {};
    p.rgb.resize(size_t(p.width) * p.height * 3);
    f.read(p.rgb.data(), std::streamsize(p.rgb.size()));
    if (!f) return {};
    return p;
}

// Where the preview shows the image, in inches of the sheet (the sheet's width is 8.5 inches).
struct Placement {
    double x, y, w, h;
};
Placement PreviewPlacement(frmOrvikPrint& dlg) {
    const double inch = dlg.picPaper.InnerWidthPixels() / (dlg.optOrientation[0].Value() ? 8.5 : 11.0);
    return {forms::TwipsToPixels(dlg.picPreview.Left()) / inch, forms::TwipsToPixels(dlg.picPreview.Top()) / inch,
            dlg.picPreview.InnerWidthPixels() / inch, dlg.picPreview.InnerHeightPixels() / inch};
}

struct PrintTest : doc_test::DocumentTest {
    std::vector<std::string> printers{"Office Laser"};
    std::string pdf, oldHome;
    int printerDialogs = 0;
    bool cancelPrinter = false;
    // Drives the options dialog while it is shown; unset: Proceed.
    std::function<void(frmOrvikPrint&)> drive;
    // The options dialog's request as the last show left it.
    PrintRequest answered;
    std::vector<std::string> titles;

    void SetUp() override {
        DocumentTest::SetUp();
        basOrvikMDIPublic::SetPaintWindowFactory([] { return std::make_unique<PrintableDocument>(); });
        forms::SetPrintersForTest(&printers);
        forms::SetPrinter("Office Laser");
        forms::PrinterObject& p = forms::Printer();
        p.KillDoc();
        ASSERT_TRUE(p.SetResolution(96));
        p.SetOrientation(forms::vbPRORPortrait);
        // The sheet of the preview has Letter proportions.
        p.SetPaperSize(forms::vbPRPSLetter);
        p.SetScaleMode(forms::vbTwips);
        // The printer dialog has no print-to-file: a page for no real printer goes to the PDF
        // file in the home folder, here the test's folder.
        if (const char* home = std::getenv("HOME")) oldHome = home;
        setenv("HOME", work.dir.c_str(), 1);
        pdf = work.dir + "orvikpaint-print.pdf";
        forms::SetCommonDialogHook([this](const forms::DialogRequest& r) {
            forms::DialogAnswer a;
            a.Cancel = true;
            if (r.Kind != forms::DialogKind::Printer) return a;
            ++printerDialogs;
            a.Cancel = cancelPrinter;
            a.DeviceName = "Office Laser";
            a.Orientation = r.Orientation;
            return a;
        });
        forms::SetModalFormHook([this](forms::Form& f) {
            if (auto* dlg = dynamic_cast<frmOrvikPrint*>(&f)) {
                if (drive) drive(*dlg);
                else dlg->cmdProceed.DoClick();
                if (dlg->Request) answered = *dlg->Request;
            }
        });
        forms::SetMsgBoxHook([this](const std::string& prompt, const std::string& title, int) {
            boxes.push_back(prompt);
            titles.push_back(title);
            return answer(prompt);
        });
    }
    void TearDown() override {
        forms::Printer().KillDoc();
        forms::Printer().OutputFileName.clear();
        if (oldHome.empty()) unsetenv("HOME");
        else setenv("HOME", oldHome.c_str(), 1);
        forms::Printer().SetResolution(150);
        forms::Printer().SetPaperSize(forms::vbPRPSA4);
        forms::SetPrintersForTest(nullptr);
        DocumentTest::TearDown();
    }

    // A document whose w x h image is red.
    PrintableDocument* RedDocument(int w, int h) {
        auto* d = dynamic_cast<PrintableDocument*>(NewBlank(w, h));
        if (!d) return nullptr;
        clsDIB& dib = d->Viewport.DIB;
        for (int y = 0; y < dib.DIBHeight(); ++y) {
            auto* row = reinterpret_cast<uint32_t*>(dib.DIBBitsPtr() + size_t(y) * dib.BytesPerScanline());
            for (int x = 0; x < dib.DIBWidth(); ++x) row[x] = 0x00FF0000;  // BGRA memory: red
        }
        return d;
    }

    // Shows the dialog for a w x h image as the Print command does and lets check look at it.
    void ShowDialog(int32_t w, int32_t h, const std::function<void(frmOrvikPrint&)>& check) {
        PrintRequest request{.width = w, .height = h};
        drive = check;
        // The host the Print command gives: the active document.
        forms::MDIForm* main = forms::TheMDIForm();
        frmOrvikPrint& dlg = forms::Default<frmOrvikPrint>();
        dlg.Host = main ? ICanvasHost::Of(main->ActiveForm()) : nullptr;
        dlg.Request = &request;
        dlg.Show(forms::Modal);
        if (forms::IsFormLoaded<frmOrvikPrint>()) forms::Default<frmOrvikPrint>().Unload();
        forms::Default<frmOrvikPrint>().Request = nullptr;
        answered = request;
        drive = nullptr;
    }
};

TEST_F(PrintTest, TheDialogStartsFromItsDefaults) {
    bm::PrintSizePercent = 55;
    bm::PrintCentered = 1;
    bm::PrintLeftMargin = 3;
    bm::PrintFitToPaper = 0;
    ShowDialog(1500, 1200, [&](frmOrvikPrint& d) {
        EXPECT_EQ(d.Caption(), "Print");
        EXPECT_FALSE(d.ControlBox);
        ASSERT_EQ(d.cboLeftMargin.ListCount(), 81);
        ASSERT_EQ(d.cboTopMargin.ListCount(), 81);
        EXPECT_EQ(d.cboLeftMargin.List(0), "0.00");
        EXPECT_EQ(d.cboLeftMargin.List(7), "0.35");
        EXPECT_EQ(d.cboLeftMargin.List(80), "4.00");
        EXPECT_EQ(d.cboTopMargin.Text(), "1.00");
        ASSERT_EQ(d.cboPrintSize.ListCount(), 33);
        EXPECT_EQ(d.cboPrintSize.List(0), "20");
        EXPECT_EQ(d.cboPrintSize.List(26), "150");
        EXPECT_EQ(d.cboPrintSize.List(27), "175");
        EXPECT_EQ(d.cboPrintSize.List(32), "300");
        EXPECT_EQ(d.cboPrintSize.Text(), "100");
        EXPECT_EQ(d.lblOrigSize.Caption(), "Image size: 1500 x 1200 pixels");
        EXPECT_EQ(d.lblWxH[1].Caption(), "1500 x 1200");
        EXPECT_TRUE(d.OptOrigORFitToPaper[0].Value());
        EXPECT_TRUE(d.OptPrintMargin[0].Value());
        EXPECT_TRUE(d.optOrientation[0].Value());
        EXPECT_FALSE(d.fraMargin.Visible());
        EXPECT_EQ(bm::PrintFitToPaper, 1);
        EXPECT_EQ(bm::PrintSizePercent, 100);
        EXPECT_EQ(bm::PrintCentered, 0);
        EXPECT_FLOAT_EQ(bm::PrintLeftMargin, 1.0f);
        EXPECT_FLOAT_EQ(bm::PrintTopMargin, 1.0f);
        ASSERT_TRUE(d.Request);
        EXPECT_TRUE(d.Request->confirmed);
        d.cmdCancel.DoClick();
    });
    EXPECT_FALSE(answered.confirmed);
    EXPECT_EQ(answered.printWidth, 1500);  // unchanged by Cancel
    EXPECT_EQ(answered.printHeight, 1200);
    EXPECT_TRUE(boxes.empty());
}

// The area percentage scales each side by its square root, once: the readout is the bitmap.
TEST_F(PrintTest, SizeReadoutAndTheThreeMegapixelLimit) {
    struct Case {
        int32_t w, h;
        bool sizeAtFirst;  // choose "Size at" before the percentage
        const char* percent;
        const char* listed;
        const char* readout;
        const char* box;  // the start of the message shown, "" none
    } cases[] = {
        {1500, 1500, true, "50", "50", "1061 x 1061", ""},
        {1500, 1500, true, "100", "100", "1500 x 1500", ""},
        {1500, 1500, true, "125", "125", "1677 x 1677", ""},
        {1500, 1500, true, "150", "130", "1710 x 1710", "Setting to a higher % will result in width x height over 3"},
        {400, 300, true, "200", "200", "566 x 424", ""},
        {400, 300, true, "25", "25", "200 x 150", ""},
    };
    for (const Case& c : cases) {
        boxes.clear();
        titles.clear();
        ShowDialog(c.w, c.h, [&](frmOrvikPrint& d) {
            d.OptOrigORFitToPaper[1].DoClick();
            for (int i = 0; i < d.cboPrintSize.ListCount(); ++i)
                if (d.cboPrintSize.List(i) == c.percent) d.cboPrintSize.SetListIndex(i);
            EXPECT_EQ(d.cboPrintSize.Text(), c.listed) << c.percent;
            EXPECT_EQ(d.lblWxH[1].Caption(), c.readout) << c.percent;
            EXPECT_EQ(bm::PrintSizePercent, std::atoi(c.listed));
            EXPECT_TRUE(d.fraMargin.Visible());
            d.cmdProceed.DoClick();
        });
        if (*c.box) {
            ASSERT_EQ(boxes.size(), 1u) << c.percent;
            EXPECT_EQ(boxes[0], "Setting to a higher % will result in width x height over 3 mega pixels,\r\n"
                                "hence it has been reset.\r\n");
            EXPECT_EQ(titles[0], "Orvik Vevud & Ivedazir AVU Zodere");
        } else {
            EXPECT_TRUE(boxes.empty()) << c.percent;
        }
        // Proceed hands back the bitmap of the readout.
        EXPECT_EQ(std::to_string(answered.printWidth) + " x " + std::to_string(answered.printHeight), c.readout);
    }

    // Switching to "Size at" at 100 with 4,000,000 pixels moves the list down without a word.
    boxes.clear();
    ShowDialog(2000, 2000, [&](frmOrvikPrint& d) {
        d.OptOrigORFitToPaper[1].DoClick();
        EXPECT_EQ(d.cboPrintSize.Text(), "75");
        EXPECT_EQ(d.lblWxH[1].Caption(), "1732 x 1732");
        EXPECT_EQ(bm::PrintFitToPaper, 0);
        d.cmdCancel.DoClick();
    });
    EXPECT_TRUE(boxes.empty());

    // Even 20 % is too big: back to "Fit to paper".
    ShowDialog(6000, 4000, [&](frmOrvikPrint& d) {
        d.OptOrigORFitToPaper[1].DoClick();
        EXPECT_TRUE(d.OptOrigORFitToPaper[0].Value());
        EXPECT_EQ(bm::PrintFitToPaper, 1);
        EXPECT_FALSE(d.fraMargin.Visible());
        EXPECT_EQ(d.SuppressControlEvents, 0);
        d.cmdCancel.DoClick();
    });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Too big to print an actual size of width x height over 3 mega pixels.\r\nSelect Fit To Paper only.");
    EXPECT_EQ(titles.back(), "Orvik Paint");

    // With "Fit to paper" the list changes only the readout; "Size at" then stores it.
    ShowDialog(400, 300, [&](frmOrvikPrint& d) {
        d.cboPrintSize.SetListIndex(0);
        EXPECT_EQ(d.lblWxH[1].Caption(), "179 x 134");
        EXPECT_EQ(bm::PrintSizePercent, 100);
        d.OptOrigORFitToPaper[1].DoClick();
        EXPECT_EQ(bm::PrintSizePercent, 20);
        d.cmdCancel.DoClick();
    });
}

TEST_F(PrintTest, FitToPaperHandsBackTheFittedSize) {
    struct Case {
        int32_t w, h;
        int orientation;
        int32_t outW, outH;
    } cases[] = {{400, 300, 1, 850, 638}, {400, 300, 2, 1133, 850}, {3000, 2000, 1, 850, 567}, {3000, 2000, 2, 1150, 767}};
    for (const Case& c : cases) {
        ShowDialog(c.w, c.h, [&](frmOrvikPrint& d) {
            d.optOrientation[c.orientation - 1].DoClick();
            d.cmdProceed.DoClick();
        });
        EXPECT_TRUE(answered.confirmed);
        EXPECT_EQ(bm::PrintOrientation, c.orientation);
        EXPECT_EQ(answered.printWidth, c.outW) << c.w << " " << c.orientation;
        EXPECT_EQ(answered.printHeight, c.outH);
    }
}

// The sheet: margins, centring, orientation and the overflow warning.
TEST_F(PrintTest, ThePreviewOnTheSheet) {
    ASSERT_TRUE(RedDocument(96, 96));
    auto show = [&](int32_t w, int32_t h, const std::function<void(frmOrvikPrint&)>& f) {
        ShowDialog(w, h, [&](frmOrvikPrint& d) {
            f(d);
            d.cmdCancel.DoClick();
        });
    };
    show(96, 96, [&](frmOrvikPrint& d) {
        // Portrait: 11 inches over the container, Letter width.
        const int pw = d.picPaper.InnerWidthPixels(), ph = d.picPaper.InnerHeightPixels();
        EXPECT_EQ(ph, forms::TwipsToPixels(d.picPreviewContainer.Height()) - 4);
        EXPECT_EQ(pw, int(ph * 8.5 / 11));
        // Fit to paper: 90 % of the sheet's width, centred.
        EXPECT_EQ(d.picPreview.InnerWidthPixels(), std::lround(pw * 0.9));
        EXPECT_NEAR(forms::TwipsToPixels(d.picPreview.Left()), (pw - d.picPreview.InnerWidthPixels()) / 2.0, 1.0);
        EXPECT_TRUE(d.picPreview.HasPicture());
        // "Size at" 100 with margins of an inch: one inch square, an inch from the corner.
        d.OptOrigORFitToPaper[1].DoClick();
        Placement p = PreviewPlacement(d);
        EXPECT_NEAR(p.x, 1.0, 0.04);
        EXPECT_NEAR(p.y, 1.0, 0.04);
        EXPECT_NEAR(p.w, 1.0, 0.04);
        EXPECT_FALSE(d.lblOverflow[0].Visible());
        d.cboLeftMargin.SetListIndex(0);
        d.cboTopMargin.SetListIndex(40);
        p = PreviewPlacement(d);
        EXPECT_NEAR(p.x, 0.0, 0.01);
        EXPECT_NEAR(p.y, 2.0, 0.04);
        EXPECT_FLOAT_EQ(bm::PrintTopMargin, 2.0f);
        // 200 % of the area: sqrt(2) times the sides.
        d.cboPrintSize.SetListIndex(28);
        ASSERT_EQ(d.cboPrintSize.Text(), "200");
        EXPECT_NEAR(PreviewPlacement(d).w, std::sqrt(2.0), 0.04);
        // Centred.
        d.OptPrintMargin[1].DoClick();
        EXPECT_EQ(bm::PrintCentered, 1);
        const int iw = d.picPreview.InnerWidthPixels();
        EXPECT_NEAR(forms::TwipsToPixels(d.picPreview.Left()), (pw - iw) / 2.0, 0.6);
        EXPECT_NEAR(forms::TwipsToPixels(d.picPreview.Top()), (ph - d.picPreview.InnerHeightPixels()) / 2.0, 0.6);
        // Landscape: the sheet turns.
        d.optOrientation[1].DoClick();
        EXPECT_EQ(d.picPaper.InnerWidthPixels(), ph);
        EXPECT_EQ(d.picPaper.InnerHeightPixels(), int(ph * 8.5 / 11));
        EXPECT_NEAR(forms::TwipsToPixels(d.picPreview.Left()), (ph - iw) / 2.0, 0.6);
    });
    // Larger than the sheet: centred it starts at 1 and the warning shows; with margins too.
    show(4000, 600, [&](frmOrvikPrint& d) {
        d.OptOrigORFitToPaper[1].DoClick();
        EXPECT_EQ(d.cboPrintSize.Text(), "100");
        EXPECT_TRUE(d.lblOverflow[0].Visible());
        EXPECT_TRUE(d.lblOverflow[1].Visible());
        d.OptPrintMargin[1].DoClick();
        EXPECT_EQ(forms::TwipsToPixels(d.picPreview.Left()), 1);
        EXPECT_GT(forms::TwipsToPixels(d.picPreview.Top()), 1);
        EXPECT_TRUE(d.lblOverflow[0].Visible());
        d.OptOrigORFitToPaper[0].DoClick();
        EXPECT_FALSE(d.lblOverflow[0].Visible());
    });
}

TEST_F(PrintTest, ProceedWhileTheImageOverflowsAsksFirst) {
    ASSERT_TRUE(RedDocument(96, 96));
    answer = [](const std::string&) { return forms::vbNo; };
    bool stayed = false;
    ShowDialog(4000, 600, [&](frmOrvikPrint& d) {
        d.OptOrigORFitToPaper[1].DoClick();
        d.cmdProceed.DoClick();
        stayed = d.Loaded();
        answer = [](const std::string&) { return forms::vbYes; };
        d.cmdProceed.DoClick();
    });
    EXPECT_TRUE(stayed);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0], "Current setting will render image overflow the pager.  \r\nProceed still?\r\n");
    EXPECT_TRUE(answered.confirmed);
    EXPECT_EQ(answered.printWidth, 4000);
}

// The printout against the preview at 50, 100 and 200 % of the area, read back by poppler.
TEST_F(PrintTest, PrintedPageMatchesThePreview) {
    if (!HaveTool("pdftoppm") || !HaveTool("pdftotext")) GTEST_SKIP() << "no pdftoppm/pdftotext (poppler-utils)";
    PrintableDocument* doc = RedDocument(288, 192);
    ASSERT_TRUE(doc);
    struct Case {
        int percent;
        int index;
        bool centred;
    } cases[] = {{50, 6, false}, {100, 16, false}, {200, 28, false}, {200, 28, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percent);
        fs::remove(pdf);
        boxes.clear();
        Placement shown{};
        drive = [&](frmOrvikPrint& d) {
            d.OptOrigORFitToPaper[1].DoClick();
            d.cboPrintSize.SetListIndex(c.index);
            if (c.centred) d.OptPrintMargin[1].DoClick();
            shown = PreviewPlacement(d);
            d.cmdProceed.DoClick();
        };
        doc->PrintImage();
        ASSERT_TRUE(fs::exists(pdf));
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0], "Printed to OFFICE LASER");
        const std::string prefix = work.dir + "page";
        ASSERT_EQ(testutil::RunTool({"pdftoppm", "-r", "72", "-singlefile", pdf, prefix}), 0);
        const Page page = ReadPPM(prefix + ".ppm");
        ASSERT_EQ(page.width, 612);  // Letter at 72 dots per inch
        ASSERT_EQ(page.height, 792);
        int l, t, r, b;
        ASSERT_TRUE(page.RedBox(l, t, r, b));
        const Placement printed{l / 72.0, t / 72.0, (r - l + 1) / 72.0, (b - t + 1) / 72.0};
        // One bitmap pixel is 1/96 inch: the area percentage once, no more.
        const double f = std::sqrt(c.percent / 100.0);
        EXPECT_NEAR(printed.w, 3.0 * f, 0.05);
        EXPECT_NEAR(printed.h, 2.0 * f, 0.05);
        if (!c.centred) {
            EXPECT_NEAR(printed.x, 1.0, 0.03);
            EXPECT_NEAR(printed.y, 1.0, 0.03);
        }
        // The sheet of the dialog shows the same, within a few percent of the page.
        EXPECT_NEAR(shown.x, printed.x, 8.5 * 0.02);
        EXPECT_NEAR(shown.y, printed.y, 11 * 0.02);
        EXPECT_NEAR(shown.w, printed.w, 8.5 * 0.02);
        EXPECT_NEAR(shown.h, printed.h, 11 * 0.02);
    }
    // The caption line: status panel 0 in the top left corner.
    const std::string txt = work.dir + "page.txt";
    ASSERT_EQ(testutil::RunTool({"pdftotext", pdf, txt}), 0);
    ASSERT_FALSE(Panel(0).empty());
    EXPECT_NE(ReadAll(txt).find(Panel(0)), std::string::npos) << ReadAll(txt);
    // picTemp is left empty and in pixels.
    EXPECT_FALSE(doc->picTemp.HasPicture());
    EXPECT_EQ(doc->picTemp.ScaleMode(), forms::vbPixels);
}

// Without any installed printer the PDF device is there, and printing writes the PDF file.
TEST_F(PrintTest, WithoutAnInstalledPrinterThePageGoesToPdf) {
    forms::SetPrintersForTest(nullptr);
    const std::vector<std::string> system = forms::Printers();
    ASSERT_FALSE(system.empty());
    EXPECT_EQ(system.back(), forms::kPdfPrinterName);
    if (system.size() > 1) GTEST_SKIP() << "this machine has a printer installed";
    PrintableDocument* doc = RedDocument(96, 96);
    ASSERT_TRUE(doc);
    forms::SetCommonDialogHook([this](const forms::DialogRequest& r) {
        forms::DialogAnswer a;
        a.Cancel = r.Kind != forms::DialogKind::Printer;
        ++printerDialogs;
        a.DeviceName = forms::kPdfPrinterName;
        a.Orientation = r.Orientation;
        return a;
    });
    doc->PrintImage();
    EXPECT_EQ(printerDialogs, 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Printed to PRINT TO PDF");
    ASSERT_TRUE(fs::exists(pdf));
    EXPECT_EQ(ReadAll(pdf).substr(0, 4), "%PDF");
    EXPECT_FALSE(forms::Printer().Printing());
}

TEST_F(PrintTest, FitToPaperFillsNinetyPercentOfTheWidthCentred) {
    if (!HaveTool("pdftoppm")) GTEST_SKIP() << "no pdftoppm (poppler-utils)";
    PrintableDocument* doc = RedDocument(300, 200);
    ASSERT_TRUE(doc);
    Placement shown{};
    drive = [&](frmOrvikPrint& d) {
        shown = PreviewPlacement(d);
        d.cmdProceed.DoClick();
    };
    doc->PrintImage();
    EXPECT_EQ(answered.printWidth, 850);  // the bitmap enlarged to the box
    EXPECT_EQ(answered.printHeight, 567);
    const std::string prefix = work.dir + "fit";
    ASSERT_EQ(testutil::RunTool({"pdftoppm", "-r", "72", "-singlefile", pdf, prefix}), 0);
    const Page page = ReadPPM(prefix + ".ppm");
    int l, t, r, b;
    ASSERT_TRUE(page.RedBox(l, t, r, b));
    EXPECT_NEAR((r - l + 1) / 612.0, 0.9, 0.01);
    EXPECT_NEAR((l + r) / 2.0, 306, 2);
    EXPECT_NEAR((t + b) / 2.0, 396, 2);
    EXPECT_NEAR(shown.w / 8.5, 0.9, 0.01);
    EXPECT_NEAR(shown.x + shown.w / 2, 8.5 / 2, 0.1);
}

TEST_F(PrintTest, CancelOrNoPrinterPrintsNothing) {
    PrintableDocument* doc = RedDocument(64, 48);
    ASSERT_TRUE(doc);
    // The options dialog cancelled, by its button, Escape or the close box: no printer dialog, no
    // page, no message.
    const std::function<void(frmOrvikPrint&)> cancels[] = {
        [](frmOrvikPrint& d) { d.cmdCancel.DoClick(); },
        [](frmOrvikPrint& d) {
            d.KeyPressed(27);
            EXPECT_FALSE(d.Loaded());  // Escape closes it
        },
        [](frmOrvikPrint& d) { d.UserClose(); },
    };
    for (const auto& cancel : cancels) {
        drive = cancel;
        answered = PrintRequest{.confirmed = true};
        doc->PrintImage();
        EXPECT_FALSE(answered.confirmed);
        EXPECT_EQ(printerDialogs, 0);
        EXPECT_FALSE(fs::exists(pdf));
        EXPECT_TRUE(boxes.empty());
        EXPECT_FALSE(forms::Printer().Printing());
        EXPECT_FALSE(forms::IsFormLoaded<frmOrvikPrint>());
    }
    // The printer dialog cancelled.
    drive = nullptr;
    cancelPrinter = true;
    doc->PrintImage();
    EXPECT_EQ(printerDialogs, 1);
    EXPECT_FALSE(fs::exists(pdf));
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(forms::Printer().Printing());
    // No printer installed: the message, and no dialog at all.
    std::vector<std::string> none;
    forms::SetPrintersForTest(&none);
    bool shown = false;
    drive = [&](frmOrvikPrint& d) {
        shown = true;
        d.cmdCancel.DoClick();
    };
    doc->PrintImage();
    EXPECT_FALSE(shown);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "No printer found \r\n");
    EXPECT_EQ(titles[0], "Orvik Vevud & Ivedazir AVU Zodere");
    EXPECT_FALSE(fs::exists(pdf));
}

// The dialog shown as a user sees it; grabbed on a real display (ORVIK_GRAB_DIR / ORVIK_KEEP_UP,
// --gtest_also_run_disabled_tests). What it shows, the sheet and the preview in both sizes and
// orientations, is checked by ThePreviewOnTheSheet.
TEST_F(PrintTest, DISABLED_LookOfTheDialog) {
    ASSERT_TRUE(RedDocument(300, 200));
    ShowDialog(300, 200, [&](frmOrvikPrint& d) {
        test_keep_up::KeepUp(d.Window(), "print_options");
        d.OptOrigORFitToPaper[1].DoClick();
        d.optOrientation[1].DoClick();
        test_keep_up::KeepUp(d.Window(), "print_options_size_at");
        d.cmdCancel.DoClick();
    });
}

}  // namespace

}  // namespace test_document_print
