// The printer object: a drawing surface in the page's size with the drawing members of a picture
// box, in the printer's scale (twips by default), and the document members NewPage, EndDoc and
// KillDoc. Pages are drawn on a page image of Resolution() dots per inch, one page at a time;
// NewPage and EndDoc hand each finished page to Qt's print support. A picture painted with the
// copy operation also goes as an image of its own over the page image, at the printer's
// resolution up to 600 dots per inch (its own pixels where it has fewer), wherever the page
// still shows it. Printed text also goes as invisible text over its pixels, so that it can be
// read back from the document. EndDoc writes a PDF file
// when OutputFileName is set or when the current device is no installed printer (with no file
// name: "orvikpaint-print.pdf" in the home folder). A PDF is written beside its target and
// renamed over it only when complete.
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/surface/surface.h"
#include "platform/imaging/picture.h"

namespace forms {


// Paper orientations.
constexpr int vbPRORPortrait = 1, vbPRORLandscape = 2;
// Paper sizes (the classic codes).
constexpr int vbPRPSLetter = 1, vbPRPSLegal = 5, vbPRPSA3 = 8, vbPRPSA4 = 9, vbPRPSA5 = 11;
// Print qualities (negative codes; a positive value is dots per inch).
constexpr int vbPRPQDraft = -1, vbPRPQLow = -2, vbPRPQMedium = -3, vbPRPQHigh = -4;

class PrinterObject : public ScaleState {
public:
    PrinterObject();
    ~PrinterObject();
    PrinterObject(const PrinterObject&) = delete;
    PrinterObject& operator=(const PrinterObject&) = delete;

    // The device: an installed printer's name, or "" for the PDF output.
    const std::string& DeviceName() const { return device_; }
    // Orientation 1 portrait, 2 landscape; paper size a vbPRPS code; both take effect with the
    // next page that starts. Other values are ignored.
    int Orientation() const { return orientation_; }
    void SetOrientation(int v);
    int PaperSize() const { return paperSize_; }
    void SetPaperSize(int v);
    int Copies() const { return copies_; }
    void SetCopies(int v);  // 1..9999, others ignored
    int PrintQuality() const { return quality_; }
    void SetPrintQuality(int v) { quality_ = v; }
    std::string OutputFileName;
    // Dots per inch of the page image (36..600); changes only while no document is open.
    int Resolution() const { return dpi_; }
    bool SetResolution(int dpi);
    double TwipsPerPixelX() const { return 1440.0 / dpi_; }
    double TwipsPerPixelY() const { return 1440.0 / dpi_; }

    // Page size in twips for the current (or next) page.
    int Width() const;
    int Height() const;

    // The scale is as on a picture box (twips at first) over the page.

    uint32_t ForeColor = 0x000000;
    uint32_t FillColor = 0x000000;
    int FillStyle = 1;
    int DrawMode = 13;
    int DrawWidth = 1;  // printer pixels
    int DrawStyle = 0;
    double CurrentX = 0, CurrentY = 0;
    std::string FontName = "Arial";
    double FontSize = 10;
    bool FontBold = false, FontItalic = false, FontUnderline = false, FontStrikethru = false;
    bool FontTransparent = true;

    // The drawing members start the page (and the document) when none is open.
    void Line(double x1, double y1, double x2, double y2, int64_t color = -1, bool box = false, bool fill = false);
    void PSet(double x, double y, int64_t color = -1);
    void Circle(double x, double y, double radius, int64_t color = -1, double start = NoAngle,
                double end = NoAngle, double aspect = 1.0);
    static constexpr double NoAngle = __builtin_nan("");
    void Print(const std::string& text, bool newLine = true);
    double TextWidth(const std::string& text);
    double TextHeight(const std::string& text);
    // A picture (or a picture box's image) stretched into (x, y, w, h) in the scale units; the
    // source rectangle (sx, sy, sw, sh) is in the same units, measured on the picture at 15
    // twips a pixel. NaN sizes mean the picture's own size; a negative size mirrors.
    static constexpr double Whole = __builtin_nan("");
    void PaintPicture(const imaging::Picture& pic, double x, double y, double w = Whole, double h = Whole,
                      double sx = 0, double sy = 0, double sw = Whole, double sh = Whole,
                      uint32_t rop = gdi::SRCCOPY);
    void PaintPicture(const Surface& box, double x, double y, double w = Whole, double h = Whole,
                      double sx = 0, double sy = 0, double sw = Whole, double sh = Whole,
                      uint32_t rop = gdi::SRCCOPY);
    // The page's device context (starts the page).
    gdi::HDC hDC();

    // The page number being drawn (1 for the first, 0 while no document is open).
    int Page() const { return page_; }
    bool Printing() const;
    // Ends the page (an empty one too); the next drawing starts the next page.
    void NewPage();
    // Sends the document; false when nothing could be sent or written. Nothing drawn: nothing sent.
    bool EndDoc();
    // Drops the document; a PDF target is left as it was.
    void KillDoc();
    // Pages handed on by the last EndDoc.
    int PagesSent() const { return pagesSent_; }
    // The page being drawn (its image), or null when no page is started.
    const Surface* PageSurface() const;

    // Makes an installed printer the device (or "" for the PDF output) with its defaults.
    void SelectDevice(const std::string& name);

private:
    struct Doc;
    void StartPage();
    bool FlushPage();
    bool OpenDoc();
    int DeviceResolution() const;
    void KeepOverlay(gdi::HDC src, int srcW, int srcH, double x, double y, double w, double h, double sx, double sy,
                     double sw, double sh);
    void DrawOverlays(double scaleX, double scaleY);
    void DrawTexts(double scaleX, double scaleY);
    Surface& Page_();
    double MeasureText(const std::string& text, bool height) const;
    double PageWidthPx() const;
    double PageHeightPx() const;
    double AreaPixelsX() const override { return PageWidthPx(); }
    double AreaPixelsY() const override { return PageHeightPx(); }
    double DeviceTwipsPerPixel() const override { return TwipsPerPixelX(); }
    double AreaTwipsX() const override { return Width(); }
    double AreaTwipsY() const override { return Height(); }

    std::string device_;
    int orientation_ = 1, paperSize_ = vbPRPSA4, copies_ = 1, quality_ = vbPRPQHigh;
    int dpi_ = 150;
    int page_ = 0, pagesSent_ = 0;
    std::unique_ptr<Doc> doc_;
};

// The current printer of the program.
PrinterObject& Printer();
// The device that writes PDF files, always listed after the installed printers.
inline constexpr const char* kPdfPrinterName = "Print to PDF";
// Where a page for the PDF device goes unless an output file is chosen.
std::string DefaultPdfPath();
// The installed printers' device names, in the system's order, then the PDF device.
std::vector<std::string> Printers();
// Makes the installed printer of that name (compared case-insensitively) current.
bool SetPrinter(const std::string& deviceName);

// Tests: pretend these printers are installed (nullptr: the system's list again). Their
// documents are written as PDF files.
void SetPrintersForTest(const std::vector<std::string>* names);

}  // namespace forms
