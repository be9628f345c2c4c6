#include "DialogPlace.h"

#include <algorithm>

namespace DialogPlace {

QPoint Beside(const QRect &Window, const QSize &Dialog, const QRect &Screen, const QRect &Keep)
{
    const int gap = 8;
    // Level with the window's top, kept on the screen.
    const int top = std::clamp(Window.top(), Screen.top(),
                               std::max(Screen.top(), Screen.bottom() + 1 - Dialog.height()));
    if (Window.right() + gap + Dialog.width() <= Screen.right() + 1)
        return {Window.right() + gap, top};
    if (Window.left() - gap - Dialog.width() >= Screen.left())
        return {Window.left() - gap - Dialog.width(), top};

    // No room beside it: inside the part of the window on the screen, in the corner whose
    // rectangle overlaps the kept cell least.
    const QRect area = Window.intersected(Screen).isEmpty() ? Screen : Window.intersected(Screen);
    const int left = area.left() + gap;
    const int right = std::max(area.left(), area.right() + 1 - gap - Dialog.width());
    const int upper = area.top() + gap;
    const int lower = std::max(area.top(), area.bottom() + 1 - gap - Dialog.height());
    const QPoint corners[] = {{right, lower}, {right, upper}, {left, lower}, {left, upper}};
    QPoint best = corners[0];
    qint64 leastHidden = -1;
    for (const QPoint &corner : corners) {
        const QRect hidden = QRect(corner, Dialog).intersected(Keep);
        const qint64 size = hidden.isEmpty() ? 0 : qint64(hidden.width()) * hidden.height();
        if (leastHidden < 0 || size < leastHidden) {
            leastHidden = size;
            best = corner;
        }
    }
    return best;
}

} // namespace DialogPlace
