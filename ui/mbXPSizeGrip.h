#pragma once

#include <QWidget>

// A narrow strip whose bottom 15 x 15 square carries a size-grip mark; dragging from there
// resizes the top-level window by its bottom-right corner. Never takes the focus.
class TmbXPSizeGrip : public QWidget
{
    Q_OBJECT
public:
    explicit TmbXPSizeGrip(QWidget *parent = nullptr);
};
