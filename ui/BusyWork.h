#pragma once

#include <QString>

#include <atomic>
#include <functional>

class QWidget;

// Work that can take longer than half a second on a large project (reading it, filling it),
// run the Qt way: a thread of its own does it while the window stays drawn, the busy cursor
// shows at once and a progress dialog after half a second, and the window ignores the
// translator's keys and clicks until the work is done (keys typed while a sheet is saved go on
// once it is: TTypeAhead). With a stop flag, the dialog offers
// "Annuler", which sets it: the work looks at it where stopping leaves nothing half done.
//
// The work must not touch widgets. Whatever it throws is thrown again from Run.
class TBusyWork
{
public:
    static void Run(QWidget *Window, const QString &Label, const std::function<void()> &Work,
                    std::atomic<bool> *Stop = nullptr);

    // True while some work runs (the window ignores input meanwhile).
    static bool Running();
    // After this long a progress dialog shows; tests set it to 0 to see it at once.
    static void SetDialogDelay(int Milliseconds);
    // Tests see the label of each work as it starts (none: nothing called).
    static void SetStartWatch(std::function<void(const QString &Label)> Watch);
};
