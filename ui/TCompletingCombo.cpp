#include "TCompletingCombo.h"

#include "TListRowDelegate.h"

#include <QKeyEvent>
#include <QLineEdit>

TCompletingCombo::TCompletingCombo(QWidget *parent)
    : QComboBox(parent)
{
    setEditable(true);
    // Qt's own completer would both complete differently and pop up a list of its own.
    setCompleter(nullptr);
    setInsertPolicy(QComboBox::NoInsert);
    setMaxVisibleItems(8);
}

void TCompletingCombo::setItemHeight(int height)
{
    FItemHeight = height;
    setItemDelegate(new TListRowDelegate(height, this));
}

// True when the key would type its text into a plain edit field: printable characters without
// a command modifier. Backspace, Tab, Escape, Enter and the control characters are left alone.
static bool isTypedText(const QKeyEvent *event)
{
    const QString text = event->text();
    if (text.isEmpty())
        return false;
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    for (QChar c : text)
        if (!c.isPrint())
            return false;
    return true;
}

void TCompletingCombo::keyPressEvent(QKeyEvent *event)
{
    if (!lineEdit() || lineEdit()->isReadOnly() || !isTypedText(event)) {
        QComboBox::keyPressEvent(event);
        return;
    }
    for (QChar c : event->text())
        typeChar(c);
    event->accept();
}

void TCompletingCombo::typeChar(QChar c)
{
    QLineEdit *edit = lineEdit();
    const QString text = edit->text();
    const QString formed =
        (edit->hasSelectedText() ? text.left(edit->selectionStart()) : text) + c;

    for (int i = 0; i < count(); ++i) {
        const QString item = itemText(i);
        if (!item.startsWith(formed, Qt::CaseInsensitive))
            continue;
        setCurrentIndex(i);
        // The typed letters keep their case; only the part beyond them comes from the item.
        const QString rest = item.mid(formed.size());
        edit->setText(formed + rest);
        edit->setSelection(formed.size(), rest.size());
        return;
    }
    edit->insert(QString(c));
}
