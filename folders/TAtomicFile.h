#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <sys/types.h>

// Replaces a file in one step: the new text goes to a temporary file beside it (following a
// symbolic link to its target), which takes the old file's mode, owner and group, is synced and
// then renamed over the old name; the folder is synced last, so that a power cut leaves the old
// or the new file. Every write, sync, close and the rename are checked: any failure removes the
// temporary file, leaves the old file (or no file) as it was and throws EFileError.
//
// A QIODevice opened unbuffered, so that each write reaches the system at once and a write error
// is seen where it happens.
class TAtomicFile : public QIODevice
{
public:
    // The system calls a save makes once the temporary file is open, replaceable so that tests
    // can make the n-th write, the sync, the close or the rename fail.
    struct TSystem
    {
        ssize_t (*write)(int fd, const void *data, size_t size);
        int (*fsync)(int fd);
        int (*close)(int fd);
        int (*rename)(const char *from, const char *to);
    };
    static TSystem &System();

    // path as the user gave it (shown in messages as a full path); no file is touched yet.
    explicit TAtomicFile(const QString &path);
    ~TAtomicFile() override;

    // Creates the temporary file. Throws "Cannot create file "<path>". <reason>" when the file
    // cannot be replaced: a folder at the path, a link loop, a missing folder, a file kept
    // read-only, a read-only file system.
    void Begin();
    // Syncs, closes and renames the temporary file over the target, then syncs the folder.
    // Throws "Stream write error: "<path>". <reason>" (or "Cannot create file" when the rename
    // is refused); after a failed Write, throws that write's error.
    void Commit();
    // Removes the temporary file; the target stays as it was.
    void Cancel();

    // The message of a failed write, sync or close.
    QString WriteError(int error) const;

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override;

private:
    [[noreturn]] void cannotCreate(int error) const;

    QString FPath;          // as given
    QByteArray FTarget;     // the file replaced: the path with its links followed
    QByteArray FTemp;
    int FFd = -1;
    int FWriteError = 0;    // errno of the first failed write
};
