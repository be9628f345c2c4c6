#pragma once

#include <QPoint>
#include <QSize>
#include <QWidget>

// A narrow strip whose bottom 15 x 15 square carries a size-grip mark; dragging from there
// resizes the top-level window by its bottom-right corner. Never takes the focus.
class TmbXPSizeGrip : public QWidget
{
    Q_OBJECT
public:
    static constexpr int GripSize = 15;

    explicit TmbXPSizeGrip(QWidget *parent = nullptr);

    // The square that shows the mark and starts a drag, in the widget's coordinates.
    QRect gripRect() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void showCursorFor(QPoint position);

    bool FDragging = false;
    QPoint FDragStart;     // global pointer position where the drag began
    QSize FStartSize;      // the window's size then
};
