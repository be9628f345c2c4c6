#include "SpellUnderline.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTextCharFormat>

namespace SpellUnderline {

QColor Colour()
{
    return QColor(220, 0, 0);
}

void DrawWave(QPainter &Painter, int Left, int Right, int Y)
{
    if (Right <= Left)
        return;
    QPainterPath wave(QPointF(Left, Y + 2));
    // Up and down every two pixels.
    for (int x = Left + 2; x <= Right; x += 2)
        wave.lineTo(x, ((x - Left) / 2) % 2 ? Y : Y + 2);
    Painter.save();
    Painter.setRenderHint(QPainter::Antialiasing, false);
    Painter.setPen(QPen(Colour(), 1));
    Painter.setBrush(Qt::NoBrush);
    Painter.drawPath(wave);
    Painter.restore();
}

void PaintCell(QPainter &Painter, const QStyleOptionViewItem &Option,
               const QList<SpellWords::TWord> &Words)
{
    if (Words.isEmpty())
        return;
    const QWidget *widget = Option.widget;
    const QStyle *style = widget ? widget->style() : QApplication::style();
    // Where the item view's style draws the text: its text rectangle less the focus margin.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, &Option, widget)
                           .adjusted(margin, 0, -margin, 0);
    const QFontMetrics metrics(Option.font);
    const QString shown = Option.text;
    // A text wider than the cell ends in "…": nothing is underlined beyond where it begins.
    const int right = metrics.horizontalAdvance(shown) > text.width()
        ? text.right() - metrics.horizontalAdvance(QChar(0x2026))
        : text.right();
    int top = text.top();
    if (Option.displayAlignment & Qt::AlignVCenter)
        top += (text.height() - metrics.height()) / 2;
    else if (Option.displayAlignment & Qt::AlignBottom)
        top = text.bottom() - metrics.height() + 1;
    const int y = top + metrics.ascent() + 1;
    for (const SpellWords::TWord &w : Words) {
        if (w.start + w.length > shown.size())
            continue;
        const int left = text.left() + metrics.horizontalAdvance(shown.left(w.start));
        const int end = left + metrics.horizontalAdvance(shown.mid(w.start, w.length));
        DrawWave(Painter, left, qMin(end, right), y);
    }
}

void MarkEditor(QLineEdit &Editor, const QList<SpellWords::TWord> &Words)
{
    // A line edit takes text formats from an input method event that commits nothing: their
    // places count from the caret.
    QTextCharFormat wavy;
    wavy.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
    wavy.setUnderlineColor(Colour());
    QList<QInputMethodEvent::Attribute> formats;
    const int caret = Editor.cursorPosition();
    for (const SpellWords::TWord &w : Words)
        formats.append(QInputMethodEvent::Attribute(QInputMethodEvent::TextFormat,
                                                    int(w.start) - caret, int(w.length), wavy));
    QInputMethodEvent event(QString(), formats);
    QCoreApplication::sendEvent(&Editor, &event);
}

} // namespace SpellUnderline
