#include "TAtomicFile.h"

#include "EFileError.h"
#include "PathRules.h"

#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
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

} // namespace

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
                         .arg(QFileInfo(FPath).absoluteFilePath(), EFileError::Reason(error)));
}

QString TAtomicFile::WriteError(int error) const
{
    return QStringLiteral("Stream write error: \"%1\". %2")
        .arg(QFileInfo(FPath).absoluteFilePath(), EFileError::Reason(error));
}

void TAtomicFile::Begin()
{
    FTarget = PathRules::EncodeName(FPath);
    if (!followLinks(FTarget))
        cannotCreate(errno);
    struct stat old;
    const bool exists = ::stat(FTarget.constData(), &old) == 0;
    if (!exists && errno != ENOENT)
        cannotCreate(errno);
    if (exists && S_ISDIR(old.st_mode))
        cannotCreate(EISDIR);
    // Replacing a file needs only the folder's rights: honour a file kept read-only, and give
    // the system's reason (a read-only file system says so).
    if (exists && ::access(FTarget.constData(), W_OK) != 0)
        cannotCreate(errno);

    // A short name of our own, so that it fits beside a file whose name is at the system's limit.
    const QByteArray folder = folderOf(FTarget);
    for (int attempt = 0; FFd < 0; ++attempt) {
        FTemp = folder + "/.velmora-"
                + QByteArray::number(QRandomGenerator::global()->generate(), 36);
        FFd = ::open(FTemp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (FFd < 0 && (errno != EEXIST || attempt == 100)) {
            FTemp.clear();
            cannotCreate(errno);
        }
    }
    if (exists) {
        // Owner and group where the system allows (only root may give a file away); then the
        // mode, which a change of owner may have cleared.
        if (::fchown(FFd, old.st_uid, old.st_gid) != 0)
            (void)::fchown(FFd, uid_t(-1), old.st_gid);
        if (::fchmod(FFd, old.st_mode & 07777) != 0) {
            const int error = errno;
            Cancel();
            cannotCreate(error);
        }
    }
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

void TAtomicFile::Commit()
{
    if (FFd < 0)
        throw EFileError(WriteError(EBADF));
    if (FWriteError) {
        const int error = FWriteError;
        Cancel();
        throw EFileError(WriteError(error));
    }
    int error = 0;
    if (System().fsync(FFd) != 0)
        error = errno;
    // Closing can report a write that failed late (on network file systems); the handle is gone
    // either way.
    const int fd = FFd;
    FFd = -1;
    if (System().close(fd) != 0 && !error)
        error = errno;
    if (error) {
        Cancel();
        throw EFileError(WriteError(error));
    }
    if (System().rename(FTemp.constData(), FTarget.constData()) != 0) {
        error = errno;
        Cancel();
        cannotCreate(error);
    }
    FTemp.clear();
    QIODevice::close();
    // The new name must reach the disk too, or a power cut could leave the old name naming
    // nothing. Some file systems cannot sync a folder (EINVAL): nothing more can be done there.
    const int dir = ::open(folderOf(FTarget).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        const bool synced = System().fsync(dir) == 0 || errno == EINVAL;
        error = errno;
        ::close(dir);
        if (!synced)
            throw EFileError(WriteError(error));
    }
}

void TAtomicFile::Cancel()
{
    if (FFd >= 0) {
        ::close(FFd);
        FFd = -1;
    }
    if (!FTemp.isEmpty()) {
        ::unlink(FTemp.constData());
        FTemp.clear();
    }
    if (isOpen())
        QIODevice::close();
}
