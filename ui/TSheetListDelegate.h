#pragma once

#include "TListRowDelegate.h"

// The rows of the dropped-down sheet list: the sheet's name, and at the right how far its
// translation has got ("n/m", translated of entries) in a lighter colour; a sheet with nothing
// left untranslated shows a check mark and a green count, one with marker problems their number.
// The counts are the items' data (the roles below); an item without them shows its name alone.
class TSheetListDelegate : public TListRowDelegate
{
    Q_OBJECT
public:
    // Item data roles of the sheet list: the sheet's counts.
    enum TRole { EntriesRole = Qt::UserRole + 11, TranslatedRole, ProblemsRole };

    using TListRowDelegate::TListRowDelegate;

    // The text at the right of a row: "n/m", "✓ n/m" when done, "  ⚠ p" added for problems.
    static QString CountText(int Entries, int Translated, int Problems);
    static QColor CountColour(int Entries, int Translated, const QPalette &Palette, bool Selected);
    // Draws a row with counts into Rect: its background over the whole width and its name
    // (Option's text, in Option's font, palette and state) as Option's style draws an item of a
    // view, kept clear of the count text, which stands at the right in CountColour.
    static void PaintRow(QPainter &Painter, const QRect &Rect, const QStyleOptionViewItem &Option,
                         int Entries, int Translated, int Problems);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
