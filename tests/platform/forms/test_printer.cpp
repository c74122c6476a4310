// The printer object: page sizes, scales, drawing, pages to PDF, printers and resolutions.
#include <algorithm>
#include <gtest/gtest.h>

#include "tests/test_util/pictures.h"
#include "tests/test_util/run_tool.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <cstring>
#include <sstream>
#include <zlib.h>

#include "platform/basic/files.h"
#include "platform/forms/forms.h"
#include "platform/forms/printer.h"

namespace test_printer {

using namespace forms;
namespace fs = std::filesystem;

namespace {


// The page's colour at a pixel as 0x00BBGGRR.
uint32_t PageAt(int x, int y) {
    const Surface* s = Printer().PageSurface();
    if (!s || x < 0 || y < 0 || x >= s->InnerWidthPixels() || y >= s->InnerHeightPixels()) return 0xFF000000;
    uint32_t v = s->Bits()[static_cast<size_t>(y) * s->InnerWidthPixels() + x];
    return ((v >> 16) & 0xFF) | (v & 0xFF00) | ((v & 0xFF) << 16);
}

std::string ReadAll(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// Whether a note of the work folder names path (PendingFile).
bool Noted(const std::string& path) {
    const std::string folder = basic::SessionTempFolder();
    for (const auto& e : fs::directory_iterator(folder)) {
        std::vector<uint8_t> bytes;
        if (e.path().filename().string().rfind("pending-", 0) == 0 &&
            basic::ReadRegularFile(e.path(), bytes, 8192) && std::string(bytes.begin(), bytes.end()) == path + '\0')
            return true;
    }
    return false;
}

// "/Type /Page" objects, not the "/Type /Pages" tree.
int CountPages(const std::string& pdf) {
    int n = 0;
    for (size_t p = pdf.find("/Type /Page"); p != std::string::npos; p = pdf.find("/Type /Page", p + 1))
        if (p + 11 >= pdf.size() || pdf[p + 11] != 's') ++n;
    return n;
}

// The first image of a PDF whose pages are lossless RGB images (as the printer writes them).
struct PageImage {
    int width = 0, height = 0;
    std::string rgb;
    uint32_t At(int x, int y) const {  // 0xRRGGBB
        size_t i = (static_cast<size_t>(y) * width + x) * 3;
        if (i + 2 >= rgb.size()) return 0xFF000000;
        return static_cast<uint8_t>(rgb[i]) << 16 | static_cast<uint8_t>(rgb[i + 1]) << 8 | static_cast<uint8_t>(rgb[i + 2]);
    }
};
PageImage FirstPageImage(const std::string& pdf) {
    PageImage img;
    size_t p = pdf.find("/Subtype /Image");
    if (p == std::string::npos) return img;
    auto number = [&](const char* key) {
        size_t k = pdf.find(key, p);
        return k == std::string::npos ? 0 : std::atoi(pdf.c_str() + k + std::strlen(key));
    };
    img.width = number("/Width ");
    img.height = number("/Height ");
    if (pdf.find("/FlateDecode", p) > pdf.find("stream", p)) return img;
    size_t s = pdf.find("stream", p);
    s += 6;
    if (pdf[s] == '\r') ++s;
    if (pdf[s] == '\n') ++s;
    img.rgb.resize(static_cast<size_t>(img.width) * img.height * 3);
    uLongf len = img.rgb.size();
    if (uncompress(reinterpret_cast<Bytef*>(img.rgb.data()), &len, reinterpret_cast<const Bytef*>(pdf.data() + s),
                   pdf.size() - s) != Z_OK || len != img.rgb.size())
        img.rgb.clear();
    return img;
}

bool HaveTool(const char* name) {
    std::string cmd = std::string("command -v ") + name + " >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
}

class PrinterTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/orvik_printer_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        SetPrintersForTest(&none);
        PrinterObject& p = Printer();
        p.KillDoc();
        p.SelectDevice("");
        ASSERT_TRUE(p.SetResolution(72));  // 20 twips a pixel keeps the pages small
        p.SetOrientation(vbPRORPortrait);
        p.SetPaperSize(vbPRPSA4);
        p.SetCopies(1);  // the print dialog tests leave their own count
        p.SetScaleMode(vbTwips);
        p.OutputFileName = dir + "/out.pdf";
        p.ForeColor = 0;
        p.FillStyle = 1;
        p.CurrentX = p.CurrentY = 0;
    }
    void TearDown() override {
        Printer().KillDoc();
        Printer().OutputFileName.clear();
        Printer().SetResolution(150);
        SetPrintersForTest(nullptr);
        fs::remove_all(dir);
    }
    std::vector<std::string> none;
    std::string dir;
};

}  // namespace

TEST_F(PrinterTest, PageSizesInTwips) {
    struct Case {
        int paper, orientation, width, height;
    } cases[] = {
        {vbPRPSA4, 1, 11906, 16838}, {vbPRPSA4, 2, 16838, 11906},    {vbPRPSLetter, 1, 12240, 15840},
        {vbPRPSLegal, 1, 12240, 20160}, {vbPRPSA5, 2, 11906, 8391}, {vbPRPSA3, 1, 16838, 23811},
    };
    PrinterObject& p = Printer();
    for (const Case& c : cases) {
        p.SetPaperSize(c.paper);
        p.SetOrientation(c.orientation);
        EXPECT_EQ(p.Width(), c.width) << c.paper;
        EXPECT_EQ(p.Height(), c.height) << c.paper;
        EXPECT_DOUBLE_EQ(p.ScaleWidth(), c.width);
    }
    // Bad values are ignored.
    p.SetPaperSize(77);
    p.SetOrientation(0);
    p.SetCopies(0);
    EXPECT_EQ(p.PaperSize(), vbPRPSA3);
    EXPECT_EQ(p.Orientation(), 1);
    EXPECT_EQ(p.Copies(), 1);
    EXPECT_FALSE(p.SetResolution(0));
    EXPECT_FALSE(p.SetResolution(100000));
}

TEST_F(PrinterTest, ScaleModesAndConversions) {
    PrinterObject& p = Printer();
    EXPECT_DOUBLE_EQ(p.TwipsPerPixelX(), 20.0);
    EXPECT_DOUBLE_EQ(p.ScaleX(1440, vbTwips, vbPixels), 72.0);
    EXPECT_DOUBLE_EQ(p.ScaleY(1, vbInches, vbTwips), 1440.0);
    p.SetScaleMode(vbInches);
    EXPECT_NEAR(p.ScaleWidth(), 11906 / 1440.0, 1e-12);
    p.Scale(0, 0, 100, 200);
    EXPECT_EQ(p.ScaleMode(), vbUser);
    EXPECT_DOUBLE_EQ(p.ScaleX(50, vbUser, vbTwips), 11906 / 2.0);
    p.Line(50, 100, 50, 100, 0x0000FF, true, true);  // the page's centre: 595 x 842 pixels
    EXPECT_EQ(PageAt(297, 421), 0x0000FFu);
    EXPECT_EQ(PageAt(298, 421), 0xFFFFFFu);
}

TEST_F(PrinterTest, DrawingStartsThePageInPrinterPixels) {
    PrinterObject& p = Printer();
    EXPECT_FALSE(p.Printing());
    EXPECT_EQ(p.Page(), 0);
    p.Line(1440, 1440, 2880, 2880, 0x00FF00, true, true);  // one inch square, one inch in
    EXPECT_TRUE(p.Printing());
    EXPECT_EQ(p.Page(), 1);
    ASSERT_NE(p.PageSurface(), nullptr);
    EXPECT_EQ(p.PageSurface()->InnerWidthPixels(), 595);  // A4 at 72 dpi
    EXPECT_EQ(p.PageSurface()->InnerHeightPixels(), 842);
    EXPECT_EQ(PageAt(72, 72), 0x00FF00u);
    EXPECT_EQ(PageAt(144, 144), 0x00FF00u);
    EXPECT_EQ(PageAt(71, 100), 0xFFFFFFu);
    EXPECT_EQ(PageAt(145, 100), 0xFFFFFFu);
    EXPECT_DOUBLE_EQ(p.CurrentX, 2880);
}

TEST_F(PrinterTest, PaintPictureStretchesIntoTheRectangle) {
    PrinterObject& p = Printer();
    imaging::Picture red = test_pictures::SolidPicture(4, 4, 0x0000FF);
    p.PaintPicture(red, 1440, 720, 1440, 720);  // 72 x 36 pixels at (72, 36)
    EXPECT_EQ(PageAt(72, 36), 0x0000FFu);
    EXPECT_EQ(PageAt(143, 71), 0x0000FFu);
    EXPECT_EQ(PageAt(144, 50), 0xFFFFFFu);
    EXPECT_EQ(PageAt(100, 72), 0xFFFFFFu);
    // Its own size: 4 pixels at 15 twips = 60 twips = 3 printer pixels.
    p.PaintPicture(test_pictures::SolidPicture(4, 4, 0xFF0000), 0, 0);
    EXPECT_EQ(PageAt(2, 2), 0xFF0000u);
    EXPECT_EQ(PageAt(3, 3), 0xFFFFFFu);
    // A picture box's image, its left half only (source in twips of the box).
    PictureBox box;
    ASSERT_TRUE(box.SetInnerSize(8, 4));
    box.Line(0, 0, 3, 3, 0x00FFFF, true, true);
    box.Line(4, 0, 7, 3, 0x000000, true, true);
    p.PaintPicture(box, 2000, 4000, 400, 400, 0, 0, 60, 60);
    EXPECT_EQ(PageAt(100, 200), 0x00FFFFu);
    EXPECT_EQ(PageAt(119, 219), 0x00FFFFu);
    EXPECT_EQ(PageAt(120, 210), 0xFFFFFFu);
}

TEST_F(PrinterTest, BadPicturesAndPositionsAreIgnored) {
    PrinterObject& p = Printer();
    // Pixels of the page that are not white; -1 without a page.
    auto ink = [&] {
        const Surface* s = p.PageSurface();
        if (!s) return -1;
        int n = 0;
        for (size_t i = 0; i < size_t(s->InnerWidthPixels()) * s->InnerHeightPixels(); ++i)
            n += (s->Bits()[i] & 0xFFFFFF) != 0xFFFFFF;
        return n;
    };
    p.PaintPicture(imaging::Picture(), 0, 0, 100, 100);
    EXPECT_FALSE(p.Printing());  // nothing to draw, no page
    imaging::Picture pic = test_pictures::SolidPicture(2, 2, 0);
    struct Place { double x, y, w, h; } bad[] = {
        {NAN, 0, 100, 100}, {1e300, 1e300, 1e300, 1e300}, {0, 0, 0, 100}, {-1e6, -1e6, 10, 10},
    };
    for (const Place& b : bad) {
        p.PaintPicture(pic, b.x, b.y, b.w, b.h);
        EXPECT_EQ(ink(), 0) << b.x << " " << b.y << " " << b.w << " " << b.h;
        EXPECT_EQ(p.CurrentX, 0);
        EXPECT_EQ(p.CurrentY, 0);
    }
    PictureBox empty;
    p.PaintPicture(empty, 0, 0);
    EXPECT_EQ(ink(), 0);
    p.Print("");
    EXPECT_EQ(ink(), 0);
    EXPECT_DOUBLE_EQ(p.CurrentX, 0);
    EXPECT_NEAR(p.CurrentY, p.TextHeight("Orvik"), 20.0);  // one line down
    // The same picture at a good place does draw: 100 twips are 5 pixels at 72 dpi.
    p.PaintPicture(pic, 0, 0, 100, 100);
    EXPECT_EQ(ink(), 25);
    EXPECT_EQ(PageAt(4, 4), 0u);
}

TEST_F(PrinterTest, PrintMovesDownALineAndTextWidthStartsNoPage) {
    PrinterObject& p = Printer();
    p.FontName = "Arial";
    p.FontSize = 9;
    double w = p.TextWidth("Orvik");
    double h = p.TextHeight("Orvik");
    EXPECT_FALSE(p.Printing());
    EXPECT_GT(w, 0);
    EXPECT_GT(h, 180 * 0.9);  // 9 points are 180 twips
    p.CurrentX = 300;
    p.CurrentY = 120;
    p.Print("Orvik", false);
    EXPECT_NEAR(p.CurrentX, 300 + w, 20.0);  // one printer pixel
    EXPECT_DOUBLE_EQ(p.CurrentY, 120);
    p.Print("");
    EXPECT_DOUBLE_EQ(p.CurrentX, 0);
    EXPECT_NEAR(p.CurrentY, 120 + h, 20.0);
}

TEST_F(PrinterTest, TwoPagesToPdf) {
    PrinterObject& p = Printer();
    p.PaintPicture(test_pictures::SolidPicture(8, 8, 0x0000FF), 1440, 1440, 2880, 2880);
    p.NewPage();
    EXPECT_EQ(p.Page(), 2);
    EXPECT_EQ(p.PageSurface(), nullptr);  // the next page starts with the next drawing
    p.SetOrientation(vbPRORLandscape);
    p.Print("Page two");
    EXPECT_EQ(p.Width(), 16838);
    ASSERT_TRUE(p.EndDoc());
    EXPECT_EQ(p.PagesSent(), 2);
    EXPECT_EQ(p.Page(), 0);
    EXPECT_FALSE(p.Printing());
    std::string pdf = ReadAll(dir + "/out.pdf");
    ASSERT_GE(pdf.size(), 4u);
    EXPECT_EQ(pdf.substr(0, 4), "%PDF");
    EXPECT_EQ(CountPages(pdf), 2);
    // Only the finished file is left in the folder.
    int files = 0;
    for (auto& e : fs::directory_iterator(dir)) files += e.is_regular_file();
    EXPECT_EQ(files, 1);
    // Page 1's image, inflated: the red square covers pixels 72..215 of the 595 x 842 page.
    PageImage img = FirstPageImage(pdf);
    ASSERT_EQ(img.width, 595);
    ASSERT_EQ(img.height, 842);
    EXPECT_EQ(img.At(140, 140), 0xFF0000u);
    EXPECT_EQ(img.At(72, 72), 0xFF0000u);
    EXPECT_EQ(img.At(215, 215), 0xFF0000u);
    EXPECT_EQ(img.At(216, 140), 0xFFFFFFu);
    EXPECT_EQ(img.At(300, 300), 0xFFFFFFu);
    // Poppler, a reader of its own, counts the same pages.
    if (!HaveTool("pdfinfo")) GTEST_SKIP() << "no pdfinfo (poppler-utils)";
    std::string cmd = "pdfinfo '" + dir + "/out.pdf' > '" + dir + "/info.txt'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    const std::string info = ReadAll(dir + "/info.txt");
    const size_t at = info.find("\nPages:");
    ASSERT_NE(at, std::string::npos) << info;
    EXPECT_EQ(std::atoi(info.c_str() + at + 7), 2) << info;  // its padding differs between versions
}

TEST_F(PrinterTest, EndDocWithNothingDrawnSendsNothing) {
    EXPECT_FALSE(Printer().EndDoc());
    EXPECT_FALSE(fs::exists(dir + "/out.pdf"));
}

TEST_F(PrinterTest, KillDocLeavesTheTargetAsItWas) {
    { std::ofstream(dir + "/out.pdf") << "old"; }
    PrinterObject& p = Printer();
    p.Line(0, 0, 1000, 1000);
    p.NewPage();
    // Meanwhile the PDF is written beside the target under a temporary's name that the work
    // folder notes, so that a kill leaves nothing after the next start.
    std::vector<std::string> temps;
    for (auto& e : fs::directory_iterator(dir))
        if (e.path().filename() != "out.pdf") temps.push_back(e.path().filename());
    ASSERT_EQ(temps.size(), 1u);
    EXPECT_TRUE(basic::IsTemporaryName(temps[0])) << temps[0];
    EXPECT_TRUE(Noted(dir + "/" + temps[0])) << temps[0];
    p.Line(0, 0, 1000, 1000);
    p.KillDoc();
    EXPECT_FALSE(p.Printing());
    EXPECT_EQ(ReadAll(dir + "/out.pdf"), "old");
    int files = 0;
    for (auto& e : fs::directory_iterator(dir)) files += e.is_regular_file();
    EXPECT_EQ(files, 1);
}

// Printed to a symbolic link, the PDF replaces the file the link names and the link stays.
TEST_F(PrinterTest, APdfPrintedToALinkGoesToTheFileItNames) {
    fs::create_directory(dir + "/real");
    { std::ofstream(dir + "/real/out.pdf") << "old"; }
    fs::create_symlink("real/out.pdf", dir + "/link.pdf");
    PrinterObject& p = Printer();
    p.OutputFileName = dir + "/link.pdf";
    p.Line(0, 0, 1000, 1000);
    ASSERT_TRUE(p.EndDoc());
    EXPECT_TRUE(fs::is_symlink(dir + "/link.pdf"));
    EXPECT_EQ(fs::read_symlink(dir + "/link.pdf"), "real/out.pdf");
    EXPECT_EQ(CountPages(ReadAll(dir + "/real/out.pdf")), 1);
}

TEST_F(PrinterTest, UnwritableTargetFails) {
    PrinterObject& p = Printer();
    p.OutputFileName = dir + "/no/such/folder/out.pdf";
    p.Line(0, 0, 1000, 1000);
    EXPECT_FALSE(p.EndDoc());
    EXPECT_FALSE(p.Printing());
    EXPECT_EQ(p.PagesSent(), 0);
}

TEST_F(PrinterTest, PrintersListAndSelection) {
    std::vector<std::string> two{"Office Laser", "Draft Jet"};
    SetPrintersForTest(&two);
    EXPECT_EQ(Printers(), two);
    EXPECT_TRUE(SetPrinter("office LASER"));
    EXPECT_EQ(Printer().DeviceName(), "Office Laser");
    EXPECT_FALSE(SetPrinter("Nobody"));
    EXPECT_EQ(Printer().DeviceName(), "Office Laser");
    // The system's list ends with the PDF device, listed once, and it can be chosen.
    SetPrintersForTest(nullptr);
    const std::vector<std::string> system = Printers();
    ASSERT_FALSE(system.empty());
    EXPECT_EQ(system.back(), kPdfPrinterName);
    EXPECT_EQ(std::count(system.begin(), system.end(), std::string(kPdfPrinterName)), 1);
    EXPECT_TRUE(SetPrinter("print to pdf"));
    EXPECT_EQ(Printer().DeviceName(), kPdfPrinterName);
    Printer().SelectDevice("");
}

// ---- pictures at the printer's resolution ----

namespace {

struct ListedImage {
    int width = 0, height = 0, xppi = 0, yppi = 0;
};

// The images of a PDF as poppler lists them (pdfimages -list), in page order.
std::vector<ListedImage> ListImages(const std::string& pdf) {
    std::string out;
    std::vector<ListedImage> r;
    if (testutil::RunTool({"pdfimages", "-list", pdf}, &out) != 0) return r;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream f(line);
        std::vector<std::string> t;
        for (std::string w; f >> w;) t.push_back(w);
        if (t.size() < 14 || t[2] != "image") continue;
        r.push_back({std::atoi(t[3].c_str()), std::atoi(t[4].c_str()), std::atoi(t[12].c_str()), std::atoi(t[13].c_str())});
    }
    return r;
}

// A binary PPM (as pdfimages and pdftoppm write them), 0xRRGGBB pixels.
struct Ppm {
    int width = 0, height = 0;
    std::vector<uint32_t> px;
    uint32_t At(int x, int y) const { return px[size_t(y) * width + x]; }
};
Ppm ReadPpm(const std::string& path) {
    Ppm p;
    std::ifstream f(path, std::ios::binary);
    std::string magic;
    int maxval = 0;
    f >> magic >> p.width >> p.height >> maxval;
    f.get();
    if (magic != "P6" || maxval != 255 || p.width <= 0 || p.height <= 0) return {};
    std::vector<unsigned char> raw(size_t(p.width) * p.height * 3);
    f.read(reinterpret_cast<char*>(raw.data()), std::streamsize(raw.size()));
    if (!f) return {};
    p.px.resize(size_t(p.width) * p.height);
    for (size_t i = 0; i < p.px.size(); ++i) p.px[i] = uint32_t(raw[3 * i]) << 16 | uint32_t(raw[3 * i + 1]) << 8 | raw[3 * i + 2];
    return p;
}

// A w x h picture whose pixel (x, y) is f(x, y) (0xRRGGBB).
template <class F>
imaging::Picture PatternPicture(int w, int h, F f) {
    std::vector<uint32_t> px(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) px[size_t(y) * w + x] = f(x, y);
    return test_pictures::PictureFromPixels(w, h, px);
}

uint32_t Checker(int x, int y) { return (x + y) % 2 ? 0x0000FFu : 0xFF0000u; }

}  // namespace

TEST_F(PrinterTest, ResolutionsUpTo600AreTaken) {
    PrinterObject& p = Printer();
    struct Case {
        int dpi;
        bool ok;
    } cases[] = {{35, false}, {36, true}, {300, true}, {301, true}, {600, true}, {601, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(p.SetResolution(c.dpi), c.ok) << c.dpi;
        if (c.ok) {
            EXPECT_EQ(p.Resolution(), c.dpi);
        }
    }
    p.Line(0, 0, 100, 100);
    EXPECT_FALSE(p.SetResolution(72));  // not while a document is open
    p.KillDoc();
}

// A photo printed on a 150-dpi page comes out with its own pixels (or the printer's 600 dots
// per inch where it has more), not at the page image's 150; poppler reads the PDF.
TEST_F(PrinterTest, PicturesGoAtThePrintersResolution) {
    if (!HaveTool("pdfimages")) GTEST_SKIP() << "no pdfimages (poppler-utils)";
    struct Case {
        const char* what;
        int w, h;               // the picture's pixels
        double tw, th;          // placed in twips
        ListedImage expected;   // its image in the PDF
    } cases[] = {
        {"photo at 400 ppi", 1200, 900, 3 * 1440, 2.25 * 1440, {1200, 900, 400, 400}},
        {"photo on the whole page", 1240, 1754, 11906, 16838, {2480, 3508, 300, 300}},
        {"icon an inch wide: whole repeats", 16, 16, 1440, 1440, {304, 304, 304, 304}},
        {"finer than the printer", 3000, 1500, 1440, 720, {600, 300, 600, 600}},
    };
    PrinterObject& p = Printer();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(p.SetResolution(150));
        p.PaintPicture(PatternPicture(c.w, c.h, Checker), 0, 0, c.tw, c.th);
        ASSERT_TRUE(p.EndDoc());
        std::vector<ListedImage> images = ListImages(dir + "/out.pdf");
        ASSERT_EQ(images.size(), 2u);
        EXPECT_EQ(images[0].width, 1240);  // the page image, A4 at 150
        EXPECT_EQ(images[0].xppi, 150);
        EXPECT_EQ(images[1].width, c.expected.width);
        EXPECT_EQ(images[1].height, c.expected.height);
        EXPECT_NEAR(images[1].xppi, c.expected.xppi, 1);
        EXPECT_NEAR(images[1].yppi, c.expected.yppi, 1);
    }
}

// The picture's image holds its pixels (a whole multiple of them, mirrored as painted), and
// what is drawn over the picture afterwards stays on top of it.
TEST_F(PrinterTest, APicturesImageHasItsPixelsAndLaterDrawingStaysOnTop) {
    if (!HaveTool("pdfimages") || !HaveTool("pdftoppm")) GTEST_SKIP() << "no pdfimages/pdftoppm (poppler-utils)";
    PrinterObject& p = Printer();
    ASSERT_TRUE(p.SetResolution(150));
    // 16 x 16 pixels, each its own colour.
    auto colour = [](int x, int y) { return uint32_t(x * 16) << 16 | uint32_t(y * 16) << 8 | 0x40u; };
    imaging::Picture pic = PatternPicture(16, 16, colour);
    p.PaintPicture(pic, 1440, 1440, 1440, 1440);               // an inch square, an inch in
    p.PaintPicture(pic, 2 * 1440 + 1440, 1440, -1440, 1440);   // mirrored, the next inch along
    p.Line(1440, 1440, 1440 + 719, 1440 + 719, 0x000000, true, true);  // over the first one's corner
    ASSERT_TRUE(p.EndDoc());
    const std::string pdf = dir + "/out.pdf";
    ASSERT_EQ(ListImages(pdf).size(), 3u);
    ASSERT_EQ(testutil::RunTool({"pdfimages", pdf, dir + "/img"}), 0);
    for (int n : {1, 2}) {
        Ppm img = ReadPpm(dir + "/img-00" + std::to_string(n) + ".ppm");
        ASSERT_EQ(img.width, 304) << n;
        ASSERT_EQ(img.height, 304) << n;
        // A source pixel's block of 19 x 19 has the source's colour at its centre (the stretch
        // is the page's: smooth between the centres).
        int wrong = 0;
        for (int by = 0; by < 16; ++by)
            for (int bx = 0; bx < 16; ++bx) wrong += img.At(19 * bx + 9, 19 * by + 9) != colour(n == 1 ? bx : 15 - bx, by);
        EXPECT_EQ(wrong, 0) << n;
    }
    // Rendered by poppler at 300 dots per inch: the black corner over the first picture, the
    // picture's pixels elsewhere, and white around.
    ASSERT_EQ(testutil::RunTool({"pdftoppm", "-r", "300", "-f", "1", "-l", "1", pdf, dir + "/page"}), 0);
    Ppm page = ReadPpm(dir + "/page-1.ppm");
    ASSERT_GT(page.width, 900);
    auto near = [](uint32_t a, uint32_t b) {
        for (int s : {0, 8, 16})
            if (std::abs(int((a >> s) & 0xFF) - int((b >> s) & 0xFF)) > 2) return false;
        return true;
    };
    const double cell = 300.0 / 16;  // one source pixel
    // Block (bx, by) of the picture an inch across from inchX; the mirrored one starts a page
    // pixel (two here) further on, as a blit with a negative width does.
    auto centre = [&](int inchX, int bx, int by) {
        const int shift = inchX == 2 ? 2 : 0;
        return page.At(int(inchX * 300 + shift + (bx + 0.5) * cell), int(300 + (by + 0.5) * cell));
    };
    EXPECT_TRUE(near(centre(1, 2, 2), 0x000000)) << std::hex << centre(1, 2, 2);
    EXPECT_TRUE(near(centre(1, 6, 6), 0x000000));
    for (auto [sx, sy] : {std::pair{12, 3}, {3, 12}, {9, 9}, {15, 15}}) {
        EXPECT_TRUE(near(centre(1, sx, sy), colour(sx, sy))) << sx << "," << sy << " " << std::hex << centre(1, sx, sy);
        EXPECT_TRUE(near(centre(2, sx, sy), colour(15 - sx, sy))) << sx << "," << sy;
    }
    EXPECT_TRUE(near(page.At(150, 150), 0xFFFFFF));
}

// Where the page image alone can show it right, there is no image of the picture's own.
TEST_F(PrinterTest, OtherOperationsAndPartsOutsideTheSourceKeepToThePageImage) {
    if (!HaveTool("pdfimages")) GTEST_SKIP() << "no pdfimages (poppler-utils)";
    PrinterObject& p = Printer();
    imaging::Picture pic = PatternPicture(16, 16, Checker);
    struct Case {
        const char* what;
        double sx, sy;
        uint32_t rop;
        size_t images;
    } cases[] = {
        {"copy", 0, 0, gdi::SRCCOPY, 2},
        {"and", 0, 0, gdi::SRCAND, 1},
        {"paint", 0, 0, gdi::SRCPAINT, 1},
        {"source part beyond the picture", 8 * 15, 0, gdi::SRCCOPY, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(p.SetResolution(72));
        p.PaintPicture(pic, 1440, 1440, 1440, 1440, c.sx, c.sy, 16 * 15, 16 * 15, c.rop);
        ASSERT_TRUE(p.EndDoc());
        EXPECT_EQ(ListImages(dir + "/out.pdf").size(), c.images);
    }
    // A clip on the page's context: the page image alone.
    ASSERT_TRUE(p.SetResolution(72));
    gdi::IntersectClipRect(p.hDC(), 0, 0, 100, 100);
    p.PaintPicture(pic, 1440, 1440, 1440, 1440);
    ASSERT_TRUE(p.EndDoc());
    EXPECT_EQ(ListImages(dir + "/out.pdf").size(), 1u);
}

// Printed text is also in the document as text, at its place, while the page image keeps its
// glyphs (the page's pixels are what a picture drawn later covers).
TEST_F(PrinterTest, PrintedTextCanBeReadBackFromThePdf) {
    if (!HaveTool("pdftotext")) GTEST_SKIP() << "no pdftotext (poppler-utils)";
    PrinterObject& p = Printer();
    p.FontName = "Arial";
    p.FontSize = 9;
    p.CurrentX = 300;
    p.CurrentY = 120;
    p.Print("C:/pictures/Orvik sample.png");
    p.CurrentX = 1440;
    p.CurrentY = 7200;
    p.Print("Second line");
    bool inked = false;
    for (int y = 6; y < 20 && !inked; ++y)
        for (int x = 15; x < 120 && !inked; ++x) inked = PageAt(x, y) != 0xFFFFFF;
    EXPECT_TRUE(inked);  // the glyphs are on the page image too
    ASSERT_TRUE(p.EndDoc());
    const std::string txt = dir + "/out.txt";
    // -bbox: each word with its box in points (1/72 inch, 20 twips).
    ASSERT_EQ(testutil::RunTool({"pdftotext", "-bbox", dir + "/out.pdf", txt}), 0);
    const std::string got = ReadAll(txt);
    EXPECT_NE(got.find(">C:/pictures/Orvik</word>"), std::string::npos) << got;
    EXPECT_NE(got.find(">sample.png</word>"), std::string::npos) << got;
    const size_t at = got.find(">Second</word>");
    ASSERT_NE(at, std::string::npos) << got;
    const size_t tag = got.rfind("<word", at);
    auto attr = [&](const char* key) {
        const size_t k = got.find(key, tag);
        return k < at ? std::atof(got.c_str() + k + std::strlen(key)) : -1.0;
    };
    EXPECT_NEAR(attr("xMin=\""), 72.0, 2.0);   // 1440 twips
    EXPECT_NEAR(attr("yMin=\""), 360.0, 4.0);  // 7200 twips, the top of the line
}

}  // namespace test_printer
