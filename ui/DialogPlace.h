#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// Where a tool dialog that stays open while the translator works (find and replace) first
// appears: beside the window, on the right where the screen has room, else on the left; on a
// screen the window fills, over the window in the corner farthest from Keep (the cell being
// typed in), so that it never hides what is typed. Every rectangle is in screen coordinates
// (Window: the window's frame; Screen: the screen's available area).
namespace DialogPlace {

QPoint Beside(const QRect &Window, const QSize &Dialog, const QRect &Screen, const QRect &Keep);

} // namespace DialogPlace
