#pragma once

#include "TextTrim.h"

#include <QByteArrayView>
#include <QStringView>

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The pure line rules of a language file, on bytes.
namespace LngLines {

enum class TLineKind { Blank, Comment, Header, Entry, Bare };

// Removes every byte up to 32 from both ends; no other byte.
// Inline: every key and value read by a large pass over a project goes through them.
inline QByteArrayView Trim(QByteArrayView line) { return TextTrim::Trim(line); }
inline QByteArrayView TrimLeft(QByteArrayView line) { return TextTrim::TrimLeft(line); }
inline QByteArrayView TrimRight(QByteArrayView line) { return TextTrim::TrimRight(line); }
// The same on text: every character up to U+0020 (what a written line loses when read back).
QStringView Trim(QStringView text);

// Sorts a trimmed line into its kind, tested in this order: blank, comment (";"),
// header ("[" ... "]"), entry (holds "="), bare line.
TLineKind Classify(QByteArrayView trimmed);
// The same, also giving the offset of the first "=" of an entry in *eq.
TLineKind Classify(QByteArrayView trimmed, qsizetype *eq);

// The name of a trimmed header line: the text between its brackets, trimmed.
QByteArrayView HeaderName(QByteArrayView trimmed);

// Cuts text into lines at CR LF, a lone CR or a lone LF. A break at the very end adds no line.
// One pass over the text: SSE2 looks for CR and LF at once, 16 bytes at a time; elsewhere the
// next CR and the next LF are each searched once with memchr and kept until passed.
class TLineSplitter
{
public:
    explicit TLineSplitter(QByteArrayView text)
        : FBegin(text.data()), FPos(text.data()), FEnd(text.data() + text.size()) {}

    bool Next(QByteArrayView &line)
    {
        if (FPos >= FEnd)
            return false;
        const char *stop = findBreak();
        line = QByteArrayView(FPos, stop - FPos);
        if (stop == FEnd)
            FPos = FEnd;
        else if (*stop == '\r' && stop + 1 < FEnd && stop[1] == '\n')
            FPos = stop + 2;
        else
            FPos = stop + 1;
        return true;
    }

    // Offset of a line returned by Next in the text.
    qsizetype Offset(QByteArrayView line) const { return line.data() - FBegin; }

private:
#if defined(__SSE2__)
    const char *findBreak() const
    {
        const char *p = FPos;
        const __m128i cr = _mm_set1_epi8('\r');
        const __m128i lf = _mm_set1_epi8('\n');
        while (FEnd - p >= 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
            const int hits = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf)));
            if (hits)
                return p + __builtin_ctz(unsigned(hits));
            p += 16;
        }
        while (p < FEnd && *p != '\r' && *p != '\n')
            ++p;
        return p;
    }
#else
    const char *findBreak()
    {
        if (FCr < FPos)
            FCr = find('\r');
        if (FLf < FPos)
            FLf = find('\n');
        return FCr < FLf ? FCr : FLf;
    }

    const char *find(char c) const
    {
        const void *hit = std::memchr(FPos, c, size_t(FEnd - FPos));
        return hit ? static_cast<const char *>(hit) : FEnd;
    }

    const char *FCr = nullptr;
    const char *FLf = nullptr;
#endif

    const char *FBegin;
    const char *FPos;
    const char *FEnd;
};

} // namespace LngLines
