#include "PathRules.h"

#include "Utf8Sequence.h"

#include <QDir>

#include <cstdlib>
#include <unistd.h>

#include <QStringDecoder>

namespace PathRules {

bool IsDelimiter(QChar c)
{
    return c == Separator;
}

static qsizetype lastDelimiter(const QString &path)
{
    for (qsizetype i = path.size() - 1; i >= 0; --i)
        if (IsDelimiter(path.at(i)))
            return i;
    return -1;
}

QString ExtractFilePath(const QString &path)
{
    return path.left(lastDelimiter(path) + 1);
}

QString ExtractFileName(const QString &path)
{
    return path.mid(lastDelimiter(path) + 1);
}

QString ProgramFolder(const QString &programFilePath)
{
    return ExtractFilePath(programFilePath);
}

namespace {

constexpr char16_t EscapeBase = 0xDC00;

// True when text[i] stands for an undecoded byte: a lone U+DC80..U+DCFF. The low half of a
// surrogate pair can be one of these too (U+1F4A9 is D83D DCA9) and is no escape.
bool isEscapeAt(QStringView text, qsizetype i)
{
    const char16_t c = text[i].unicode();
    return c >= EscapeBase + 0x80 && c <= EscapeBase + 0xFF
        && !(i > 0 && text[i - 1].isHighSurrogate());
}

// The length of the valid UTF-8 sequence at the start of b, or 0 when b starts with none.
qsizetype validSequence(QByteArrayView b)
{
    const auto *p = reinterpret_cast<const uchar *>(b.data());
    char32_t cp;
    return Utf8Sequence::Read(p, p + b.size(), &cp);
}

} // namespace

QString DecodeName(QByteArrayView bytes)
{
    QString text;
    text.reserve(bytes.size());
    while (!bytes.isEmpty()) {
        const qsizetype n = validSequence(bytes);
        if (n == 0) {
            text += QChar(char16_t(EscapeBase + static_cast<unsigned char>(bytes[0])));
            bytes = bytes.sliced(1);
        } else {
            text += QString::fromUtf8(bytes.first(n));
            bytes = bytes.sliced(n);
        }
    }
    return text;
}

QByteArray EncodeName(QStringView name)
{
    QByteArray bytes;
    bytes.reserve(name.size());
    qsizetype from = 0;
    for (qsizetype i = 0; i <= name.size(); ++i) {
        if (i < name.size() && !isEscapeAt(name, i))
            continue;
        bytes += name.sliced(from, i - from).toUtf8();
        if (i < name.size())
            bytes += char(name[i].unicode() - EscapeBase);
        from = i + 1;
    }
    return bytes;
}

bool HoldsUndecodedByte(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i)
        if (isEscapeAt(text, i))
            return true;
    return false;
}

QString AbsoluteName(const QString &path)
{
    if (path.startsWith(u'/'))
        return QDir::cleanPath(path);
    char *folder = ::getcwd(nullptr, 0);
    const QString from = folder ? DecodeName(folder) : QString();
    std::free(folder);
    return QDir::cleanPath(from + u'/' + path);
}

} // namespace PathRules
