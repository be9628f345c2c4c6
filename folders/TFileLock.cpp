#include "TFileLock.h"

#include "EFileError.h"
#include "PathRules.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The process number written in a lock file, 0 when it holds none.
qint64 holderOf(const QByteArray &lockPath)
{
    const int fd = ::open(lockPath.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    char text[32] = {};
    const ssize_t n = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (n <= 0)
        return 0;
    bool ok = false;
    const qint64 pid = QByteArray(text, n).trimmed().toLongLong(&ok);
    return ok ? pid : 0;
}

bool sameFile(int fd, const QByteArray &path)
{
    struct stat held;
    struct stat named;
    return ::fstat(fd, &held) == 0 && ::stat(path.constData(), &named) == 0
           && held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

} // namespace

TFileLock::TFileLock(const QString &Path) : FPath(Path) {}

TFileLock::~TFileLock()
{
    Release();
}

QByteArray TFileLock::LockPathFor(const QByteArray &Path)
{
    const qsizetype slash = Path.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray() : Path.left(slash + 1);
    const QByteArray name = slash < 0 ? Path : Path.mid(slash + 1);
    return folder + '.' + name + ".velmora-lock";
}

void TFileLock::Acquire(int TimeoutMs)
{
    if (FFd >= 0)
        return;
    FLockPath = LockPathFor(PathRules::EncodeName(FPath));
    const QDeadlineTimer deadline(TimeoutMs);
    for (;;) {
        const int fd = ::open(FLockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0)
            return;   // no lock file can be made here: the save says why it cannot write
        struct flock lock = {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        if (::fcntl(fd, F_OFD_SETLK, &lock) == 0) {
            // The holder before may have removed the file between our open and our lock: then
            // this lock guards a name nobody else will open. Take the file the name stands for.
            if (sameFile(fd, FLockPath)) {
                const QByteArray pid = QByteArray::number(qint64(::getpid())) + '\n';
                if (::ftruncate(fd, 0) == 0)
                    (void)::pwrite(fd, pid.constData(), size_t(pid.size()), 0);
                FFd = fd;
                return;
            }
            ::close(fd);
            continue;
        }
        const int error = errno;
        ::close(fd);
        if (error != EAGAIN && error != EACCES && error != EINTR)
            return;   // the file system keeps no such locks: nothing to wait for
        if (deadline.hasExpired()) {
            const qint64 holder = holderOf(FLockPath);
            const QString who = holder > 0
                ? QStringLiteral("another program (process %1)").arg(holder)
                : QStringLiteral("another program");
            throw EFileError(QStringLiteral("Cannot save file \"%1\": it is being saved by %2; "
                                            "nothing was saved")
                                 .arg(PathRules::AbsoluteName(FPath), who));
        }
        QThread::msleep(20);
    }
}

void TFileLock::Release()
{
    if (FFd < 0)
        return;
    // Removed while still held, so that whoever opened it meanwhile sees the name gone and
    // starts again on a fresh one.
    if (sameFile(FFd, FLockPath))
        ::unlink(FLockPath.constData());
    ::close(FFd);
    FFd = -1;
}
