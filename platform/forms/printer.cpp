#include "platform/forms/printer.h"

#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>
#include <cstdio>
#include <optional>
#include <unistd.h>

#include "platform/forms/forms.h"
#include "platform/forms/widgets_internal.h"
#include "platform/win/clipboard.h"

namespace forms {

namespace {

std::optional<std::vector<std::string>> g_fakePrinters;

struct Paper {
    int code;
    int width, height;  // portrait, twips
    QPageSize::PageSizeId id;
};
constexpr Paper kPapers[] = {
    {vbPRPSLetter, 12240, 15840, QPageSize::Letter}, {vbPRPSLegal, 12240, 20160, QPageSize::Legal},
    {vbPRPSA3, 16838, 23811, QPageSize::A3},         {vbPRPSA4, 11906, 16838, QPageSize::A4},
    {vbPRPSA5, 8391, 11906, QPageSize::A5},
};
const Paper& PaperOf(int code) {
    for (const Paper& p : kPapers)
        if (p.code == code) return p;
    return kPapers[3];
}

bool SameName(const std::string& a, const std::string& b) {
    return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) == 0;
}

bool IsRealPrinter(const std::string& name) {
    if (name.empty() || g_fakePrinters) return false;
    return !QPrinterInfo::printerInfo(QString::fromStdString(name)).isNull();
}

std::string DefaultPdfPath() {
    return (QDir::homePath() + "/orvikpaint-print.pdf").toStdString();
}

}  // namespace

struct PrinterObject::Doc {
    std::unique_ptr<Surface> page;
    int pageOrientation = 1, pagePaper = vbPRPSA4;
    std::unique_ptr<QPrinter> printer;   // declared before the painter: the painter goes first
    std::unique_ptr<QPainter> painter;
    bool pdf = false, failed = false;
    std::string target, temp;
    int sent = 0;
    ~Doc() {
        if (painter && painter->isActive()) painter->end();
        painter.reset();
        printer.reset();
        if (!temp.empty()) std::remove(temp.c_str());
    }
};

PrinterObject::PrinterObject() : ScaleState(vbTwips) {}
PrinterObject::~PrinterObject() = default;

void PrinterObject::SetOrientation(int v) {
    if (v == vbPRORPortrait || v == vbPRORLandscape) orientation_ = v;
}
void PrinterObject::SetPaperSize(int v) {
    for (const Paper& p : kPapers)
        if (p.code == v) paperSize_ = v;
}
void PrinterObject::SetCopies(int v) {
    if (v >= 1 && v <= 9999) copies_ = v;
}
bool PrinterObject::SetResolution(int dpi) {
    if (doc_ || dpi < 36 || dpi > 300) return false;
    dpi_ = dpi;
    return true;
}

// The page that is being drawn keeps its size; otherwise the next page's.
int PrinterObject::Width() const {
    int o = doc_ && doc_->page ? doc_->pageOrientation : orientation_;
    const Paper& p = PaperOf(doc_ && doc_->page ? doc_->pagePaper : paperSize_);
    return o == vbPRORLandscape ? p.height : p.width;
}
int PrinterObject::Height() const {
    int o = doc_ && doc_->page ? doc_->pageOrientation : orientation_;
    const Paper& p = PaperOf(doc_ && doc_->page ? doc_->pagePaper : paperSize_);
    return o == vbPRORLandscape ? p.width : p.height;
}
double PrinterObject::PageWidthPx() const { return std::round(Width() * dpi_ / 1440.0); }
double PrinterObject::PageHeightPx() const { return std::round(Height() * dpi_ / 1440.0); }

bool PrinterObject::Printing() const { return doc_ != nullptr; }
const Surface* PrinterObject::PageSurface() const { return doc_ ? doc_->page.get() : nullptr; }

void PrinterObject::StartPage() {
    if (!doc_) {
        doc_ = std::make_unique<Doc>();
        page_ = 1;
    }
    if (doc_->page) return;
    doc_->pageOrientation = orientation_;
    doc_->pagePaper = paperSize_;
    auto s = std::make_unique<Surface>();
    s->BackColor = 0xFFFFFF;
    if (!s->SetInnerSize(static_cast<int>(PageWidthPx()), static_cast<int>(PageHeightPx()))) {
        doc_->failed = true;
        s->SetInnerSize(1, 1);  // drawing goes nowhere, but members stay safe
    }
    doc_->page = std::move(s);
}

Surface& PrinterObject::Page_() {
    StartPage();
    Surface& s = *doc_->page;
    s.ForeColor = ForeColor;
    s.FillColor = FillColor;
    s.FillStyle = FillStyle;
    s.DrawMode = DrawMode;
    s.DrawWidth = DrawWidth;
    s.DrawStyle = DrawStyle;
    s.FontName = FontName;
    // The surface's fonts are sized for 96 dots per inch.
    s.FontSize = FontSize * dpi_ / 96.0;
    s.FontBold = FontBold;
    s.FontItalic = FontItalic;
    s.FontUnderline = FontUnderline;
    s.FontStrikethru = FontStrikethru;
    s.FontTransparent = FontTransparent;
    return s;
}

bool PrinterObject::OpenDoc() {
    Doc& d = *doc_;
    d.pdf = !OutputFileName.empty() || !IsRealPrinter(device_);
    d.printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (d.pdf) {
        d.target = OutputFileName.empty() ? DefaultPdfPath() : OutputFileName;
        // Written beside the target and renamed over it once complete.
        QFileInfo fi(QString::fromStdString(d.target));
        if (!fi.absoluteDir().exists()) return false;
        d.temp = (fi.absolutePath() + "/." + fi.fileName() + ".part" + QString::number(::getpid())).toStdString();
        d.printer->setOutputFormat(QPrinter::PdfFormat);
        d.printer->setOutputFileName(QString::fromStdString(d.temp));
    } else {
        d.printer->setPrinterName(QString::fromStdString(device_));
        d.printer->setCopyCount(copies_);
    }
    d.printer->setResolution(dpi_);
    d.printer->setFullPage(true);
    d.printer->setPageLayout(QPageLayout(QPageSize(PaperOf(d.pagePaper).id),
                                         d.pageOrientation == vbPRORLandscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                         QMarginsF(0, 0, 0, 0)));
    d.painter = std::make_unique<QPainter>();
    if (!d.painter->begin(d.printer.get())) {
        d.painter.reset();
        return false;
    }
    // Text and line art on the page image stay sharp: no lossy compression of the pages.
    d.painter->setRenderHint(QPainter::LosslessImageRendering);
    return true;
}

bool PrinterObject::FlushPage() {
    if (!doc_ || !doc_->page) return false;
    Doc& d = *doc_;
    bool ok = !d.failed;
    if (ok && !d.painter) {
        ok = OpenDoc();
    } else if (ok) {
        d.printer->setPageLayout(QPageLayout(QPageSize(PaperOf(d.pagePaper).id),
                                             d.pageOrientation == vbPRORLandscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                             QMarginsF(0, 0, 0, 0)));
        ok = d.printer->newPage();
    }
    if (ok) {
        QImage img = detail::SurfaceImage(*d.page);
        QRectF target = d.printer->paperRect(QPrinter::DevicePixel);
        d.painter->drawImage(QRectF(0, 0, target.width(), target.height()), img);
        ++d.sent;
    } else {
        d.failed = true;
    }
    d.page.reset();
    return ok;
}

void PrinterObject::NewPage() {
    StartPage();
    FlushPage();
    ++page_;
}

bool PrinterObject::EndDoc() {
    if (!doc_) return false;
    if (doc_->page) FlushPage();
    Doc& d = *doc_;
    bool ok = !d.failed && d.painter && d.sent > 0;
    if (d.painter && !d.painter->end()) ok = false;
    d.painter.reset();
    d.printer.reset();
    if (d.pdf && ok) {
        ok = std::rename(d.temp.c_str(), d.target.c_str()) == 0;
        if (ok) d.temp.clear();
    }
    pagesSent_ = ok ? d.sent : 0;
    doc_.reset();
    page_ = 0;
    return ok;
}

void PrinterObject::KillDoc() {
    if (!doc_) return;
    if (doc_->printer && doc_->painter && !doc_->pdf) doc_->printer->abort();
    doc_.reset();  // removes a partial PDF
    page_ = 0;
}

gdi::HDC PrinterObject::hDC() { return Page_().hDC(); }

void PrinterObject::Line(double x1, double y1, double x2, double y2, int64_t color, bool box, bool fill) {
    Surface& s = Page_();
    s.Line(ToPixelX(x1), ToPixelY(y1), ToPixelX(x2), ToPixelY(y2), color, box, fill);
    CurrentX = x2;
    CurrentY = y2;
}

void PrinterObject::PSet(double x, double y, int64_t color) {
    Page_().PSet(ToPixelX(x), ToPixelY(y), color);
    CurrentX = x;
    CurrentY = y;
}

void PrinterObject::Circle(double x, double y, double radius, int64_t color, double start, double end, double aspect) {
    Page_().Circle(ToPixelX(x), ToPixelY(y), std::fabs(ToPixelX(x + radius) - ToPixelX(x)), color, start, end, aspect);
    CurrentX = x;
    CurrentY = y;
}

void PrinterObject::Print(const std::string& text, bool newLine) {
    Surface& s = Page_();
    s.CurrentX = ToPixelX(CurrentX);
    s.CurrentY = ToPixelY(CurrentY);
    s.Print(text, newLine);
    CurrentX = newLine ? ScaleLeft() : FromPixelX(s.CurrentX);
    CurrentY = FromPixelY(s.CurrentY);
}

// Text is measured on a scratch surface in the page's font, without starting a page.
double PrinterObject::MeasureText(const std::string& text, bool height) const {
    Surface m;
    if (!m.SetInnerSize(1, 1)) return 0;
    m.FontName = FontName;
    m.FontSize = FontSize * dpi_ / 96.0;
    m.FontBold = FontBold;
    m.FontItalic = FontItalic;
    return height ? ScaleY(m.TextHeight(text), vbPixels, scaleMode_) : ScaleX(m.TextWidth(text), vbPixels, scaleMode_);
}

double PrinterObject::TextWidth(const std::string& text) { return MeasureText(text, false); }
double PrinterObject::TextHeight(const std::string& text) { return MeasureText(text, true); }

void PrinterObject::PaintPicture(const imaging::Picture& pic, double x, double y, double w, double h, double sx,
                                 double sy, double sw, double sh, uint32_t rop) {
    gdi::HBITMAP bmp = pic.Handle();
    if (!bmp || pic.Width() <= 0 || pic.Height() <= 0) return;
    gdi::HDC dc = gdi::CreateCompatibleDC(nullptr);
    if (!dc) return;
    gdi::HGDIOBJ old = gdi::SelectObject(dc, bmp);
    PaintScaled(Page_().hDC(), *this, dc, pic.Width(), pic.Height(), x, y, w, h, sx, sy, sw, sh, rop, true);
    gdi::SelectObject(dc, old);
    gdi::DeleteDC(dc);
}

void PrinterObject::PaintPicture(const Surface& box, double x, double y, double w, double h, double sx, double sy,
                                 double sw, double sh, uint32_t rop) {
    PaintScaled(Page_().hDC(), *this, box.hDC(), box.InnerWidthPixels(), box.InnerHeightPixels(), x, y, w, h, sx, sy, sw,
                sh, rop, true);
}

void PrinterObject::SelectDevice(const std::string& name) {
    device_ = name;
    if (!IsRealPrinter(name)) return;
    QPrinterInfo info = QPrinterInfo::printerInfo(QString::fromStdString(name));
    QPageSize::PageSizeId id = info.defaultPageSize().id();
    for (const Paper& p : kPapers)
        if (p.id == id) paperSize_ = p.code;
}

PrinterObject& Printer() {
    // Never destroyed: a document left open must not outlive the application object's end.
    static PrinterObject* p = [] {
        auto* obj = new PrinterObject;
        std::vector<std::string> names = Printers();
        if (!g_fakePrinters) {
            win::EnsureApplication();
            std::string def = QPrinterInfo::defaultPrinterName().toStdString();
            if (!def.empty()) obj->SelectDevice(def);
            else if (!names.empty()) obj->SelectDevice(names.front());
        } else if (!names.empty()) {
            obj->SelectDevice(names.front());
        }
        return obj;
    }();
    return *p;
}

std::vector<std::string> Printers() {
    if (g_fakePrinters) return *g_fakePrinters;
    win::EnsureApplication();
    std::vector<std::string> r;
    for (const QString& n : QPrinterInfo::availablePrinterNames()) r.push_back(n.toStdString());
    return r;
}

bool SetPrinter(const std::string& deviceName) {
    for (const std::string& n : Printers())
        if (SameName(n, deviceName)) {
            Printer().SelectDevice(n);
            return true;
        }
    return false;
}

void SetPrintersForTest(const std::vector<std::string>* names) {
    if (names) g_fakePrinters = *names;
    else g_fakePrinters.reset();
}

}  // namespace forms
