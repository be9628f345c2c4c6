#pragma once

#include "TListRowDelegate.h"

// The rows of the dropped-down sheet list: the sheet's name, and at the right how far its
// translation has got ("n/m", translated of entries) in a lighter colour; a sheet with nothing
// left untranslated shows a check mark and a green count, one with marker problems their number
// ("⚠ p") in a dark red, in a column of its own after the counts, so that every "n/m" ends at
// the same place. The counts are the items' data (the roles below); an item without them shows
// its name alone. Rows are at least high enough for accented capitals in the list's font.
class TSheetListDelegate : public TListRowDelegate
{
    Q_OBJECT
public:
    // Item data roles of the sheet list: the sheet's counts.
    enum TRole { EntriesRole = Qt::UserRole + 11, TranslatedRole, ProblemsRole };

    using TListRowDelegate::TListRowDelegate;

    // The text at the right of a row: "n/m", "✓ n/m" when done, "  ⚠ p" added for problems;
    // numbers in French form ("2 210 536/2 766 272").
    static QString CountText(int Entries, int Translated, int Problems);
    // The two parts of it: the counts, and the problems ("⚠ p"; empty for none).
    static QString EntriesText(int Entries, int Translated);
    static QString ProblemsText(int Problems);
    static QColor CountColour(int Entries, int Translated, const QPalette &Palette, bool Selected);
    // The colour of "⚠ p": the problem tint's red, darkened to stand out as text (the tint
    // itself on a selected row).
    static QColor ProblemsColour(bool Selected);
    // The width of the problems column for a list whose largest number of problems is
    // Largest: room for "⚠ Largest" after a gap; none without problems.
    static int ProblemsWidth(const QFontMetrics &Metrics, int Largest);
    // Draws a row with counts into Rect: its background over the whole width and its name
    // (Option's text, in Option's font, palette and state) as Option's style draws an item of a
    // view, kept clear of the counts, which end at the right less ProblemsColumn (the width of
    // the problems column; -1 for the room this row's own problems take), in CountColour.
    static void PaintRow(QPainter &Painter, const QRect &Rect, const QStyleOptionViewItem &Option,
                         int Entries, int Translated, int Problems, int ProblemsColumn = -1);

    // The largest number of problems a row of the list may show (an upper bound will do): the
    // problems column is made that wide for every row.
    void SetLargestProblems(int Largest) { FLargestProblems = Largest; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    int FLargestProblems = 0;
};
