/*
 * Out-of-line line rules: trimming text, sorting a trimmed line into its kind and taking a
 * header's name.
 */
#include "LngLines.h"

#include "TextTrim.h"

namespace LngLines {

QStringView Trim(QStringView text)
{
    qsizetype b = 0;
    qsizetype e = text.size();
    while (b < e && TextTrim::IsBlank(text[b].unicode()))
        ++b;
    while (e > b && TextTrim::IsBlank(text[e - 1].unicode()))
        --e;
    return text.sliced(b, e - b);
}

TLineKind Classify(QByteArrayView trimmed)
{
    // The two-argument form writes eq only for an entry, so this local is never read.
    qsizetype eq;
    return Classify(trimmed, &eq);
}

TLineKind Classify(QByteArrayView trimmed, qsizetype *eq)
{
    if (trimmed.isEmpty())
        return TLineKind::Blank;
    if (trimmed.front() == ';')
        return TLineKind::Comment;
    // A lone "[" fails the size test and falls through to entry or bare.
    if (trimmed.size() >= 2 && trimmed.front() == '[' && trimmed.back() == ']')
        return TLineKind::Header;
    // Only the first "=" counts, so "a=b=c" gives eq 1 and the value "b=c".
    const void *hit = std::memchr(trimmed.data(), '=', size_t(trimmed.size()));
    if (!hit)
        return TLineKind::Bare;
    *eq = static_cast<const char *>(hit) - trimmed.data();
    return TLineKind::Entry;
}

QByteArrayView HeaderName(QByteArrayView trimmed)
{
    // Expects a header line: "[ a ]" gives "a", and "[]" gives an empty name.
    return Trim(trimmed.sliced(1, trimmed.size() - 2));
}

} // namespace LngLines
