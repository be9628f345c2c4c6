/*
 * Draws the rows of the sheet list and computes their counts text, colours and widths. The static
 * helpers build the texts and colours, and PaintRow draws a whole row from them. paint hands items
 * without EntriesRole data to the base delegate and sends the rest to PaintRow. sizeHint widens
 * and heightens the base hint for the same layout. SetLargestProblems fixes the problems column's
 * width, so "n/m" ends at the same x on every row.
 */
#include "TSheetListDelegate.h"

#include "AidTints.h"
#include "FrenchNumber.h"

#include <QApplication>
#include <QPainter>

namespace {

constexpr int Gap = 12;   // between the name and the counts, and after the problems column

bool HasCounts(const QModelIndex &Index)
{
    // Only EntriesRole decides; missing TranslatedRole or ProblemsRole data then reads as 0
    // through toInt.
    return Index.data(TSheetListDelegate::EntriesRole).isValid();
}

} // namespace

QString TSheetListDelegate::EntriesText(int Entries, int Translated)
{
    QString text = FrenchNumber(Translated) + u'/' + FrenchNumber(Entries);
    // An empty sheet (0/0) gets no check mark, since it has nothing translated.
    if (Entries > 0 && Translated == Entries)
        text.prepend(QStringLiteral("✓ "));
    return text;
}

QString TSheetListDelegate::ProblemsText(int Problems)
{
    // Zero or fewer gives an empty text, so CountText adds nothing and ProblemsWidth returns 0.
    if (Problems <= 0)
        return {};
    return QStringLiteral("⚠ ") + FrenchNumber(Problems);
}

QString TSheetListDelegate::CountText(int Entries, int Translated, int Problems)
{
    QString text = EntriesText(Entries, Translated);
    if (Problems > 0)
        text += QStringLiteral("  ") + ProblemsText(Problems);
    return text;
}

QColor TSheetListDelegate::ProblemsColour(bool Selected)
{
    const QColor tint = AidTints::TintOf(TEntryState::Problem);
    if (Selected)
        return tint;
    // Keeps the tint's hue and saturation at a fixed lightness of 0.35; the colour built next from
    // its red, green and blue is opaque.
    const QColor dark = QColor::fromHslF(tint.hslHueF(), tint.hslSaturationF(), 0.35f).toRgb();
    return QColor(dark.red(), dark.green(), dark.blue());
}

int TSheetListDelegate::ProblemsWidth(const QFontMetrics &Metrics, int Largest)
{
    if (Largest <= 0)
        return 0;
    // The two leading spaces are the gap between the counts and "⚠ p", counted inside the column.
    return Metrics.horizontalAdvance(QStringLiteral("  ") + ProblemsText(Largest));
}

QColor TSheetListDelegate::CountColour(int Entries, int Translated, const QPalette &Palette,
                                       bool Selected)
{
    if (Entries > 0 && Translated == Entries)
        return Selected ? QColor(0xC8, 0xF5, 0xC8) : QColor(0x1E, 0x8A, 0x2E);
    QColor colour = Palette.color(Selected ? QPalette::HighlightedText : QPalette::Text);
    // Halfway to the background: lighter than the name, still readable.
    const QColor back = Palette.color(Selected ? QPalette::Highlight : QPalette::Base);
    // Per-channel integer mean: black text on a white base gives 127, 127, 127.
    return QColor((colour.red() + back.red()) / 2, (colour.green() + back.green()) / 2,
                  (colour.blue() + back.blue()) / 2);
}

QSize TSheetListDelegate::sizeHint(const QStyleOptionViewItem &option,
                                   const QModelIndex &index) const
{
    QSize size = TListRowDelegate::sizeHint(option, index);
    // The text stands centred in its row: room for the accents that rise above the font's
    // ascent ("À propos") and the cedillas below its descent, and a pixel more each side.
    const QFontMetrics &metrics = option.fontMetrics;
    const QRect ink = metrics.tightBoundingRect(QStringLiteral("ÀÂÉÈÊÎÔÛÇ"));
    // Ink rises above the baseline at negative y, so -ink.top() - ascent is the overshoot on top:
    // with top -15 and ascent 13, over is 2 and the row needs font height plus 6.
    const int over = qMax(qMax(0, -ink.top() - metrics.ascent()),
                          qMax(0, ink.bottom() + 1 - metrics.descent()));
    size.setHeight(qMax(size.height(), metrics.height() + 2 * (over + 1)));
    // The width mirrors PaintRow's layout: name, gap, counts, problems column, gap.
    if (HasCounts(index))
        size.rwidth() += option.fontMetrics.horizontalAdvance(
                             EntriesText(index.data(EntriesRole).toInt(),
                                         index.data(TranslatedRole).toInt()))
            + ProblemsWidth(option.fontMetrics, FLargestProblems) + 2 * Gap;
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
    const int problems = index.data(ProblemsRole).toInt();
    // The column is at least as wide as this row's own problems, so a count above the declared
    // largest still fits.
    PaintRow(*painter, opt.rect, opt, index.data(EntriesRole).toInt(),
             index.data(TranslatedRole).toInt(), problems,
             ProblemsWidth(opt.fontMetrics, qMax(FLargestProblems, problems)));
}

void TSheetListDelegate::PaintRow(QPainter &Painter, const QRect &Rect,
                                  const QStyleOptionViewItem &Option, int Entries, int Translated,
                                  int Problems, int ProblemsColumn)
{
    QStyleOptionViewItem opt(Option);
    opt.rect = Rect;
    const QWidget *widget = opt.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    const QString counts = EntriesText(Entries, Translated);
    const QString problems = ProblemsText(Problems);
    const int countsWidth = opt.fontMetrics.horizontalAdvance(counts);
    // With -1, the column is this row's own width; otherwise it is never narrower than that.
    const int problemsWidth = ProblemsColumn >= 0
        ? qMax(ProblemsColumn, ProblemsWidth(opt.fontMetrics, Problems))
        : ProblemsWidth(opt.fontMetrics, Problems);

    // The row's background once over its whole width (a selected row's too, which the style
    // would only draw behind the name), then the name on it alone: a second background (or a
    // focus frame) around the name would show a seam where it ends.
    const bool selected = opt.state & QStyle::State_Selected;
    if (selected) {
        // Disabled, then active window (Normal), else Inactive: the same group that chooses the
        // highlight elsewhere.
        const QPalette::ColorGroup group = !(opt.state & QStyle::State_Enabled) ? QPalette::Disabled
            : (opt.state & QStyle::State_Active)                             ? QPalette::Normal
                                                                             : QPalette::Inactive;
        Painter.fillRect(opt.rect, opt.palette.brush(group, QPalette::Highlight));
    } else {
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, &Painter, widget);
    }
    QStyleOptionViewItem name(opt);
    // The name stops short of the counts, the problems column and both gaps, as sizeHint counts
    // them.
    name.rect.setRight(opt.rect.right() - countsWidth - problemsWidth - 2 * Gap);
    // Without focus and with a transparent highlight, the style draws only the text over the fill
    // already painted.
    name.state &= ~QStyle::State_HasFocus;
    name.backgroundBrush = Qt::NoBrush;
    name.palette.setBrush(QPalette::Highlight, Qt::transparent);
    name.palette.setBrush(QPalette::Inactive, QPalette::Highlight, Qt::transparent);
    style->drawControl(QStyle::CE_ItemViewItem, &name, &Painter, widget);

    Painter.save();
    Painter.setFont(opt.font);
    Painter.setPen(CountColour(Entries, Translated, opt.palette, selected));
    // Right edge of the counts; the +1 below makes their rect end exactly on it, and the problems
    // column starts one pixel after.
    const int countsRight = opt.rect.right() - Gap - problemsWidth;
    Painter.drawText(QRect(countsRight - countsWidth + 1, opt.rect.top(), countsWidth,
                           opt.rect.height()),
                     Qt::AlignRight | Qt::AlignVCenter, counts);
    if (!problems.isEmpty()) {
        Painter.setPen(ProblemsColour(selected));
        Painter.drawText(QRect(countsRight + 1, opt.rect.top(), problemsWidth, opt.rect.height()),
                         Qt::AlignRight | Qt::AlignVCenter, problems);
    }
    Painter.restore();
}
