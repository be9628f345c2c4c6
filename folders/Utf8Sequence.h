#pragma once

#include <QtGlobal>

// Well-formed UTF-8, read one sequence at a time: the one rule for the file names (PathRules),
// the names' case folding (LngFold) and the suggestions' byte look-up. A sequence is
// well-formed when it is the shortest form of a code point up to U+10FFFF that is no
// surrogate, as Qt's decoder reads it.
namespace Utf8Sequence {

// The length of the well-formed sequence at p (before end), its code point in *cp; 0 when p
// starts none (a stray or missing continuation byte, an overlong form, a surrogate, past
// U+10FFFF, or cut short by end).
inline qsizetype Read(const uchar *p, const uchar *end, char32_t *cp)
{
    const uchar c = *p;
    if (c < 0x80) {
        *cp = c;
        return 1;
    }
    qsizetype n;
    char32_t value;
    char32_t min;
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2; value = c & 0x1F; min = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3; value = c & 0x0F; min = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4; value = c & 0x07; min = 0x10000;
    } else {
        return 0;
    }
    if (end - p < n)
        return 0;
    for (qsizetype i = 1; i < n; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        value = (value << 6) | (p[i] & 0x3F);
    }
    if (value < min || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    *cp = value;
    return n;
}

} // namespace Utf8Sequence
