// Any bytes as a language file: reading never crashes; a file that is read saves, and the saved
// file reads back as the same document and saves again to the same bytes. A refusal is an
// EFileError and changes nothing.

#include "EFileError.h"
#include "FuzzFile.h"
#include "TLngDocument.h"

#include <QStringList>

#include <cstdint>

namespace {

// Every section name and line, in order: what a document holds.
QStringList contents(const TLngDocument &doc)
{
    QStringList all;
    QStringList names;
    doc.ReadSectionNames(names);
    for (const QString &name : names) {
        all << "[" + name + "]";
        QStringList lines;
        doc.ReadSectionLines(name, lines);   // the last section of that name: enough to compare
        all += lines;
    }
    return all;
}

QByteArray joined(const QStringList &list)
{
    return list.join(u'\n').toUtf8();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    FuzzFile::Write(input);
    QStringList first;
    TLngEncoding encoding;
    try {
        TLngDocument doc(FuzzFile::Path());
        first = contents(doc);
        encoding = doc.Encoding();
        doc.SaveFile();
    } catch (const EFileError &) {
        if (FuzzFile::Read() != input)
            FuzzFile::Fail("a refused file was changed", input, FuzzFile::Read());
        return 0;
    }
    const QByteArray saved = FuzzFile::Read();
    TLngDocument again(FuzzFile::Path());
    if (again.Encoding() != encoding)
        FuzzFile::Fail("the saved file reads in another encoding", input, saved);
    if (contents(again) != first)
        FuzzFile::Fail("the saved file reads back as another document", joined(first), joined(contents(again)));
    again.SaveFile();
    if (FuzzFile::Read() != saved)
        FuzzFile::Fail("a second save gave other bytes", saved, FuzzFile::Read());
    return 0;
}
