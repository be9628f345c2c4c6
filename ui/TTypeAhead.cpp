#include "TTypeAhead.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMetaObject>
#include <QWidget>

#include <exception>

namespace {

// The innermost living TTypeAhead (the window's thread only).
TTypeAhead *Current = nullptr;

} // namespace

TTypeAhead::TTypeAhead(QWidget *Window)
    : FWindow(Window), FOuter(Current), FExceptions(std::uncaught_exceptions())
{
    Current = this;
}

TTypeAhead::~TTypeAhead()
{
    Current = FOuter;
    // Leaving by an exception: the save failed and its error comes next.
    if (FKeys.isEmpty() || std::uncaught_exceptions() > FExceptions)
        return;
    // After the command under way: it moves the keys where they belong (the next cell).
    QMetaObject::invokeMethod(
        qApp, [Keys = FKeys, Window = FWindow] { HandOn(Keys, Window); }, Qt::QueuedConnection);
}

bool TTypeAhead::Keep(QEvent *Event)
{
    if (!Current || (Event->type() != QEvent::KeyPress && Event->type() != QEvent::KeyRelease))
        return false;
    const auto *key = static_cast<const QKeyEvent *>(Event);
    Current->FKeys.append({key->type(), key->key(), key->modifiers(), key->text(),
                           key->isAutoRepeat(), key->count(), key->nativeScanCode(),
                           key->nativeVirtualKey(), key->nativeModifiers()});
    // Taken here: no parent widget is offered it.
    Event->accept();
    return true;
}

void TTypeAhead::HandOn(const QList<TKey> &Keys, const QPointer<QWidget> &Window)
{
    for (const TKey &k : Keys) {
        // Looked at before each key: a key handed on may open a dialog or move the focus. The
        // window may not be active again yet when the progress dialog has just gone.
        if (!Window || !Window->isVisible() || QApplication::activeModalWidget())
            return;
        const QWidget *active = QApplication::activeWindow();
        QWidget *focus = Window->focusWidget();
        if ((active && active != Window) || !focus)
            return;
        QKeyEvent event(k.type, k.key, k.modifiers, k.scanCode, k.virtualKey, k.nativeModifiers,
                        k.text, k.autoRepeat, quint16(k.count));
        // Sent as the test library sends keys: a key that is a shortcut runs its command.
        QApplication::sendEvent(focus, &event);
    }
}
