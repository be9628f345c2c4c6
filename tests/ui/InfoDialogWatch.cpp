/*
 * Polls every 5 ms for a visible modal TFInfo; once one is found the timer stops, the action runs
 * if the dialog becomes active, and a dialog left open is cancelled.
 */
#include "InfoDialogWatch.h"

#include "UInfo.h"

#include <QApplication>
#include <QTest>

void TInfoDialogWatch::WhenShown(std::function<void(TFInfo *)> Action)
{
    Stop();
    QTimer *timer = FTimer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, Action] {
        auto *dialog = qobject_cast<TFInfo *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        timer->stop();
        if (QTest::qWaitForWindowActive(dialog))
            Action(dialog);
        if (dialog->isVisible())
            dialog->done(TFInfo::ResultCancel);
    });
    timer->start();
}
