#include "TSheetDelegate.h"

#include <QAbstractItemView>
#include <QLineEdit>

#include <limits>

namespace {
constexpr QChar ShownLf(0x23CE);   // ⏎
constexpr QChar ShownCr(0x240D);   // ␍
}

QString TSheetDelegate::ShowBreaks(QString Text)
{
    Text.replace(u'\n', ShownLf);
    Text.replace(u'\r', ShownCr);
    return Text;
}

QString TSheetDelegate::HideBreaks(QString Text)
{
    Text.replace(ShownLf, u'\n');
    Text.replace(ShownCr, u'\r');
    return Text;
}

bool TSheetDelegate::HasBreaks(const QString &Text)
{
    return Text.contains(u'\n') || Text.contains(u'\r');
}

QString TSheetDelegate::displayText(const QVariant &value, const QLocale &locale) const
{
    // Before the base class, which turns a line break into a line separator.
    if (value.userType() == QMetaType::QString)
        return QStyledItemDelegate::displayText(ShowBreaks(value.toString()), locale);
    return QStyledItemDelegate::displayText(value, locale);
}

QWidget *TSheetDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                      const QModelIndex &) const
{
    auto *editor = new QLineEdit(parent);
    editor->setFrame(false);
    // A line edit cuts its text to 32,767 characters by default: a longer translation would be
    // shortened by merely passing through its cell.
    editor->setMaxLength(std::numeric_limits<int>::max());
    return editor;
}

void TSheetDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *edit = static_cast<QLineEdit *>(editor);
    const QString text = ShowBreaks(index.data(Qt::EditRole).toString());
    // The model echoes every keystroke back; setting the same text would move the caret.
    if (edit->text() != text)
        edit->setText(text);
}

void TSheetDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                  const QModelIndex &index) const
{
    model->setData(index, HideBreaks(static_cast<QLineEdit *>(editor)->text()), Qt::EditRole);
}

void TSheetDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                           const QModelIndex &index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    if (!FOverlay)
        return;
    QStyleOptionViewItem drawn = option;
    initStyleOption(&drawn, index);
    FOverlay(painter, drawn, index);
}

QColor TSheetDelegate::CurrentRowColour(const QPalette &Palette)
{
    // A third of the way from the cells' colour to the selection's: clearly marked, and black
    // text stays readable on it.
    const QColor base = Palette.color(QPalette::Base);
    const QColor mark = Palette.color(QPalette::Active, QPalette::Highlight);
    return QColor((2 * base.red() + mark.red()) / 3, (2 * base.green() + mark.green()) / 3,
                  (2 * base.blue() + mark.blue()) / 3);
}

void TSheetDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    const auto *view = qobject_cast<const QAbstractItemView *>(option->widget);
    if (index.column() == 0 && view && view->currentIndex().row() == index.row())
        option->backgroundBrush = CurrentRowColour(option->palette);
}

bool TSheetDelegate::eventFilter(QObject *, QEvent *)
{
    return false;
}
