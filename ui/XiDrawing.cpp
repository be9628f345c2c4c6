/*
 * Draws the gradients and frames shared by the self-drawn controls. GradientRowColor works each
 * channel out in integers, PaintVerticalGradient fills a rectangle one row at a time with those
 * colours, and PaintFrame draws the one-pixel frame, its right and bottom sides last.
 */
#include "XiDrawing.h"

#include <QPainter>
#include <QRect>

namespace {

// Exact in integers: (top * height + row * (bottom - top)) / height, halves rounded up. The
// numerator never goes below zero, since the value lies between top and bottom.
int channelAt(int top, int bottom, int row, int height)
{
    const int numerator = top * height + row * (bottom - top);
    // Doubling turns the half into a rounding up: top 0, bottom 3, height 2, row 1 gives numerator
    // 3 and (6 + 2) / 4 = 2 for 1.5.
    return (2 * numerator + height) / (2 * height);
}

} // namespace

QRgb GradientRowColor(QRgb top, QRgb bottom, int row, int height)
{
    // The result is always opaque: qRgb drops the alpha of both colours.
    if (height <= 0)
        return qRgb(qRed(top), qGreen(top), qBlue(top));
    return qRgb(channelAt(qRed(top), qRed(bottom), row, height),
                channelAt(qGreen(top), qGreen(bottom), row, height),
                channelAt(qBlue(top), qBlue(bottom), row, height));
}

void PaintVerticalGradient(QPainter &painter, const QRect &rect, QRgb top, QRgb bottom)
{
    const int height = rect.height();
    for (int row = 0; row < height; ++row)
        painter.fillRect(QRect(rect.left(), rect.top() + row, rect.width(), 1),
                         QColor(GradientRowColor(top, bottom, row, height)));
}

void PaintFrame(QPainter &painter, const QRect &rect, QRgb topLeft, QRgb bottomRight)
{
    const QRect &r = rect;
    painter.fillRect(QRect(r.left(), r.top(), r.width(), 1), QColor(topLeft));
    painter.fillRect(QRect(r.left(), r.top(), 1, r.height()), QColor(topLeft));
    // right() and bottom() are the last pixel column and row inside the rectangle.
    painter.fillRect(QRect(r.right(), r.top(), 1, r.height()), QColor(bottomRight));
    painter.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), QColor(bottomRight));
}
