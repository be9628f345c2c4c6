#include "TAtomicFile.h"

#include "EFileError.h"
#include "FileAttributes.h"
#include "PathRules.h"
#include "TempFiles.h"

#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

QByteArray folderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

// Follows symbolic links to the file they name (which need not exist); errno ELOOP when they
// go round in a circle.
bool followLinks(QByteArray &path)
{
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (::lstat(path.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            return true;
        QByteArray target(qsizetype(st.st_size > 0 ? st.st_size : 4096) + 1, Qt::Uninitialized);
        const ssize_t n = ::readlink(path.constData(), target.data(), size_t(target.size()));
        if (n < 0)
            return false;
        target.truncate(n);
        path = target.startsWith('/') ? target : folderOf(path) + '/' + target;
    }
    errno = ELOOP;
    return false;
}

ssize_t systemWrite(int fd, const void *data, size_t size) { return ::write(fd, data, size); }
int systemFsync(int fd) { return ::fsync(fd); }
int systemClose(int fd) { return ::close(fd); }
int systemRename(const char *from, const char *to) { return ::rename(from, to); }

// An unnamed file is named through /proc (linkat with AT_EMPTY_PATH would need a privilege):
// without /proc, saves take a named temporary file from the start.
bool canNameUnnamedFiles()
{
    static const bool can = ::access("/proc/self/fd", X_OK) == 0;
    return can;
}

} // namespace

int TAtomicFile::TSystem::SystemOpen(const char *path, int flags, mode_t mode)
{
    return ::open(path, flags, mode);
}

int TAtomicFile::TSystem::SystemSetAttribute(int fd, const char *name, const void *value,
                                             size_t size, int flags)
{
    return ::fsetxattr(fd, name, value, size, flags);
}

int TAtomicFile::TSystem::SystemAccess(const char *path, int mode)
{
    return ::access(path, mode);
}

TAtomicFile::TSystem &TAtomicFile::System()
{
    static TSystem calls{systemWrite, systemFsync, systemClose, systemRename};
    return calls;
}

TAtomicFile::TAtomicFile(const QString &path) : FPath(path) {}

TAtomicFile::~TAtomicFile()
{
    Cancel();
}

void TAtomicFile::cannotCreate(int error) const
{
    throw EFileError(QStringLiteral("Cannot create file \"%1\". %2")
                         .arg(PathRules::AbsoluteName(FPath), EFileError::Reason(error)));
}

void TAtomicFile::cannotSave(const QString &why) const
{
    throw EFileError(QStringLiteral("Cannot save \"%1\": %2").arg(PathRules::ExtractFileName(FPath), why));
}

void TAtomicFile::cannotCreateIn(const QByteArray &folder, int error) const
{
    // The folder is what the user must change: name it (the one that holds the file a link
    // leads to).
    if (error == EACCES)
        cannotSave(QStringLiteral("the folder \"%1\" is not writable")
                       .arg(PathRules::AbsoluteName(PathRules::DecodeName(folder))));
    cannotCreate(error);
}

QString TAtomicFile::WriteError(int error) const
{
    return QStringLiteral("Stream write error: \"%1\". %2")
        .arg(PathRules::AbsoluteName(FPath), EFileError::Reason(error));
}

void TAtomicFile::Begin()
{
    FTarget = PathRules::EncodeName(FPath);
    if (!followLinks(FTarget))
        cannotCreate(errno);
    struct stat old;
    FReplaces = ::stat(FTarget.constData(), &old) == 0;
    if (!FReplaces && errno != ENOENT)
        cannotCreate(errno);
    if (FReplaces && S_ISDIR(old.st_mode))
        cannotCreate(EISDIR);
    // Replacing a file needs only the folder's rights: honour a file kept read-only, and give
    // the system's reason (a read-only file system says so).
    if (FReplaces && System().access(FTarget.constData(), W_OK) != 0)
        cannotCreate(errno);
    if (FReplaces) {
        FMode = old.st_mode & 07777;
        FUid = old.st_uid;
        FGid = old.st_gid;
    }

    const QByteArray folder = folderOf(FTarget);
    TempFiles::RemoveStale(folder);
    // A new file gets the mode new files get; a replacing one gets the old mode at Commit, and
    // until then only its owner may read it.
    const mode_t mode = FReplaces ? 0600 : 0666;
    if (canNameUnnamedFiles()) {
        FFd = System().open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
        // EISDIR or EINVAL: a system older than O_TMPFILE; EOPNOTSUPP: a file system without
        // it. The named file takes its place then.
        if (FFd < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            cannotCreateIn(folder, errno);
    }
    for (int attempt = 0; FFd < 0; ++attempt) {
        FTemp = TempFiles::NewName(folder);
        FFd = System().open(FTemp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (FFd < 0 && (errno != EEXIST || attempt == 100)) {
            FTemp.clear();
            cannotCreateIn(folder, errno);
        }
    }
    if (!FTemp.isEmpty())
        TempFiles::Hold(FTemp.constData());
    QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

qint64 TAtomicFile::writeData(const char *data, qint64 size)
{
    if (FWriteError)
        return -1;
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = System().write(FFd, data + done, size_t(size - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A short write is retried; the system then tells why it stopped (a full disk).
            FWriteError = n < 0 ? errno : ENOSPC;
            setErrorString(EFileError::Reason(FWriteError));
            return -1;
        }
        done += n;
    }
    return done;
}

// Gives the new file what the old one had. Owner and group first, where the system allows
// (only root may give a file away): a change of owner clears the set-id bits and file
// capabilities. Then the attributes, and the mode last, which also sets an ACL's mask to the
// old group bits (the mask they stood for).
void TAtomicFile::keepOldFile()
{
    if (::fchown(FFd, FUid, FGid) != 0)
        (void)::fchown(FFd, uid_t(-1), FGid);
    QByteArray attribute;
    if (const int error = FileAttributes::Copy(FTarget.constData(), FFd, System().fsetxattr, attribute)) {
        Cancel();
        if (attribute.isEmpty())
            cannotSave(QStringLiteral("its extended attributes cannot be read. %1")
                           .arg(EFileError::Reason(error)));
        cannotSave(QStringLiteral("its attribute \"%1\" cannot be copied to the new file. %2")
                       .arg(QString::fromUtf8(attribute), EFileError::Reason(error)));
    }
    if (::fchmod(FFd, FMode) != 0) {
        const int error = errno;
        Cancel();
        cannotCreate(error);
    }
}

// Gives the unnamed temporary file a hidden name of ours beside the target, to be renamed over
// it: a link cannot replace a name. Returns 0 or errno.
int TAtomicFile::giveName()
{
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(FFd);
    const QByteArray folder = folderOf(FTarget);
    for (int attempt = 0;; ++attempt) {
        QByteArray name = TempFiles::NewName(folder);
        if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0) {
            FTemp = name;
            TempFiles::Hold(FTemp.constData());
            return 0;
        }
        if (errno != EEXIST || attempt == 100)
            return errno;
    }
}

QString TAtomicFile::Commit()
{
    if (FFd < 0)
        throw EFileError(WriteError(EBADF));
    if (FWriteError) {
        const int error = FWriteError;
        Cancel();
        throw EFileError(WriteError(error));
    }
    // Set after the text is written, since a write by another than root clears set-id bits.
    if (FReplaces)
        keepOldFile();
    int error = 0;
    if (System().fsync(FFd) != 0)
        error = errno;
    if (error) {
        Cancel();
        throw EFileError(WriteError(error));
    }
    if (FTemp.isEmpty()) {
        if (const int linkError = giveName()) {
            Cancel();
            cannotCreateIn(folderOf(FTarget), linkError);
        }
    }
    // Closing can report a write that failed late (on network file systems); the handle is gone
    // either way.
    const int fd = FFd;
    FFd = -1;
    if (System().close(fd) != 0) {
        error = errno;
        Cancel();
        throw EFileError(WriteError(error));
    }
    if (System().rename(FTemp.constData(), FTarget.constData()) != 0) {
        error = errno;
        Cancel();
        // A file mounted over (a bind mount of a single file) cannot be replaced, and writing
        // into it in place could leave it half written.
        if (error == EBUSY)
            cannotSave(QStringLiteral("the file is a mount point and cannot be replaced"));
        cannotCreate(error);
    }
    TempFiles::Release(FTemp.constData());
    FTemp.clear();
    QIODevice::close();
    // The new name must reach the disk too, or a power cut could bring back the old file.
    // Some file systems cannot sync a folder (EINVAL): nothing more can be done there. The file
    // is replaced already, so a failure here is no failed save: the caller says it and goes on
    // as saved (asking the user to save again would write the same text).
    const int dir = ::open(folderOf(FTarget).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return {};
    const bool synced = System().fsync(dir) == 0 || errno == EINVAL;
    error = errno;
    ::close(dir);
    if (synced)
        return {};
    return QStringLiteral("Saved \"%1\", but its folder could not be synced to the disk: a power "
                          "cut could still bring back the earlier file. %2")
        .arg(PathRules::AbsoluteName(FPath), EFileError::Reason(error));
}

void TAtomicFile::Cancel()
{
    if (FFd >= 0) {
        ::close(FFd);
        FFd = -1;
    }
    if (!FTemp.isEmpty()) {
        ::unlink(FTemp.constData());
        TempFiles::Release(FTemp.constData());
        FTemp.clear();
    }
    if (isOpen())
        QIODevice::close();
}
