// Stops half way through a save, for tests that kill a save: begins replacing the file named by
// the first argument, writes 1 MB of it, prints "writing" and waits to be stopped. With "named"
// as second argument the system is made to lack unnamed temporary files (O_TMPFILE), so that
// the save takes a named one.

#include "TAtomicFile.h"

#include <QString>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <string_view>
#include <fcntl.h>
#include <unistd.h>

int main(int argc, char **argv)
{
    if (argc < 2)
        return 2;
    // As a shell starts a program, whatever the test runner ignores.
    for (const int sig : {SIGINT, SIGTERM, SIGHUP})
        std::signal(sig, SIG_DFL);
    if (argc > 2 && std::string_view(argv[2]) == "named") {
        TAtomicFile::System().open = [](const char *path, int flags, mode_t mode) {
            if ((flags & O_TMPFILE) == O_TMPFILE) {
                errno = EOPNOTSUPP;
                return -1;
            }
            return ::open(path, flags, mode);
        };
    }
    TAtomicFile file(QString::fromLocal8Bit(argv[1]));
    file.Begin();
    file.write(QByteArray(1 << 20, 'x'));
    std::puts("writing");
    std::fflush(stdout);
    for (;;)
        ::pause();
}
