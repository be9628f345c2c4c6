#include "TAidDelegate.h"

#include "TSheetAids.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QToolTip>

TAidDelegate::TAidDelegate(TSheetAids *Aids, QObject *parent)
    : TSheetDelegate(parent), FAids(Aids)
{
}

QColor TAidDelegate::TintOf(TEntryState State)
{
    // Light enough that black text and the selection stay readable on them.
    switch (State) {
    case TEntryState::Untranslated:
        return QColor(0xFF, 0xF0, 0xC4);
    case TEntryState::Problem:
        return QColor(0xFF, 0xCF, 0xC7);
    case TEntryState::Translated:
        break;
    }
    return {};
}

QColor TAidDelegate::EditingTintOf(TEntryState State)
{
    const QColor tint = TintOf(State);
    if (!tint.isValid())
        return tint;
    // Halfway to white.
    return QColor((tint.red() + 255) / 2, (tint.green() + 255) / 2, (tint.blue() + 255) / 2);
}

void TAidDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    TSheetDelegate::initStyleOption(option, index);
    if (index.column() != 1 || !FAids)
        return;
    const QColor tint = TintOf(FAids->RowState(index.row()));
    if (tint.isValid())
        option->backgroundBrush = tint;
}

bool TAidDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view,
                             const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (FAids && event && event->type() == QEvent::ToolTip && index.column() == 1) {
        const QString problems = FAids->RowProblems(index.row());
        if (!problems.isEmpty()) {
            QToolTip::showText(event->globalPos(), problems, view->viewport(),
                               view->visualRect(index));
            return true;
        }
    }
    return TSheetDelegate::helpEvent(event, view, option, index);
}
