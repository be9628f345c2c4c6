#include "TSheetDelegate.h"

#include <QLineEdit>

QWidget *TSheetDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                      const QModelIndex &) const
{
    auto *editor = new QLineEdit(parent);
    editor->setFrame(false);
    return editor;
}

void TSheetDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *edit = static_cast<QLineEdit *>(editor);
    const QString text = index.data(Qt::EditRole).toString();
    // The model echoes every keystroke back; setting the same text would move the caret.
    if (edit->text() != text)
        edit->setText(text);
}

void TSheetDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                  const QModelIndex &index) const
{
    model->setData(index, static_cast<QLineEdit *>(editor)->text(), Qt::EditRole);
}

bool TSheetDelegate::eventFilter(QObject *, QEvent *)
{
    return false;
}
