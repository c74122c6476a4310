// The frame data summary: the list in both forms, opening and closing rules, the frame shown with
// its palette and transparency, stepping, and the printout to PDF read back with pdftotext.
#include "animation/tools/frmOrvikGIFaniDataSummary.h"
#include "tests/animation/tools/tools_fixture.h"
#include "tests/test_util/run_tool.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/forms/printer.h"

namespace test_tools_summary {

using namespace tools_fx;

bool HaveTool(const char* name) {
    return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

struct SummaryTest : ToolsTest {
    clsGIF gif;
    void Load(const GLAnim& a) { ASSERT_EQ(gif.LoadFromGIFFile(Write("summary.gif", a)), 0); }
    void Run(GIFaniSummarySource source, int16_t frame, const std::function<void(frmOrvikGIFaniDataSummary&)>& check,
             bool* shown = nullptr) {
        const SummaryRequest request{.source = source, .startFrame = frame, .printTitle = "Printed title"};
        drive = [&](forms::Form& f) {
            if (auto* d = dynamic_cast<frmOrvikGIFaniDataSummary*>(&f)) {
                if (shown) *shown = true;
                check(*d);
                if (d->Loaded()) d->cmdOK.DoClick();
            }
        };
        frmOrvikGIFaniDataSummary::ShowFor(gif, "/some/anim.gif", "info line", request);
        drive = nullptr;
    }
    // The printer "OFFICE LASER" of this test, whose dialog prints into the file *pdf.
    void PrintInto(const std::string* pdf) {
        static const std::vector<std::string> printers = {"OFFICE LASER"};
        forms::SetPrintersForTest(&printers);
        keep.Then([] {
            forms::Printer().KillDoc();
            forms::Printer().OutputFileName.clear();
            forms::SetPrintersForTest(nullptr);
        });
        dialog = [pdf](const forms::DialogRequest& r) {
            forms::DialogAnswer a;
            a.Cancel = r.Kind != forms::DialogKind::Printer;
            a.DeviceName = "OFFICE LASER";
            a.OutputFileName = *pdf;
            return a;
        };
    }
};

// Frame 1 on the 16-colour global table, frame 2 transparent at 5 with disposal 5, frame 3 with
// its own table of 5 colours (stored as 8) at 4, 6.
GLAnim ThreeKinds() {
    GLAnim a = GlobalFrames(3);
    a.frames[1].transparent = 5;
    a.frames[1].disposal = 5;
    a.frames[1].interlace = true;
    a.frames[2] = Filled(20, 10, 1, 2);
    a.frames[2].left = 4;
    a.frames[2].top = 6;
    a.frames[2].local = Spread(5, 1);
    a.comment = "the comment";
    return a;
}

TEST_F(SummaryTest, EditorFormOfTheList) {
    Load(ThreeKinds());
    const RGB t = GlobalFrames(1).global[5];
    const std::string rgb = std::to_string(t.r) + "," + std::to_string(t.g) + "," + std::to_string(t.b);
    EXPECT_EQ(frmOrvikGIFaniDataSummary::SummaryLinesFromEditor(gif),
              (std::vector<std::string>{
                  "1\t40 x 30\t[0, 0]\tDelay: 10\tTransp: N  (No transp color)\tUnspecified\tGlobal-16\tI'laced: N",
                  "2\t40 x 30\t[0, 0]\tDelay: 11\tTransp: Y  At 5  /  RGB(" + rgb + ")\tDisposal ?\tGlobal-16\tI'laced: Y",
                  "3\t20 x 10\t[4, 6]\tDelay: 10\tTransp: N  (No transp color)\tUnspecified\tLocal-8\tI'laced: N"}));
    // Counts that are no table size carry the size they are written as.
    gif.LocalPaletteEntries(3, 5);
    EXPECT_EQ(frmOrvikGIFaniDataSummary::SummaryLinesFromEditor(gif)[2].find("\tLocal-5 (as 8)\t") != std::string::npos,
              true);
}

TEST_F(SummaryTest, BuildFormOfTheList) {
    Load(ThreeKinds());
    const std::vector<std::string> lines = frmOrvikGIFaniDataSummary::SummaryLinesFromBuild(gif);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "1\t40 x 30\t[0, 0]\tDelay:  10\tGlobal\tUnspecified\tTransp: N");
    const RGB t = GlobalFrames(1).global[5];
    // A disposal outside the four leaves its field empty; a transparent frame has eight fields.
    EXPECT_EQ(lines[1], "2\t40 x 30\t[0, 0]\tDelay:  11\tGlobal\t\tTransp: Y    At 5\tRGB(" + std::to_string(t.r) + ", " +
                            std::to_string(t.g) + ", " + std::to_string(t.b) + ")");
    EXPECT_EQ(lines[2], "3\t20 x 10\t[4, 6]\tDelay:  10\tLocal\tUnspecified\tTransp: N");
}

TEST_F(SummaryTest, OpensOnTheFrameAndShowsItsDataPaletteAndTransparency) {
    Load(ThreeKinds());
    Run(GIFaniSummaryFromEditor, 2, [&](frmOrvikGIFaniDataSummary& d) {
        EXPECT_EQ(d.cboFrame.ListIndex(), 1);
        EXPECT_EQ(d.lisDataSummary.ListIndex(), 1);
        EXPECT_EQ(d.lisDataSummary.TabStops(), (std::vector<int>{25, 65, 110, 170, 220, 320, 380, 430}));
        EXPECT_EQ(d.lblRemarks[0].Caption(), "/some/anim.gif");
        EXPECT_EQ(d.lblRemarks[1].Caption(), "info line");
        EXPECT_EQ(d.lblRemarks[3].Caption(), "Bgd:  40 x 30");
        EXPECT_EQ(d.txbDetailComment.Text(), "the comment");
        EXPECT_TRUE(d.picTranspColor.Visible());
        EXPECT_EQ(d.lblRemarks[4].Caption().rfind("Transp at 5  RGB(", 0), 0u);
        // The grid: 16 entries, cell 16 on black; the readout of an entry beyond them.
        const float cw = d.GridCellWidth, ch = d.GridCellHeight;
        d.picPalette.MouseMove.Raise(0, 0, 0.5f * cw, 1.5f * ch);
        EXPECT_EQ(d.picPalette.ToolTipText(), "Index  16     (Outside applicable palette entries) ");
        EXPECT_EQ(d.picPalette.Point(0.5 * cw, 1.5 * ch), 0);
        // Frame 3 at its own size is smaller than the box: shown whole, centred.
        d.cmdUpDown[1].DoClick();
        EXPECT_EQ(d.cboFrame.ListIndex(), 2);
        EXPECT_EQ(d.lblRemarks[2].Caption(), "20 x 10   [4, 6]");
        EXPECT_FALSE(d.picTranspColor.Visible());
        EXPECT_EQ(d.lblRemarks[4].Caption(), "(No transparent color)");
        const int bw = d.picDisp.InnerWidthPixels(), bh = d.picDisp.InnerHeightPixels();
        const int64_t inside = d.picDisp.Point((bw - 20) / 2 + 10, (bh - 10) / 2 + 5);
        EXPECT_EQ(inside, int64_t(gif.LocalPaletteColor(3, 1)));
        EXPECT_EQ(d.picDisp.Point(2, 2), int64_t(d.picDisp.BackColor));
        // At background size: white around the frame, which stands at its place.
        d.optFrameDispSize[1].SetValue(true);
        EXPECT_EQ(d.picTemp.InnerWidthPixels(), 40);
        EXPECT_EQ(d.picTemp.Point(1, 1), 0xFFFFFF);
        EXPECT_EQ(d.picTemp.Point(4 + 10, 6 + 5), int64_t(gif.LocalPaletteColor(3, 1)));
        // Stepping wraps both ways.
        d.cmdUpDown[1].DoClick();
        EXPECT_EQ(d.cboFrame.ListIndex(), 0);
        d.cmdUpDown[0].DoClick();
        EXPECT_EQ(d.cboFrame.ListIndex(), 2);
        boxes.clear();
        d.cmdColorCount.DoClick();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].prompt, "Color count of current frame:  2   ");
    });
}

// Stepping back from frame 1 wraps to frame 100: the list shows its line.
TEST_F(SummaryTest, TheListScrollsToTheLineOfTheFrameSteppedTo) {
    Load(GlobalFrames(100));
    Run(GIFaniSummaryFromEditor, 1, [&](frmOrvikGIFaniDataSummary& d) {
        EXPECT_EQ(d.lisDataSummary.TopIndex(), 0);
        d.cmdUpDown[0].DoClick();
        EXPECT_EQ(d.cboFrame.ListIndex(), 99);
        EXPECT_EQ(d.lisDataSummary.ListIndex(), 99);
        // The list holds a dozen lines or so: the last ones are at its foot.
        EXPECT_GT(d.lisDataSummary.TopIndex(), 70);
        EXPECT_LE(d.lisDataSummary.TopIndex(), 99);
        d.cmdUpDown[1].DoClick();
        EXPECT_EQ(d.lisDataSummary.TopIndex(), 0);
    });
}

TEST_F(SummaryTest, ClosingRulesOfTheOpening) {
    Load(ThreeKinds());
    bool shown = false;
    Run(GIFaniSummaryFromEditor, 4, [&](frmOrvikGIFaniDataSummary& d) { EXPECT_EQ(d.cboFrame.ListIndex(), 3); },
        &shown);
    EXPECT_FALSE(shown);  // 4 is beyond the frames: closed at once
    EXPECT_TRUE(boxes.empty());
    Run(GIFaniSummaryFromBuild, 0, [](frmOrvikGIFaniDataSummary&) {}, &shown);
    EXPECT_FALSE(shown);
    gif.ClearUp();
    Run(GIFaniSummaryFromBuild, 1, [](frmOrvikGIFaniDataSummary&) {}, &shown);
    EXPECT_FALSE(shown);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].prompt, "No frames yet.");
    EXPECT_EQ(boxes[0].flags, forms::vbOKOnly | forms::vbExclamation);
    // From the assembly window: its tab stops and no comment.
    Load(ThreeKinds());
    Run(GIFaniSummaryFromBuild, 1, [&](frmOrvikGIFaniDataSummary& d) {
        EXPECT_EQ(d.lisDataSummary.TabStops(), (std::vector<int>{25, 65, 110, 170, 240, 320, 360, 410}));
        EXPECT_EQ(d.txbDetailComment.Text(), "");
        EXPECT_EQ(d.lisDataSummary.List(0), frmOrvikGIFaniDataSummary::SummaryLinesFromBuild(gif)[0]);
    }, &shown);
    EXPECT_TRUE(shown);
}

TEST_F(SummaryTest, PrintsTheListOnPagesReadBackFromThePdf) {
    if (!HaveTool("pdftotext")) GTEST_SKIP() << "no pdftotext (poppler-utils)";
    const std::string pdf = work.dir + "summary.pdf";
    PrintInto(&pdf);
    Load(GlobalFrames(120));
    Run(GIFaniSummaryFromEditor, 1, [&](frmOrvikGIFaniDataSummary& d) { d.cmdPrint.DoClick(); });
    ASSERT_TRUE(fs::exists(pdf));
    const std::string txt = work.dir + "summary.txt";
    ASSERT_EQ(testutil::RunTool({"pdftotext", "-layout", pdf, txt}), 0);
    if (std::getenv("KEEP_PDF")) fs::copy_file(pdf, "/tmp/summary_kept.pdf", fs::copy_options::overwrite_existing);
    std::ifstream in(txt);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string text = ss.str();
    std::vector<std::string> pages;
    for (size_t at = 0, ff; at <= text.size(); at = ff + 1) {
        ff = text.find('\f', at);
        pages.push_back(text.substr(at, ff == std::string::npos ? std::string::npos : ff - at));
        if (ff == std::string::npos) break;
    }
    while (!pages.empty() && pages.back().find_first_not_of(" \r\n") == std::string::npos) pages.pop_back();
    ASSERT_EQ(pages.size(), 2u) << text;
    // The title first, the fields in their columns, a page number at the foot of the first page only.
    EXPECT_EQ(pages[0].substr(pages[0].find_first_not_of(" \r\n"), 13), "Printed title");
    // The page number (bold italic, read back without its space) is the last line of page 1.
    auto lastLine = [](const std::string& page) {
        std::string line;
        std::istringstream lines(page);
        for (std::string l; std::getline(lines, l);)
            if (l.find_first_not_of(" \r") != std::string::npos) line = l;
        line.erase(std::remove(line.begin(), line.end(), ' '), line.end());
        return line;
    };
    EXPECT_EQ(lastLine(pages[0]), "P1");
    EXPECT_NE(lastLine(pages[1]).rfind("120", 0), std::string::npos);
    EXPECT_NE(pages[0].find("Delay: 10"), std::string::npos);
    EXPECT_NE(pages[0].find("(No transp color)"), std::string::npos);
    EXPECT_NE(pages[1].find("120"), std::string::npos);
    EXPECT_NE(pages[1].find("Delay: 129"), std::string::npos);
    EXPECT_EQ(boxes.size(), 0u);
}

// The words of a PDF as pdftotext places them, in points, line by line from the top.
struct PdfWord {
    double xMin, xMax, y;
    std::string text;
};
std::vector<std::vector<PdfWord>> PdfLines(const std::string& pdf, const std::string& html, double& pageWidth) {
    std::vector<std::vector<PdfWord>> lines;
    if (testutil::RunTool({"pdftotext", "-bbox", "-f", "1", "-l", "1", pdf, html}) != 0) return lines;
    std::ifstream in(html);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string t = ss.str();
    auto number = [&t](size_t from, const char* key) {
        const size_t at = t.find(key, from);
        return at == std::string::npos ? 0.0 : std::atof(t.c_str() + at + std::strlen(key));
    };
    pageWidth = number(t.find("<page"), "width=\"");
    // The words come column by column: a line is the words at one height.
    std::vector<PdfWord> words;
    for (size_t at = t.find("<word"); at != std::string::npos; at = t.find("<word", at + 1)) {
        const size_t open = t.find('>', at), close = t.find("</word>", at);
        words.push_back({number(at, "xMin=\""), number(at, "xMax=\""), number(at, "yMin=\""),
                         t.substr(open + 1, close - open - 1)});
    }
    std::stable_sort(words.begin(), words.end(), [](const PdfWord& a, const PdfWord& b) {
        return a.y != b.y ? a.y < b.y : a.xMin < b.xMin;
    });
    for (const PdfWord& w : words) {
        if (lines.empty() || std::abs(lines.back().back().y - w.y) > 1) lines.emplace_back();
        lines.back().push_back(w);
    }
    return lines;
}

// Lines whose fields differ in width (transparent frames or not): every field stands in the same
// column on every line, and the last column ends inside the page.
TEST_F(SummaryTest, ThePrintedColumnsLineUpInsideThePage) {
    if (!HaveTool("pdftotext")) GTEST_SKIP() << "no pdftotext (poppler-utils)";
    std::string pdf;
    PrintInto(&pdf);
    GLAnim a = GlobalFrames(6);
    for (size_t k : {1u, 4u}) a.frames[k].transparent = 15;
    a.frames[3].left = 12;
    a.frames[3].top = 9;
    Load(a);
    for (GIFaniSummarySource source : {GIFaniSummaryFromEditor, GIFaniSummaryFromBuild}) {
        SCOPED_TRACE(source);
        pdf = work.dir + "columns" + std::to_string(source) + ".pdf";
        Run(source, 1, [&](frmOrvikGIFaniDataSummary& d) { d.cmdPrint.DoClick(); });
        double pageWidth = 0;
        const std::vector<std::vector<PdfWord>> lines = PdfLines(pdf, pdf + ".html", pageWidth);
        ASSERT_GT(pageWidth, 500);
        // The frame lines: the six that start with their number.
        std::vector<std::vector<PdfWord>> frames;
        for (const auto& l : lines)
            if (!l.empty() && l[0].text == std::to_string(frames.size() + 1)) frames.push_back(l);
        ASSERT_EQ(frames.size(), 6u);
        // The words that start a field: after the frame number, "x" of the size is inside field 2,
        // so the columns are told by words every line has in the same place of its field.
        auto startOf = [](const std::vector<PdfWord>& l, const std::string& word) {
            for (const PdfWord& w : l)
                if (w.text == word) return w.xMin;
            return -1.0;
        };
        const std::vector<std::string> heads =
            source == GIFaniSummaryFromEditor ? std::vector<std::string>{"Delay:", "Transp:", "Global-16", "I&apos;laced:"}
                                              : std::vector<std::string>{"Delay:", "Global", "Transp:"};
        for (const std::string& h : heads) {
            SCOPED_TRACE(h);
            const double x = startOf(frames[0], h);
            ASSERT_GT(x, 0) << "line 1";
            for (size_t k = 1; k < frames.size(); ++k) EXPECT_NEAR(startOf(frames[k], h), x, 0.5) << "line " << k + 1;
        }
        for (const auto& l : frames) {
            EXPECT_LE(l.back().xMax, pageWidth - 30) << l.back().text;
            if (source == GIFaniSummaryFromEditor) {
                EXPECT_TRUE(l.back().text == "N" || l.back().text == "Y");
            }
        }
        // Frame 2 is transparent: its wide field ends before the next column.
        if (source == GIFaniSummaryFromEditor) {
            double fieldEnd = 0, next = 0;
            for (const PdfWord& w : frames[1]) {
                if (w.text.rfind("RGB(", 0) == 0) fieldEnd = w.xMax;
                if (w.text == "Unspecified") next = w.xMin;
            }
            EXPECT_GT(fieldEnd, 0);
            EXPECT_LT(fieldEnd, next);
        }
    }
}

TEST_F(SummaryTest, PrintingWithoutAPrinterOrWithTheDialogCancelled) {
    const std::vector<std::string> none, one = {"OFFICE LASER"};
    forms::SetPrintersForTest(&none);
    keep.Then([] { forms::SetPrintersForTest(nullptr); });
    Load(GlobalFrames(2));
    int asked = 0;
    dialog = [&](const forms::DialogRequest&) {
        ++asked;
        forms::DialogAnswer a;
        a.Cancel = true;
        return a;
    };
    Run(GIFaniSummaryFromEditor, 1, [&](frmOrvikGIFaniDataSummary& d) {
        d.cmdPrint.DoClick();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].prompt, "No printer found \r\n");
        EXPECT_EQ(boxes[0].title, frmOrvikGIFaniDataSummary::BoxTitle);
        EXPECT_EQ(asked, 0);
        // A printer, but its dialog cancelled: nothing is printed.
        forms::SetPrintersForTest(&one);
        d.cmdPrint.DoClick();
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(boxes.size(), 1u);
        EXPECT_FALSE(forms::Printer().Printing());
    });
}

}  // namespace test_tools_summary
