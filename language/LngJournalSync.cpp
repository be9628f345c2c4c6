/*
 * Syncs the journal and its folder on a worker thread. Request raises FAsked. Run takes a snapshot
 * of it, syncs without holding the lock, then stores it as FDone. Wait blocks until FDone reaches
 * the count it saw when it was called. Failures are kept in an atomic that TakeError reads and
 * resets.
 */
#include "LngJournalSync.h"

#include "PathRules.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// 0, or the errno of the failure; a missing file or folder has nothing to sync.
int SyncPath(const QByteArray &Path, int Flags)
{
    const int fd = ::open(Path.constData(), Flags | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? 0 : errno;
    const int error = ::fdatasync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return error;
}

} // namespace

TLngJournalSync::TLngJournalSync(const QString &Path) : FPath(PathRules::EncodeName(Path))
{
    const qsizetype slash = FPath.lastIndexOf('/');
    FFolder = slash < 0 ? QByteArrayLiteral(".") : slash == 0 ? QByteArrayLiteral("/")
                                                               : FPath.left(slash);
    // Started last, once FPath and FFolder are set, since Run reads both.
    FThread = std::thread([this] { Run(); });
}

TLngJournalSync::~TLngJournalSync()
{
    {
        std::lock_guard<std::mutex> hold(FLock);
        // Set under the lock so Run's wait sees it. Pending requests are still served before Run
        // returns.
        FStop = true;
    }
    FChanged.notify_all();
    FThread.join();
}

void TLngJournalSync::Request()
{
    {
        std::lock_guard<std::mutex> hold(FLock);
        ++FAsked;
    }
    FChanged.notify_all();
}

void TLngJournalSync::Wait()
{
    std::unique_lock<std::mutex> hold(FLock);
    const quint64 asked = FAsked;
    FChanged.wait(hold, [&] { return FDone >= asked; });
}

int TLngJournalSync::TakeError()
{
    return FError.exchange(0);
}

void TLngJournalSync::Run()
{
    std::unique_lock<std::mutex> hold(FLock);
    for (;;) {
        FChanged.wait(hold, [this] { return FStop || FAsked > FDone; });
        // Reaching this with nothing pending is only possible when stopping.
        if (FAsked == FDone)
            return;   // stopping, nothing left
        // Requests arriving during the sync push FAsked past this snapshot, so one more pass
        // covers all of them together.
        const quint64 asked = FAsked;
        hold.unlock();
        int error = SyncPath(FPath, O_WRONLY);
        // If the file sync fails, the folder is not synced.
        if (error == 0)
            error = SyncPath(FFolder, O_RDONLY | O_DIRECTORY);
        if (error != 0)
            FError = error;
        hold.lock();
        FDone = asked;
        FChanged.notify_all();
    }
}
