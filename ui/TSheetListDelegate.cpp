#include "TSheetListDelegate.h"

#include <QApplication>
#include <QPainter>

namespace {

constexpr int Gap = 12;   // between the name and the count, and after the count

bool HasCounts(const QModelIndex &Index)
{
    return Index.data(TSheetListDelegate::EntriesRole).isValid();
}

QString CountTextOf(const QModelIndex &Index)
{
    return TSheetListDelegate::CountText(Index.data(TSheetListDelegate::EntriesRole).toInt(),
                                         Index.data(TSheetListDelegate::TranslatedRole).toInt(),
                                         Index.data(TSheetListDelegate::ProblemsRole).toInt());
}

} // namespace

QString TSheetListDelegate::CountText(int Entries, int Translated, int Problems)
{
    QString text = QStringLiteral("%1/%2").arg(Translated).arg(Entries);
    if (Entries > 0 && Translated == Entries)
        text.prepend(QStringLiteral("✓ "));
    if (Problems > 0)
        text += QStringLiteral("  ⚠ %1").arg(Problems);
    return text;
}

QColor TSheetListDelegate::CountColour(int Entries, int Translated, const QPalette &Palette,
                                       bool Selected)
{
    if (Entries > 0 && Translated == Entries)
        return Selected ? QColor(0xC8, 0xF5, 0xC8) : QColor(0x1E, 0x8A, 0x2E);
    QColor colour = Palette.color(Selected ? QPalette::HighlightedText : QPalette::Text);
    // Halfway to the background: lighter than the name, still readable.
    const QColor back = Palette.color(Selected ? QPalette::Highlight : QPalette::Base);
    return QColor((colour.red() + back.red()) / 2, (colour.green() + back.green()) / 2,
                  (colour.blue() + back.blue()) / 2);
}

QSize TSheetListDelegate::sizeHint(const QStyleOptionViewItem &option,
                                   const QModelIndex &index) const
{
    QSize size = TListRowDelegate::sizeHint(option, index);
    if (HasCounts(index))
        size.rwidth() += option.fontMetrics.horizontalAdvance(CountTextOf(index)) + 2 * Gap;
    return size;
}

void TSheetListDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                               const QModelIndex &index) const
{
    if (!HasCounts(index)) {
        TListRowDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    PaintRow(*painter, opt.rect, opt, index.data(EntriesRole).toInt(),
             index.data(TranslatedRole).toInt(), index.data(ProblemsRole).toInt());
}

void TSheetListDelegate::PaintRow(QPainter &Painter, const QRect &Rect,
                                  const QStyleOptionViewItem &Option, int Entries, int Translated,
                                  int Problems)
{
    QStyleOptionViewItem opt(Option);
    opt.rect = Rect;
    const QWidget *widget = opt.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    const QString count = CountText(Entries, Translated, Problems);
    const int countWidth = opt.fontMetrics.horizontalAdvance(count);

    // The row's background over its whole width, the name kept clear of the count.
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, &Painter, widget);
    QStyleOptionViewItem name(opt);
    name.rect.setRight(opt.rect.right() - countWidth - 2 * Gap);
    style->drawControl(QStyle::CE_ItemViewItem, &name, &Painter, widget);

    const bool selected = opt.state & QStyle::State_Selected;
    Painter.save();
    Painter.setFont(opt.font);
    Painter.setPen(CountColour(Entries, Translated, opt.palette, selected));
    const QRect countRect(opt.rect.right() - Gap - countWidth, opt.rect.top(), countWidth,
                          opt.rect.height());
    Painter.drawText(countRect, Qt::AlignRight | Qt::AlignVCenter, count);
    Painter.restore();
}
