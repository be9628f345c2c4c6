#pragma once

#include <QAbstractButton>
#include <QPixmap>
#include <QRgb>

class QPainter;

enum class TXiButtonState { Normal, Hot, Pressed, Disabled };

// The colours of one state of a picture button.
struct TXiButtonColors
{
    QRgb face;            // top row of the fill
    QRgb gradient;        // bottom of the fill (reached one row below the button)
    QRgb edgeTopLeft;     // inner edge along the top and down the left
    QRgb edgeBottomRight; // inner edge down the right and along the bottom
    QRgb border;
    QRgb caption;
};

const TXiButtonColors &XiButtonColors(TXiButtonState state);
inline constexpr QRgb XiButtonFocusColor = 0xFFADADAD;

// Space between the picture's bottom edge and the top of the caption's line.
inline constexpr int XiButtonPictureGap = 4;

// Draws a whole picture button into `rect`: gradient, picture above the one-line caption (in
// the painter's font), border, inner edges, and the focus rectangle when `focused`. `picture`
// is drawn as it is: its transparent colour must already be taken out.
void PaintXiButton(QPainter &painter, const QRect &rect, TXiButtonState state, bool focused,
                   const QPixmap &picture, const QString &caption);

// A picture button drawn with a vertical gradient: the picture above its one-line caption.
// Clicks when the left button is released over it, when Space is released, and at once on Enter.
class TXiButton : public QAbstractButton
{
    Q_OBJECT
public:
    explicit TXiButton(QWidget *parent = nullptr);

    // The caption is the button's text(); the picture is drawn transparent through the colour
    // of its top-left pixel.
    void setPicture(const QPixmap &picture);
    QPixmap picture() const { return FPicture; }

    TXiButtonState state() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QPixmap FPicture;
    QPixmap FDrawnPicture; // FPicture without its transparent colour
    bool FHot = false;
    bool FMouseHeld = false; // the left button went down on the button and is still held
};
