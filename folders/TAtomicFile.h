#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <cstddef>
#include <sys/types.h>

// Replaces a file in one step. The new text goes to a temporary file in the folder of the file
// replaced (following a symbolic link to its target): on Linux an unnamed one (O_TMPFILE), so
// that a process killed during the save leaves nothing behind; where the file system has none,
// a hidden ".velmora-…" file that SIGINT, SIGTERM and SIGHUP remove and that a later save
// removes once its process is gone (TempFiles). Once the text is written, the temporary file
// takes the old file's owner and group (as far as the system allows), extended attributes (its
// ACLs with them) and mode, is synced, and replaces the old name; the folder is synced last, so
// that a power cut leaves the old or the new file. Every step up to the rename is checked: any
// failure removes the temporary file, leaves the old file (or no file) as it was and throws
// EFileError. Once renamed, the file is saved: a folder that fails to sync is a warning that
// Commit returns, not an error.
//
// Not QSaveFile: it ignores a failed sync, gives the new file neither the old owner nor its
// attributes, and its system calls cannot be made to fail in a test.
//
// A QIODevice opened unbuffered, so that each write reaches the system at once and a write error
// is seen where it happens.
class TAtomicFile : public QIODevice
{
public:
    // The system calls a save makes, replaceable so that tests can make the n-th write, the
    // sync (of the file, or of the folder after the rename), the close, the rename, the
    // creation of the temporary file, the copy of an attribute or the look at the old file's
    // write permission fail (as root, a file's mode alone never refuses). The later ones have
    // their real call as default, so that a test may give only the first ones.
    struct TSystem
    {
        ssize_t (*write)(int fd, const void *data, size_t size);
        int (*fsync)(int fd);
        int (*close)(int fd);
        int (*rename)(const char *from, const char *to);
        // Creates the temporary file: flags hold O_TMPFILE (path is then the folder) or
        // O_CREAT | O_EXCL.
        int (*open)(const char *path, int flags, mode_t mode) = SystemOpen;
        int (*fsetxattr)(int fd, const char *name, const void *value, size_t size,
                         int flags) = SystemSetAttribute;
        int (*access)(const char *path, int mode) = SystemAccess;

        static int SystemOpen(const char *path, int flags, mode_t mode);
        static int SystemSetAttribute(int fd, const char *name, const void *value, size_t size,
                                      int flags);
        static int SystemAccess(const char *path, int mode);
    };
    static TSystem &System();

    // path as the user gave it (shown in messages as a full path); no file is touched yet.
    explicit TAtomicFile(const QString &path);
    ~TAtomicFile() override;

    // Creates the temporary file, after removing those that saves killed in that folder left.
    // Throws "Cannot create file "<path>". <reason>" when the file cannot be replaced: a folder
    // at the path, a link loop, a missing folder, a file kept read-only, a read-only file
    // system; "Cannot save "<name>": the folder "<folder>" is not writable" when the folder
    // refuses us a new file.
    void Begin();
    // Gives the temporary file the old one's owner, attributes and mode, syncs and closes it,
    // puts it in the old file's place, then syncs the folder. Throws "Stream write error:
    // "<path>". <reason>" (after a failed Write, that write's error); "Cannot create file" when
    // the mode cannot be set or the rename is refused; "Cannot save "<name>": its attribute
    // "<attribute>" cannot be copied to the new file. <reason>" (the save never drops an ACL,
    // which would widen the file's permissions); "Cannot save "<name>": the file is a mount
    // point and cannot be replaced" for a file mounted on its own (a bind mount). Once the file
    // is renamed it throws no more: the new text is in place. Returns "" then, or, when the
    // folder could not be synced, the warning "Saved "<path>", but its folder could not be
    // synced to the disk: a power cut could still bring back the earlier file. <reason>".
    QString Commit();
    // Removes the temporary file; the target stays as it was.
    void Cancel();

    // The message of a failed write, sync or close.
    QString WriteError(int error) const;

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override;

private:
    [[noreturn]] void cannotCreate(int error) const;
    [[noreturn]] void cannotSave(const QString &why) const;
    [[noreturn]] void cannotCreateIn(const QByteArray &folder, int error) const;
    void keepOldFile();
    int giveName();

    QString FPath;          // as given
    QByteArray FTarget;     // the file replaced: the path with its links followed
    QByteArray FTemp;       // the temporary file's name: empty while it has none (O_TMPFILE)
    int FFd = -1;
    int FWriteError = 0;    // errno of the first failed write
    // What the old file had, given to the new one at Commit
    bool FReplaces = false;
    mode_t FMode = 0;
    uid_t FUid = 0;
    gid_t FGid = 0;
};
