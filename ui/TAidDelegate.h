#pragma once

#include "LngTally.h"
#include "TSheetDelegate.h"

#include <QPointer>

class TSheetAids;

// The sheet grid's delegate with the translator's aids: a translation cell that needs work is
// tinted (soft for an untranslated entry, a warning colour for a marker problem or a text the
// save would refuse) and the tooltip of a cell with a problem names the problems.
class TAidDelegate : public TSheetDelegate
{
    Q_OBJECT
public:
    // Without Aids (or once they are gone, as the window closes) cells are drawn plain.
    TAidDelegate(TSheetAids *Aids, QObject *parent = nullptr);

    // The tint of a translation cell in that state; invalid for none.
    static QColor TintOf(TEntryState State);
    // The same for the cell editor while it has the focus: lighter, so that the cell taking
    // the keys still stands out; invalid for none.
    static QColor EditingTintOf(TEntryState State);

    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    QPointer<TSheetAids> FAids;
};
