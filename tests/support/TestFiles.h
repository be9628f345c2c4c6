#pragma once

// File helpers the tests of every folder share: raw bytes in and out, and what a folder holds.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace TestFiles {

// Writes Bytes to Path (its folder must exist); a failure fails the running test, naming Path.
void writeBytes(const QString &Path, const QByteArray &Bytes);

// The file's bytes, or "<unreadable>" when it cannot be read, so that a missing file never
// passes for an empty one.
QByteArray readBytes(const QString &Path);

// Every name in Folder, hidden ones included, "." and ".." left out: a stray temporary file
// shows here.
QStringList entriesOf(const QString &Folder);

} // namespace TestFiles
