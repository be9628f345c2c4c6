/*
 * Helpers the benchmarks share. ParseOptions fills a TOptions, and CpuNowMs and FreshCpuMs time
 * work in process CPU time. Median reduces a series of timings to one figure, Ms formats it for
 * the tables, and WorkFolder picks the absolute folder the generated files go to.
 */
#include "BenchSupport.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>
#include <malloc.h>
#include <time.h>

namespace BenchSupport {

bool ParseOptions(const QStringList &Arguments, const QStringList &Parts, TOptions &Options)
{
    // Each option that takes a value consumes the next argument with ++i, and hasValue keeps that
    // index in range, so a trailing "--reps" with no number falls to the last else and fails.
    for (qsizetype i = 0; i < Arguments.size(); ++i) {
        const QString &a = Arguments[i];
        const bool hasValue = i + 1 < Arguments.size();
        if (a == "--quick") {
            Options.quick = true;
        } else if (a == "--reps" && hasValue) {
            // toInt gives 0 for text that is not a number, so "--reps abc" fails the check below,
            // as a negative count does.
            Options.reps = Arguments[++i].toInt();
            if (Options.reps <= 0)
                return false;
        } else if (a == "--only" && hasValue && !Parts.isEmpty()) {
            // With an empty Parts this branch is never taken, so "--only" then fails in the last
            // else.
            Options.only = Arguments[++i];
            if (!Parts.contains(Options.only))
                return false;
        } else if (a == "--dir" && hasValue) {
            Options.dir = Arguments[++i];
        } else {
            return false;
        }
    }
    return true;
}

double CpuNowMs()
{
    timespec t{};
    // This clock counts the CPU time of every thread of the process, in user and system mode.
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    // For example, tv_sec 2 and tv_nsec 500000 give 2000 + 0.5 = 2000.5 ms.
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double FreshCpuMs(const std::function<void()> &F)
{
    // The trim comes before the start time is read, so its own cost is not part of the result.
    malloc_trim(0);
    const double start = CpuNowMs();
    F();
    return CpuNowMs() - start;
}

double Median(std::vector<double> Values)
{
    if (Values.empty())
        return 0;
    std::sort(Values.begin(), Values.end());
    const size_t n = Values.size();
    // An odd count takes the middle value. An even one averages the two middle values, so {1, 3,
    // 4, 8} gives (3 + 4) / 2 = 3.5.
    return n % 2 ? Values[n / 2] : (Values[n / 2 - 1] + Values[n / 2]) / 2;
}

QString Ms(double Milliseconds)
{
    if (Milliseconds < 0)
        return QStringLiteral("-");
    // For example, 3.14159 prints as "3.14" and 12.345 as "12.3".
    return QString::number(Milliseconds, 'f', Milliseconds < 10 ? 2 : 1);
}

QString WorkFolder(const QTemporaryDir &Temp, const QString &Option, const char *Program)
{
    QString dir = Option;
    if (dir.isEmpty()) {
        if (!Temp.isValid()) {
            std::fprintf(stderr, "%s: cannot create a temporary folder\n", Program);
            return {};
        }
        dir = Temp.path();
    } else if (!QDir().mkpath(dir)) {
        std::fprintf(stderr, "%s: cannot create %s\n", Program, qPrintable(dir));
        return {};
    }
    // A relative --dir is made absolute against the current directory.
    return QFileInfo(dir).absoluteFilePath();
}

} // namespace BenchSupport
