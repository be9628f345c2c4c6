#include "XiButton.h"

#include <QPainter>

TXiButton::TXiButton(QWidget *parent) : QAbstractButton(parent) {}

void TXiButton::setPicture(const QPixmap &picture)
{
    FPicture = picture;
    update();
}

void TXiButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.drawText(rect(), Qt::AlignCenter, text());
}
