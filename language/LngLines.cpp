#include "LngLines.h"

namespace LngLines {

static inline bool isBlank(char c)
{
    return static_cast<unsigned char>(c) <= 32;
}

QByteArrayView TrimLeft(QByteArrayView line)
{
    qsizetype b = 0;
    while (b < line.size() && isBlank(line[b]))
        ++b;
    return line.sliced(b);
}

QByteArrayView TrimRight(QByteArrayView line)
{
    qsizetype e = line.size();
    while (e > 0 && isBlank(line[e - 1]))
        --e;
    return line.first(e);
}

QByteArrayView Trim(QByteArrayView line)
{
    return TrimRight(TrimLeft(line));
}

TLineKind Classify(QByteArrayView trimmed)
{
    qsizetype eq;
    return Classify(trimmed, &eq);
}

TLineKind Classify(QByteArrayView trimmed, qsizetype *eq)
{
    if (trimmed.isEmpty())
        return TLineKind::Blank;
    if (trimmed.front() == ';')
        return TLineKind::Comment;
    if (trimmed.size() >= 2 && trimmed.front() == '[' && trimmed.back() == ']')
        return TLineKind::Header;
    const void *hit = std::memchr(trimmed.data(), '=', size_t(trimmed.size()));
    if (!hit)
        return TLineKind::Bare;
    *eq = static_cast<const char *>(hit) - trimmed.data();
    return TLineKind::Entry;
}

QByteArrayView HeaderName(QByteArrayView trimmed)
{
    return Trim(trimmed.sliced(1, trimmed.size() - 2));
}

} // namespace LngLines
