#include "BenchSupport.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>

namespace BenchSupport {

double Median(std::vector<double> Values)
{
    if (Values.empty())
        return 0;
    std::sort(Values.begin(), Values.end());
    const size_t n = Values.size();
    return n % 2 ? Values[n / 2] : (Values[n / 2 - 1] + Values[n / 2]) / 2;
}

QString Ms(double Milliseconds)
{
    if (Milliseconds < 0)
        return QStringLiteral("-");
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
    return QFileInfo(dir).absoluteFilePath();
}

} // namespace BenchSupport
