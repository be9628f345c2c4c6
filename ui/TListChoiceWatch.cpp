#include "TListChoiceWatch.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>

TListChoiceWatch::TListChoiceWatch(QComboBox *List, std::function<void()> AfterChoice)
    : QObject(List), FAfterChoice(std::move(AfterChoice))
{
    // The dropped-down list lives in a window of its own, which closes before the choice is
    // reported.
    List->view()->window()->installEventFilter(this);
    // Keys and clicks on the closed box itself are not a choice in the list.
    List->installEventFilter(this);
    connect(List, &QComboBox::activated, this, [this] {
        if (std::exchange(FJustClosed, false))
            FAfterChoice();
    });
}

bool TListChoiceWatch::eventFilter(QObject *Object, QEvent *Event)
{
    const bool onBox = Object == parent();
    switch (Event->type()) {
    case QEvent::Hide:
        // A choice reported from now on was made in the list, however long the handlers before
        // this one take (a save that keeps the window drawn meanwhile runs the event loop).
        if (!onBox)
            FJustClosed = true;
        break;
    case QEvent::Show:
        // The list opened again: a list closed without a choice (Escape, a click elsewhere) is
        // forgotten.
        if (!onBox)
            FJustClosed = false;
        break;
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
        // The closed box itself is being used: what it reports is no choice in the list.
        if (onBox)
            FJustClosed = false;
        break;
    default:
        break;
    }
    return QObject::eventFilter(Object, Event);
}
