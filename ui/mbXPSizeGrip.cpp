/*
 * A Qt size grip that draws the style's bottom-right grip mark in a square at the widget's lower
 * edge and resizes the top-level window when that square is dragged with the left button. A press
 * records the global pointer position and the window size, each move sets the window to that size
 * plus the pointer's offset, and release ends the drag.
 */
#include "mbXPSizeGrip.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSizeGrip>

TmbXPSizeGrip::TmbXPSizeGrip(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setFixedWidth(GripSize);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    // The cursor follows the pointer even with no button held: only the bottom square sizes.
    setMouseTracking(true);
}

QRect TmbXPSizeGrip::gripRect() const
{
    // For a widget 15 wide and 200 high this gives the square at (0, 185), 15 by 15.
    return QRect(width() - GripSize, height() - GripSize, GripSize, GripSize);
}

QSize TmbXPSizeGrip::sizeHint() const
{
    return QSize(GripSize, GripSize);
}

void TmbXPSizeGrip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QStyleOptionSizeGrip option;
    option.initFrom(this);
    option.rect = gripRect();
    option.corner = Qt::BottomRightCorner;
    style()->drawControl(QStyle::CE_SizeGrip, &option, &painter, this);
}

void TmbXPSizeGrip::mousePressEvent(QMouseEvent *event)
{
    QWidget *window = this->window();
    // A maximised or full-screen window has no corner to drag.
    const Qt::WindowStates fixedStates = Qt::WindowMaximized | Qt::WindowFullScreen;
    const bool sizeable = window->isWindow() && !(window->windowState() & fixedStates);
    if (event->button() == Qt::LeftButton && sizeable
        && gripRect().contains(event->position().toPoint())) {
        FDragging = true;
        // Global coordinates are used because the grip moves on screen as the window grows, so
        // local positions would drift.
        FDragStart = event->globalPosition().toPoint();
        FStartSize = window->size();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void TmbXPSizeGrip::mouseMoveEvent(QMouseEvent *event)
{
    if (FDragging && (event->buttons() & Qt::LeftButton)) {
        // A start size of 400 x 300 and a pointer moved 20 right and 10 up gives 420 x 290.
        const QPoint delta = event->globalPosition().toPoint() - FDragStart;
        // resize() keeps to the window's minimum and maximum sizes.
        window()->resize(FStartSize + QSize(delta.x(), delta.y()));
        event->accept();
        return;
    }
    // A move without the left button held clears any drag whose release was never seen.
    FDragging = false;
    showCursorFor(event->position().toPoint());
    QWidget::mouseMoveEvent(event);
}

void TmbXPSizeGrip::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && FDragging) {
        FDragging = false;
        showCursorFor(event->position().toPoint());
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void TmbXPSizeGrip::showCursorFor(QPoint position)
{
    if (gripRect().contains(position))
        setCursor(Qt::SizeFDiagCursor);
    else
        unsetCursor();
}
