/*
 * Draws the sheet grid's cells with translator aids: in column 1 only, it tints a cell by its
 * row's entry state and answers tooltip requests with the row's problem text. It asks the two row
 * callbacks again each time.
 */
#include "TAidDelegate.h"

#include "AidTints.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QToolTip>

TAidDelegate::TAidDelegate(TRowState State, TRowProblems Problems, QObject *parent)
    : TSheetDelegate(parent), FState(std::move(State)), FProblems(std::move(Problems))
{
}

void TAidDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    TSheetDelegate::initStyleOption(option, index);
    if (index.column() != 1)
        return;
    // An invalid colour from TintOf leaves the style's own background.
    const QColor tint = AidTints::TintOf(FState(index.row()));
    if (tint.isValid())
        option->backgroundBrush = tint;
}

bool TAidDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view,
                             const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (event && event->type() == QEvent::ToolTip && index.column() == 1) {
        const QString problems = FProblems(index.row());
        if (!problems.isEmpty()) {
            // Passing the cell's visual rect keeps the tip up only while the pointer stays in that
            // cell.
            QToolTip::showText(event->globalPos(), problems, view->viewport(),
                               view->visualRect(index));
            return true;
        }
    }
    return TSheetDelegate::helpEvent(event, view, option, index);
}
