// velmora-lng-gen: writes one large language file for trying things by hand.
//   velmora-lng-gen OUT.lng --size MB       many sheets, about MB megabytes
//   velmora-lng-gen OUT.lng --entries N     one sheet "Messages" of N entries
//   [--translation] with --entries: the matching translation file   [--seed S]

#include "LngGen.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    QString out;
    double megabytes = 0;
    int entries = 0;
    bool translation = false;
    std::uint64_t seed = 1;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        const QString next = i + 1 < args.size() ? args[i + 1] : QString();
        if (a == "--size") {
            megabytes = next.toDouble();
            ++i;
        } else if (a == "--entries") {
            entries = next.toInt();
            ++i;
        } else if (a == "--seed") {
            seed = next.toULongLong();
            ++i;
        } else if (a == "--translation") {
            translation = true;
        } else if (!a.startsWith("--") && out.isEmpty()) {
            out = a;
        } else {
            out.clear();
            break;
        }
    }
    if (out.isEmpty() || (megabytes <= 0) == (entries <= 0)) {
        std::fprintf(stderr, "usage: velmora-lng-gen OUT.lng (--size MB | --entries N "
                             "[--translation]) [--seed S]\n");
        return 2;
    }
    LngGen::Stats stats;
    QString error;
    const bool ok = entries > 0
        ? LngGen::WriteSingleSheet(out, "Messages", entries, seed, translation, &stats, &error)
        : LngGen::WriteProjectFile(out, qint64(megabytes * 1024 * 1024), seed, &stats, &error);
    if (!ok) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    std::printf("%s: %lld bytes, %lld lines, %d sheets, %lld entries\n", qPrintable(out),
                static_cast<long long>(stats.bytes), static_cast<long long>(stats.lines),
                stats.sheets, static_cast<long long>(stats.entries));
    return 0;
}
