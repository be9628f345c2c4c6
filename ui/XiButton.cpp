/*
 * Draws and drives the picture button. PaintXiButton paints a whole button from the colour set of
 * one state, and TXiButton picks that state from its enabled, down, held-mouse and hover flags,
 * then paints through an off-screen image. The mouse, hover, focus and hide handlers keep FHot and
 * FMouseHeld in step with the user, so state() needs no other input. setPicture takes out the
 * transparent colour once, so each paint draws the prepared copy.
 */
#include "XiButton.h"

#include "Pictures.h"
#include "XiDrawing.h"

#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

// Indexed by TXiButtonState.
constexpr TXiButtonColors StateColors[] = {
    // face       gradient    top/left    bottom/right border      caption
    {0xFFF3F3F3, 0xFFBCBCBC, 0xFFF7F7F7, 0xFFA7A7A7, 0xFF626262, 0xFF000000}, // normal
    {0xFFF0F0F0, 0xFFA6A6A6, 0xFFEEEEEE, 0xFFA2A2A2, 0xFF757575, 0xFF000000}, // hot
    {0xFFCACACA, 0xFFDADADA, 0xFF7C7C7C, 0xFFE9E9E9, 0xFF4E4E4E, 0xFF000000}, // pressed
    {0xFFEEEEEE, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFD2D2D2, 0xFF808080, 0xFF808080}, // disabled
};

} // namespace

const TXiButtonColors &XiButtonColors(TXiButtonState state)
{
    // The table's rows follow the enum's order, Normal 0 to Disabled 3; a new state without its
    // own row would read past the table.
    return StateColors[static_cast<int>(state)];
}

void PaintXiButton(QPainter &painter, const QRect &rect, TXiButtonState state, bool focused,
                   const QPixmap &picture, const QString &caption)
{
    const TXiButtonColors &colors = XiButtonColors(state);
    // Pen changes stay inside this call and do not leak into the caller's painter.
    painter.save();

    painter.fillRect(rect, QColor(colors.face));
    PaintVerticalGradient(painter, rect, colors.face, colors.gradient);

    // The picture and the caption's line, centred as one block; pressed, both move by a pixel.
    const QFontMetrics metrics(painter.font());
    const bool hasPicture = !picture.isNull();
    // The logical size, so a high-density pixmap is laid out as large as on a plain screen.
    const QSize pictureSize = hasPicture ? picture.deviceIndependentSize().toSize() : QSize();
    const int blockHeight = (hasPicture ? pictureSize.height() + XiButtonPictureGap : 0)
                            + metrics.height();
    const QPoint shift = state == TXiButtonState::Pressed ? QPoint(1, 1) : QPoint(0, 0);
    const int blockTop = rect.top() + (rect.height() - blockHeight) / 2 + shift.y();
    int captionTop = blockTop;
    if (hasPicture) {
        const int left = rect.left() + (rect.width() - pictureSize.width()) / 2 + shift.x();
        painter.drawPixmap(QPoint(left, blockTop), picture);
        captionTop += pictureSize.height() + XiButtonPictureGap;
    }
    painter.setPen(QColor(colors.caption));
    // The text rectangle spans the whole width and drawText centres within it; an '&' in the
    // caption underlines the next letter.
    painter.drawText(QRect(rect.left() + shift.x(), captionTop, rect.width(), metrics.height()),
                     Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine | Qt::TextShowMnemonic,
                     caption);

    PaintFrame(painter, rect, colors.border, colors.border);
    // The pressed row of the table puts the dark inner edge on the top and left, so the button
    // looks pushed in.
    PaintFrame(painter, rect.adjusted(1, 1, -1, -1), colors.edgeTopLeft, colors.edgeBottomRight);
    if (focused)
        PaintFrame(painter, rect.adjusted(3, 3, -3, -3), XiButtonFocusColor, XiButtonFocusColor);

    painter.restore();
}

TXiButton::TXiButton(QWidget *parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::StrongFocus);
}

void TXiButton::setPicture(const QPixmap &picture)
{
    FPicture = picture;
    FDrawnPicture = picture.isNull() ? QPixmap() : TransparentThrough(picture, QPoint(0, 0));
    updateGeometry();
    update();
}

TXiButtonState TXiButton::state() const
{
    // Disabled outranks pressed, and pressed outranks hot.
    if (!isEnabled())
        return TXiButtonState::Disabled;
    // The base class clears isDown() while the pointer is dragged off the button; FMouseHeld keeps
    // it drawn pressed until the release.
    if (isDown() || FMouseHeld)
        return TXiButtonState::Pressed;
    if (FHot)
        return TXiButtonState::Hot;
    return TXiButtonState::Normal;
}

QSize TXiButton::sizeHint() const
{
    // Always the form's 75 x 65, whatever the picture or caption.
    return QSize(75, 65);
}

void TXiButton::paintEvent(QPaintEvent *)
{
    // Drawn whole off screen, then copied in one piece.
    const qreal ratio = devicePixelRatioF();
    // Sized in device pixels: at a ratio of 2, a 75 x 65 button takes a 150 x 130 image, and the
    // ratio set next keeps the painter in logical units.
    QImage buffer(size() * ratio, QImage::Format_ARGB32_Premultiplied);
    buffer.setDevicePixelRatio(ratio);
    {
        QPainter painter(&buffer);
        painter.setFont(font());
        PaintXiButton(painter, QRect(QPoint(0, 0), size()), state(), hasFocus(), FDrawnPicture,
                      text());
    }
    QPainter(this).drawImage(QPoint(0, 0), buffer);
}

void TXiButton::keyPressEvent(QKeyEvent *event)
{
    // Enter and Return click at once; Space goes to the base class, which clicks on release.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void TXiButton::mousePressEvent(QMouseEvent *event)
{
    // Only a press inside the button's hit area marks it held.
    if (event->button() == Qt::LeftButton && hitButton(event->position().toPoint())) {
        FMouseHeld = true;
        update();
    }
    QAbstractButton::mousePressEvent(event);
}

void TXiButton::mouseReleaseEvent(QMouseEvent *event)
{
    // Cleared before the base class emits clicked(), whose handler may open a modal dialog.
    if (event->button() == Qt::LeftButton && FMouseHeld) {
        FMouseHeld = false;
        update();
    }
    QAbstractButton::mouseReleaseEvent(event);
}

void TXiButton::enterEvent(QEnterEvent *event)
{
    FHot = true;
    update();
    QAbstractButton::enterEvent(event);
}

void TXiButton::leaveEvent(QEvent *event)
{
    FHot = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void TXiButton::focusOutEvent(QFocusEvent *event)
{
    // A release that goes to another window would otherwise leave the button drawn pressed.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        FMouseHeld = false;
    QAbstractButton::focusOutEvent(event);
}

void TXiButton::hideEvent(QHideEvent *event)
{
    // Once hidden, the button may miss the release and leave events, so it would come back drawn
    // hot or pressed.
    FMouseHeld = false;
    FHot = false;
    QAbstractButton::hideEvent(event);
}
