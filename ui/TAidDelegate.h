#pragma once

#include "LngTally.h"
#include "TSheetDelegate.h"

#include <QString>

#include <functional>

// The sheet grid's delegate with the translator's aids: a translation cell that needs work is
// tinted (AidTints) and the tooltip of a cell with a problem names the problems. It learns both
// from the two functions it is given, by the row.
class TAidDelegate : public TSheetDelegate
{
    Q_OBJECT
public:
    // The state of a row's entry, and the French texts of its problems (one a line; empty for
    // none).
    using TRowState = std::function<TEntryState(int Row)>;
    using TRowProblems = std::function<QString(int Row)>;

    TAidDelegate(TRowState State, TRowProblems Problems, QObject *parent = nullptr);

    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    TRowState FState;
    TRowProblems FProblems;
};
