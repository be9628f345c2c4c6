#pragma once

#include <QStyledItemDelegate>

// Gives every row of a drop-down list one fixed height, whatever its font asks for.
class TListRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    TListRowDelegate(int RowHeight, QObject *parent = nullptr);

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    int FRowHeight;
};
