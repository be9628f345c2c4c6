#pragma once

#include <QRgb>

class QPainter;
class QRect;

// Drawing shared by the self-drawn controls.

// The vertical gradient. Row i of a gradient `height` rows high has,
// in each channel, top + i * (bottom - top) / height rounded to the nearest integer: row 0 is
// `top`, and `bottom` would be reached one row below the last.
QRgb GradientRowColor(QRgb top, QRgb bottom, int row, int height);

// Paints `rect` with that gradient, one row at a time.
void PaintVerticalGradient(QPainter &painter, const QRect &rect, QRgb top, QRgb bottom);

// A one-pixel frame just inside `rect`: `topLeft` along the top and down the left, then
// `bottomRight` down the right and along the bottom (so it owns the corners where they meet).
void PaintFrame(QPainter &painter, const QRect &rect, QRgb topLeft, QRgb bottomRight);
