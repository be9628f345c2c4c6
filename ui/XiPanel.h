#pragma once

#include <QRgb>
#include <QWidget>

class QPainter;

// The colours of the status strip.
struct TXiPanelColors
{
    QRgb gradientTop;
    QRgb gradientBottom; // reached one row below the strip
    QRgb frameTopLeft;
    QRgb frameBottomRight;
};

inline constexpr TXiPanelColors XiPanelColors{0xFFFFFFFF, 0xFFDEE0DA, 0xFF7D7D7D, 0xFF626262};

// Draws a strip into `rect`: gradient, the caption on one line in the painter's font and
// `textColor`, centred (cut at both ends when too wide), and a raised one-pixel frame.
void PaintXiPanel(QPainter &painter, const QRect &rect, const QString &caption, QRgb textColor);

// A panel filled with a vertical gradient, its caption centred on one line, in a raised frame.
// The caption is drawn in the widget's font and its window-text colour.
class TXiPanel : public QWidget
{
    Q_OBJECT
public:
    explicit TXiPanel(QWidget *parent = nullptr);

    void setCaption(const QString &caption);
    QString caption() const { return FCaption; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString FCaption;
};
