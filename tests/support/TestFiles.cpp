/*
 * Moves whole files in and out as raw bytes and lists a folder's entries; a failed write fails the
 * running test, while a failed read returns a marker, never empty bytes.
 */
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace TestFiles {

void writeBytes(const QString &Path, const QByteArray &Bytes)
{
    QFile file(Path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(Path));
    QVERIFY2(file.write(Bytes) == Bytes.size(), qPrintable(Path));
}

QByteArray readBytes(const QString &Path)
{
    QFile file(Path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArrayLiteral("<unreadable>");
    return file.readAll();
}

QStringList entriesOf(const QString &Folder)
{
    return QDir(Folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                  | QDir::NoDotAndDotDot);
}

} // namespace TestFiles
