#include "XiPanel.h"

#include <QPainter>

TXiPanel::TXiPanel(QWidget *parent) : QWidget(parent) {}

void TXiPanel::setCaption(const QString &caption)
{
    FCaption = caption;
    update();
}

void TXiPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.drawText(rect(), Qt::AlignCenter, FCaption);
}
