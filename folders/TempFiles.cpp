#include "TempFiles.h"

#include <QRandomGenerator>
#include <QString>
#include <QSysInfo>

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace {

constexpr char Prefix[] = ".velmora-";

// The machine's part of a name: machines sharing a folder over the network never take each
// other's process numbers for their own.
const QByteArray &machineTag()
{
    static const QByteArray tag =
        QByteArray::number(uint(qChecksum(QSysInfo::machineHostName().toUtf8())), 36);
    return tag;
}

// The held paths, read by the signal handler: lock-free slots, no allocation there. More saves
// at once than slots is not expected; one that finds no slot is left to RemoveStale.
std::atomic<const char *> held[16];

constexpr int Caught[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction before[std::size(Caught)];

void onSignal(int sig, siginfo_t *info, void *context)
{
    const int savedErrno = errno;
    for (auto &slot : held)
        if (const char *path = slot.load())
            ::unlink(path);
    for (size_t i = 0; i < std::size(Caught); ++i) {
        if (Caught[i] != sig)
            continue;
        const struct sigaction &was = before[i];
        if (was.sa_flags & SA_SIGINFO) {
            was.sa_sigaction(sig, info, context);
        } else if (was.sa_handler == SIG_DFL) {
            // Ends the process as the signal would have: delivered again once this returns.
            ::sigaction(sig, &was, nullptr);
            ::raise(sig);
        } else if (was.sa_handler != SIG_IGN) {
            was.sa_handler(sig);
        }
    }
    errno = savedErrno;
}

void catchSignals()
{
    static std::once_flag once;
    std::call_once(once, [] {
        for (size_t i = 0; i < std::size(Caught); ++i) {
            ::sigaction(Caught[i], nullptr, &before[i]);
            // An ignored signal does not stop the process: nothing to clean up then.
            if (!(before[i].sa_flags & SA_SIGINFO) && before[i].sa_handler == SIG_IGN)
                continue;
            struct sigaction ours = {};
            ours.sa_sigaction = onSignal;
            ours.sa_flags = SA_SIGINFO | SA_RESTART;
            sigemptyset(&ours.sa_mask);
            ::sigaction(Caught[i], &ours, nullptr);
        }
    });
}

const char *baseName(const char *path)
{
    const char *slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

bool isHeld(const char *name)
{
    for (auto &slot : held)
        if (const char *path = slot.load(); path && std::strcmp(baseName(path), name) == 0)
            return true;
    return false;
}

// The process number in a name NewName gave on this machine, or 0.
pid_t makerOf(const char *name)
{
    static const QByteArray mine = Prefix + machineTag() + '-';
    if (std::strncmp(name, mine.constData(), size_t(mine.size())) != 0)
        return 0;
    const char *digits = name + mine.size();
    qint64 pid = 0;
    const char *p = digits;
    for (; *p >= '0' && *p <= '9' && p - digits < 10; ++p)
        pid = pid * 10 + (*p - '0');
    return *p == '-' && p > digits && pid <= INT_MAX ? pid_t(pid) : 0;
}

} // namespace

namespace TempFiles {

QByteArray NewName(const QByteArray &folder)
{
    return folder + '/' + Prefix + machineTag() + '-' + QByteArray::number(qint64(::getpid())) + '-'
           + QByteArray::number(QRandomGenerator::global()->generate(), 36);
}

void Hold(const char *path)
{
    catchSignals();
    for (auto &slot : held) {
        const char *empty = nullptr;
        if (slot.compare_exchange_strong(empty, path))
            return;
    }
}

void Release(const char *path)
{
    for (auto &slot : held) {
        const char *expected = path;
        if (slot.compare_exchange_strong(expected, nullptr))
            return;
    }
}

void RemoveStale(const QByteArray &folder)
{
    DIR *dir = ::opendir(folder.constData());
    if (!dir)
        return;   // the save itself reports a folder it cannot use
    while (const dirent *entry = ::readdir(dir)) {
        const pid_t pid = makerOf(entry->d_name);
        if (pid <= 0)
            continue;
        // A process we may not signal (EPERM) still runs.
        const bool gone = pid == ::getpid() ? !isHeld(entry->d_name)
                                            : ::kill(pid, 0) != 0 && errno == ESRCH;
        if (gone)
            (void)::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
    ::closedir(dir);
}

} // namespace TempFiles
