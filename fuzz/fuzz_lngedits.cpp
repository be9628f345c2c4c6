// Random sequences of writes, reads, changes of encoding and saves on one document: nothing
// crashes; a written key (without "=") reads back its value; a save either is refused with an
// EFileError and leaves the file as it was, or writes a file that reads back as the document.

#include "EFileError.h"
#include "FuzzFile.h"
#include "LngLines.h"
#include "TLngDocument.h"

#include <QStringList>

#include <cstdint>

namespace {

// Consumes the input: small numbers and short texts drawn from a few alphabets that provoke the
// format's rules (case, blanks, "=", ";", "[", "]", line breaks, accents, characters outside
// Windows-1252, a lone surrogate).
class TInput
{
public:
    TInput(const uint8_t *data, size_t size) : FData(data), FLeft(size) {}

    bool Empty() const { return FLeft == 0; }
    uint8_t Byte()
    {
        if (!FLeft)
            return 0;
        --FLeft;
        return *FData++;
    }
    QString Text()
    {
        static const char16_t pieces[] = {u'a', u'A', u'b', u'B', u' ', u'\t', u'=', u';', u'[', u']',
                                          u'\r', u'\n', u'\u00e9', u'\u00c9', u'\u00df', u'\u20ac',
                                          u'\u0141', u'\u65e5', 0xD800, u'\u00a0', u'x', u'0', 0};
        QString text;
        for (int n = Byte() % 6; n > 0; --n)
            text += QChar(pieces[Byte() % (sizeof pieces / sizeof *pieces)]);
        return text;
    }

private:
    const uint8_t *FData;
    size_t FLeft;
};

QString trimmed(QStringView text)
{
    return LngLines::Trim(text).toString();
}

// The document as a file read back gives it: written names, keys and values lose the blanks at
// their ends (they are saved with them and trimmed on reading).
QStringList contents(const TLngDocument &doc)
{
    QStringList all;
    QStringList names;
    doc.ReadSectionNames(names);
    for (const QString &name : names) {
        all << "[" + trimmed(name) + "]";
        QStringList lines;
        doc.ReadSectionLines(name, lines);
        for (const QString &line : lines) {
            const qsizetype eq = line.indexOf(u'=');
            all << (eq < 0 ? trimmed(line)
                           : trimmed(QStringView(line).first(eq)) + u'=' + trimmed(QStringView(line).sliced(eq + 1)));
        }
    }
    return all;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TInput in(data, size);
    // A small starting file, drawn from the input too.
    QByteArray start;
    for (int n = in.Byte() % 4; n > 0; --n)
        start += "[" + in.Text().toUtf8() + "]\r\n" + in.Text().toUtf8() + "=" + in.Text().toUtf8() + "\r\n";
    if (in.Byte() % 2)
        start.prepend("\xEF\xBB\xBF");
    FuzzFile::Write(start);
    std::unique_ptr<TLngDocument> doc;
    try {
        doc = std::make_unique<TLngDocument>(FuzzFile::Path());
    } catch (const EFileError &) {
        return 0;   // a refused file: fuzz_lngfile covers reading
    }
    while (!in.Empty()) {
        switch (in.Byte() % 6) {
        case 0:
        case 1: {
            // A name with blanks at its ends is saved with them and read back without them,
            // as a value is; then two names may become one, so the names here have none.
            const QString section = trimmed(in.Text());
            const QString key = in.Text();
            const QString value = in.Text();
            doc->WriteValue(section, key, value);
            if (!key.contains(u'=') && doc->ReadValue(section, key, QStringLiteral("<none>")) != value)
                FuzzFile::Fail("a written value does not read back", key.toUtf8(), value.toUtf8());
            break;
        }
        case 2: {
            const QString section = in.Text();
            const QString key = in.Text();
            const QString value = doc->ReadValue(section, key, QStringLiteral("\x01"));
            QString pieces;
            const bool found = doc->ReadValueInPieces(section, key, [&](QStringView p) { pieces += p; });
            if (found != (value != QStringLiteral("\x01")) || (found && pieces != value))
                FuzzFile::Fail("ReadValueInPieces and ReadValue disagree", value.toUtf8(), pieces.toUtf8());
            break;
        }
        case 3: {
            QStringList lines;
            doc->ReadSectionLines(in.Text(), lines);
            break;
        }
        case 4:
            doc->SetEncoding(TLngEncoding(in.Byte() % 4));
            break;
        case 5: {
            const QByteArray before = FuzzFile::Read();
            try {
                doc->SaveFile();
            } catch (const EFileError &) {
                if (FuzzFile::Read() != before)
                    FuzzFile::Fail("a refused save changed the file", before, FuzzFile::Read());
                break;
            }
            const TLngDocument back(FuzzFile::Path());
            if (contents(back) != contents(*doc))
                FuzzFile::Fail("the saved file reads back as another document",
                               contents(*doc).join(u'\n').toUtf8(), contents(back).join(u'\n').toUtf8());
            break;
        }
        }
    }
    return 0;
}
