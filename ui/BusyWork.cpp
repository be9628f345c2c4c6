#include "BusyWork.h"
#include "TTypeAhead.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>
#include <QWidget>

#include <exception>
#include <thread>

namespace {

int DialogDelay = 500;
int Depth = 0;
std::function<void(const QString &)> StartWatch;

// Drops the keys, clicks and wheel turns meant for anything but the progress dialog.
class TInputGate : public QObject
{
public:
    QPointer<QWidget> Open;   // the widget whose input passes (the dialog)

protected:
    bool eventFilter(QObject *Object, QEvent *Event) override
    {
        switch (Event->type()) {
        case QEvent::Shortcut:
            // Sent to the action or shortcut itself: the window's commands wait.
            return true;
        case QEvent::ShortcutOverride: {
            // Taken by the receiver, so that no shortcut of the window is looked for.
            auto *widget = qobject_cast<QWidget *>(Object);
            if (Open && widget && (widget == Open || Open->isAncestorOf(widget)))
                return false;
            Event->accept();
            return true;
        }
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::InputMethod:
        case QEvent::Drop: {
            // Keys typed while a sheet is written go on once it is (TTypeAhead), those that
            // reach its progress dialog too: it has nothing to type into.
            if ((Object->isWidgetType() || Object->isWindowType()) && TTypeAhead::Keep(Event))
                return true;
            auto *widget = qobject_cast<QWidget *>(Object);
            if (Open && widget && (widget == Open || Open->isAncestorOf(widget)))
                return false;
            if (Object->isWidgetType() || Object->isWindowType())
                return true;
            return false;
        }
        default:
            return false;
        }
    }
};

} // namespace

bool TBusyWork::Running()
{
    return Depth > 0;
}

void TBusyWork::SetDialogDelay(int Milliseconds)
{
    DialogDelay = Milliseconds;
}

void TBusyWork::SetStartWatch(std::function<void(const QString &)> Watch)
{
    StartWatch = std::move(Watch);
}

void TBusyWork::Run(QWidget *Window, const QString &Label, const std::function<void()> &Work,
                    std::atomic<bool> *Stop)
{
    if (StartWatch)
        StartWatch(Label);
    ++Depth;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    TInputGate gate;
    qApp->installEventFilter(&gate);

    QEventLoop loop;
    std::exception_ptr failure;
    std::atomic<bool> done(false);
    std::thread worker([&] {
        try {
            Work();
        } catch (...) {
            failure = std::current_exception();
        }
        done = true;
        QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
    });

    QProgressDialog *dialog = nullptr;
    QTimer later;
    later.setSingleShot(true);
    QObject::connect(&later, &QTimer::timeout, &loop, [&] {
        if (done)
            return;
        // A busy bar: the work does not know how far it has got.
        dialog = new QProgressDialog(Label, Stop ? QStringLiteral("Annuler") : QString(), 0, 0,
                                     Window);
        dialog->setObjectName(QStringLiteral("BusyProgress"));
        dialog->setWindowTitle(QStringLiteral("Velmora"));
        dialog->setWindowModality(Qt::WindowModal);
        dialog->setMinimumDuration(0);
        dialog->setAutoClose(false);
        dialog->setAutoReset(false);
        if (!Stop)
            dialog->setCancelButton(nullptr);
        else
            QObject::connect(dialog, &QProgressDialog::canceled, dialog, [Stop, dialog] {
                *Stop = true;
                dialog->setLabelText(QStringLiteral("Arrêt…"));
            });
        gate.Open = dialog;
        dialog->show();
    });
    later.start(DialogDelay);
    if (!done)
        loop.exec();
    worker.join();

    later.stop();
    delete dialog;
    qApp->removeEventFilter(&gate);
    QGuiApplication::restoreOverrideCursor();
    --Depth;
    if (failure)
        std::rethrow_exception(failure);
}
