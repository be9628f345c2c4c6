#pragma once

// What both benchmarks need besides the file generator: their options, the CPU clock, the
// median of a series, the way a time is printed, and the folder the generated files go to.

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <vector>

namespace BenchSupport {

struct TOptions
{
    bool quick = false;
    int reps = 0;      // 0: 5, or 3 with --quick
    QString dir;       // empty: a temporary folder, removed at the end
    QString only;      // empty: every part; else one of the parts given to ParseOptions
};

// Reads --quick, --reps N (N > 0), --dir FOLDER and, when Parts is not empty, --only PART (one
// of Parts). False for anything else, so that the caller prints its usage.
bool ParseOptions(const QStringList &Arguments, const QStringList &Parts, TOptions &Options);

// Milliseconds of CPU time (user and system) this process has spent so far: what another busy
// program on a shared machine disturbs least.
double CpuNowMs();

// Milliseconds of CPU time spent in F, with the allocator's free memory given back to the
// system first: each step pays for fresh pages, as a program that reads its files once does,
// and no step gains from the pages an earlier one touched.
double FreshCpuMs(const std::function<void()> &F);

// The median of the values (0 for none).
double Median(std::vector<double> Values);

// A time in milliseconds as the tables print it: two decimals below 10, one above; "-" for none.
QString Ms(double Milliseconds);

// The absolute folder for the generated files: Option when given (made when missing), else
// Temp's path. Prints why and returns "" when neither can be had.
QString WorkFolder(const QTemporaryDir &Temp, const QString &Option, const char *Program);

} // namespace BenchSupport
