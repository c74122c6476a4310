// The printer object: pages drawn on a surface, printed through Qt or written as PDF.
#include "platform/forms/printer.h"

#include <QDir>
#include <QFont>
#include <QFontMetricsF>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegion>
#include <QTransform>
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <unistd.h>

#include "platform/basic/files.h"
#include "platform/forms/forms.h"
#include "platform/forms/widgets_internal.h"
#include "platform/imaging/safe_write.h"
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

bool SamePrinterName(const std::string& a, const std::string& b) {
    return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) == 0;
}

bool IsRealPrinter(const std::string& name) {
    if (name.empty() || g_fakePrinters) return false;
    return !QPrinterInfo::printerInfo(QString::fromStdString(name)).isNull();
}

}  // namespace

std::string DefaultPdfPath() {
    return (QDir::homePath() + "/orvikpaint-print.pdf").toStdString();
}

// Pictures go to the printer finer than the page image, up to this many dots per inch.
constexpr int kMaxPictureDpi = 600;
// And never as an image of more pixels than this (a page of A3 at 600 dots per inch has 70 million).
constexpr int64_t kMaxPicturePixels = 80'000'000;

// A picture painted with the copy operation is also sent as an image of its own at the printer's
// resolution, over the page image, where the page still shows it when the page is sent.
struct Overlay {
    QRect shown;                   // the part of the page it covered, page pixels
    QRectF place;                  // where the image goes, page pixels
    QImage image;
    std::vector<uint32_t> pixels;  // the page in `shown` right after it was painted
};

// A line of text printed on the page: also sent as text, invisible over its pixels, so that the
// document can be searched and its text read.
struct TextRun {
    QPointF at;          // top left, page pixels
    QString text, face;
    double pixelSize;    // em height, page pixels
    bool bold, italic;
};

struct PrinterObject::Doc {
    std::unique_ptr<Surface> page;
    std::vector<Overlay> overlays;  // of the page being drawn
    std::vector<TextRun> texts;     // of the page being drawn
    int printerDpi = 0;             // the device's resolution
    int pageOrientation = 1, pagePaper = vbPRPSA4;
    std::unique_ptr<QPrinter> printer;   // declared before the painter: the painter goes first
    std::unique_ptr<QPainter> painter;
    bool pdf = false, failed = false;
    std::string target, temp;
    std::unique_ptr<basic::PendingFile> note;  // of temp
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
    if (doc_ || dpi < 36 || dpi > 600) return false;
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
        doc_->printerDpi = DeviceResolution();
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

// The resolution the device prints at (a PDF file: Qt's high resolution).
int PrinterObject::DeviceResolution() const {
    win::EnsureApplication();
    QPrinter probe(QPrinter::HighResolution);
    if (OutputFileName.empty() && IsRealPrinter(device_)) probe.setPrinterName(QString::fromStdString(device_));
    else probe.setOutputFormat(QPrinter::PdfFormat);
    return probe.resolution();
}

bool PrinterObject::OpenDoc() {
    Doc& d = *doc_;
    d.pdf = !OutputFileName.empty() || !IsRealPrinter(device_);
    d.printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (d.pdf) {
        // Written beside the target and renamed over it once complete; through a symbolic link
        // the file it names is replaced and the link stays.
        d.target = imaging::WriteTarget(OutputFileName.empty() ? DefaultPdfPath() : OutputFileName);
        QFileInfo fi(QString::fromStdString(d.target));
        if (!fi.absoluteDir().exists()) return false;
        // Made and noted beside the target, so that a kill while printing leaves nothing behind; the
        // usual permissions, as the device's own file would get.
        const int fd = basic::CreateTemporary(fi.absolutePath().toStdString(), fi.fileName().toStdString(), true,
                                              d.temp, d.note, 0666);
        if (fd < 0) return false;
        ::close(fd);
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
        DrawOverlays(target.width() / img.width(), target.height() / img.height());
        DrawTexts(target.width() / img.width(), target.height() / img.height());
        ++d.sent;
    } else {
        d.failed = true;
    }
    d.page.reset();
    d.overlays.clear();
    d.texts.clear();
    return ok;
}

void PrinterObject::DrawTexts(double scaleX, double scaleY) {
    Doc& d = *doc_;
    if (d.texts.empty()) return;
    d.painter->save();
    d.painter->setTransform(QTransform::fromScale(scaleX, scaleY));
    // Fully transparent: the page image already shows the glyphs.
    d.painter->setPen(QColor(0, 0, 0, 0));
    for (const TextRun& t : d.texts) {
        QFont f(t.face);
        // Unhinted, in the page's own size: the glyphs fall where the page image has them.
        f.setPointSizeF(std::max(0.5, t.pixelSize * 72.0 / d.printer->logicalDpiY()));
        f.setHintingPreference(QFont::PreferNoHinting);
        f.setBold(t.bold);
        f.setItalic(t.italic);
        d.painter->setFont(f);
        const QFontMetricsF m(f, d.printer.get());
        d.painter->drawText(QPointF(t.at.x(), t.at.y() + m.ascent()), t.text);
    }
    d.painter->restore();
}

// Each picture's own image, clipped to the pixels where the page still shows what the picture
// put there: what was drawn over it later stays on top.
void PrinterObject::DrawOverlays(double scaleX, double scaleY) {
    Doc& d = *doc_;
    const Surface& page = *d.page;
    const int pw = page.InnerWidthPixels();
    for (const Overlay& o : d.overlays) {
        QList<QRect> runs;
        bool whole = true;
        for (int y = o.shown.top(); y <= o.shown.bottom(); ++y) {
            const uint32_t* now = page.Bits() + size_t(y) * pw;
            const uint32_t* then = o.pixels.data() + size_t(y - o.shown.top()) * o.shown.width();
            int run = -1;
            for (int x = o.shown.left(); x <= o.shown.right() + 1; ++x) {
                const bool same = x <= o.shown.right() && ((now[x] ^ then[x - o.shown.left()]) & 0xFFFFFFu) == 0;
                if (!same) whole = false;
                if (same && run < 0) run = x;
                if (!same && run >= 0) {
                    runs.append(QRect(run, y, x - run, 1));
                    run = -1;
                }
            }
        }
        if (runs.isEmpty()) continue;
        QRegion clip;
        if (whole) clip = QRegion(o.shown);
        else clip.setRects(runs.constData(), int(runs.size()));
        d.painter->save();
        d.painter->setTransform(QTransform::fromScale(scaleX, scaleY));
        d.painter->setClipRegion(clip);
        d.painter->drawImage(o.place, o.image);
        d.painter->restore();
    }
}

// After a copy of (part of) a source onto the page: keeps the picture as a finer image where the
// printer can show more than the page image holds. A source part reaching outside the source,
// or a page context with a clip or moved origins, keeps to the page image alone.
void PrinterObject::KeepOverlay(gdi::HDC src, int srcW, int srcH, double x, double y, double w, double h,
                                double sx, double sy, double sw, double sh) {
    Doc& d = *doc_;
    Surface& page = *d.page;
    const int pw = page.InnerWidthPixels(), ph = page.InnerHeightPixels();
    const int dpi = std::min(d.printerDpi, kMaxPictureDpi);
    if (dpi <= dpi_) return;
    ScaledPlace p;
    if (!PlaceScaled(*this, srcW, srcH, x, y, w, h, sx, sy, sw, sh, p)) return;
    gdi::RECT box{};
    if (gdi::GetClipBox(page.hDC(), &box) != gdi::SIMPLEREGION || box.left != 0 || box.top != 0 || box.right != pw ||
        box.bottom != ph)
        return;
    // Extents as the blit takes them: a negative one runs back from its origin, which it includes.
    auto lo = [](int pos, int len) { return len < 0 ? int64_t(pos) + len + 1 : int64_t(pos); };
    gdi::RECT srcBox{};
    if (gdi::GetClipBox(src, &srcBox) == gdi::NULLREGION) return;
    const int64_t sl = lo(p.sx, p.sw), st = lo(p.sy, p.sh);
    if (sl < srcBox.left || st < srcBox.top || sl + std::abs(p.sw) > srcBox.right || st + std::abs(p.sh) > srcBox.bottom)
        return;
    const int64_t dl = lo(p.x, p.w), dt = lo(p.y, p.h), dw = std::abs(p.w), dh = std::abs(p.h);
    const QRect shown = QRect(0, 0, pw, ph) & QRect(int(dl), int(dt), int(dw), int(dh));
    if (shown.isEmpty()) return;
    // Pixels of the image along an axis: the source's own (a whole multiple of them where it is
    // coarser than half the printer's resolution), or the printer's where the source is finer.
    auto full = [&](int64_t destLen, int64_t srcLen) -> int64_t {
        const double density = double(srcLen) * dpi_ / double(destLen);
        if (density > dpi) return std::llround(double(destLen) * dpi / dpi_);
        return srcLen * std::max<int64_t>(1, int64_t(std::ceil(dpi / (2 * density))));
    };
    const int64_t fw = full(dw, std::abs(p.sw)), fh = full(dh, std::abs(p.sh));
    if (fw <= dw && fh <= dh) return;  // the page image is as fine
    const int64_t j0 = (shown.left() - dl) * fw / dw, j1 = ((shown.right() + 1 - dl) * fw + dw - 1) / dw;
    const int64_t i0 = (shown.top() - dt) * fh / dh, i1 = ((shown.bottom() + 1 - dt) * fh + dh - 1) / dh;
    const int64_t ow = j1 - j0, oh = i1 - i0;
    if (ow <= 0 || oh <= 0 || ow * oh > kMaxPicturePixels || fw > INT32_MAX || fh > INT32_MAX) return;
    void* bits = nullptr;
    gdi::HBITMAP bmp = gdi::CreateSection32(int(ow), int(oh), &bits);
    if (!bmp) return;
    gdi::HDC dc = gdi::CreateCompatibleDC(nullptr);
    bool ok = false;
    if (dc) {
        gdi::HGDIOBJ old = gdi::SelectObject(dc, bmp);
        gdi::SetStretchBltMode(dc, gdi::HALFTONE);
        // The whole picture's grid, shifted so that the part on the page lands in the bitmap.
        const int ox = p.w < 0 ? int(fw - 1 - j0) : int(-j0), oy = p.h < 0 ? int(fh - 1 - i0) : int(-i0);
        ok = gdi::StretchBlt(dc, ox, oy, p.w < 0 ? -int(fw) : int(fw), p.h < 0 ? -int(fh) : int(fh), src, p.sx, p.sy,
                             p.sw, p.sh, gdi::SRCCOPY);
        gdi::SelectObject(dc, old);
        gdi::DeleteDC(dc);
    }
    Overlay o;
    if (ok) o.image = QImage(static_cast<const uchar*>(bits), int(ow), int(oh), int(ow) * 4, QImage::Format_RGB32).copy();
    gdi::DeleteObject(bmp);
    if (o.image.isNull()) return;
    o.shown = shown;
    o.place = QRectF(dl + double(j0) * dw / fw, dt + double(i0) * dh / fh, double(ow) * dw / fw, double(oh) * dh / fh);
    o.pixels.resize(size_t(shown.width()) * shown.height());
    for (int r = 0; r < shown.height(); ++r)
        std::copy_n(page.Bits() + size_t(shown.top() + r) * pw + shown.left(), shown.width(),
                    o.pixels.data() + size_t(r) * shown.width());
    d.overlays.push_back(std::move(o));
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
    if (!text.empty())
        doc_->texts.push_back({QPointF(s.CurrentX, s.CurrentY), QString::fromStdString(text),
                               QString::fromStdString(FontName), FontSize * dpi_ / 72.0, FontBold, FontItalic});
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
    if (PaintScaled(Page_().hDC(), *this, dc, pic.Width(), pic.Height(), x, y, w, h, sx, sy, sw, sh, rop, true) &&
        rop == gdi::SRCCOPY)
        KeepOverlay(dc, pic.Width(), pic.Height(), x, y, w, h, sx, sy, sw, sh);
    gdi::SelectObject(dc, old);
    gdi::DeleteDC(dc);
}

void PrinterObject::PaintPicture(const Surface& box, double x, double y, double w, double h, double sx, double sy,
                                 double sw, double sh, uint32_t rop) {
    gdi::HDC src = box.hDC();
    if (PaintScaled(Page_().hDC(), *this, src, box.InnerWidthPixels(), box.InnerHeightPixels(), x, y, w, h, sx, sy, sw,
                    sh, rop, true) &&
        rop == gdi::SRCCOPY)
        KeepOverlay(src, box.InnerWidthPixels(), box.InnerHeightPixels(), x, y, w, h, sx, sy, sw, sh);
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
    // A machine without an installed printer still prints: to a PDF file.
    bool named = false;
    for (const std::string& n : r) named = named || SamePrinterName(n, kPdfPrinterName);
    if (!named) r.push_back(kPdfPrinterName);
    return r;
}

bool SetPrinter(const std::string& deviceName) {
    for (const std::string& n : Printers())
        if (SamePrinterName(n, deviceName)) {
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
