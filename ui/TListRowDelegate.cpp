/*
 * Gives every list row a fixed height while keeping the width the base delegate computes for it.
 */
#include "TListRowDelegate.h"

TListRowDelegate::TListRowDelegate(int RowHeight, QObject *parent)
    : QStyledItemDelegate(parent), FRowHeight(RowHeight)
{
}

QSize TListRowDelegate::sizeHint(const QStyleOptionViewItem &option,
                                 const QModelIndex &index) const
{
    return QSize(QStyledItemDelegate::sizeHint(option, index).width(), FRowHeight);
}
