#pragma once

#include <QPointer>
#include <QTimer>
#include <functional>

class TFInfo;

// Waits for the project information dialog to show as a modal window and runs an action on it,
// so that a test can answer a dialog that blocks in exec().
class TInfoDialogWatch
{
public:
    ~TInfoDialogWatch() { Stop(); }

    // Runs Action on the dialog once it shows and is active; a dialog still open afterwards is
    // cancelled, so a failing test never hangs. A watch already running is replaced.
    void WhenShown(std::function<void(TFInfo *)> Action);
    void Stop() { delete FTimer; }

private:
    QPointer<QTimer> FTimer;
};
