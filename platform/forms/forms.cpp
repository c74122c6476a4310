#include "platform/forms/forms.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QScreen>
#include <QEventLoop>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QResizeEvent>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include "platform/forms/controls.h"
#include "platform/forms/widgets_internal.h"
#include "platform/win/clipboard.h"

namespace forms {

namespace {

MsgBoxHook g_msgBoxHook;
InputBoxHook g_inputBoxHook;
ModalFormHook g_modalHook;
std::vector<Form*> g_loaded;
Form* g_active = nullptr;
std::map<std::type_index, detail::DefaultSlot>& Defaults() {
    static std::map<std::type_index, detail::DefaultSlot> m;
    return m;
}
std::vector<std::unique_ptr<Form>>& Retired() {
    static std::vector<std::unique_ptr<Form>> v;
    return v;
}

class FormWidget : public QWidget {
public:
    explicit FormWidget(Form& f) : form_(f) { setAttribute(Qt::WA_OpaquePaintEvent); }
    QEventLoop* loop = nullptr;

protected:
    void paintEvent(QPaintEvent*) override {
        if (!form_.AutoRedraw) form_.RaisePaint();
        QPainter p(this);
        p.fillRect(rect(), QColor(form_.BackColor & 0xFF, (form_.BackColor >> 8) & 0xFF, (form_.BackColor >> 16) & 0xFF));
        QImage img = detail::SurfaceImage(form_);
        if (!img.isNull()) p.drawImage(0, 0, img);
    }
    void closeEvent(QCloseEvent* e) override {
        if (form_.Loaded() && !form_.UserClose()) e->ignore();
        else e->accept();
    }
    void resizeEvent(QResizeEvent* e) override {
        if (!syncing) form_.SetClientSizePixels(e->size().width(), e->size().height());
    }
    void mousePressEvent(QMouseEvent* e) override { Mouse(form_.MouseDown, e, true); }
    void mouseMoveEvent(QMouseEvent* e) override { Mouse(form_.MouseMove, e, false); }
    void mouseReleaseEvent(QMouseEvent* e) override { Mouse(form_.MouseUp, e, true); }
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) form_.KeyPressed(13);
        else if (e->key() == Qt::Key_Escape) form_.KeyPressed(27);
        else if (e->text().size() == 1 && e->text()[0].unicode() < 256) form_.KeyPressed(e->text()[0].unicode());
        else QWidget::keyPressEvent(e);
    }

public:
    bool syncing = false;

private:
    void Mouse(MouseEvent& ev, QMouseEvent* e, bool single) {
        int b = single ? detail::ButtonBits(e->button()) : detail::ButtonBits(e->buttons());
        ev.Raise(b, detail::ShiftBits(e->modifiers()), static_cast<float>(form_.FromPixelX(e->position().x())),
                 static_cast<float>(form_.FromPixelY(e->position().y())));
    }
    Form& form_;
};

}  // namespace

namespace detail {

int ButtonBits(Qt::MouseButtons b) {
    int r = 0;
    if (b & Qt::LeftButton) r |= vbLeftButton;
    if (b & Qt::RightButton) r |= vbRightButton;
    if (b & Qt::MiddleButton) r |= vbMiddleButton;
    return r;
}
int ShiftBits(Qt::KeyboardModifiers m) {
    int r = 0;
    if (m & Qt::ShiftModifier) r |= vbShiftMask;
    if (m & Qt::ControlModifier) r |= vbCtrlMask;
    if (m & Qt::AltModifier) r |= vbAltMask;
    return r;
}

DefaultSlot& DefaultFor(std::type_index t) { return Defaults()[t]; }
void RetireDefault(DefaultSlot& slot) {
    if (slot.form) Retired().push_back(std::move(slot.form));
}

}  // namespace detail

// ---- Surface ----

Surface::~Surface() {
    if (dc_) {
        gdi::SelectObject(dc_, old_);
        gdi::DeleteDC(dc_);
    }
    if (bmp_) gdi::DeleteObject(bmp_);
}

bool Surface::SetInnerSize(int width, int height) {
    if (width <= 0 || height <= 0) return false;
    if (static_cast<int64_t>(width) * height > 25000000 || width > 32760 || height > 32760) return false;
    if (dc_ && width == width_ && height == height_) return true;
    gdi::BITMAPINFO bi{};
    bi.bmiHeader.biWidth = width;
    bi.bmiHeader.biHeight = -height;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    gdi::HBITMAP bmp = gdi::CreateDIBSection(nullptr, &bi, gdi::DIB_RGB_COLORS, &bits);
    if (!bmp) return false;
    gdi::HDC dc = gdi::CreateCompatibleDC(nullptr);
    if (!dc) {
        gdi::DeleteObject(bmp);
        return false;
    }
    gdi::HGDIOBJ old = gdi::SelectObject(dc, bmp);
    gdi::RECT rc{0, 0, width, height};
    gdi::HBRUSH br = gdi::CreateSolidBrush(BackColor);
    gdi::FillRect(dc, &rc, br);
    gdi::DeleteObject(br);
    if (dc_) {
        gdi::BitBlt(dc, 0, 0, std::min(width, width_), std::min(height, height_), dc_, 0, 0, gdi::SRCCOPY);
        gdi::SelectObject(dc_, old_);
        gdi::DeleteDC(dc_);
        gdi::DeleteObject(bmp_);
    }
    dc_ = dc;
    bmp_ = bmp;
    old_ = old;
    bits_ = static_cast<uint32_t*>(bits);
    width_ = width;
    height_ = height;
    return true;
}

namespace {
// Twips per unit of each fixed scale mode.
double TwipsPerUnit(int mode) {
    switch (mode) {
        case vbTwips: return 1;
        case vbPoints: return 20;
        case vbPixels: return TwipsPerPixel;
        case vbCharacters: return 120;  // horizontal; vertical handled by callers as 240
        case vbInches: return 1440;
        case vbMillimeters: return 1440 / 25.4;
        case vbCentimeters: return 1440 / 2.54;
        default: return 1;
    }
}
}  // namespace

double Surface::ScaleWidth() const {
    if (scaleMode_ == vbUser) return userWidth_;
    return width_ * TwipsPerPixel / TwipsPerUnit(scaleMode_);
}
double Surface::ScaleHeight() const {
    if (scaleMode_ == vbUser) return userHeight_;
    double per = scaleMode_ == vbCharacters ? 240 : TwipsPerUnit(scaleMode_);
    return height_ * TwipsPerPixel / per;
}
void Surface::SetScaleMode(int mode) {
    if (mode < vbUser || mode > vbCentimeters) return;
    if (mode == vbUser) {
        userLeft_ = ScaleLeft();
        userTop_ = ScaleTop();
        userWidth_ = ScaleWidth();
        userHeight_ = ScaleHeight();
    }
    scaleMode_ = mode;
}
void Surface::Scale(double x1, double y1, double x2, double y2) {
    userLeft_ = x1;
    userTop_ = y1;
    userWidth_ = x2 - x1;
    userHeight_ = y2 - y1;
    scaleMode_ = vbUser;
}
void Surface::SetScaleWidth(double v) {
    if (scaleMode_ != vbUser) SetScaleMode(vbUser);
    userWidth_ = v;
}
void Surface::SetScaleHeight(double v) {
    if (scaleMode_ != vbUser) SetScaleMode(vbUser);
    userHeight_ = v;
}
void Surface::SetScaleLeft(double v) {
    if (scaleMode_ != vbUser) SetScaleMode(vbUser);
    userLeft_ = v;
}
void Surface::SetScaleTop(double v) {
    if (scaleMode_ != vbUser) SetScaleMode(vbUser);
    userTop_ = v;
}
double Surface::ToPixelX(double x) const {
    if (scaleMode_ == vbUser) return userWidth_ == 0 ? 0 : (x - userLeft_) * width_ / userWidth_;
    return x * TwipsPerUnit(scaleMode_) / TwipsPerPixel;
}
double Surface::ToPixelY(double y) const {
    if (scaleMode_ == vbUser) return userHeight_ == 0 ? 0 : (y - userTop_) * height_ / userHeight_;
    double per = scaleMode_ == vbCharacters ? 240 : TwipsPerUnit(scaleMode_);
    return y * per / TwipsPerPixel;
}
double Surface::FromPixelX(double px) const {
    if (scaleMode_ == vbUser) return width_ == 0 ? userLeft_ : userLeft_ + px * userWidth_ / width_;
    return px * TwipsPerPixel / TwipsPerUnit(scaleMode_);
}
double Surface::FromPixelY(double py) const {
    if (scaleMode_ == vbUser) return height_ == 0 ? userTop_ : userTop_ + py * userHeight_ / height_;
    double per = scaleMode_ == vbCharacters ? 240 : TwipsPerUnit(scaleMode_);
    return py * TwipsPerPixel / per;
}
double Surface::ScaleX(double v, int from, int to) const {
    auto twips = [&](int mode) {
        if (mode == vbUser) return userWidth_ == 0 ? 1.0 : width_ * double(TwipsPerPixel) / userWidth_;
        return TwipsPerUnit(mode);
    };
    return v * twips(from) / twips(to);
}
double Surface::ScaleY(double v, int from, int to) const {
    auto twips = [&](int mode) {
        if (mode == vbUser) return userHeight_ == 0 ? 1.0 : height_ * double(TwipsPerPixel) / userHeight_;
        return mode == vbCharacters ? 240.0 : TwipsPerUnit(mode);
    };
    return v * twips(from) / twips(to);
}

namespace {
// Scale units to a pixel position: the toolkit truncates toward minus infinity after adding
// nothing, so 0.5 px lands on pixel 0. Tested through the pixel-scale cases.
int Px(double v) { return static_cast<int>(std::floor(v + 1e-9)); }
}  // namespace

void Surface::Cls() {
    if (dc_) {
        gdi::RECT rc{0, 0, width_, height_};
        gdi::HBRUSH br = gdi::CreateSolidBrush(BackColor);
        gdi::FillRect(dc_, &rc, br);
        gdi::DeleteObject(br);
        ClsPicture();
    }
    CurrentX = ScaleLeft();
    CurrentY = ScaleTop();
    Invalidate();
}

void Surface::Line(double x1, double y1, double x2, double y2, int64_t color, bool box, bool fill) {
    CurrentX = x2;
    CurrentY = y2;
    if (!dc_) return;
    uint32_t c = color < 0 ? ForeColor : static_cast<uint32_t>(color);
    int px1 = Px(ToPixelX(x1)), py1 = Px(ToPixelY(y1)), px2 = Px(ToPixelX(x2)), py2 = Px(ToPixelY(y2));
    int oldRop = gdi::SetROP2(dc_, DrawMode >= 1 && DrawMode <= 16 ? DrawMode : gdi::R2_COPYPEN);
    int w = std::max(1, DrawWidth);
    gdi::HPEN pen = gdi::CreatePen(w > 1 ? gdi::PS_SOLID : std::clamp(DrawStyle, 0, 6), w, c);
    gdi::HGDIOBJ oldPen = gdi::SelectObject(dc_, pen);
    if (box) {
        // The box covers both corners.
        int l = std::min(px1, px2), t = std::min(py1, py2), r = std::max(px1, px2) + 1, b = std::max(py1, py2) + 1;
        gdi::HBRUSH br = nullptr;
        if (fill) br = gdi::CreateSolidBrush(c);
        else if (FillStyle == 0) br = gdi::CreateSolidBrush(FillColor);
        else if (FillStyle >= 2 && FillStyle <= 7) br = gdi::CreateHatchBrush(FillStyle - 2, FillColor);
        gdi::HGDIOBJ oldBr = gdi::SelectObject(dc_, br ? gdi::AsObject(br) : gdi::GetStockObject(gdi::NULL_BRUSH));
        gdi::Rectangle(dc_, l, t, r, b);
        gdi::SelectObject(dc_, oldBr);
        if (br) gdi::DeleteObject(br);
    } else {
        gdi::MoveToEx(dc_, px1, py1, nullptr);
        gdi::LineTo(dc_, px2, py2);
    }
    gdi::SelectObject(dc_, oldPen);
    gdi::DeleteObject(pen);
    gdi::SetROP2(dc_, oldRop);
    Invalidate();
}

void Surface::PSet(double x, double y, int64_t color) {
    CurrentX = x;
    CurrentY = y;
    if (!dc_) return;
    uint32_t c = color < 0 ? ForeColor : static_cast<uint32_t>(color);
    int px = Px(ToPixelX(x)), py = Px(ToPixelY(y));
    int oldRop = gdi::SetROP2(dc_, DrawMode >= 1 && DrawMode <= 16 ? DrawMode : gdi::R2_COPYPEN);
    int w = std::max(1, DrawWidth);
    if (w == 1) {
        // A one-pixel line honours the draw mode, unlike SetPixel.
        gdi::HPEN pen = gdi::CreatePen(gdi::PS_SOLID, 1, c);
        gdi::HGDIOBJ oldPen = gdi::SelectObject(dc_, pen);
        gdi::MoveToEx(dc_, px, py, nullptr);
        gdi::LineTo(dc_, px + 1, py);
        gdi::SelectObject(dc_, oldPen);
        gdi::DeleteObject(pen);
    } else {
        gdi::HGDIOBJ oldPen = gdi::SelectObject(dc_, gdi::GetStockObject(gdi::NULL_PEN));
        gdi::HBRUSH br = gdi::CreateSolidBrush(c);
        gdi::HGDIOBJ oldBr = gdi::SelectObject(dc_, br);
        int l = px - w / 2, t = py - w / 2;
        gdi::Ellipse(dc_, l, t, l + w + 1, t + w + 1);
        gdi::SelectObject(dc_, oldBr);
        gdi::SelectObject(dc_, oldPen);
        gdi::DeleteObject(br);
    }
    gdi::SetROP2(dc_, oldRop);
    Invalidate();
}

void Surface::Circle(double x, double y, double radius, int64_t color, double start, double end, double aspect) {
    CurrentX = x;
    CurrentY = y;
    if (!dc_) return;
    uint32_t c = color < 0 ? ForeColor : static_cast<uint32_t>(color);
    double cx = ToPixelX(x), cy = ToPixelY(y);
    double rpx = std::fabs(ToPixelX(x + radius) - cx);
    if (!(aspect > 0)) aspect = 1.0;
    double rx = aspect <= 1 ? rpx : rpx / aspect, ry = aspect <= 1 ? rpx * aspect : rpx;
    int l = Px(cx - rx + 0.5), t = Px(cy - ry + 0.5), r = Px(cx + rx + 0.5) + 1, b = Px(cy + ry + 0.5) + 1;
    int oldRop = gdi::SetROP2(dc_, DrawMode >= 1 && DrawMode <= 16 ? DrawMode : gdi::R2_COPYPEN);
    int w = std::max(1, DrawWidth);
    gdi::HPEN pen = gdi::CreatePen(w > 1 ? gdi::PS_SOLID : std::clamp(DrawStyle, 0, 6), w, c);
    gdi::HGDIOBJ oldPen = gdi::SelectObject(dc_, pen);
    gdi::HBRUSH br = nullptr;
    if (FillStyle == 0) br = gdi::CreateSolidBrush(FillColor);
    else if (FillStyle >= 2 && FillStyle <= 7) br = gdi::CreateHatchBrush(FillStyle - 2, FillColor);
    gdi::HGDIOBJ oldBr = gdi::SelectObject(dc_, br ? gdi::AsObject(br) : gdi::GetStockObject(gdi::NULL_BRUSH));
    if (std::isnan(start) && std::isnan(end)) {
        gdi::Ellipse(dc_, l, t, r, b);
    } else {
        if (std::isnan(start)) start = 0;
        if (std::isnan(end)) end = 0;
        bool radStart = start < 0, radEnd = end < 0;
        start = std::fabs(start);
        end = std::fabs(end);
        // Far points along each angle; GDI arcs run counter-clockwise.
        int xs = static_cast<int>(std::lround(cx + std::cos(start) * (rx + 1000))),
            ys = static_cast<int>(std::lround(cy - std::sin(start) * (ry + 1000)));
        int xe = static_cast<int>(std::lround(cx + std::cos(end) * (rx + 1000))),
            ye = static_cast<int>(std::lround(cy - std::sin(end) * (ry + 1000)));
        if (radStart && radEnd) {
            gdi::Pie(dc_, l, t, r, b, xs, ys, xe, ye);
        } else {
            gdi::Arc(dc_, l, t, r, b, xs, ys, xe, ye);
            auto radius = [&](double a) {
                gdi::MoveToEx(dc_, Px(cx + 0.5), Px(cy + 0.5), nullptr);
                gdi::LineTo(dc_, static_cast<int>(std::lround(cx + std::cos(a) * rx)), static_cast<int>(std::lround(cy - std::sin(a) * ry)));
            };
            if (radStart) radius(start);
            if (radEnd) radius(end);
        }
    }
    gdi::SelectObject(dc_, oldBr);
    if (br) gdi::DeleteObject(br);
    gdi::SelectObject(dc_, oldPen);
    gdi::DeleteObject(pen);
    gdi::SetROP2(dc_, oldRop);
    Invalidate();
}

namespace {
// Selects the surface's font into its DC for the life of the object.
class FontScope {
public:
    FontScope(gdi::HDC dc, const Surface& s) : dc_(dc) {
        gdi::LOGFONT lf{};
        lf.lfHeight = -static_cast<int>(std::lround(s.FontSize * 96.0 / 72.0));
        lf.lfWeight = s.FontBold ? 700 : 400;
        lf.lfItalic = s.FontItalic;
        lf.lfUnderline = s.FontUnderline;
        lf.lfStrikeOut = s.FontStrikethru;
        lf.lfFaceName = s.FontName;
        font_ = gdi::CreateFontIndirect(&lf);
        if (font_) old_ = gdi::SelectObject(dc_, font_);
    }
    ~FontScope() {
        if (old_) gdi::SelectObject(dc_, old_);
        if (font_) gdi::DeleteObject(font_);
    }

private:
    gdi::HDC dc_;
    gdi::HFONT font_ = nullptr;
    gdi::HGDIOBJ old_ = nullptr;
};
}  // namespace

void Surface::Print(const std::string& text, bool newLine) {
    if (!dc_) return;
    FontScope font(dc_, *this);
    gdi::SIZE sz{};
    gdi::GetTextExtentPoint32(dc_, text.empty() ? std::string(" ") : text, &sz);
    gdi::SetTextColor(dc_, ForeColor);
    gdi::SetBkColor(dc_, BackColor);
    gdi::SetBkMode(dc_, FontTransparent ? gdi::TRANSPARENT : gdi::OPAQUE);
    if (!text.empty()) gdi::TextOut(dc_, Px(ToPixelX(CurrentX) + 1e-9), Px(ToPixelY(CurrentY) + 1e-9), text);
    if (newLine) {
        CurrentX = ScaleLeft();
        CurrentY = FromPixelY(ToPixelY(CurrentY) + sz.cy);
    } else {
        CurrentX = FromPixelX(ToPixelX(CurrentX) + (text.empty() ? 0 : sz.cx));
    }
    Invalidate();
}

double Surface::TextWidth(const std::string& text) const {
    if (!dc_) return 0;
    FontScope font(dc_, *this);
    gdi::SIZE sz{};
    gdi::GetTextExtentPoint32(dc_, text, &sz);
    return ScaleX(sz.cx, vbPixels, scaleMode_);
}

double Surface::TextHeight(const std::string& text) const {
    if (!dc_) return 0;
    FontScope font(dc_, *this);
    gdi::SIZE sz{};
    gdi::GetTextExtentPoint32(dc_, text.empty() ? std::string(" ") : text, &sz);
    return ScaleY(sz.cy, vbPixels, scaleMode_);
}

int64_t Surface::Point(double x, double y) const {
    if (!dc_) return -1;
    int px = Px(ToPixelX(x)), py = Px(ToPixelY(y));
    if (px < 0 || py < 0 || px >= width_ || py >= height_) return -1;
    uint32_t v = bits_[static_cast<size_t>(py) * width_ + px];
    return ((v >> 16) & 0xFF) | (v & 0xFF00) | ((v & 0xFF) << 16);
}

void Surface::Refresh() { Invalidate(); }

imaging::Picture Surface::Image() const {
    if (!dc_) return {};
    gdi::BITMAPINFO bi{};
    bi.bmiHeader.biWidth = width_;
    bi.bmiHeader.biHeight = -height_;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    gdi::HBITMAP bmp = gdi::CreateDIBSection(nullptr, &bi, gdi::DIB_RGB_COLORS, &bits);
    if (!bmp) return {};
    std::memcpy(bits, bits_, static_cast<size_t>(width_) * height_ * 4);
    return imaging::Picture::FromBitmap(bmp);
}

// ---- Control ----

Control::Control(Form& parent) : parent_(&parent) { parent.AddControl(this); }
Control::Control() = default;
Control::~Control() {
    DestroyWidget();
    if (parent_) {
        parent_->RemoveControl(this);
        for (Control* c : parent_->controls_)
            if (c->container_ == this) c->container_ = nullptr;
    }
}

void Control::DestroyWidget() {
    if (!widget_) return;
    // Controls inside this one lose their widgets with it.
    if (parent_)
        for (Control* c : parent_->controls_)
            if (c->container_ == this) c->DestroyWidget();
    // No signal of a dying widget may reach a control that is half destroyed.
    QObject::disconnect(widget_, nullptr, nullptr, nullptr);
    delete widget_;
    widget_ = nullptr;
}

void Control::Move(int left, int top, int width, int height) {
    left_ = left;
    top_ = top;
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    ApplyGeometry();
}

void Control::ApplyGeometry() {
    if (!widget_) return;
    int ox = 0, oy = 0;
    widget_->setGeometry(TwipsToPixels(left_) - ox, TwipsToPixels(top_) - oy, TwipsToPixels(width_), TwipsToPixels(height_));
}

void Control::SetVisible(bool v) {
    visible_ = v;
    if (widget_) widget_->setVisible(v);
}
void Control::SetEnabled(bool v) {
    bool changed = v != enabled_;
    enabled_ = v;
    if (widget_) widget_->setEnabled(v);
    if (changed) EnabledChanged();
}
void Control::SetToolTipText(const std::string& s) {
    toolTip_ = s;
    if (widget_) widget_->setToolTip(QString::fromStdString(s));
}
void Control::SetContainer(Control* c) {
    container_ = c;
    if (widget_ && c) {
        widget_->setParent(c->Widget());
        ApplyGeometry();
        widget_->setVisible(visible_);
    }
}
void Control::SetFocus() {
    if (Widget()) widget_->setFocus();
}

QWidget* Control::Widget() {
    if (widget_) return widget_;
    win::EnsureApplication();
    QWidget* p = nullptr;
    if (container_) p = container_->Widget();
    else if (parent_) p = parent_->Widget();
    syncing_ = true;
    widget_ = CreateWidget(p);
    if (widget_) {
        ApplyGeometry();
        widget_->setEnabled(enabled_);
        if (!toolTip_.empty()) widget_->setToolTip(QString::fromStdString(toolTip_));
        SyncWidget();
        if (p) widget_->setVisible(visible_);
    }
    syncing_ = false;
    return widget_;
}

// ---- Form ----

Form::Form() {
    BackColor = 0xF0F0F0;  // button face
    SetInnerSize(std::max(1, TwipsToPixels(width_) - FrameXPixels), std::max(1, TwipsToPixels(height_) - FrameYPixels));
}

Form::~Form() {
    g_loaded.erase(std::remove(g_loaded.begin(), g_loaded.end(), this), g_loaded.end());
    if (g_active == this) g_active = nullptr;
    for (Control* c : controls_) c->parent_ = nullptr;
    delete widget_;
}

void Form::AddControl(Control* c) { controls_.push_back(c); }
void Form::RemoveControl(Control* c) {
    controls_.erase(std::remove(controls_.begin(), controls_.end(), c), controls_.end());
    if (DefaultButton == c) DefaultButton = nullptr;
    if (CancelButton == c) CancelButton = nullptr;
}

void Form::SetCaption(const std::string& s) {
    caption_ = s;
    if (widget_) widget_->setWindowTitle(QString::fromStdString(s));
}

QWidget* Form::Widget() {
    if (widget_) return widget_;
    win::EnsureApplication();
    auto* w = new FormWidget(*this);
    widget_ = w;
    w->syncing = true;
    w->setWindowTitle(QString::fromStdString(caption_));
    w->setGeometry(TwipsToPixels(left_), TwipsToPixels(top_), InnerWidthPixels(), InnerHeightPixels());
    w->syncing = false;
    return widget_;
}

void Form::ResizeSurface() {
    SetInnerSize(std::max(1, TwipsToPixels(width_) - FrameXPixels), std::max(1, TwipsToPixels(height_) - FrameYPixels));
}

void Form::Move(int left, int top, int width, int height) {
    bool sized = width != width_ || height != height_;
    left_ = left;
    top_ = top;
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    ResizeSurface();
    if (auto* w = static_cast<FormWidget*>(widget_)) {
        w->syncing = true;
        w->setGeometry(TwipsToPixels(left_), TwipsToPixels(top_), InnerWidthPixels(), InnerHeightPixels());
        w->syncing = false;
    }
    if (sized && loaded_) Form_Resize();
}

void Form::SetClientSizePixels(int w, int h) {
    if (w == InnerWidthPixels() && h == InnerHeightPixels()) return;
    width_ = PixelsToTwips(w + FrameXPixels);
    height_ = PixelsToTwips(h + FrameYPixels);
    ResizeSurface();
    if (loaded_) Form_Resize();
}

void Form::Load() {
    if (loaded_) return;
    if (!initialized_) {
        initialized_ = true;
        Form_Initialize();
    }
    loaded_ = true;
    g_loaded.push_back(this);
    Widget();
    for (size_t i = 0; i < controls_.size(); ++i) controls_[i]->Widget();
    Form_Load();
}

void Form::Deactivate() {
    if (g_active == this) {
        g_active = nullptr;
        Form_Deactivate();
    }
}

void Form::Activate() {
    if (!loaded_ || g_active == this) return;
    if (g_active) g_active->Deactivate();
    g_active = this;
    Form_Activate();
}

void Form::Show(int style) {
    Load();
    if (!loaded_) return;  // Form_Load unloaded it
    bool wasVisible = visible_;
    if (!wasVisible) {
        visible_ = true;
        if (!shownSinceLoad_) {
            shownSinceLoad_ = true;
            Form_Resize();  // the first show sizes the window
            if (!loaded_) return;
        }
    }
    Form* previous = g_active;
    Activate();
    if (!wasVisible && !AutoRedraw) Form_Paint();
    if (!loaded_ || !visible_) return;
    if (!placed_) {
        placed_ = true;
        Place(previous);
    }
    if (style != Modal) {
        widget_->show();
        return;
    }
    modal_ = true;
    ++modalDepth_;
    if (g_modalHook) {
        g_modalHook(*this);
        if (visible_) Hide();
    } else {
        widget_->setWindowModality(Qt::ApplicationModal);
        widget_->show();
        QEventLoop loop;
        static_cast<FormWidget*>(widget_)->loop = &loop;
        if (visible_) loop.exec();
        if (widget_) static_cast<FormWidget*>(widget_)->loop = nullptr;
    }
    --modalDepth_;
    modal_ = false;
    if (previous && previous != this && previous->loaded_ && previous->visible_) previous->Activate();
}

void Form::Place(Form* owner) {
    int w = width_, h = height_;
    if (StartUpPosition == 1 && owner && owner != this) {
        Move(owner->Left() + (owner->Width() - w) / 2, owner->Top() + (owner->Height() - h) / 2, w, h);
    } else if (StartUpPosition == 1 || StartUpPosition == 2) {
        Move((Screen::Width() - w) / 2, (Screen::Height() - h) / 2, w, h);
    }
}

void Form::KeyPressed(int keyAscii) {
    if (KeyPreview) {
        Form_KeyPress(keyAscii);
        if (keyAscii == 0) return;
    }
    if (keyAscii == 13) {
        if (auto* b = dynamic_cast<CommandButton*>(DefaultButton); b && b->Visible()) b->DoClick();
    } else if (keyAscii == 27) {
        if (auto* b = dynamic_cast<CommandButton*>(CancelButton); b && b->Visible()) b->DoClick();
    }
}

namespace Screen {
namespace {
int g_pointer = vbDefault;
QSize ScreenPixels() {
    win::EnsureApplication();
    if (QScreen* s = QGuiApplication::primaryScreen()) return s->geometry().size();
    return QSize(1024, 768);
}
Qt::CursorShape Shape(int p) {
    switch (p) {
        case vbCrosshair: return Qt::CrossCursor;
        case vbIbeam: return Qt::IBeamCursor;
        case vbSizeNESW: return Qt::SizeBDiagCursor;
        case vbSizeNS: return Qt::SizeVerCursor;
        case vbSizeNWSE: return Qt::SizeFDiagCursor;
        case vbSizeWE: return Qt::SizeHorCursor;
        case vbUpArrow: return Qt::UpArrowCursor;
        case vbHourglass: return Qt::WaitCursor;
        case vbNoDrop: return Qt::ForbiddenCursor;
        case vbSizeAll: return Qt::SizeAllCursor;
        default: return Qt::ArrowCursor;
    }
}
}  // namespace
int Width() { return PixelsToTwips(ScreenPixels().width()); }
int Height() { return PixelsToTwips(ScreenPixels().height()); }
int MousePointer() { return g_pointer; }
void SetMousePointer(int pointer) {
    win::EnsureApplication();
    if (g_pointer != vbDefault) QApplication::restoreOverrideCursor();
    g_pointer = pointer;
    if (pointer != vbDefault) QApplication::setOverrideCursor(QCursor(Shape(pointer)));
}
}  // namespace Screen

void Form::Hide() {
    if (!visible_) return;
    visible_ = false;
    if (widget_) {
        widget_->hide();
        if (auto* l = static_cast<FormWidget*>(widget_)->loop) l->quit();
    }
    if (g_active == this) Deactivate();
}

bool Form::Unload(int mode) {
    if (!loaded_) return true;
    int cancel = 0;
    Form_QueryUnload(cancel, mode);
    if (cancel) return false;
    Form_Unload(cancel);
    if (cancel) return false;
    if (visible_) {
        visible_ = false;
        if (widget_) {
            widget_->hide();
            if (auto* l = static_cast<FormWidget*>(widget_)->loop) l->quit();
        }
    }
    if (g_active == this) g_active = nullptr;
    loaded_ = false;
    unloaded_ = true;
    shownSinceLoad_ = false;
    g_loaded.erase(std::remove(g_loaded.begin(), g_loaded.end(), this), g_loaded.end());
    return true;
}

bool Form::UserClose() { return Unload(vbFormControlMenu); }

void Form::RaisePaint() { Form_Paint(); }

void Form::Invalidate() {
    if (widget_) widget_->update();
}

bool FormLoaded(const Form& f) { return f.Loaded(); }

std::vector<Form*> LoadedForms() { return g_loaded; }
Form* ActiveForm() { return g_active; }

bool IsFormLoaded(const std::string& name) {
    for (Form* f : g_loaded)
        if (QString::fromStdString(f->Name).compare(QString::fromStdString(name), Qt::CaseInsensitive) == 0) return true;
    return false;
}

void UnloadAll() {
    std::vector<Form*> forms = g_loaded;
    for (auto it = forms.rbegin(); it != forms.rend(); ++it) (*it)->Unload(vbAppWindows);
    // Forms whose Unload was cancelled still go at the end of the program.
    for (auto& [t, slot] : Defaults()) slot.form.reset();
    Retired().clear();
    g_loaded.clear();
    g_active = nullptr;
}

void DoEvents() {
    // Retired default instances are not freed here: DoEvents may run inside one of their handlers.
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

// ---- Message and input boxes ----

void SetMsgBoxHook(MsgBoxHook h) { g_msgBoxHook = std::move(h); }
void SetInputBoxHook(InputBoxHook h) { g_inputBoxHook = std::move(h); }
void SetModalFormHook(ModalFormHook h) { g_modalHook = std::move(h); }

int MsgBox(const std::string& prompt, int flags, const std::string& title) {
    const std::string t = title.empty() ? std::string(AppTitle) : title;
    if (g_msgBoxHook) return g_msgBoxHook(prompt, t, flags);
    win::EnsureApplication();
    QMessageBox box;
    box.setWindowTitle(QString::fromStdString(t));
    box.setText(QString::fromStdString(prompt));
    switch (flags & 0x70) {
        case vbCritical: box.setIcon(QMessageBox::Critical); break;
        case vbQuestion: box.setIcon(QMessageBox::Question); break;
        case vbExclamation: box.setIcon(QMessageBox::Warning); break;
        case vbInformation: box.setIcon(QMessageBox::Information); break;
        default: break;
    }
    struct B {
        QMessageBox::StandardButton qt;
        int result;
    };
    std::vector<B> buttons;
    switch (flags & 7) {
        case vbOKCancel: buttons = {{QMessageBox::Ok, vbOK}, {QMessageBox::Cancel, vbCancel}}; break;
        case vbAbortRetryIgnore: buttons = {{QMessageBox::Abort, vbAbort}, {QMessageBox::Retry, vbRetry}, {QMessageBox::Ignore, vbIgnore}}; break;
        case vbYesNoCancel: buttons = {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}, {QMessageBox::Cancel, vbCancel}}; break;
        case vbYesNo: buttons = {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}}; break;
        case vbRetryCancel: buttons = {{QMessageBox::Retry, vbRetry}, {QMessageBox::Cancel, vbCancel}}; break;
        default: buttons = {{QMessageBox::Ok, vbOK}}; break;
    }
    QMessageBox::StandardButtons all;
    for (auto& b : buttons) all |= b.qt;
    box.setStandardButtons(all);
    size_t def = (flags & 0x300) >> 8;
    if (def < buttons.size()) box.setDefaultButton(buttons[def].qt);
    int r = box.exec();
    for (auto& b : buttons)
        if (r == b.qt) return b.result;
    // Closed with the window button: Cancel where there is one, else the only answer.
    for (auto& b : buttons)
        if (b.result == vbCancel) return vbCancel;
    return buttons.size() == 1 ? vbOK : vbCancel;
}

std::string InputBox(const std::string& prompt, const std::string& title, const std::string& defaultText) {
    const std::string t = title.empty() ? std::string(AppTitle) : title;
    if (g_inputBoxHook) return g_inputBoxHook(prompt, t, defaultText).value_or(std::string());
    win::EnsureApplication();
    bool ok = false;
    QString s = QInputDialog::getText(nullptr, QString::fromStdString(t), QString::fromStdString(prompt), QLineEdit::Normal,
                                      QString::fromStdString(defaultText), &ok);
    return ok ? s.toStdString() : std::string();
}

}  // namespace forms
