#include "TListChoiceWatch.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QTimer>

TListChoiceWatch::TListChoiceWatch(QComboBox *List, std::function<void()> AfterChoice)
    : QObject(List), FAfterChoice(std::move(AfterChoice))
{
    // The dropped-down list lives in a window of its own, which closes before the choice is
    // reported.
    List->view()->window()->installEventFilter(this);
    connect(List, &QComboBox::activated, this, [this] {
        if (std::exchange(FJustClosed, false))
            FAfterChoice();
    });
}

bool TListChoiceWatch::eventFilter(QObject *Object, QEvent *Event)
{
    if (Event->type() == QEvent::Hide) {
        FJustClosed = true;
        // Closed without a choice (Escape, a click elsewhere): forgotten once the events of
        // the closing are done.
        QTimer::singleShot(0, this, [this] { FJustClosed = false; });
    }
    return QObject::eventFilter(Object, Event);
}
