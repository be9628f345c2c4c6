#pragma once

// What both benchmarks need besides the file generator: the median of a series, the way a time
// is printed, and the folder the generated files go to.

#include <QString>
#include <QTemporaryDir>
#include <vector>

namespace BenchSupport {

// The median of the values (0 for none).
double Median(std::vector<double> Values);

// A time in milliseconds as the tables print it: two decimals below 10, one above; "-" for none.
QString Ms(double Milliseconds);

// The absolute folder for the generated files: Option when given (made when missing), else
// Temp's path. Prints why and returns "" when neither can be had.
QString WorkFolder(const QTemporaryDir &Temp, const QString &Option, const char *Program);

} // namespace BenchSupport
