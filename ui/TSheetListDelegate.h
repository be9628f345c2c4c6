#pragma once

#include "TListRowDelegate.h"

// The rows of the dropped-down sheet list: the sheet's name, and at the right how far its
// translation has got ("n/m", translated of entries) in a lighter colour; a sheet with nothing
// left untranslated shows a check mark and a green count, one with marker problems their number.
// The counts are the items' data (TSheetAids' roles); an item without them shows its name alone.
class TSheetListDelegate : public TListRowDelegate
{
    Q_OBJECT
public:
    using TListRowDelegate::TListRowDelegate;

    // The text at the right of a row: "n/m", "✓ n/m" when done, "  ⚠ p" added for problems.
    static QString CountText(int Entries, int Translated, int Problems);
    static QColor CountColour(int Entries, int Translated, const QPalette &Palette, bool Selected);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
