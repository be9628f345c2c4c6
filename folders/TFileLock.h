#pragma once

#include <QByteArray>
#include <QString>

// Keeps two Velmora processes (or two windows, or the window and velmora-lng) from saving one
// file at the same moment: a save reads the file again when it changed and writes its edits on
// top, and that must happen as one step.
//
// The lock is an advisory open-file-description lock (fcntl F_OFD_SETLK) on a hidden file beside
// the saved one, ".<name>.velmora-lock", which holds the number of the process that has it and
// is removed when the lock is let go. Being bound to the open file rather than the process, two
// locks in one process exclude each other as two processes do.
class TFileLock
{
public:
    // Path: the file to be saved (the lock file lies in its folder). Takes nothing yet.
    explicit TFileLock(const QString &Path);
    ~TFileLock();

    TFileLock(const TFileLock &) = delete;
    TFileLock &operator=(const TFileLock &) = delete;

    // Waits up to TimeoutMs for the lock. Throws EFileError "Cannot save file "<path>": it is
    // being saved by another program (process N); nothing was saved" when another holder keeps
    // it. Where no lock file can be made (a missing or read-only folder) it goes on without one:
    // the save itself then fails with its own message, or has nobody to race with.
    void Acquire(int TimeoutMs = DefaultTimeoutMs);
    // Lets go of the lock and removes the lock file; does nothing when none is held.
    void Release();
    bool Held() const { return FFd >= 0; }

    // The lock file's path for the file at Path.
    static QByteArray LockPathFor(const QByteArray &Path);

    static constexpr int DefaultTimeoutMs = 5000;

private:
    QString FPath;
    QByteArray FLockPath;
    int FFd = -1;
};
