// Qt widgets behind forms and picture boxes (private to the forms layer).
#pragma once

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

#include "platform/forms/forms.h"

namespace forms::detail {

// Wraps the surface's pixels in an image without copying them.
inline QImage SurfaceImage(const Surface& s) {
    if (!s.Bits()) return {};
    return QImage(reinterpret_cast<const uchar*>(s.Bits()), s.InnerWidthPixels(), s.InnerHeightPixels(),
                  s.InnerWidthPixels() * 4, QImage::Format_RGB32);
}

int ButtonBits(Qt::MouseButtons b);
int ShiftBits(Qt::KeyboardModifiers m);

}  // namespace forms::detail
