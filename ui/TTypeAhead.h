#pragma once

#include <QEvent>
#include <QList>
#include <QPointer>
#include <QString>

class QObject;
class QWidget;

// Keys typed while a sheet is being written: the window ignores input while work runs on a
// thread of its own (TBusyWork), but a translator who presses Ctrl+J and types at once, and
// whose move saves the sheet left first, means those keys for the cell the move leads to. While
// a TTypeAhead lives, the keys the busy window would drop are kept, and those that reach the
// progress dialog (which has no button then: a save cannot stop half done); once it goes they
// are handed, in the order typed, to the widget of Window that has the keys after the command
// that made the save is done, as if typed then (a kept Ctrl+J runs then). They are dropped
// instead when the save fails (an error and a question follow, which must not take them as
// answers), when a modal dialog is up by then, when another window has become the active one,
// or when the window has closed (the save was that of its closing).
class TTypeAhead
{
public:
    explicit TTypeAhead(QWidget *Window);
    ~TTypeAhead();

    TTypeAhead(const TTypeAhead &) = delete;
    TTypeAhead &operator=(const TTypeAhead &) = delete;

    // For the busy window's input gate: keeps Event when it is a key press or release and a
    // TTypeAhead lives; true when it was kept (the gate then drops it).
    static bool Keep(QEvent *Event);

private:
    struct TKey
    {
        QEvent::Type type;
        int key;
        Qt::KeyboardModifiers modifiers;
        QString text;
        bool autoRepeat;
        int count;
        quint32 scanCode;
        quint32 virtualKey;
        quint32 nativeModifiers;
    };

    static void HandOn(const QList<TKey> &Keys, const QPointer<QWidget> &Window);

    QList<TKey> FKeys;
    // The window the keys go on in.
    QPointer<QWidget> FWindow;
    TTypeAhead *FOuter;
    int FExceptions;
};
