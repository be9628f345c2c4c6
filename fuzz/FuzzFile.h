#pragma once

#include <QByteArray>
#include <QString>

// The one scratch file the fuzz targets hand to the core (which reads and writes files by name),
// in a private folder of the fastest file system at hand.
namespace FuzzFile {

QString Path();
void Write(const QByteArray &bytes);
QByteArray Read();

// Stops the run with a message: libFuzzer keeps the input that got here.
[[noreturn]] void Fail(const char *what, const QByteArray &a, const QByteArray &b);

} // namespace FuzzFile
