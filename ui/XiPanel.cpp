#include "XiPanel.h"

#include "XiDrawing.h"

#include <QFontMetrics>
#include <QPainter>

namespace {

// Halves rounded down, also below zero, so that a caption wider than the strip keeps its
// centre where a wider strip would put it.
int halfDown(int value)
{
    return value >= 0 ? value / 2 : -((1 - value) / 2);
}

} // namespace

void PaintXiPanel(QPainter &painter, const QRect &rect, const QString &caption, QRgb textColor)
{
    painter.save();
    painter.setClipRect(rect, Qt::IntersectClip);
    PaintVerticalGradient(painter, rect, XiPanelColors.gradientTop, XiPanelColors.gradientBottom);

    // Centred on the height of a line of mixed letters rather than on this caption's own
    // letters, so the baseline does not hop with the text.
    const QFontMetrics metrics(painter.font());
    const int lineHeight = metrics.boundingRect(QStringLiteral("AaBbCcDd")).height();
    const int top = rect.top() + halfDown(rect.height() - lineHeight);
    const int left = rect.left() + halfDown(rect.width() - metrics.horizontalAdvance(caption));
    painter.setPen(QColor(textColor));
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.drawText(QPoint(left, top + metrics.ascent()), caption);

    PaintFrame(painter, rect, XiPanelColors.frameTopLeft, XiPanelColors.frameBottomRight);
    painter.restore();
}

TXiPanel::TXiPanel(QWidget *parent) : QWidget(parent) {}

void TXiPanel::setCaption(const QString &caption)
{
    FCaption = caption;
    update();
}

void TXiPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(font());
    PaintXiPanel(painter, rect(), FCaption, palette().color(QPalette::WindowText).rgb());
}
