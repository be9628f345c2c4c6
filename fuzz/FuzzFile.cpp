/*
 * Gives the fuzz targets one scratch file whose path is worked out once per process; any failed
 * open, read or write aborts the run.
 */
#include "FuzzFile.h"

#include <QDir>
#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace FuzzFile {

QString Path()
{
    static const QString path = [] {
        const QString base = QDir("/dev/shm").exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
        // The process id keeps parallel fuzzing processes from sharing a file.
        const QString dir = base + QStringLiteral("/velmora-fuzz-%1").arg(::getpid());
        QDir().mkpath(dir);
        return dir + QStringLiteral("/f.lng");
    }();
    return path;
}

void Write(const QByteArray &bytes)
{
    QFile f(Path());
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        std::abort();
}

QByteArray Read()
{
    QFile f(Path());
    if (!f.open(QIODevice::ReadOnly))
        std::abort();
    return f.readAll();
}

void Fail(const char *what, const QByteArray &a, const QByteArray &b)
{
    // Each dump stops at 2000 hex characters, about 666 bytes.
    std::fprintf(stderr, "%s\n first:  %s\n second: %s\n", what, a.toHex(' ').left(2000).constData(),
                 b.toHex(' ').left(2000).constData());
    std::abort();
}

} // namespace FuzzFile
